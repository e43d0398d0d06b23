/*
 * Each string overload converts to UTF-8 and hands over to the byte overload, which hashes in one
 * call and formats the result as hexadecimal. Equal strings therefore give equal text whatever the
 * platform's local encoding.
 */
#include "QVDigest.h"

#include <QCryptographicHash>

namespace zinnor {

QByteArray md5Digest(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Md5);
}

QByteArray sha1Digest(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha1);
}

QByteArray sha256Digest(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256);
}

QString lowercaseHexString(const QByteArray &data)
{
    // Hexadecimal digits are ASCII, so reading them as Latin-1 loses nothing.
    return QString::fromLatin1(data.toHex());
}

QString md5DigestString(const QByteArray &data)
{
    return lowercaseHexString(md5Digest(data));
}

QString sha1DigestString(const QByteArray &data)
{
    return lowercaseHexString(sha1Digest(data));
}

QString sha256DigestString(const QByteArray &data)
{
    return lowercaseHexString(sha256Digest(data));
}

QString md5DigestString(const QString &string)
{
    // toUtf8() returns a QByteArray, which selects the byte overload, so this does not call
    // itself.
    return md5DigestString(string.toUtf8());
}

QString sha1DigestString(const QString &string)
{
    return sha1DigestString(string.toUtf8());
}

QString sha256DigestString(const QString &string)
{
    return sha256DigestString(string.toUtf8());
}

} // namespace zinnor
