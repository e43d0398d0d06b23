/*
 * Compares the raw, upper-case Unicode names with the capitalized form meant for display. The
 * first table goes through the lookup by code point, while the second feeds names straight to the
 * capitalization, including some that belong to no character.
 */
#include "QVUnicodeName.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace zinnor {

TEST(UnicodeName, NamesOfControlsAndCharacters)
{
    const struct
    {
        char32_t codePoint;
        const char *raw;
        // A word gets its capital after a space, a hyphen, "<" or "(", while abbreviations such as
        // CJK, LF and OK stay as they are.
        const char *shown;
    } cases[] = {
        {0x0009, "CHARACTER TABULATION", "Character Tabulation"},
        {0x000A, "LINE FEED (LF)", "Line Feed (LF)"},
        {0x000D, "CARRIAGE RETURN (CR)", "Carriage Return (CR)"},
        {0x0085, "NEXT LINE (NEL)", "Next Line (NEL)"},
        {0x001C, "INFORMATION SEPARATOR FOUR", "Information Separator Four"},
        {0x4E00, "CJK UNIFIED IDEOGRAPH-4E00", "CJK Unified Ideograph-4E00"},
        {0x00E5, "LATIN SMALL LETTER A WITH RING ABOVE", "Latin Small Letter A With Ring Above"},
        {0x0080, "<control-0080>", "<Control-0080>"},
        {0x0378, "<unassigned-0378>", "<Unassigned-0378>"},
        {0x1F600, "GRINNING FACE", "Grinning Face"},
        {0x002D, "HYPHEN-MINUS", "Hyphen-Minus"},
        {0x1F197, "SQUARED OK", "Squared OK"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(QVRawUnicodeCharacterName(c.codePoint), QString::fromLatin1(c.raw));
        EXPECT_EQ(QVUnicodeCharacterName(c.codePoint), QString::fromLatin1(c.shown));
    }
    // One past the last code point, 0x10FFFF. It gives a null name, unlike an unassigned code
    // point, which gets a label.
    EXPECT_TRUE(QVRawUnicodeCharacterName(0x110000).isNull());
}

TEST(UnicodeName, CapitalizationKeepsShortWordsAndAbbreviations)
{
    const struct
    {
        const char *name;
        // Small words match only as whole words: "ON" becomes "on", but the "OF" in "OFFICE" is
        // left alone, and "ON" before a hyphen becomes "On". In parentheses, SOS stays in capitals
        // while the six letters of ABCDEF are treated as an ordinary word.
        const char *shown;
    } cases[] = {
        {"OF THE AND IN ON", "of the and in on"},
        {"INFORMATION ON OFFICE", "Information on Office"},
        {"POWER ON-OFF SYMBOL", "Power On-Off Symbol"},
        {"SQUARE DVD (SOS)", "Square DVD (SOS)"},
        {"NAME WITH A LONG GROUP (ABCDEF)", "Name With A Long Group (Abcdef)"},
        {"KEY (ID)", "Key (ID)"},
        {"CL VS NG", "CL VS NG"},
        {"<PRIVATE USE AREA", "<Private Use Area"},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QVCapitalizedUnicodeName(QString::fromLatin1(c.name)), QString::fromLatin1(c.shown));
    }
}

} // namespace zinnor
