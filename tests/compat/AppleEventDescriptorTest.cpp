/*
 * Converts Qt values to Apple event descriptors and reads them back through propertyList. The
 * tests compare type codes, payload sizes and the values that return. Input with no fitting form
 * must give a null descriptor or an invalid QVariant, and several tests also capture the log to
 * see that exactly one message was written.
 */
#include "QVAppleEventDescriptor.h"

#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zinnor {

TEST(AppleEventDescriptor, DictionaryRoundTrips)
{
    // Covers text outside ASCII, an integer that needs more than 32 bits (1 << 40), a negative
    // one, a fraction and a list of mixed types.
    const QVariantMap dictionary = {
        {QStringLiteral("name"), QStringLiteral("héllo")},
        {QStringLiteral("count"), qint64(42)},
        {QStringLiteral("big"), qint64(1) << 40},
        {QStringLiteral("negative"), qint64(-7)},
        {QStringLiteral("ratio"), 0.25},
        {QStringLiteral("nested"), QVariantList{QStringLiteral("a"), qint64(1)}},
    };
    const QVAppleEventDescriptor record = QVAppleEventDescriptor::descriptorWithDictionary(dictionary);
    EXPECT_EQ(record.descriptorType(), QVFourCharCode("reco"));
    EXPECT_EQ(record.propertyList(), QVariant(dictionary));
}

TEST(AppleEventDescriptor, NumbersKeepTheirWidth)
{
    // A number, the type code and payload size its descriptor must have, and the value expected
    // back.
    struct Case
    {
        QVariant value;
        quint32 type;
        qsizetype bytes;
        QVariant readBack;
    };
    // The width follows the value as well as its Qt type. A qint64 of 5 takes 4 bytes, but
    // -5000000000 is below the 32-bit minimum of -2147483648 and takes 8. 4000000000 exceeds the
    // signed maximum of 2147483647, so it takes 8 too. 2.5 is exact in binary, so it survives the
    // step from float to double.
    const QList<Case> cases = {
        {QVariant(true), QVFourCharCode("bool"), 1, QVariant(qint64(1))},
        {QVariant(false), QVFourCharCode("bool"), 1, QVariant(qint64(0))},
        {QVariant(qint64(5)), QVFourCharCode("long"), 4, QVariant(qint64(5))},
        {QVariant(qint64(-5000000000)), QVFourCharCode("comp"), 8, QVariant(qint64(-5000000000))},
        {QVariant(quint64(4000000000)), QVFourCharCode("comp"), 8, QVariant(qint64(4000000000))},
        {QVariant(1.5), QVFourCharCode("doub"), 8, QVariant(1.5)},
        {QVariant(2.5f), QVFourCharCode("sing"), 4, QVariant(2.5)},
    };
    for (const Case &c : cases) {
        const QVAppleEventDescriptor descriptor = QVAppleEventDescriptor::descriptorWithNumber(c.value);
        EXPECT_EQ(descriptor.descriptorType(), c.type) << c.value.toString().toStdString();
        EXPECT_EQ(descriptor.data().size(), c.bytes) << c.value.toString().toStdString();
        EXPECT_EQ(descriptor.propertyList(), c.readBack) << c.value.toString().toStdString();
    }
    // Capturing starts after the loop, so the count covers the refused number alone.
    QVTest::LogCapture log;
    // 1 << 63 is one more than the largest qint64, so no signed 8-byte integer can hold it.
    EXPECT_TRUE(QVAppleEventDescriptor::descriptorWithNumber(QVariant(quint64(1) << 63)).isNull());
    EXPECT_EQ(log.messages().size(), 1);
}

TEST(AppleEventDescriptor, RecordsOtherThanUserFieldsGiveNothing)
{
    QVAppleEventDescriptor reserved = QVAppleEventDescriptor::descriptorWithDictionary({{QStringLiteral("a"), 1}});
    // One field under a four-character key beside the user field a makes the whole record
    // unreadable; a is not returned on its own.
    reserved.setDescriptor(QVAppleEventDescriptor::descriptorWithString(QStringLiteral("x")), QVFourCharCode("pnam"));
    EXPECT_FALSE(reserved.propertyList().isValid());

    QVAppleEventDescriptor odd = QVAppleEventDescriptor::recordDescriptor();
    QVAppleEventDescriptor fields = QVAppleEventDescriptor::listDescriptor();
    // The usrf list alternates keys and values. A key without its value leaves the pair
    // incomplete, and the whole record is refused.
    fields.appendDescriptor(QVAppleEventDescriptor::descriptorWithString(QStringLiteral("key")));
    odd.setDescriptor(fields, QVFourCharCode("usrf"));
    EXPECT_FALSE(odd.propertyList().isValid());
}

TEST(AppleEventDescriptor, ListsLeaveOutMissingValues)
{
    QVAppleEventDescriptor list = QVAppleEventDescriptor::listDescriptor();
    const char missing[4] = {'m', 's', 'n', 'g'};
    // A type descriptor holding msng is AppleScript's missing value. The length is passed because
    // the array has no terminating null.
    list.appendDescriptor(QVAppleEventDescriptor(QVFourCharCode("type"), QByteArray(missing, 4)));
    list.appendDescriptor(QVAppleEventDescriptor::nullDescriptor());
    list.appendDescriptor(QVAppleEventDescriptor::descriptorWithString(QStringLiteral("kept")));
    EXPECT_EQ(list.propertyList(), QVariant(QVariantList{QStringLiteral("kept")}));
}

TEST(AppleEventDescriptor, EventRecordsNameClassAndID)
{
    // An event record reads back as its class and ID joined, so aevt and odoc give aevtodoc.
    EXPECT_EQ(QVAppleEventDescriptor::eventDescriptor(QVFourCharCode("aevt"), QVFourCharCode("odoc")).propertyList(),
              QVariant(QStringLiteral("aevtodoc")));
}

TEST(AppleEventDescriptor, AliasesOnlyForFilesThatExist)
{
    QTemporaryDir dir;
    // The space and the quotes must come back unchanged in the path.
    const QString present = dir.filePath(QStringLiteral("a file 'quoted'"));
    // Opening for writing creates the empty file, and the temporary QFile closes it at the end of
    // the statement.
    QFile(present).open(QIODevice::WriteOnly);
    const QVAppleEventDescriptor aliases
        = QVAppleEventDescriptor::descriptorWithAliasesForPaths({present, dir.filePath(QStringLiteral("missing"))});
    // The missing file is dropped without failing the call, leaving one alias of two. Indexes
    // start at 0.
    ASSERT_EQ(aliases.numberOfItems(), 1);
    EXPECT_EQ(aliases.descriptorAtIndex(0).descriptorType(), QVFourCharCode("alis"));
    EXPECT_EQ(aliases.propertyList(), QVariant(QVariantList{present}));
    // Plain paths are not checked against the disk, so both stay. An empty list gives a null
    // descriptor, not an empty list descriptor.
    EXPECT_EQ(QVAppleEventDescriptor::descriptorWithPaths({present, QStringLiteral("/missing")}).numberOfItems(), 2);
    EXPECT_TRUE(QVAppleEventDescriptor::descriptorWithPaths({}).isNull());
}

TEST(AppleEventDescriptor, DatesAreNotConverted)
{
    QVTest::LogCapture log;
    EXPECT_TRUE(QVAppleEventDescriptor::descriptorWithPlist(QDateTime::currentDateTimeUtc()).isNull());
    // Stops here on an empty log, because first() needs a message to return.
    ASSERT_EQ(log.messages().size(), 1);
    EXPECT_TRUE(log.messages().first().startsWith(
        QStringLiteral("Unsupported object class encountered while converting a plist to an Apple event descriptor: ")));
}

TEST(AppleEventDescriptor, FileURLDataThatIsNotUtf8IsLogged)
{
    QVTest::LogCapture log;
    // The bytes 0xff and 0xfe never occur in UTF-8, so decoding must fail.
    EXPECT_FALSE(QVAppleEventDescriptor(QVFourCharCode("furl"), QByteArray("\xff\xfe")).propertyList().isValid());
    ASSERT_EQ(log.messages().size(), 1);
    EXPECT_TRUE(log.messages().first().startsWith(QStringLiteral("failed to coerce to string: 'furl'")));
}

} // namespace zinnor
