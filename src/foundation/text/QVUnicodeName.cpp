/*
 * Gives a code point's name in the upper case of the Unicode data, or recased for reading. The raw
 * name comes from a fixed table for most control characters and from ICU otherwise. Recasing first
 * sets aside a tail whose case must survive, such as hex digits or a short abbreviation, then
 * capitalizes the head and corrects single words from a table. A code point out of range gives an
 * empty name, which recasing leaves empty.
 */
#include "QVUnicodeName.h"

#include <QHash>
#include <unicode/uchar.h>

namespace zinnor {

namespace {

// Unicode gives the C0 and C1 control characters no names; these are their
// ISO 6429 names. 128, 129, 132 and 153 have none there either.
const QHash<char32_t, QString> &controlCharacterNames()
{
    // Built by the lambda on first use and then kept, so the reference handed out stays valid for
    // later calls.
    static const QHash<char32_t, QString> names = [] {
        static const std::pair<char32_t, const char *> table[] = {
            {0, "NULL"},
            {1, "START OF HEADING"},
            {2, "START OF TEXT"},
            {3, "END OF TEXT"},
            {4, "END OF TRANSMISSION"},
            {5, "ENQUIRY"},
            {6, "ACKNOWLEDGE"},
            {7, "BELL"},
            {8, "BACKSPACE"},
            {9, "CHARACTER TABULATION"},
            {10, "LINE FEED (LF)"},
            {11, "LINE TABULATION"},
            {12, "FORM FEED (FF)"},
            {13, "CARRIAGE RETURN (CR)"},
            {14, "SHIFT OUT"},
            {15, "SHIFT IN"},
            {16, "DATA LINK ESCAPE"},
            {17, "DEVICE CONTROL ONE"},
            {18, "DEVICE CONTROL TWO"},
            {19, "DEVICE CONTROL THREE"},
            {20, "DEVICE CONTROL FOUR"},
            {21, "NEGATIVE ACKNOWLEDGE"},
            {22, "SYNCHRONOUS IDLE"},
            {23, "END OF TRANSMISSION BLOCK"},
            {24, "CANCEL"},
            {25, "END OF MEDIUM"},
            {26, "SUBSTITUTE"},
            {27, "ESCAPE"},
            {28, "INFORMATION SEPARATOR FOUR"},
            {29, "INFORMATION SEPARATOR THREE"},
            {30, "INFORMATION SEPARATOR TWO"},
            {31, "INFORMATION SEPARATOR ONE"},
            {127, "DELETE"},
            {130, "BREAK PERMITTED HERE"},
            {131, "NO BREAK HERE"},
            {133, "NEXT LINE (NEL)"},
            {134, "START OF SELECTED AREA"},
            {135, "END OF SELECTED AREA"},
            {136, "CHARACTER TABULATION SET"},
            {137, "CHARACTER TABULATION WITH JUSTIFICATION"},
            {138, "LINE TABULATION SET"},
            {139, "PARTIAL LINE FORWARD"},
            {140, "PARTIAL LINE BACKWARD"},
            {141, "REVERSE LINE FEED"},
            {142, "SINGLE SHIFT TWO"},
            {143, "SINGLE SHIFT THREE"},
            {144, "DEVICE CONTROL STRING"},
            {145, "PRIVATE USE ONE"},
            {146, "PRIVATE USE TWO"},
            {147, "SET TRANSMIT STATE"},
            {148, "CANCEL CHARACTER"},
            {149, "MESSAGE WAITING"},
            {150, "START OF GUARDED AREA"},
            {151, "END OF GUARDED AREA"},
            {152, "START OF STRING"},
            {154, "SINGLE CHARACTER INTRODUCER"},
            {155, "CONTROL SEQUENCE INTRODUCER"},
            {156, "STRING TERMINATOR"},
            {157, "OPERATING SYSTEM COMMAND"},
            {158, "PRIVACY MESSAGE"},
            {159, "APPLICATION PROGRAM COMMAND"},
        };
        QHash<char32_t, QString> names;
        for (const auto &[code, name] : table)
            names.insert(code, QString::fromLatin1(name));
        return names;
    }();
    return names;
}

// Words that capitalization gets wrong, each replaced by a word of the same
// length: abbreviations stay upper case, short function words lower case.
constexpr std::pair<const char16_t *, const char16_t *> wordTable[] = {
    {u"Cjk", u"CJK"}, {u"Dvd", u"DVD"}, {u"Ok", u"OK"},   {u"Of", u"of"},   {u"On", u"on"},
    {u"In", u"in"},   {u"And", u"and"}, {u"The", u"the"}, {u"Sos", u"SOS"}, {u"Id", u"ID"},
    {u"Vs", u"VS"},   {u"Ng", u"NG"},   {u"Cl", u"CL"},
};

// First letter of every word upper case, the rest lower case. A letter starts
// a word when the letter before it (passing over case-ignorable characters
// such as apostrophes) is not a cased letter, so "SELF-TEST" reads "Self-Test".
QString capitalizedName(const QString &text)
{
    QString result;
    result.reserve(text.size());
    // Carries the state from one letter to the next: in 4EBA the digit leaves it false, E stays
    // upper case and sets it, and BA turns to ba, giving 4Eba. QVCapitalizedUnicodeName therefore
    // splits hex digits off first.
    bool afterCased = false;
    for (const char32_t c : text.toUcs4()) {
        char32_t mapped = c;
        if (u_hasBinaryProperty(UChar32(c), UCHAR_CASED)) {
            mapped = char32_t(afterCased ? u_tolower(UChar32(c)) : u_totitle(UChar32(c)));
            afterCased = true;
        } else if (!u_hasBinaryProperty(UChar32(c), UCHAR_CASE_IGNORABLE)) {
            afterCased = false;
        }
        const char32_t units[] = {mapped};
        result.append(QString::fromUcs4(units, 1));
    }
    return result;
}

bool isWordStart(const QString &text, qsizetype index)
{
    // Position 0 counts as a start, so the OK of OK HAND SIGN is corrected too; a word right after
    // a hyphen or an opening parenthesis is not.
    return index == 0 || text.at(index - 1) == QLatin1Char(' ');
}

bool isWordEnd(const QString &text, qsizetype index)
{
    // The size test has to come first, since reading at the end of the text would be out of range.
    return index == text.size() || text.at(index) == QLatin1Char(' ') || text.at(index) == QLatin1Char(')');
}

} // namespace

QString QVRawUnicodeCharacterName(char32_t codePoint)
{
    // The table goes first because ICU would answer for these with a mere label, such as
    // control-000A in angle brackets. 128, which the table lacks, does get such a label.
    if (const auto found = controlCharacterNames().constFind(codePoint); found != controlCharacterNames().cend())
        return found.value();
    if (codePoint > 0x10FFFF)
        return QString();
    char buffer[256];
    UErrorCode error = U_ZERO_ERROR;
    // With extended names, a code point that has no name of its own gets its category and hex
    // value in angle brackets, such as unassigned-0378, instead of an empty result.
    const int32_t length = u_charName(UChar32(codePoint), U_EXTENDED_CHAR_NAME, buffer, sizeof buffer, &error);
    if (U_FAILURE(error) || length <= 0)
        return QString();
    return QString::fromLatin1(buffer, length);
}

QString QVCapitalizedUnicodeName(const QString &name)
{
    QString head = name;
    QString tail;
    static const QString ideograph = QStringLiteral("IDEOGRAPH-");
    // The hex digits after the dash stay as they are: noncharacter-FDD0 becomes Noncharacter-FDD0,
    // where capitalizing the whole name would give Fdd0.
    if (name.startsWith(QLatin1Char('<'))) {
        if (const qsizetype dash = name.indexOf(QLatin1Char('-')); dash >= 0) {
            head = name.left(dash);
            tail = name.mid(dash);
        }
    } else if (const qsizetype at = name.indexOf(ideograph); at >= 0) {
        // CJK UNIFIED IDEOGRAPH-4EBA leaves CJK UNIFIED as the head, which becomes Cjk Unified and
        // then, through the word table, CJK Unified.
        head = name.left(at);
        tail = QStringLiteral("Ideograph-") + name.mid(at + ideograph.size());
    } else if (name.endsWith(QLatin1Char(')'))) {
        // A short abbreviation such as "(LF)" or "(NEL)" keeps its case.
        const qsizetype paren = name.lastIndexOf(QLatin1Char('('));
        // The limit counts both parentheses, so up to three letters fit. LINE FEED (LF) has 14
        // characters with the parenthesis at 10, which gives 4, and it becomes Line Feed (LF).
        if (paren >= 0 && name.size() - paren <= 5) {
            head = name.left(paren);
            tail = name.mid(paren);
        }
    }

    head = capitalizedName(head);
    for (const auto &[word, replacement] : wordTable) {
        const QStringView from(word);
        // Equal word lengths keep the next search position right after a replacement. SQUARED CL
        // arrives as Squared Cl and becomes Squared CL, while the Cl in Clock fails the word-end
        // test and stays.
        for (qsizetype at = head.indexOf(from); at >= 0; at = head.indexOf(from, at + from.size())) {
            if (isWordStart(head, at) && isWordEnd(head, at + from.size()))
                head.replace(at, from.size(), QString::fromUtf16(replacement));
        }
    }
    // The tail is joined on after the word corrections, so none of them can touch it.
    return head + tail;
}

QString QVUnicodeCharacterName(char32_t codePoint)
{
    return QVCapitalizedUnicodeName(QVRawUnicodeCharacterName(codePoint));
}

} // namespace zinnor
