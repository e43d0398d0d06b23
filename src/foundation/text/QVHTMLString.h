// HTML text helpers: the plain text of HTML with line breaks and list
// bullets, the decoding of character references, and the attributes of one
// tag. Used for the text content of HTML files and developer documentation,
// for bookmark files and for the text of links.
#pragma once

#include <QString>
#include <QVariantMap>

namespace zinnor {

// The plain text of HTML: tags removed, white space collapsed, a line break
// for "br", a new block for block elements ("p", "div", "li", "h1", ...), "• "
// before each list item, and the content of "script" elements dropped.
// Character references stay as written.
QString stringByDeletingHTMLMarkup(const QString &html);

// The string with every decodable character reference ("&amp;", "&#65;",
// "&#x1F600;") replaced by its character; references that do not decode stay
// as written. When "&" follows "&" before the ";", the reference starts at the
// last "&".
QString stringByReplacingHTMLEscapes(const QString &string);

// The attributes of one tag's text ("<a HREF = 'x' title=y>"): lower-cased
// names to their values (QString) with character references decoded.
// Attributes without a value are left out; an unterminated quote ends the
// reading with what was read so far.
QVariantMap HTMLTagAttributes(const QString &tag);

} // namespace zinnor
