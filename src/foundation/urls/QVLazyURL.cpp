/*
 * Makes QUrl values from loosely written text by bringing any mixture of escaped and plain
 * characters to one form. URLFromLazyURLString() trims and completes the text and passes it to
 * URLFromPartiallyEncodedURLString(), which decodes everything before encoding it again, so that
 * escapes already present are not escaped twice. A failure to decode or parse comes back as an
 * empty QUrl.
 */
#include "QVLazyURL.h"

#include "QVHexDigits.h"
#include "QVURLString.h"

#include <QDir>
#include <QStringDecoder>
#include <optional>

namespace zinnor {

namespace {

// The string with its escapes decoded; nothing for a malformed escape or
// bytes that are not UTF-8.
std::optional<QString> removingPercentEncoding(const QString &string)
{
    if (!string.contains(u'%'))
        return string;
    QByteArray bytes;
    bytes.reserve(string.size());
    qsizetype i = 0;
    while (i < string.size()) {
        const qsizetype escape = string.indexOf(u'%', i);
        const qsizetype runEnd = escape < 0 ? string.size() : escape;
        // The text between two escapes is converted as one run. Taken character by character, the
        // two halves of a surrogate pair could not be turned into UTF-8.
        bytes.append(QStringView(string).mid(i, runEnd - i).toUtf8());
        if (escape < 0)
            break;
        if (escape + 2 >= string.size())
            return std::nullopt;
        const int high = QVHexDigitValue(string.at(escape + 1));
        const int low = QVHexDigitValue(string.at(escape + 2));
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.append(char(high * 16 + low));
        i = escape + 3;
    }
    QStringDecoder decoder(QStringConverter::Utf8);
    const QString decoded = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

QString addingQueryPercentEncoding(const QString &string)
{
    static const char hex[] = "0123456789ABCDEF";
    QString encoded;
    for (const char byte : string.toUtf8()) {
        // Where char is signed, a byte such as C3 is negative and would give a negative index into
        // the digits. As uchar it splits into 12 and 3, which gives "%C3".
        const uchar unit = uchar(byte);
        if (isAllowedInURLQuery(byte)) {
            encoded.append(QLatin1Char(char(unit)));
        } else {
            encoded.append(u'%');
            encoded.append(QLatin1Char(hex[unit >> 4]));
            encoded.append(QLatin1Char(hex[unit & 0xF]));
        }
    }
    return encoded;
}

} // namespace

QUrl URLFromPartiallyEncodedURLString(const QString &string)
{
    if (string.isEmpty())
        return QUrl();
    const std::optional<QString> decoded = removingPercentEncoding(string);
    if (!decoded)
        return QUrl();
    QString encoded = addingQueryPercentEncoding(*decoded);
    // "a%20b#c" was decoded to "a b#c" and encoded to "a%20b%23c"; here it becomes "a%20b#c". An
    // earlier "#" stays "%23".
    const qsizetype fragment = encoded.lastIndexOf(QLatin1String("%23"));
    if (fragment >= 0)
        encoded.replace(fragment, 3, u'#');
    // The encoded text holds only ASCII characters, so toLatin1() loses nothing.
    const QUrl url = QUrl::fromEncoded(encoded.toLatin1(), QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}

QUrl URLFromLazyURLString(const QString &string, const QString &schemePrefix)
{
    qsizetype start = 0;
    qsizetype end = string.size();
    while (start < end && (string.at(start) == u' ' || string.at(start) == u'\t'))
        ++start;
    while (end > start && (string.at(end - 1) == u' ' || string.at(end - 1) == u'\t'))
        --end;
    QString text = string.mid(start, end - start);

    if (!text.contains(u':')) {
        QString prefix = schemePrefix;
        // Tested for null, not for empty: a prefix that is empty but not null is used as given and
        // adds nothing.
        if (prefix.isNull()) {
            const QStringList parts = text.split(u'@');
            const bool isAddress = parts.size() == 2 && !parts.at(0).isEmpty() && !parts.at(1).isEmpty();
            prefix = isAddress ? QStringLiteral("mailto:") : QStringLiteral("http://");
        }
        text.prepend(prefix);
    }
    if (text.startsWith(QLatin1String("file:///~")))
        text.replace(QLatin1String("file://").size(), 2, QDir::homePath());
    return URLFromPartiallyEncodedURLString(text);
}

bool isEqualIgnoringFragmentToURL(const QUrl &url, const QUrl &other)
{
    return url.adjusted(QUrl::RemoveFragment) == other.adjusted(QUrl::RemoveFragment);
}

} // namespace zinnor
