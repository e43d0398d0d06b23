// MD5, SHA-1 and SHA-256 digests of bytes and of strings (their UTF-8 bytes),
// as raw bytes and as lower-case hexadecimal text. They serve as cache keys
// and fingerprints (file scanners, clipboard entries, the code-signature
// cache) and as text transformations offered to the user.
#pragma once

#include <QByteArray>
#include <QString>

namespace zinnor {

QByteArray md5Digest(const QByteArray &data); // 16 bytes
QByteArray sha1Digest(const QByteArray &data); // 20 bytes
QByteArray sha256Digest(const QByteArray &data); // 32 bytes

// Two lower-case hexadecimal digits per byte, no separators; "" for no bytes.
QString lowercaseHexString(const QByteArray &data);

// lowercaseHexString of the digest: 32, 40 and 64 characters.
QString md5DigestString(const QByteArray &data);
QString sha1DigestString(const QByteArray &data);
QString sha256DigestString(const QByteArray &data);

// The same of the string's UTF-8 bytes.
QString md5DigestString(const QString &string);
QString sha1DigestString(const QString &string);
QString sha256DigestString(const QString &string);

} // namespace zinnor
