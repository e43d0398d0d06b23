// The higher half of the string helpers: case styles of identifiers (camel,
// snake, spinal, train), cleaning of names (brackets, quotes, parenthesized
// remarks, bracketed suffixes), shell escapes, one-line summaries, line
// sorting, de-duplication and joining, and the plausibility tests that decide
// whether typed or pasted text is an e-mail address, a phone number, a URL or
// a handle. The text transformations of actions offer the case styles and
// line operations to the user; the item model, the launcher window and the
// clipboard history decide with the tests how pasted text is treated.
//
// All functions are stateless. Functions that find nothing to change return
// the string itself (sharing its data).
#pragma once

#include "QVCharacterSet.h"

#include <QString>
#include <functional>

// ---------------------------------------------------------------------------
// Case styles. Words are the pieces between white space (not newlines);
// "capitalized" means the first letter upper case and the rest lower case.

namespace zinnor {

QString stringByLocalizedUppercasingFirstCharacter(const QString &string);
// Each word (between white space and newlines) capitalized with the current locale.
QString capitalizedStringWithCurrentLocale(const QString &string);
QString camelcaseString(const QString &string); // HelloBigWorld
QString lowerCamelcaseString(const QString &string); // helloBigWorld
QString snakecaseString(const QString &string); // hello_big_world
QString screamingSnakecaseString(const QString &string); // HELLO_BIG_WORLD
QString spinalcaseString(const QString &string); // hello-big-world
QString traincaseString(const QString &string); // Hello-Big-World
// The common form: the first word through one transformation, the others
// through another, joined by the separator.
using QVWordTransformation = std::function<QString(const QString &)>;
QString mixedcaseString(const QString &string, const QString &wordSeparator,
                        const QVWordTransformation &firstWordTransformation,
                        const QVWordTransformation &wordTransformation);

// ---------------------------------------------------------------------------
// Cleaning and quoting.

// Each backslash but a final one removed, the character after it kept as it is.
QString stringByInterpretingShellEscapes(const QString &string);
// Without a final part in brackets ("Name (2)" gives "Name", and " (2)" goes
// to the suffix with its leading spaces); unchanged (suffix null) when the
// text does not end in a closed bracket.
QString stringByDeletingSuffixEnclosedInBrackets(const QString &string, QString *suffix = nullptr);
// Without every parenthesized group (an unclosed one takes the rest), with
// white space collapsed to single spaces and no space before : . , ; ! ?
QString stringByDeletingSubstringsEnclosedInBalancedParentheses(const QString &string);
// Without runs of opening brackets ( [ { < at the start and closing ones at the end.
QString stringByTrimmingBrackets(const QString &string);
// Without runs of apostrophes and double quotes at both ends.
QString stringByTrimmingQuotes(const QString &string);
QString stringByRemovingSpaces(const QString &string);
// Runs of spaces reduced to one; none at either end.
QString stringByRemovingMultipleSpaces(const QString &string);
// Percent-encoded for a URL query (letters, digits and -._~!$&'()*+,;=:@/? stay).
QString stringByAddingPercentEncoding(const QString &string);
// Percent escapes decoded as UTF-8; null when an escape is malformed or the
// bytes are not UTF-8.
QString stringByRemovingPercentEncoding(const QString &string);
// In the typographic quotes of the user's language ("_typographicQuotesFormat %@").
QString doubleQuotedString(const QString &string);
// In the quotes used for application names ("_appNameQuotesFormat %@").
QString doubleQuotedAppName(const QString &string);
// Followed by the ellipsis of the user's language ("_trailingEllipsis").
QString stringByAppendingEllipsis(const QString &string);
// The non-empty lines, trimmed, joined by " | ", white space collapsed; with a
// maximum length (0 for none) the lines stop, followed by the ellipsis, once
// the summary has reached it.
QString singleLineRepresentationTrimmedToLength(const QString &string, qsizetype maximumLength);
// How many characters of the set stand outside double-quoted parts.
qsizetype numberOfNonEscapedCharactersInSet(const QString &string, const QVCharacterSet &characters);
// The display name of the application with this identifier (the clipboard
// history's look-up), or a null string.
QString qv_appNameFromBundleIdentifier(const QString &bundleIdentifier);

// ---------------------------------------------------------------------------
// Lines (without their terminators).

// Sorted case-insensitively with numbers compared by value ("x2" before
// "x10"), joined by line feeds; a final line feed stays.
QString stringBySortingLinesAscending(const QString &string);
QString stringBySortingLinesDescending(const QString &string);
QString stringBySortingLines(const QString &string, bool ascending);
// Each line with visible characters only at its first occurrence; blank lines
// all kept; joined by line feeds.
QString stringByRemovingDuplicateLines(const QString &string);
QString stringByJoiningLines(const QString &string); // by nothing
QString stringByJoiningLinesWithSpace(const QString &string); // by " "
QString stringByJoiningLinesWithComma(const QString &string); // by ", "
QString stringByJoiningLinesWithString(const QString &string, const QString &separator);

// The comparison of the line sorting: case-insensitive, digit runs by value.
int compareCaseInsensitiveNumeric(QStringView a, QStringView b);

// ---------------------------------------------------------------------------
// Validity tests.

// Only letters, digits and +-_.@; one "@" with text before it and after it a
// part of at least 5 characters holding a ".".
bool isValidEmailAddress(const QString &string);
// At least 6 characters, more than 90 % of them digits or " +-/(),".
bool isValidPhoneNumber(const QString &string);
// No white space; a scheme before the first ":" that an installed application
// takes. isValidURLStringFragment also accepts texts without scheme: an IPv4
// address (four parts of 1 to 3 digits up to 255), or a name with a letter
// whose part after the last "." is "com", "info" or no known file extension.
bool isValidURLString(const QString &string);
bool isValidURLStringFragment(const QString &string);
bool isValidURLStringFragment(const QString &string, bool allowFragment);
// Only letters (any script), decimal digits and "_" (the empty text too).
bool isValidTwitterHandle(const QString &string);

} // namespace zinnor
