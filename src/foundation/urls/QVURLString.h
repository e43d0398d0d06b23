// Helpers for URL texts as the user or a web page wrote them: the ranges of
// the scheme and the host, and two percent-encoders. Used by the URL and
// search-template items, the URL text input and URL opening.
#pragma once

#include "QVTextRange.h"

#include <QString>

namespace zinnor {

// {0, n}: the scheme before the first ":" (an ASCII letter, then ASCII
// letters, digits, "+", "-" or "."); not found when the string does not begin
// with a scheme and its colon.
QVTextRange rangeOfURLScheme(const QString &string);
// The scheme's text, or a null string.
QString URLScheme(const QString &string);

// The host of "scheme://[user[:password]@]host[:port]/...": the authority runs
// up to the next "/" (or the end); not found for other forms and empty hosts.
QVTextRange rangeOfURLHost(const QString &string);
// The host's text, or a null string.
QString URLHost(const QString &string);

// Whether the ASCII character may stand as it is in a URL query: the
// unreserved ones, the sub-delimiters, ":", "@", "/" and "?". No byte above
// 0x7F may.
bool isAllowedInURLQuery(char c);

// The string made safe for a URL while keeping the escapes already in it: a
// "%" followed by two hexadecimal digits stays, any other "%" becomes "%25",
// NUL characters are dropped, and what is not allowed in a URL query (besides
// "%" and "#") is percent-encoded as UTF-8.
QString stringByAddingPercentEncodingToPartiallyEncodedString(const QString &string);

// The string percent-encoded as the value of a URL query item ("&", "=", "#",
// "%", spaces and non-ASCII encoded; "+" kept). With replaceSpaceWithPlus,
// "+" becomes "%2B" and spaces become "+" (form encoding).
QString percentEncodedQueryValueReplacingSpaceCharactersWithPlus(const QString &string, bool replaceSpaceWithPlus);

} // namespace zinnor
