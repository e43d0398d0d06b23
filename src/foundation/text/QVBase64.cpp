/*
 * Converts in both directions through UTF-8 bytes. Decoding filters the input to the Base64
 * alphabet, checks its length, decodes strictly and then validates the bytes as UTF-8; a failure
 * at any of these steps gives a null string.
 */
#include "QVBase64.h"

#include <QByteArray>
#include <QStringDecoder>

namespace zinnor {

namespace {

bool isBase64Character(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
        || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') || c == QLatin1Char('/')
        || c == QLatin1Char('=');
}

} // namespace

QString base64EncodedString(const QString &string)
{
    return QString::fromLatin1(string.toUtf8().toBase64());
}

QString base64DecodedString(const QString &string)
{
    QByteArray text;
    text.reserve(string.size());
    for (const QChar c : string) {
        if (isBase64Character(c))
            text.append(char(c.unicode()));
    }
    // A single character left over at the end carries less than one byte.
    if ((text.size() - text.count('=')) % 4 == 1)
        return QString();
    const QByteArray::FromBase64Result decoded
        = QByteArray::fromBase64Encoding(text, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return QString();
    // Stateless makes a sequence cut off at the end an error instead of holding it for a later
    // call. ConvertInitialBom keeps a leading byte order mark in the result.
    QStringDecoder utf8(QStringConverter::Utf8,
                        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    const QString result = utf8(*decoded);
    if (utf8.hasError())
        return QString();
    // Null stands for failure, so input that decodes to no bytes must come back empty but not
    // null.
    return result.isNull() ? QString(QLatin1String("")) : result;
}

} // namespace zinnor
