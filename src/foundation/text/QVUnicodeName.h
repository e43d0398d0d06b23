// Readable names of Unicode characters for character items and the emoji
// scanner: the upper-case Unicode name (with names of their own for control
// characters, which Unicode leaves unnamed) and its display form in title
// case ("CJK UNIFIED IDEOGRAPH-4E00" shows as "CJK Unified Ideograph-4E00").
#pragma once

#include <QString>

namespace zinnor {

// The upper-case name of the code point: the control characters' table
// ("CHARACTER TABULATION", "LINE FEED (LF)"), else the Unicode name, or a
// label in angle brackets for code points without one ("<control-0080>",
// "<unassigned-0378>"). Null for values beyond Unicode's range.
QString QVRawUnicodeCharacterName(char32_t codePoint);

// The display form of an upper-case name: every word capitalized, except a
// few short words and abbreviations ("of", "and", "CJK", "OK", ...); a
// trailing "(LF)"-like abbreviation, the code after "IDEOGRAPH-" and the code
// of an angle-bracket label keep their case.
QString QVCapitalizedUnicodeName(const QString &name);

// QVCapitalizedUnicodeName of QVRawUnicodeCharacterName.
QString QVUnicodeCharacterName(char32_t codePoint);

} // namespace zinnor
