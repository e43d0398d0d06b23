#include "QVSearchCharacters.h"

// The tables, worked out by the build (QVSearchFoldingTablesGenerator.cpp).
#include "QVSearchFoldingTableData.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <unicode/unorm2.h>

namespace zinnor {

namespace {

// How far past the wanted length precomposedPrefix() looks for a normalization
// boundary. Real text has a few combining characters in a row (the stream-safe
// form of Unicode allows 30); a longer run is cut inside, because the
// reordering of a run costs time quadratic in its length.
constexpr qsizetype MaxCombiningRunAtCut = 256;
// The least it precomposes in one step, for text that composition shortens.
constexpr qsizetype MinPrecompositionStep = 16;

// Whether the text can be cut before position i and both sides precomposed on
// their own, as ICU's normalizer knows it; a character Qt counts as combining
// never starts a side.
bool hasPrecompositionBoundaryBefore(const QString &text, qsizetype i)
{
    static const UNormalizer2 *const nfkc = [] {
        UErrorCode error = U_ZERO_ERROR;
        const UNormalizer2 *normalizer = unorm2_getNFKCInstance(&error);
        return U_SUCCESS(error) ? normalizer : nullptr;
    }();
    const QChar unit = text.at(i);
    if (unit.isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate())
        return false;
    char32_t c = unit.unicode();
    if (unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
        c = QChar::surrogateToUcs4(unit, text.at(i + 1));
    return nfkc && unorm2_hasBoundaryBefore(nfkc, UChar32(c)) && QChar::combiningClass(c) == 0;
}

// The first normalization boundary at or after position, or where a run of
// combining characters too long for any writing system is cut.
qsizetype precompositionCut(const QString &text, qsizetype position)
{
    if (position >= text.size())
        return text.size();
    const qsizetype last = std::min(text.size(), position + MaxCombiningRunAtCut);
    for (qsizetype i = position; i < last; ++i) {
        if (hasPrecompositionBoundaryBefore(text, i))
            return i;
    }
    if (last < text.size() && text.at(last).isLowSurrogate() && text.at(last - 1).isHighSurrogate())
        return last + 1;
    return last;
}

} // namespace

void QVBuildSearchFoldingTables() { }

const char16_t *QVLowerCaseTable()
{
    return QVGeneratedLowerCaseTable;
}

const char16_t *QVBaseCharacterTable()
{
    return QVGeneratedBaseCharacterTable;
}

quint64 QVSearchCharacterMask(const void *characters, qsizetype count, bool eightBit)
{
    const quint32 *maskBit = QVGeneratedMaskBitTable;
    quint32 mask = 0;
    if (eightBit) {
        const auto *units = static_cast<const unsigned char *>(characters);
        for (qsizetype i = 0; i < count; ++i)
            mask |= maskBit[units[i]];
    } else {
        // Units from 1280 up are taken unchanged and are neither letters a-z nor digits.
        const auto *units = static_cast<const char16_t *>(characters);
        for (qsizetype i = 0; i < count; ++i) {
            if (units[i] < QVSearchFoldingTableSize)
                mask |= maskBit[units[i]];
        }
    }
    return mask;
}

QString abbreviationString(const QString &string)
{
    const char16_t *lowerCase = QVLowerCaseTable();
    QString result;
    result.reserve(string.size());
    for (const QChar character : string) {
        const char16_t unit = character.unicode();
        if (unit < 33)
            continue;
        result.append(QChar{unit < QVSearchFoldingTableSize ? lowerCase[unit] : unit});
    }
    return result;
}

QString abbreviationDisplayString(const QString &string)
{
    QString result;
    result.reserve(string.size());
    for (const QChar character : string) {
        // Upper-casing the sharp s would give "SS" and change the length of
        // what the user typed.
        if (character.unicode() == 0x00DF)
            result.append(character);
        else
            result.append(QString(character).toUpper());
    }
    return result;
}

QString displayNameWithCharactersInRange(const QByteArray &data, qsizetype location, qsizetype length,
                                         bool charactersAreEightBit)
{
    const qsizetype unitSize = charactersAreEightBit ? 1 : qsizetype(sizeof(char16_t));
    const qsizetype available = data.size() / unitSize;
    if (location < 0 || length < 0 || location > available || length > available - location)
        throw std::out_of_range("displayNameWithCharactersInRange: range outside the search characters");
    if (charactersAreEightBit)
        return QString::fromLatin1(data.constData() + location, length);
    QString result(length, Qt::Uninitialized);
    memcpy(result.data(), data.constData() + location * unitSize, size_t(length * unitSize));
    return result;
}

QVPrecomposedPrefix precomposedPrefix(const QString &text, qsizetype count)
{
    QVPrecomposedPrefix prefix;
    while (prefix.length < text.size() && prefix.characters.size() < count) {
        // Precomposing rarely shortens text, so as many units as are still
        // wanted nearly always suffice.
        const qsizetype step = std::max(count - prefix.characters.size(), MinPrecompositionStep);
        const qsizetype end = precompositionCut(text, prefix.length + step);
        if (prefix.length == 0 && end == text.size())
            prefix.characters = text.normalized(QString::NormalizationForm_KC);
        else
            prefix.characters
                += text.sliced(prefix.length, end - prefix.length).normalized(QString::NormalizationForm_KC);
        prefix.length = end;
    }
    return prefix;
}

} // namespace zinnor
