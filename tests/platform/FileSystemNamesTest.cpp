/*
 * Checks the mapping between the bytes of a file name and a QString. A byte that is not part of
 * well-formed UTF-8 becomes one unit, U+DC00 plus the byte, so that encoding can give back the
 * exact bytes. A shared round-trip helper is fed with exhaustive short strings and then with names
 * joined from a table of good and broken fragments. The later tests pin exact decoded values, the
 * display form, file URLs and the opening of a real file.
 */
#include "QVFileSystemNames.h"
#include "QVRegularFile.h"

#include <QFile>

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace zinnor {

namespace {

// Takes ints because a braced list of char would reject values such as 0xE9 as narrowing where
// char is signed.
QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int value : values)
        bytes.append(char(value));
    return bytes;
}

// Appends UTF-16 units without checking them, so the string may hold lone surrogates.
QString units(std::initializer_list<char16_t> values)
{
    QString text;
    for (char16_t value : values)
        text.append(QChar(value));
    return text;
}

// Pieces a generated name is made of: text, and every kind of byte run that
// is not well-formed UTF-8.
const QList<QByteArray> &fragments()
{
    static const QList<QByteArray> pieces{
        "a", "/", ".txt", " ", "%", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9D\x84\x9E", "\xEF\xBF\xBD",
        "\xEF\xBB\xBF",
        bytesOf({0xE9}),                   // a Latin-1 letter
        bytesOf({0xFF}), bytesOf({0xFE}),  // never in UTF-8
        bytesOf({0x80}), bytesOf({0xBF}),  // lone continuation bytes
        bytesOf({0xC0, 0xAF}),             // overlong "/"
        bytesOf({0xC1, 0xBF}),             // overlong
        bytesOf({0xE0, 0x80, 0xAF}),       // overlong "/"
        bytesOf({0xF0, 0x80, 0x80, 0xAF}), // overlong "/"
        bytesOf({0xED, 0xA0, 0x80}),       // an encoded high surrogate
        bytesOf({0xED, 0xB3, 0xA9}),       // an encoded escape (U+DCE9)
        bytesOf({0xED, 0xA0, 0xBD, 0xED, 0xB2, 0xA9}), // an encoded surrogate pair
        bytesOf({0xF4, 0x90, 0x80, 0x80}), // above U+10FFFF
        bytesOf({0xF8, 0x88, 0x80, 0x80, 0x80}), // five-byte form
        bytesOf({0xE2, 0x82}),             // cut short
        bytesOf({0xF0, 0x9D, 0x84}),       // cut short
        bytesOf({0xC3}),                   // a lead byte alone
    };
    return pieces;
}

// ASSERT_EQ returns from this helper only, so the calling loop goes on with its next name after a
// failure. Names are printed in hex because many are not printable.
void expectRoundTrip(const QByteArray &bytes)
{
    const QString decoded = QVDecodeFileName(bytes);
    ASSERT_EQ(QVEncodeFileName(decoded), bytes) << bytes.toHex(' ').constData();
    // Well-formed UTF-8 reads as Qt reads it, and needs no bytes kept.
    if (QString::fromUtf8(bytes).toUtf8() == bytes) {
        // C3 A9 gets here and must read as U+00E9. A lone E9 does not: Qt turns it into U+FFFD,
        // which encodes as EF BF BD and differs from the input.
        EXPECT_EQ(decoded, QString::fromUtf8(bytes)) << bytes.toHex(' ').constData();
        EXPECT_FALSE(QVFileNameNeedsBytes(decoded)) << bytes.toHex(' ').constData();
    }
}

} // namespace

TEST(FileSystemNames, EveryOneAndTwoByteStringSurvivesDecodingAndEncoding)
{
    // 256 single bytes and 65,536 pairs, so each lead byte is met with every possible second byte.
    for (int first = 0; first < 256; ++first) {
        expectRoundTrip(bytesOf({first}));
        for (int second = 0; second < 256; ++second)
            expectRoundTrip(bytesOf({first, second}));
    }
}

TEST(FileSystemNames, GeneratedNamesSurviveDecodingAndEncoding)
{
    // The fixed seed lets a failing name come up again on the next run with the same library.
    std::mt19937 random(46);
    // Both ends of the distribution are included, hence the - 1.
    std::uniform_int_distribution<qsizetype> piece(0, fragments().size() - 1);
    std::uniform_int_distribution<int> length(1, 12);
    std::uniform_int_distribution<int> byte(0x80, 0xFF);
    for (int round = 0; round < 20000; ++round) {
        QByteArray bytes;
        // Every fourth round uses only random bytes from 0x80 up. The others join fragments, where
        // neighbours can change each other's meaning: E2 82 is cut short, but followed by 80 it is
        // a valid character.
        for (int count = length(random); count > 0; --count)
            bytes += round % 4 == 0 ? bytesOf({byte(random)}) : fragments().at(piece(random));
        expectRoundTrip(bytes);
    }
}

TEST(FileSystemNames, EachByteOutsideWellFormedTextBecomesOneEscape)
{
    struct Case
    {
        QByteArray bytes;
        QString decoded;
    };
    const Case cases[] = {
        {"caf\xE9.txt", QStringLiteral("caf") + QChar(0xDCE9) + QStringLiteral(".txt")},
        {"caf\xC3\xA9.txt", QStringLiteral("caf\u00E9.txt")},
        {bytesOf({0xED, 0xA0, 0x80}), units({0xDCED, 0xDCA0, 0xDC80})},
        {bytesOf({0xC0, 0xAF}), units({0xDCC0, 0xDCAF})},
        {bytesOf({0xE2, 0x82, 'x'}), units({0xDCE2, 0xDC82, u'x'})},
        {"\xF0\x9D\x84\x9E", QString::fromUtf8("\xF0\x9D\x84\x9E")},
    };
    for (const Case &test : cases) {
        EXPECT_EQ(QVDecodeFileName(test.bytes), test.decoded) << test.bytes.toHex(' ').constData();
        // Encodes the hand-written string rather than the decoder's output, so that matching
        // mistakes in both directions cannot cancel out.
        EXPECT_EQ(QVEncodeFileName(test.decoded), test.bytes) << test.bytes.toHex(' ').constData();
    }
}

TEST(FileSystemNames, EscapedBytesShowAsReplacementCharacters)
{
    const QString name = QVDecodeFileName("caf\xE9\xC3\xA9\xF0\x9D\x84\x9E.txt");
    EXPECT_TRUE(QVFileNameNeedsBytes(name));
    // Only the escaped E9 turns into U+FFFD. The real U+00E9 and the surrogate pair of U+1D11E
    // must stay whole.
    EXPECT_EQ(QVDisplayFileName(name), QString::fromUtf8("caf\xEF\xBF\xBD\xC3\xA9\xF0\x9D\x84\x9E.txt"));
    EXPECT_EQ(QVDisplayFileName(QStringLiteral("plain")), QStringLiteral("plain"));
    // A lone surrogate that stands for no byte is written as U+FFFD.
    EXPECT_EQ(QVEncodeFileName(QString(QChar(0xD800))), QByteArray("\xEF\xBF\xBD"));
    EXPECT_FALSE(QVFileNameNeedsBytes(QString(QChar(0xD800))));
}

TEST(FileSystemNames, FileURLsCarryTheBytesOfThePath)
{
    const QString path = QVDecodeFileName("/tmp/caf\xE9 #1.txt");
    const QUrl url = QVFileURLForPath(path);
    // The escape goes out as its own byte, %E9. The # has to be encoded, or it would start a
    // fragment.
    EXPECT_EQ(url.toEncoded(), QByteArray("file:///tmp/caf%E9%20%231.txt"));
    EXPECT_TRUE(url.isLocalFile());
    EXPECT_EQ(QVPathForFileURL(url), path);
    EXPECT_EQ(QVPathForFileURL(QUrl::fromEncoded("file:///tmp/caf%E9%20%231.txt")), path);

    // Paths that are text give the URLs they always had.
    for (const QString &text : {QStringLiteral("/tmp/a b#c?d%e"), QStringLiteral("/tmp/caf\u00E9"),
                                QStringLiteral("/"), QStringLiteral("/tmp/100%25")}) {
        EXPECT_EQ(QVFileURLForPath(text), QUrl::fromLocalFile(text)) << qPrintable(text);
        EXPECT_EQ(QVPathForFileURL(QUrl::fromLocalFile(text)), text) << qPrintable(text);
    }
    EXPECT_TRUE(QVPathForFileURL(QUrl(QStringLiteral("https://example.invalid/a"))).isNull());
}

TEST(FileSystemNames, ADecodedNameOpensTheFileItCameFrom)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Joined as bytes, so the E9 does not pass through a QString before the file exists.
    const QByteArray bytes = QFile::encodeName(dir.path()) + "/caf\xE9.txt";
    const int created = ::open(bytes.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    ASSERT_GE(created, 0);
    ASSERT_EQ(::write(created, "x", 1), 1);
    ::close(created);

    const QString path = QVDecodeFileName(bytes);
    struct stat status;
    EXPECT_EQ(::stat(QVEncodeFileName(path).constData(), &status), 0);
    EXPECT_EQ(QVReadRegularFile(path, 16), std::optional<QByteArray>("x"));
    // Unlinked by its bytes rather than left to QTemporaryDir, whose clean-up works with QString
    // names.
    EXPECT_EQ(::unlink(bytes.constData()), 0);
}

} // namespace zinnor
