/*
 * Compares the MD5, SHA-1 and SHA-256 functions with fixed hexadecimal digests, raw digest sizes
 * and each other's string and byte forms, and checks the hexadecimal conversion on its own.
 */
#include "QVDigest.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace zinnor {

TEST(Digest, EmptyInputGivesThePublishedDigestsOfZeroBytes)
{
    EXPECT_EQ(md5DigestString(QString()), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_EQ(sha1DigestString(QString()), QStringLiteral("da39a3ee5e6b4b0d3255bfef95601890afd80709"));
    EXPECT_EQ(sha256DigestString(QByteArray()),
              QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
}

TEST(Digest, StringsAreDigestedAsUTF8)
{
    EXPECT_EQ(md5DigestString(QStringLiteral("abc")), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(sha1DigestString(QStringLiteral("abc")), QStringLiteral("a9993e364706816aba3e25717850c26c9cd0d89d"));
    // "é" is the two bytes C3 A9 in UTF-8; hashing it as Latin-1 would take the single byte E9 and
    // give another digest.
    EXPECT_EQ(sha256DigestString(QStringLiteral("é")), sha256DigestString(QByteArray("\xc3\xa9")));
    EXPECT_EQ(md5Digest(QByteArray("abc")).size(), 16);
    EXPECT_EQ(sha1Digest(QByteArray("abc")).size(), 20);
    EXPECT_EQ(sha256Digest(QByteArray("abc")).size(), 32);
}

TEST(Digest, LowercaseHexHasTwoDigitsPerByte)
{
    // The explicit length is needed because the leading zero byte would otherwise end the C string
    // and leave an empty array.
    EXPECT_EQ(lowercaseHexString(QByteArray("\x00\xab\xff", 3)), QStringLiteral("00abff"));
    EXPECT_EQ(lowercaseHexString(QByteArray()), QString(QLatin1String("")));
}

} // namespace zinnor
