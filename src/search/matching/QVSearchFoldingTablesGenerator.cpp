// zinnor_search_folding_tables OUTPUT
//
// Writes the search's folding tables (QVSearchCharacters.h) as C++ arrays,
// run once by the build. Working them out takes a lower-casing and a
// decomposition of every code point below QVSearchFoldingTableSize through
// Qt's Unicode tables: done at every start, that was most of the work a
// small program such as zinnor-filter does before it reads a line. The
// tables follow the Unicode data of the Qt the program is built with, as
// everything else compiled into it does.
#include "QVSearchCharacters.h"

#include <QFile>
#include <QString>
#include <cstdio>

namespace zinnor {

namespace {

// Characters whose compatibility decomposition does not lead to the letter a
// reader sees in them (stroke, bar and ligature forms), and the sharp s.
constexpr struct
{
    char16_t character;
    char16_t base;
} fixedBaseCharacters[] = {
    {0x0110, u'D'}, {0x0111, u'd'}, {0x0126, u'H'}, {0x0127, u'h'}, {0x0166, u'T'},
    {0x0167, u't'}, {0x00DF, u's'}, {0x0131, u'i'}, {0x013F, u'L'}, {0x0140, u'l'},
    {0x0141, u'L'}, {0x0142, u'l'}, {0x0149, u'n'}, {0x017F, u's'}, {0x0192, u'f'},
};

quint32 maskBitOfFoldedCharacter(char16_t c)
{
    if (c >= u'a' && c <= u'z')
        return quint32(1) << (c - u'a');
    if (c >= u'0' && c <= u'9')
        return quint32(1) << (26 + (c - u'0') / 2);
    return 0;
}

template<typename Value> void writeTable(QByteArray &out, const char *type, const char *name, const Value *values)
{
    out += "inline constexpr " + QByteArray(type) + ' ' + name + "[QVSearchFoldingTableSize] = {";
    for (int c = 0; c < QVSearchFoldingTableSize; ++c) {
        out += c % 12 == 0 ? "\n    " : " ";
        out += QByteArray::number(quint64(values[c])) + ',';
    }
    out += "\n};\n";
}

} // namespace

} // namespace zinnor

using namespace zinnor;

int main(int argc, char **argv)
{
    if (argc != 2) {
        fputs("usage: zinnor_search_folding_tables OUTPUT\n", stderr);
        return 2;
    }
    char16_t lowerCase[QVSearchFoldingTableSize];
    char16_t baseCharacter[QVSearchFoldingTableSize];
    quint32 maskBit[QVSearchFoldingTableSize];
    for (char16_t c = 0; c < QVSearchFoldingTableSize; ++c) {
        const QString character(QChar{c});
        const QString lower = character.toLower();
        lowerCase[c] = lower.size() == 1 ? lower.at(0).unicode() : c;
        // A character that decomposes to one other character (U+00B5 to U+03BC)
        // keeps itself: only a decomposition into a base and marks has a base.
        const QString decomposed = character.normalized(QString::NormalizationForm_KD);
        baseCharacter[c] = decomposed.size() >= 2 ? decomposed.at(0).unicode() : c;
    }
    for (const auto &fixed : fixedBaseCharacters)
        baseCharacter[fixed.character] = fixed.base;
    // The mask bit of each folded code point (base character, then lower
    // case), so that the mask costs one look-up per character.
    for (char16_t c = 0; c < QVSearchFoldingTableSize; ++c) {
        char16_t folded = baseCharacter[c];
        if (folded < QVSearchFoldingTableSize)
            folded = lowerCase[folded];
        maskBit[c] = maskBitOfFoldedCharacter(folded);
    }

    QByteArray out = "// Written by zinnor_search_folding_tables (src/search/matching/"
                     "QVSearchFoldingTablesGenerator.cpp) with Qt "
        + QByteArray(qVersion()) + "; do not edit.\n#pragma once\n\nnamespace zinnor {\n\n";
    writeTable(out, "char16_t", "QVGeneratedLowerCaseTable", lowerCase);
    writeTable(out, "char16_t", "QVGeneratedBaseCharacterTable", baseCharacter);
    writeTable(out, "quint32", "QVGeneratedMaskBitTable", maskBit);
    out += "\n} // namespace zinnor\n";

    // Rewritten only when it changes, so that the build recompiles nothing
    // when the generator is rebuilt for another reason.
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (file.open(QIODevice::ReadOnly) && file.readAll() == out)
        return 0;
    file.close();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(out) != out.size() || !file.flush()) {
        fprintf(stderr, "zinnor_search_folding_tables: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
