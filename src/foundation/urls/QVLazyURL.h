// URLs from text that users type carelessly ("example.org", "ann@example.org",
// "file:///~/Documents", "http://example.org/a b") or that come half-encoded
// (release-note links), and comparing URLs without their fragments.
#pragma once

#include <QString>
#include <QUrl>

namespace zinnor {

// An empty URL for an empty string. Otherwise the string's percent escapes are
// decoded, the result is percent-encoded again leaving only the characters
// allowed in a URL query (letters, digits, "-._~!$&'()*+,;=:@/?") as they are,
// the last "%23" becomes "#" again (one fragment is kept), and the URL is made
// from that. An empty URL when an escape is malformed or does not decode to
// UTF-8.
QUrl URLFromPartiallyEncodedURLString(const QString &string);

// The string trimmed of spaces and tabs; without a ":" it gets the scheme
// prefix, or without one "mailto:" for a string that splits at "@" into
// exactly two non-empty parts, else "http://". "file:///~" is resolved to the
// home folder. Then URLFromPartiallyEncodedURLString().
QUrl URLFromLazyURLString(const QString &string, const QString &schemePrefix = QString());

// Whether the two URLs are equal once their fragments are removed.
bool isEqualIgnoringFragmentToURL(const QUrl &url, const QUrl &other);

} // namespace zinnor
