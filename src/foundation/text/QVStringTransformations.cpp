/*
 * Rewrites, sorts and tests text, keeping nothing between calls but constants. The camel, snake,
 * spinal and train case styles go through mixedcaseString, which splits a text into words, applies
 * one function to the first and another to the rest, and joins them. Sorting lines, joining them
 * and removing duplicates share linesOf, so they cut lines alike. Several functions return the
 * given string itself when nothing changed. The URL tests are two settings of one function, and
 * their answer can depend on which applications take a scheme.
 */
#include "QVStringTransformations.h"

#include "QVDesktopApplications.h"
#include "QVFile.h"
#include "QVLineEnumerator.h"
#include "QVLocalization.h"
#include "QVStringExtensions.h"
#include "QVZRClipboardServices.h"

#include <QLocale>
#include <QStringDecoder>
#include <QUrl>

#include <algorithm>

namespace zinnor {

namespace {

const QString FoundationTable = QStringLiteral("QVFoundation");

// The first character is a composed sequence, so a letter and its combining accents are raised
// together. The rest is cut by the length of the original first part, because raising can change
// it: "ß" becomes "SS".
QString capitalizedWord(const QString &word, const QLocale &locale)
{
    if (word.isEmpty())
        return word;
    const QString first = firstComposedCharacterSequence(word);
    return locale.toUpper(first) + locale.toLower(word.sliced(first.size()));
}

// The C locale gives the same result under any user language; a Turkish one would turn "i" into a
// dotted capital.
QString capitalized(const QString &word)
{
    return capitalizedWord(word, QLocale::c());
}

QString lower(const QString &word)
{
    return word.toLower();
}

QString upper(const QString &word)
{
    return word.toUpper();
}

// "%@" of a localized format replaced by the argument.
QString formatted(const QString &key, const QString &argument)
{
    // Only the first "%@" is replaced and the argument is not searched, so an argument that itself
    // contains "%@" stays as it is. A format without "%@" is returned alone, without the argument.
    QString format = QVLocalizedStringFromTable(key, FoundationTable);
    const qsizetype at = format.indexOf(QLatin1String("%@"));
    if (at < 0)
        return format;
    return format.replace(at, 2, argument);
}

QStringList linesOf(const QString &string)
{
    return lineEnumerator(string).allObjects();
}

bool isClosingBracket(QChar c)
{
    return c == u')' || c == u'>' || c == u']' || c == u'}';
}

QChar openingCounterpart(QChar closing)
{
    // Valid only for characters isClosingBracket accepts: anything but ")", ">" and "]" is
    // answered with "{".
    switch (closing.unicode()) {
    case u')':
        return u'(';
    case u'>':
        return u'<';
    case u']':
        return u'[';
    default:
        return u'{';
    }
}

// A run of digits starting at the index: its end.
qsizetype digitRunEnd(QStringView s, qsizetype index)
{
    while (index < s.size() && QVIsDigitCharacter(s[index].unicode()))
        ++index;
    return index;
}

// Wants four parts of one to three characters, none above 255. The caller must already have found
// nothing but dots and digits, as isValidURLStringFragment does: toInt alone would let "-1"
// through.
bool isIPv4Address(const QString &string)
{
    const QStringList parts = string.split(u'.');
    if (parts.size() != 4)
        return false;
    for (const QString &part : parts) {
        if (part.isEmpty() || part.size() > 3)
            return false;
        if (part.toInt() > 255)
            return false;
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Case styles.

QString stringByLocalizedUppercasingFirstCharacter(const QString &string)
{
    if (string.isEmpty())
        return string;
    const QString first = firstComposedCharacterSequence(string);
    const QString upperFirst = QLocale().toUpper(first);
    if (upperFirst == first)
        return string;
    return upperFirst + string.sliced(first.size());
}

// Walks the text instead of splitting and joining it, so each whitespace character is copied as it
// stands. Words end only at whitespace: "foo-bar bAZ" becomes "Foo-bar Baz".
QString capitalizedStringWithCurrentLocale(const QString &string)
{
    const QLocale locale;
    QString result;
    result.reserve(string.size());
    qsizetype i = 0;
    while (i < string.size()) {
        if (QVCharacterSet::whitespaceAndNewlines().contains(string.at(i))) {
            result.append(string.at(i++));
            continue;
        }
        qsizetype end = i;
        while (end < string.size() && !QVCharacterSet::whitespaceAndNewlines().contains(string.at(end)))
            ++end;
        result += capitalizedWord(string.sliced(i, end - i), locale);
        i = end;
    }
    return result == string ? string : result;
}

// "New file name" with lower, capitalized and no separator gives "newFileName". Capitals do not
// split words: "fileName" is one word, and capitalized makes it "Filename".
QString mixedcaseString(const QString &string, const QString &wordSeparator,
                        const QVWordTransformation &firstWordTransformation,
                        const QVWordTransformation &wordTransformation)
{
    const QStringList words = componentsSeparatedByCharactersInSet(string, QVCharacterSet::whitespace(), true);
    QStringList transformed;
    transformed.reserve(words.size());
    for (qsizetype i = 0; i < words.size(); ++i)
        transformed.append(i == 0 ? firstWordTransformation(words.at(i)) : wordTransformation(words.at(i)));
    return transformed.join(wordSeparator);
}

QString camelcaseString(const QString &string)
{
    return mixedcaseString(string, QString(), capitalized, capitalized);
}

QString lowerCamelcaseString(const QString &string)
{
    return mixedcaseString(string, QString(), lower, capitalized);
}

QString snakecaseString(const QString &string)
{
    return mixedcaseString(string, QStringLiteral("_"), lower, lower);
}

QString screamingSnakecaseString(const QString &string)
{
    return mixedcaseString(string, QStringLiteral("_"), upper, upper);
}

QString spinalcaseString(const QString &string)
{
    return mixedcaseString(string, QStringLiteral("-"), lower, lower);
}

QString traincaseString(const QString &string)
{
    return mixedcaseString(string, QStringLiteral("-"), capitalized, capitalized);
}

// ---------------------------------------------------------------------------
// Cleaning and quoting.

QString stringByInterpretingShellEscapes(const QString &string)
{
    if (string.size() < 2 || !string.contains(u'\\'))
        return string;
    QString result;
    result.reserve(string.size());
    for (qsizetype i = 0; i < string.size(); ++i) {
        // The character after a backslash is kept without being interpreted, so a doubled
        // backslash gives one and "\n" gives the letter n, not a newline. A backslash at the very
        // end has nothing to escape and stays.
        if (string.at(i) == u'\\' && i + 1 < string.size())
            ++i;
        result.append(string.at(i));
    }
    return result;
}

// Scans back from the closing bracket and counts only brackets of its kind. For "Report (final
// (2))" the depth goes 1, 2, 1, 0 and the scan stops at index 7; the space moves the cut to 6,
// giving "Report" and the suffix " (final (2))". When no opening bracket matches, the string comes
// back whole and the suffix is null.
QString stringByDeletingSuffixEnclosedInBrackets(const QString &string, QString *suffix)
{
    if (suffix)
        *suffix = QString();
    if (string.size() < 2 || !isClosingBracket(string.back()))
        return string;
    const QChar closing = string.back();
    const QChar opening = openingCounterpart(closing);
    int depth = 1;
    qsizetype start = -1;
    for (qsizetype i = string.size() - 2; i >= 0; --i) {
        if (string.at(i) == closing) {
            ++depth;
        } else if (string.at(i) == opening && --depth == 0) {
            start = i;
            break;
        }
    }
    if (start < 0)
        return string;
    // Spaces before the bracket go with it, but the text keeps its first character.
    while (start > 1 && string.at(start - 1) == u' ')
        --start;
    if (suffix)
        *suffix = string.sliced(start);
    return string.first(start);
}

// Copies what lies outside parentheses and tidies the gaps: "Song (Live (1999)), Part 2" becomes
// "Song, Part 2". A ")" without an opening one is copied like any other character.
QString stringByDeletingSubstringsEnclosedInBalancedParentheses(const QString &string)
{
    QString result;
    result.reserve(string.size());
    for (qsizetype i = 0; i < string.size(); ++i) {
        const QChar c = string.at(i);
        if (c == u'(') {
            int depth = 1;
            qsizetype j = i + 1;
            for (; j < string.size() && depth > 0; ++j) {
                if (string.at(j) == u'(')
                    ++depth;
                else if (string.at(j) == u')')
                    --depth;
            }
            if (depth > 0)
                break; // unclosed: the rest goes
            // j is one past the closing parenthesis, and the loop's own increment moves i there.
            i = j - 1;
            continue;
        }
        if (c.unicode() == 0)
            continue;
        if (QVCharacterSet::whitespaceAndNewlines().contains(c) || c.isSpace()) {
            // The result never ends with two spaces, so "a (b) c" gives "a c" and a single chop
            // before punctuation is enough.
            if (!result.endsWith(u' '))
                result.append(u' ');
            continue;
        }
        if (c == u':' || c == u'.' || c == u',' || c == u';' || c == u'!' || c == u'?') {
            if (result.endsWith(u' '))
                result.chop(1);
        }
        result.append(c);
    }
    return result.size() == string.size() ? string : result;
}

// Trims each end on its own, without pairing: "[(a)]" gives "a", but "f(x)" gives "f(x". Text made
// only of brackets comes out empty.
QString stringByTrimmingBrackets(const QString &string)
{
    qsizetype start = 0;
    qsizetype end = string.size();
    while (start < end && QStringView(u"([{<").contains(string.at(start)))
        ++start;
    while (end > start && QStringView(u")]}>").contains(string.at(end - 1)))
        --end;
    if (start == 0 && end == string.size())
        return string;
    return string.sliced(start, end - start);
}

QString stringByTrimmingQuotes(const QString &string)
{
    qsizetype start = 0;
    qsizetype end = string.size();
    auto isQuote = [](QChar c) { return c == u'\'' || c == u'"'; };
    while (start < end && isQuote(string.at(start)))
        ++start;
    while (end > start && isQuote(string.at(end - 1)))
        --end;
    if (start == 0 && end == string.size())
        return string;
    return string.sliced(start, end - start);
}

QString stringByRemovingSpaces(const QString &string)
{
    if (!string.contains(u' '))
        return string;
    QString result = string;
    return result.remove(u' ');
}

QString stringByRemovingMultipleSpaces(const QString &string)
{
    // Spaces at both ends go too, while tabs and other whitespace stay.
    const QString result = string.split(u' ', Qt::SkipEmptyParts).join(u' ');
    return result == string ? string : result;
}

// Encodes the UTF-8 bytes, so "é" becomes "%C3%A9". "%" is encoded as well, so the input must not
// be encoded yet: "a%20b" would become "a%2520b".
QString stringByAddingPercentEncoding(const QString &string)
{
    // Unreserved characters are never encoded; these sub-delimiters stay too.
    return QString::fromLatin1(QUrl::toPercentEncoding(string, QByteArrayLiteral("!$&'()*+,;=:@/?")));
}

// Returns a null string when a "%" lacks its two hexadecimal digits, as in "100%", or when the
// bytes are not valid UTF-8. A "+" stays a plus sign.
QString stringByRemovingPercentEncoding(const QString &string)
{
    if (!string.contains(u'%'))
        return string;
    const auto hexValue = [](QChar c) -> int {
        if (c >= u'0' && c <= u'9')
            return c.unicode() - u'0';
        if (c >= u'a' && c <= u'f')
            return c.unicode() - u'a' + 10;
        if (c >= u'A' && c <= u'F')
            return c.unicode() - u'A' + 10;
        return -1;
    };
    // The bytes are gathered first and decoded once, because one character can span several
    // escapes: "%C3%A9" adds 195 and 169, which only together are "é".
    QByteArray bytes;
    bytes.reserve(string.size());
    qsizetype i = 0;
    while (i < string.size()) {
        // Text between the escapes keeps its own characters.
        const qsizetype escape = string.indexOf(u'%', i);
        const qsizetype end = escape < 0 ? string.size() : escape;
        bytes.append(QStringView(string).mid(i, end - i).toUtf8());
        if (escape < 0)
            break;
        if (escape + 2 >= string.size())
            return QString();
        const int high = hexValue(string.at(escape + 1));
        const int low = hexValue(string.at(escape + 2));
        if (high < 0 || low < 0)
            return QString();
        bytes.append(char(high * 16 + low));
        i = escape + 3;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Storing the result in a QString runs the decoding, so hasError has its answer only after
    // this line. Stateless makes a sequence cut off at the end, as in "%C3", an error instead of
    // input awaiting more.
    const QString decoded = decoder.decode(bytes);
    return decoder.hasError() ? QString() : decoded;
}

QString doubleQuotedString(const QString &string)
{
    return formatted(QStringLiteral("_typographicQuotesFormat %@"), string);
}

QString doubleQuotedAppName(const QString &string)
{
    return formatted(QStringLiteral("_appNameQuotesFormat %@"), string);
}

QString stringByAppendingEllipsis(const QString &string)
{
    return string + QVLocalizedStringFromTable(QStringLiteral("_trailingEllipsis"), FoundationTable);
}

// The limit is a threshold for stopping, not a maximum size, as it is tested before a line is
// added. With 5 and the lines "abc", "defg" and "hij", "abc" is still short, "abc | defg" has 10
// characters, and the third line brings the ellipsis. Zero or less means no limit.
QString singleLineRepresentationTrimmedToLength(const QString &string, qsizetype maximumLength)
{
    QString summary;
    QVLineEnumerator lines(string);
    while (const std::optional<QString> line = lines.nextObject()) {
        if (maximumLength > 0 && summary.size() >= maximumLength) {
            summary = stringByAppendingEllipsis(summary);
            break;
        }
        const QString trimmed = stringByTrimmingWhitespaceCharacters(*line);
        if (trimmed.isEmpty())
            continue;
        if (!summary.isEmpty())
            summary += QStringLiteral(" | ");
        summary += trimmed;
    }
    return componentsSeparatedByCharactersInSet(summary, QVCharacterSet::whitespaceAndNewlines(), true).join(u' ');
}

// Double quotes switch counting off and on and are not counted themselves: a,"b,c",d has two
// commas that count. After an unclosed quote nothing more counts, and a backslash has no special
// meaning.
qsizetype numberOfNonEscapedCharactersInSet(const QString &string, const QVCharacterSet &characters)
{
    qsizetype count = 0;
    bool quoted = false;
    for (const QChar c : string) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && characters.contains(c))
            ++count;
    }
    return count;
}

QString qv_appNameFromBundleIdentifier(const QString &bundleIdentifier)
{
    return QVZRAppNameFromNormalizedAppBundleIdentifier(bundleIdentifier);
}

// ---------------------------------------------------------------------------
// Lines.

int compareCaseInsensitiveNumeric(QStringView a, QStringView b)
{
    // Compares digit runs by value without converting them, so long runs cannot overflow: once
    // leading zeros are skipped the longer run is larger, and equal lengths compare as text.
    // "file10" follows "file9", as two digits exceed one. A result of 0 does not mean identical
    // text: "A07" and "a7" compare equal.
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        const bool digitA = QVIsDigitCharacter(a[i].unicode());
        const bool digitB = QVIsDigitCharacter(b[j].unicode());
        if (digitA && digitB) {
            const qsizetype endA = digitRunEnd(a, i);
            const qsizetype endB = digitRunEnd(b, j);
            qsizetype startA = i;
            qsizetype startB = j;
            // Stops before the last digit, so "000" is left as "0" and not as an empty run.
            while (startA + 1 < endA && a[startA] == u'0')
                ++startA;
            while (startB + 1 < endB && b[startB] == u'0')
                ++startB;
            const qsizetype lengthA = endA - startA;
            const qsizetype lengthB = endB - startB;
            if (lengthA != lengthB)
                return lengthA < lengthB ? -1 : 1;
            const int digits = a.sliced(startA, lengthA).compare(b.sliced(startB, lengthB));
            if (digits != 0)
                return digits < 0 ? -1 : 1;
            i = endA;
            j = endB;
            continue;
        }
        const char32_t foldedA = QChar::toCaseFolded(char32_t(a[i].unicode()));
        const char32_t foldedB = QChar::toCaseFolded(char32_t(b[j].unicode()));
        if (foldedA != foldedB)
            return foldedA < foldedB ? -1 : 1;
        ++i;
        ++j;
    }
    // Everything compared so far is equal, so the text that has ended sorts first.
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

QString stringBySortingLines(const QString &string, bool ascending)
{
    QStringList lines = linesOf(string);
    std::sort(lines.begin(), lines.end(), [ascending](const QString &a, const QString &b) {
        const int order = compareCaseInsensitiveNumeric(a, b);
        // Both tests are strict, as std::sort requires; negating the ascending one would make
        // equal lines count as less than each other. Lines that compare equal may end up in either
        // order, because std::sort is not stable.
        return ascending ? order < 0 : order > 0;
    });
    QString result = lines.join(u'\n');
    // join puts newlines only between lines, so one at the end of the input has to be added back.
    if (string.endsWith(u'\n'))
        result += u'\n';
    return result;
}

QString stringBySortingLinesAscending(const QString &string)
{
    return stringBySortingLines(string, true);
}

QString stringBySortingLinesDescending(const QString &string)
{
    return stringBySortingLines(string, false);
}

QString stringByRemovingDuplicateLines(const QString &string)
{
    QStringList kept;
    QSet<QString> seen;
    for (const QString &line : linesOf(string)) {
        // Lines without visible characters are kept each time, so the gaps between blocks survive.
        // Other lines are compared exactly, case and spaces included, and the first of each stays
        // in place.
        if (!containsVisibleCharacters(line)) {
            kept.append(line);
        } else if (!seen.contains(line)) {
            seen.insert(line);
            kept.append(line);
        }
    }
    return kept.join(u'\n');
}

QString stringByJoiningLinesWithString(const QString &string, const QString &separator)
{
    return linesOf(string).join(separator);
}

QString stringByJoiningLines(const QString &string)
{
    return stringByJoiningLinesWithString(string, QString());
}

QString stringByJoiningLinesWithSpace(const QString &string)
{
    return stringByJoiningLinesWithString(string, QStringLiteral(" "));
}

QString stringByJoiningLinesWithComma(const QString &string)
{
    return stringByJoiningLinesWithString(string, QStringLiteral(", "));
}

// ---------------------------------------------------------------------------
// Validity tests.

bool isValidEmailAddress(const QString &string)
{
    static const QVCharacterSet allowed
        = QVCharacterSet::fromCharacters(u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz+-_.@");
    if (!std::all_of(string.cbegin(), string.cend(), [](QChar c) { return allowed.contains(c); }))
        return false;
    const QStringList parts = string.split(u'@');
    // The size test comes first because at(1) needs a second part. The part after the "@" needs
    // five characters and a dot: "xx.yz" is long enough, "x.yz" is not.
    return parts.size() == 2 && !parts.at(0).isEmpty() && parts.at(1).size() >= 5 && parts.at(1).contains(u'.');
}

bool isValidPhoneNumber(const QString &string)
{
    if (string.size() < 6)
        return false;
    static const QStringView phoneCharacters(u"0123456789 +-/(),");
    const auto count
        = std::count_if(string.cbegin(), string.cend(), [](QChar c) { return phoneCharacters.contains(c); });
    // More than nine tenths must be phone characters: one other character in 10 gives 0.9 and
    // fails, one in 11 gives about 0.909 and passes. The size test above also rules out dividing
    // by zero.
    return double(count) / double(string.size()) > 0.9;
}

bool isValidURLStringFragment(const QString &string, bool allowFragment)
{
    if (std::any_of(string.cbegin(), string.cend(),
                    [](QChar c) { return QVCharacterSet::whitespaceAndNewlines().contains(c) || c.isSpace(); }))
        return false;

    // A colon settles the answer: the text before it must be a scheme that an application takes,
    // and neither allowFragment nor the text after it is looked at.
    const qsizetype colon = string.indexOf(u':');
    if (colon >= 0) {
        // A URL only when some application takes its scheme ("file" is
        // asked as "file:/", any other as "<scheme>:").
        const QString scheme = string.first(colon);
        const bool isFile = scheme == QLatin1String("file");
        const QUrl probe(scheme + (isFile ? QStringLiteral(":/") : QStringLiteral(":")), QUrl::StrictMode);
        return !scheme.isEmpty() && probe.isValid() && !probe.scheme().isEmpty()
            && !QVDesktopApplications::defaultApplicationPathForURLScheme(probe.scheme()).isEmpty();
    }
    if (!allowFragment || !string.contains(u'.'))
        return false;

    // Text of dots and digits can only pass as an address, so "3.14", with two parts, is refused
    // here before its ending is looked at.
    if (string.size() >= 2 && std::all_of(string.cbegin(), string.cend(), [](QChar c) {
            return c == u'.' || QVIsDigitCharacter(c.unicode());
        }))
        return isIPv4Address(string);

    if (std::none_of(string.cbegin(), string.cend(), [](QChar c) { return c.isLetter(); }))
        return false;
    // This is everything after the last dot, path included: "a.com/path" gives "com/path". "com"
    // and "info" pass in lower case without asking QVFile; any other ending passes only when
    // QVFile does not take it for a filename extension.
    const QString lastPart = string.sliced(string.lastIndexOf(u'.') + 1);
    return lastPart == QLatin1String("com") || lastPart == QLatin1String("info")
        || !QVFile::isValidFilenameExtension(lastPart);
}

// Without a colon this setting refuses everything, so only text that begins with a scheme can
// pass.
bool isValidURLString(const QString &string)
{
    return isValidURLStringFragment(string, false);
}

bool isValidURLStringFragment(const QString &string)
{
    return isValidURLStringFragment(string, true);
}

bool isValidTwitterHandle(const QString &string)
{
    // A leading "@" is refused, the length is not limited, and an empty string gives true because
    // all_of holds for no characters.
    return std::all_of(string.cbegin(), string.cend(),
                       [](QChar c) { return c.isLetter() || c.category() == QChar::Number_DecimalDigit || c == u'_'; });
}

} // namespace zinnor
