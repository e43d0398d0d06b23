/*
 * Sends values through the property list writers and readers in XML, binary and old-style text
 * form and compares what comes back, types included. The evidence is of two kinds: round trips
 * through the code under test, and agreement with libplist, whose trees are built directly or
 * reached through the ThroughLibrary functions. Small helpers assemble binary lists byte by byte
 * for shapes such as cycles and heavily shared objects. Random values and random damage come from
 * fixed seeds. Input that cannot be read or written must give an error and an invalid or empty
 * result, never part of a value.
 */
#include "QVBinaryPropertyListWriter.h"
#include "QVPropertyList.h"
#include "QVTimestamp.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSize>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QUrl>
#include <QtEndian>
#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cmath>
#include <limits>

namespace zinnor {

using QVPropertyList::Format;

namespace {

// The binary form libplist itself writes of a tree, which it frees.
QByteArray libplistBinary(plist_t root)
{
    // Both start out empty, so a conversion that fills in nothing gives an empty array here.
    char *bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    // QByteArray copies the bytes, which is why libplist's buffer and the tree can be freed before
    // returning. The caller must not use root afterwards.
    const QByteArray data(bytes, length);
    plist_to_bin_free(bytes);
    plist_free(root);
    return data;
}

// libplist's binary form of an XML text it reads itself.
QByteArray libplistBinaryOfXml(const QByteArray &xml)
{
    // Stays null when libplist cannot parse the text; the empty result lets callers assert on it
    // before they compare anything.
    plist_t root = nullptr;
    plist_from_xml(xml.constData(), uint32_t(xml.size()), &root);
    return root ? libplistBinary(root) : QByteArray();
}

using QVTest::utcDateTime;

// One value of every type, nested; dates in whole seconds so that XML keeps them.
QVariantMap everyType()
{
    // Integers are given as qint64 and reals as double because those are the types a reader
    // returns; a plain int would fail the type check of expectSameValue. The data entry states its
    // length of 10, since its first byte is zero and a C string would end there.
    return {
        {"string", QString::fromUtf8("Grüße, \"quotes\" & <tags>\r\nline\ttab \x01 😀")},
        {"empty string", QString("")},
        {"zero", qint64(0)},
        {"negative", qint64(-5)},
        {"large", std::numeric_limits<qint64>::max()},
        {"most negative", std::numeric_limits<qint64>::min()},
        {"real", 3.141592653589793},
        {"tiny real", 1e-300},
        {"negative real", -2.5},
        {"infinity", std::numeric_limits<double>::infinity()},
        {"yes", true},
        {"no", false},
        {"date", utcDateTime(2023, 5, 17, 8, 30, 15)},
        {"date before 2001", utcDateTime(1990, 1, 2, 3, 4, 5)},
        {"data", QByteArray("\x00\x01\xFF binary", 10)},
        {"empty data", QByteArray()},
        {"array", QVariantList{qint64(1), QString("two"), QVariantList{true, QVariantMap{{"deep", 1.5}}}}},
        {"empty array", QVariantList()},
        {"dict", QVariantMap{{"a", QString("b")}, {"nested", QVariantMap{{"c", QVariantList{}}}}}},
        {"empty dict", QVariantMap()},
        {"uid", QVariant::fromValue(QVPropertyListUID{7})},
    };
}

// Compares values including their types (QVariant's == converts numbers).
void expectSameValue(const QVariant &actual, const QVariant &expected, const QString &where = "root")
{
    // Types are compared first and end this call on a mismatch. ASSERT leaves just the current
    // call, so after a mismatch in one child the callers go on to its siblings, and several
    // failures can be reported for one value.
    ASSERT_EQ(actual.typeId(), expected.typeId())
        << where.toStdString() << ": " << actual.typeName() << " vs " << expected.typeName();
    if (expected.typeId() == QMetaType::QVariantMap) {
        const QVariantMap a = actual.toMap(), e = expected.toMap();
        // With equal key lists, the lookups below cannot quietly compare a default value for a
        // missing key. QVariantMap keeps its keys sorted, so insertion order plays no part.
        ASSERT_EQ(a.keys(), e.keys()) << where.toStdString();
        for (auto it = e.cbegin(); it != e.cend(); ++it)
            expectSameValue(a.value(it.key()), it.value(), where + "/" + it.key());
    } else if (expected.typeId() == QMetaType::QVariantList) {
        const QVariantList a = actual.toList(), e = expected.toList();
        // Ends the call on unequal lengths, because at() below must stay within both lists.
        ASSERT_EQ(a.size(), e.size()) << where.toStdString();
        for (qsizetype i = 0; i < e.size(); ++i)
            expectSameValue(a.at(i), e.at(i), where + "/" + QString::number(i));
    } else if (expected.typeId() == QMetaType::QDateTime) {
        EXPECT_EQ(actual.toDateTime(), expected.toDateTime()) << where.toStdString();
        // QDateTime equality compares moments, so a local time for the same instant would pass the
        // line above; the time specification needs its own check.
        EXPECT_EQ(actual.toDateTime().timeSpec(), Qt::UTC) << where.toStdString();
    } else if (expected.typeId() == qMetaTypeId<QVPropertyListUID>()) {
        EXPECT_EQ(actual.value<QVPropertyListUID>(), expected.value<QVPropertyListUID>()) << where.toStdString();
    } else {
        EXPECT_EQ(actual, expected) << where.toStdString();
    }
}

// A file that cannot be opened reads as empty, just like an empty file, so comparisons through
// this helper mean something only against content that is not empty.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns void because ASSERT_TRUE needs that. The file is closed and flushed when it goes out of
// scope, before the caller reads the path again.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A binary property list of arrays, object i holding `width` references to
// object i + 1 (the last object refers back to the first when cyclic).
QByteArray chainOfArrays(int count, bool cyclic, int width = 1)
{
    QByteArray objects;
    QList<quint32> offsets;
    for (int i = 0; i < count; ++i) {
        // The 8 stands for the "bplist00" header that is put in front later. With two objects and
        // width 1, object 0 lies at 8 and takes 5 bytes, so object 1 lies at 13.
        offsets.append(quint32(8 + objects.size()));
        const bool last = i == count - 1;
        if (last && !cyclic) {
            // An array with a count of zero, which ends the chain.
            objects.append(char(0xA0));
            continue;
        }
        // The count sits in the low four bits of the marker, so width has to stay below 15 here;
        // objectHeader handles larger counts.
        objects.append(char(0xA0 + width));
        // Going back to object 0 closes the cycle; with a count of 1 the sole object contains
        // itself. References are stored big-endian, like the other numbers of the format.
        const quint32 ref = qToBigEndian(quint32(last ? 0 : i + 1));
        for (int w = 0; w < width; ++w)
            objects.append(reinterpret_cast<const char *>(&ref), 4);
    }
    QByteArray data = "bplist00" + objects;
    const quint64 tableOffset = quint64(data.size());
    for (quint32 offset : offsets) {
        const quint32 big = qToBigEndian(offset);
        data.append(reinterpret_cast<const char *>(&big), 4);
    }
    // The trailer takes 32 bytes: these six zeros, one byte each for the size of an offset and of
    // a reference, and three 8-byte numbers for the object count, the top object and the place of
    // the offset table.
    data.append(QByteArray(6, '\0'));
    data.append(char(4)).append(char(4));
    for (quint64 field : {quint64(count), quint64(0), tableOffset}) {
        const quint64 big = qToBigEndian(field);
        data.append(reinterpret_cast<const char *>(&big), 8);
    }
    return data;
}

// A binary property list of encoded objects, the first one on top;
// references are 4 bytes, so each one adds 4 bytes to the file.
QByteArray binaryPlist(const QList<QByteArray> &objects)
{
    QByteArray data = "bplist00";
    QList<quint32> offsets;
    for (const QByteArray &object : objects) {
        // Taken while data already begins with the header, so unlike in chainOfArrays nothing has
        // to be added.
        offsets.append(quint32(data.size()));
        data += object;
    }
    const quint64 tableOffset = quint64(data.size());
    for (quint32 offset : offsets) {
        const quint32 big = qToBigEndian(offset);
        data.append(reinterpret_cast<const char *>(&big), 4);
    }
    data.append(QByteArray(6, '\0'));
    data.append(char(4)).append(char(4));
    // The zero in the middle is the index of the top object, which is why the first object given
    // becomes the root.
    for (quint64 field : {quint64(objects.size()), quint64(0), tableOffset}) {
        const quint64 big = qToBigEndian(field);
        data.append(reinterpret_cast<const char *>(&big), 8);
    }
    return data;
}

// The marker of an object of the kind (0xA array, 0x4 data, 0x5 string) and
// its count, with the count's integer after it when it does not fit the marker.
QByteArray objectHeader(int kind, quint32 count)
{
    // A count of 3 in an array gives the single byte 0xA3. 15 itself already needs the long form,
    // because a low half of 0xF announces that the count follows.
    if (count < 15)
        return QByteArray(1, char((kind << 4) | int(count)));
    const quint32 big = qToBigEndian(count);
    // 0x12 introduces an integer of 4 bytes, so an array of 1000 begins AF 12 00 00 03 E8.
    return QByteArray(1, char((kind << 4) | 0xF)) + char(0x12) + QByteArray(reinterpret_cast<const char *>(&big), 4);
}

QByteArray arrayObject(quint32 count, quint32 reference)
{
    QByteArray object = objectHeader(0xA, count);
    const quint32 big = qToBigEndian(reference);
    // All references name the same object, so a large array costs 4 bytes for each entry however
    // big the shared object is.
    for (quint32 i = 0; i < count; ++i)
        object.append(reinterpret_cast<const char *>(&big), 4);
    return object;
}

// Arrays of `widths[i]` references each to the next level, down to one leaf.
QByteArray sharedLevels(const QList<quint32> &widths, const QByteArray &leaf)
{
    // The object for level i refers to object i + 1, and the leaf comes last. Widths of 2 and 3
    // give three objects in the file but 1 + 2 + 6 = 9 values once shared objects are written out.
    QList<QByteArray> objects;
    for (qsizetype level = 0; level < widths.size(); ++level)
        objects.append(arrayObject(widths[level], quint32(level + 1)));
    objects.append(leaf);
    return binaryPlist(objects);
}

} // namespace

// Carries the format as its parameter; the tests of this suite run once for each format named in
// the instantiation below.
class PropertyListFormats : public ::testing::TestWithParam<Format>
{
};

TEST_P(PropertyListFormats, RoundTripsEveryType)
{
    QVError error;
    // Starts as the other format, so a reader that leaves it alone fails the comparison below.
    Format detected = GetParam() == Format::XML ? Format::Binary : Format::XML;
    const QByteArray data = QVPropertyList::toData(everyType(), GetParam(), &error);
    ASSERT_FALSE(error) << error.toString().toStdString();
    const QVariant value = QVPropertyList::fromData(data, &error, &detected);
    ASSERT_FALSE(error) << error.toString().toStdString();
    EXPECT_EQ(detected, GetParam());
    expectSameValue(value, everyType());
}

TEST_P(PropertyListFormats, WritesAcceptedNumberTypesAsIntegersAndStringListsAsArrays)
{
    // These types are accepted for writing but are not the ones reading gives back: the integers
    // widen to qint64, the float to double, and the string list becomes a list of variants. 0.5 is
    // exact in both float and double, so the widened value can be compared exactly.
    const QVariantMap written{{"int", int(-3)},
                              {"uint", uint(7)},
                              {"ulonglong", quint64(9)},
                              {"float", 0.5f},
                              {"list", QStringList{"a", "b"}}};
    const QVariant value = QVPropertyList::fromData(QVPropertyList::toData(written, GetParam()));
    expectSameValue(value,
                    QVariantMap{{"int", qint64(-3)},
                                {"uint", qint64(7)},
                                {"ulonglong", qint64(9)},
                                {"float", 0.5},
                                {"list", QVariantList{QString("a"), QString("b")}}});
}

// Tries each prefix, from no bytes at all to one byte short of the whole, and allows just two
// outcomes: a corrupt-data error with no value, or the full value.
TEST_P(PropertyListFormats, EveryTruncationGivesAnErrorOrTheWholeValue)
{
    const QByteArray data = QVPropertyList::toData(everyType(), GetParam());
    ASSERT_FALSE(data.isEmpty());
    int errors = 0;
    for (qsizetype length = 0; length < data.size(); ++length) {
        // A new error for each length, so that one left by an earlier prefix cannot be taken for
        // this one's.
        QVError error;
        const QVariant value = QVPropertyList::fromData(data.left(length), &error);
        if (error) {
            ++errors;
            EXPECT_FALSE(value.isValid()) << "length " << length;
            EXPECT_EQ(error.domain(), QVPropertyListErrorDomain);
            EXPECT_EQ(error.code(), QVPropertyList::ReadCorruptError);
        } else {
            // Only a cut in the trailing white space may still be complete.
            expectSameValue(value, everyType(), QString("length %1").arg(length));
        }
    }
    // Of the data.size() prefixes at most two may read as complete, which leaves no room for a
    // reader that accepts longer cuts.
    EXPECT_GE(errors, data.size() - 2);
}

// A byte-order mark at the start of a string is a character of it like any
// other (U+FEFF, the zero-width no-break space), in values and in keys.
TEST_P(PropertyListFormats, StringsKeepTheirLeadingByteOrderMarks)
{
    const QString bom(QChar(0xFEFF));
    // One, two and three marks in front show up a reader that strips one mark, or all of them; the
    // mark at the end covers the other side.
    const QStringList strings{bom, bom + QStringLiteral("x"), bom + bom + QStringLiteral("x"),
                              bom + bom + bom + QStringLiteral("ü"), QStringLiteral("x") + bom};
    QVariantMap written;
    // Each string begins a key and is also an element of that key's list, so both paths through
    // writer and reader see the leading marks.
    for (const QString &string : strings)
        written.insert(string + QStringLiteral("key"), QVariantList{string});
    const QVariant value = QVPropertyList::fromData(QVPropertyList::toData(written, GetParam()));
    expectSameValue(value, written);
}

// The lambda supplies the last part of the test name, so a failure reads .../XML or .../Binary
// instead of an index.
INSTANTIATE_TEST_SUITE_P(PropertyList, PropertyListFormats, ::testing::Values(Format::XML, Format::Binary),
                         [](const auto &info) { return info.param == Format::XML ? "XML" : "Binary"; });

TEST(PropertyList, BinaryDatesKeepMillisecondsAndXmlDatesWholeSeconds)
{
    const QDateTime precise = utcDateTime(2024, 2, 29, 23, 59, 58, 123);
    // Lies before 2001, so its stored seconds are negative while it still carries a fraction.
    const QDateTime beforeReference = utcDateTime(1999, 12, 31, 12, 0, 0, 250);
    const QVariantList dates{precise, beforeReference};

    const QVariantList binary = QVPropertyList::fromData(QVPropertyList::toData(dates, Format::Binary)).toList();
    // Asserted before at() is used, because an index beyond the list would end the whole program.
    ASSERT_EQ(binary.size(), 2);
    EXPECT_EQ(binary.at(0).toDateTime(), precise);
    EXPECT_EQ(binary.at(1).toDateTime(), beforeReference);

    const QVariantList xml = QVPropertyList::fromData(QVPropertyList::toData(dates, Format::XML)).toList();
    ASSERT_EQ(xml.size(), 2);
    EXPECT_EQ(xml.at(0).toDateTime(), utcDateTime(2024, 2, 29, 23, 59, 58));
    // The fraction is dropped towards the past on this side of 2001 too. The moment is
    // -31665599.75 seconds from the reference; cutting that towards zero would give 12:00:01
    // instead of 12:00:00.
    EXPECT_EQ(xml.at(1).toDateTime(), utcDateTime(1999, 12, 31, 12, 0, 0));
}

TEST(Timestamp, ConvertsSecondsSince2001)
{
    EXPECT_EQ(QVTimestamp(0).toDateTime(), utcDateTime(2001, 1, 1, 0, 0, 0));
    // One day back from 2001 is midnight at the start of 31 December, and half a second more leads
    // to 23:59:59.500 on the 30th.
    EXPECT_EQ(QVTimestamp(-86400.5).toDateTime(), utcDateTime(2000, 12, 30, 23, 59, 59, 500));
    // The opposite direction: one minute and 250 milliseconds after the reference make 60.25
    // seconds.
    EXPECT_DOUBLE_EQ(QVTimestamp::fromDateTime(utcDateTime(2001, 1, 1, 0, 1, 0, 250)).secondsSince2001(), 60.25);
}

TEST(Timestamp, MovesBySecondsAndMeasuresTheSecondsBetween)
{
    const QVTimestamp moment(1000);
    // 1000.5 seconds are 16 minutes (960 seconds) and 40.5 seconds.
    EXPECT_EQ((moment + 0.5).toDateTime(), utcDateTime(2001, 1, 1, 0, 16, 40, 500));
    // Subtracting a number moves the moment, here back to the default timestamp, which equals zero
    // seconds.
    EXPECT_EQ(moment - 1000.0, QVTimestamp());
    // Subtracting another timestamp gives a number of seconds instead: 1000 - (-250) = 1250.
    EXPECT_DOUBLE_EQ(moment - QVTimestamp(-250), 1250);
    // A step of one millisecond has to survive in the value and in the ordering.
    EXPECT_LT(moment - 0.001, moment);
}

TEST(PropertyList, ReadsBinaryWrittenByLibplist)
{
    // The tree is built with libplist's own calls, so the bytes owe nothing to the writer under
    // test. Items belong to the container they are added to, and the whole tree is freed through
    // its root in libplistBinary.
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "name", plist_new_string("Zinnor"));
    // The cast passes the 64-bit two's complement pattern of -42 through an unsigned parameter;
    // the reader has to return it as a signed integer.
    plist_dict_set_item(root, "count", plist_new_uint(uint64_t(-42)));
    plist_dict_set_item(root, "ratio", plist_new_real(0.25));
    plist_dict_set_item(root, "enabled", plist_new_bool(1));
    // Seconds since 2001 and microseconds: one day and half a second, expected below as 2 January
    // at 00:00:00.500.
    plist_dict_set_item(root, "when", plist_new_date(86400, 500000));
    // The length is given separately because the data starts with a zero byte.
    plist_dict_set_item(root, "bytes", plist_new_data("\x00\x7F", 2));
    plist_t array = plist_new_array();
    plist_array_append_item(array, plist_new_string("x"));
    plist_array_append_item(array, plist_new_uid(3));
    plist_dict_set_item(root, "items", array);
    const QByteArray data = libplistBinary(root);

    QVError error;
    Format format = Format::XML;
    const QVariant value = QVPropertyList::fromData(data, &error, &format);
    ASSERT_FALSE(error) << error.toString().toStdString();
    EXPECT_EQ(format, Format::Binary);
    expectSameValue(value,
                    QVariantMap{{"name", QString("Zinnor")},
                                {"count", qint64(-42)},
                                {"ratio", 0.25},
                                {"enabled", true},
                                {"when", utcDateTime(2001, 1, 2, 0, 0, 0, 500)},
                                {"bytes", QByteArray("\x00\x7F", 2)},
                                {"items", QVariantList{QString("x"), QVariant::fromValue(QVPropertyListUID{3})}}});
}

TEST(PropertyList, ReadsXmlWrittenByHand)
{
    // Covers notation that people write and a generated file may not have: a comment, character
    // references and CDATA within one string, spaces around a hexadecimal integer, base64 broken
    // over lines, and an empty element for an empty string.
    const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<!-- settings of a test -->
<dict>
    <key>Title &amp; more</key>
    <string>caf&#233; &lt;x&gt; <![CDATA[<raw>]]></string>
    <key>Hex</key>
    <integer> 0x1F </integer>
    <key>Negative</key>
    <integer>-12</integer>
    <key>Exponent</key>
    <real>1e3</real>
    <key>Flags</key>
    <array><true/><false/></array>
    <key>Payload</key>
    <data>
        SGVs
        bG8=
    </data>
    <key>Stamp</key>
    <date>2012-06-30T23:59:59Z</date>
    <key>Far future</key>
    <date>4001-01-01T00:00:00Z</date>
    <key>Reference</key>
    <dict><key>CF$UID</key><integer>4</integer></dict>
    <key>Empty</key>
    <string/>
</dict>
</plist>
)";
    QVError error;
    const QVariant value = QVPropertyList::fromData(xml, &error);
    ASSERT_FALSE(error) << error.toString().toStdString();
    // 0x1F is 31, and "SGVs" with "bG8=" decodes to "Hello" once the white space between is
    // skipped. The dictionary whose one key is CF$UID comes back as a UID, not as a map.
    expectSameValue(value,
                    QVariantMap{{"Title & more", QString::fromUtf8("café <x> <raw>")},
                                {"Hex", qint64(31)},
                                {"Negative", qint64(-12)},
                                {"Exponent", 1000.0},
                                {"Flags", QVariantList{true, false}},
                                {"Payload", QByteArray("Hello")},
                                {"Stamp", utcDateTime(2012, 6, 30, 23, 59, 59)},
                                {"Far future", utcDateTime(4001, 1, 1, 0, 0, 0)},
                                {"Reference", QVariant::fromValue(QVPropertyListUID{4})},
                                {"Empty", QString("")}});
}

TEST(PropertyList, UnsignedIntegersBeyondTheSignedRangeReadAsReals)
{
    struct Case
    {
        const char *text;
        QVariant expected;
    };
    // The border is 2^63: 9223372036854775807 is still a qint64, and one more turns into a double.
    // 2^64 - 1 has no exact double, and the expected literal rounds the same way as the value
    // read. Negative numbers stay integers down to the smallest qint64.
    const QList<Case> cases{
        {"18446744073709551615", 18446744073709551615.0},
        {"0xFFFFFFFFFFFFFFFF", 18446744073709551615.0},
        {"9223372036854775808", 9223372036854775808.0},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"-1", qint64(-1)},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
    };
    for (const Case &c : cases) {
        const QByteArray xml = QByteArray("<plist><array><integer>") + c.text + "</integer></array></plist>";
        QVError error;
        const QVariant value = QVPropertyList::fromData(xml, &error);
        ASSERT_FALSE(error) << c.text << ": " << error.toString().toStdString();
        expectSameValue(value, QVariantList{c.expected}, c.text);

        // libplist writes the unsigned ones in 16 bytes in its binary form.
        const QByteArray binary = libplistBinaryOfXml(xml);
        // An empty result would mean that libplist rejected the XML, and the comparison below
        // would then test nothing.
        ASSERT_FALSE(binary.isEmpty());
        expectSameValue(QVPropertyList::fromData(binary), QVariantList{c.expected}, QString("binary ") + c.text);
    }
}

TEST(PropertyList, ReadsXmlInTheEncodingItDeclares)
{
    const QString expected = QString::fromUtf8("café ü");
    // The text is spliced in as raw bytes, so the declaration and the real encoding are
    // independent; each case has to make them agree.
    auto document = [](const QByteArray &declaration, const QByteArray &text) {
        return declaration + "\n<plist version=\"1.0\"><dict><key>name</key><string>" + text
            + "</string></dict></plist>\n";
    };
    // The document is put together in UTF-8, decoded, and encoded again as a whole, so that the
    // markup is in UTF-16 too. The name given is plain "UTF-16" for both byte orders, which leaves
    // the byte-order mark to tell them apart.
    auto utf16 = [&](QStringConverter::Encoding encoding, const char *name) {
        // Made anew for each document, because the encoder keeps state and writes the mark at the
        // start of its output only.
        QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
        return QByteArray(encoder.encode(QString::fromUtf8(
            document(QByteArray("<?xml version=\"1.0\" encoding=\"") + name + "\"?>", expected.toUtf8()))));
    };
    struct Case
    {
        const char *name;
        QByteArray data;
    };
    const QList<Case> cases{
        {"ISO-8859-1", document(R"(<?xml version="1.0" encoding="ISO-8859-1"?>)", "caf\xE9 \xFC")},
        {"latin1 in single quotes", document(R"(<?xml version='1.0' encoding='latin1'?>)", "caf\xE9 \xFC")},
        {"UTF-8", document(R"(<?xml version="1.0" encoding="UTF-8"?>)", expected.toUtf8())},
        {"utf-8 with a byte order mark",
         "\xEF\xBB\xBF" + document(R"(<?xml version="1.0" encoding="utf-8"?>)", expected.toUtf8())},
        {"no declaration", document("", expected.toUtf8())},
        {"UTF-16LE", utf16(QStringConverter::Utf16LE, "UTF-16")},
        {"UTF-16BE", utf16(QStringConverter::Utf16BE, "UTF-16")},
    };
    for (const Case &c : cases) {
        QVError error;
        // Begins as Binary so that the XML result below has to come from the reader.
        Format format = Format::Binary;
        const QVariant value = QVPropertyList::fromData(c.data, &error, &format);
        ASSERT_FALSE(error) << c.name << ": " << error.toString().toStdString();
        EXPECT_EQ(value.toMap().value("name"), QVariant(expected)) << c.name;
        EXPECT_EQ(format, Format::XML) << c.name;
    }

    // Encodings beyond Latin-1 and Unicode, and names that no converter knows.
    struct Other
    {
        const char *encoding;
        QByteArray text;
        QVariant expected; // null: an error naming the encoding
    };
    // Byte 0x80 is the euro sign in windows-1252 but a control character in Latin-1, so treating
    // the one as the other would be noticed. The unknown name fails when a byte beyond ASCII
    // occurs and passes for plain "cafe".
    const QList<Other> others{
        {"windows-1252", "\x80 caf\xE9", QString::fromUtf8("€ café")},
        {"x-unknown", "caf\xE9", QVariant()},
        {"x-unknown", "cafe", QString("cafe")}, // ASCII reads the same in any encoding
    };
    for (const Other &c : others) {
        QVError error;
        const QByteArray data = document(QByteArray("<?xml version=\"1.0\" encoding=\"") + c.encoding + "\"?>", c.text);
        const QVariant value = QVPropertyList::fromData(data, &error);
        // After an error the value is invalid, its map is empty and the lookup gives a null
        // variant, which equals the expected one. One comparison therefore serves both outcomes.
        EXPECT_EQ(value.toMap().value("name"), c.expected) << c.encoding;
        EXPECT_EQ(bool(error), c.expected.isNull()) << c.encoding;
        if (error) {
            EXPECT_TRUE(error.localizedDescription().contains(c.encoding)) << error.toString().toStdString();
        }
    }
}

TEST(PropertyList, FilesKeepCharactersXmlCannotHold)
{
    // U+FFFE and U+FFFF are not allowed in XML 1.0 even as character references. They are tried
    // alone, inside other text, and beside a surrogate pair, which a check of single UTF-16 units
    // must not trip over.
    QStringList texts{QString(QChar(0xFFFE)), QString(QChar(0xFFFF)), QString::fromUtf8("name \uFFFF.txt"),
                      QString::fromUtf8("\U0001F600 and \uFFFE")};
    // Adds the 28 control characters that XML excludes. NUL is left out by starting at 1, since
    // the writers refuse it in either format.
    for (char16_t c = 0x01; c < 0x20; ++c) {
        if (c != u'\t' && c != u'\n' && c != u'\r')
            texts.append(QStringLiteral("control ") + QChar(c) + QStringLiteral(" inside"));
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("Settings.plist");
    for (const QString &text : texts) {
        QString what;
        // Makes failure messages readable: printable ASCII stays, anything else is shown as an
        // escape for each UTF-16 unit, so U+1F600 appears as two of them.
        for (QChar c : text)
            what += c.unicode() < 0x7F && c.isPrint() ? QString(c)
                                                      : QString("\\u%1").arg(c.unicode(), 4, 16, QChar('0'));
        // The text stands as a value, as a key and as a list element, so a check that looks at
        // values alone would miss one of the places.
        const QVariantMap value{{"value", text}, {text, QVariantList{text}}, {"plain", QString("x")}};
        QVError error;
        // XML is asked for, yet the file has to turn out binary, as checked below, because XML has
        // no way to hold these characters.
        ASSERT_TRUE(QVPropertyList::writeFile(path, value, Format::XML, &error))
            << what.toStdString() << ": " << error.toString().toStdString();
        Format format = Format::XML;
        // Reading is told nothing about the change of format; it recognises the binary form from
        // the content and reports it.
        expectSameValue(QVPropertyList::readFile(path, &error, &format), value, what);
        EXPECT_FALSE(error) << what.toStdString() << ": " << error.toString().toStdString();
        EXPECT_EQ(format, Format::Binary) << what.toStdString();

        // The XML that libplist writes for them, as other writers do, reads back too.
        const QByteArray xml = QVPropertyList::toData(value, Format::XML, &error);
        ASSERT_FALSE(error) << what.toStdString();
        expectSameValue(QVPropertyList::fromData(xml, &error), value, what);
        EXPECT_FALSE(error) << what.toStdString() << ": " << error.toString().toStdString();
    }

    // Values XML holds stay XML.
    const QVariantMap plain{{"text", QString::fromUtf8("Grüße & <tags>\r\n\ttab \U0001F600 \uFFFD")}};
    QVError error;
    ASSERT_TRUE(QVPropertyList::writeFile(path, plain, Format::XML, &error));
    // Starts as Binary, so that finding XML here proves the file kept the requested form.
    Format format = Format::Binary;
    expectSameValue(QVPropertyList::readFile(path, &error, &format), plain);
    EXPECT_EQ(format, Format::XML);
}

TEST(PropertyList, ReadsFarDatesFromBinary)
{
    // libplist keeps the seconds of such dates whole only in its XML form.
    const QByteArray xml = "<plist><array><date>4001-01-01T00:00:00Z</date><date>0001-01-01T00:00:00Z</date>"
                           "</array></plist>";
    const QByteArray data = libplistBinaryOfXml(xml);
    ASSERT_FALSE(data.isEmpty());

    const QVariantList dates = QVPropertyList::fromData(data).toList();
    // Guards the two at() calls, and shows that neither date made the reader give up on the list.
    ASSERT_EQ(dates.size(), 2);
    EXPECT_EQ(dates.at(0).toDateTime(), utcDateTime(4001, 1, 1, 0, 0, 0));
    // Year 1 lies about two thousand years before the reference, so this is a large negative
    // number of seconds.
    EXPECT_EQ(dates.at(1).toDateTime(), utcDateTime(1, 1, 1, 0, 0, 0));
}

TEST(PropertyList, MalformedDataGivesAnError)
{
    // The cases run from input that is no list, through wrong structure and bad content of single
    // elements, to entity declarations and documents that are cut off. Of the two integers, one
    // exceeds what 64 unsigned bits hold and the other lies one below the smallest qint64. The
    // binary header followed by 40 zero bytes is long enough for a trailer, but that trailer
    // declares no objects.
    const QList<QByteArray> cases{
        "",
        "   ",
        "hello world",
        "bplist00",
        QByteArray("bplist00") + QByteArray(40, '\0'),
        "{ \"json\": true }",
        "<plist></plist>",
        "<plist/>",
        "<foo><string>x</string></foo>",
        "<string>no plist root</string>",
        "<plist><dict><key>a</key></dict></plist>",
        "<plist><dict><string>no key</string></dict></plist>",
        "<plist><dict><key>a</key><string>x</string><string>y</string></dict></plist>",
        "<plist><key>lonely</key></plist>",
        "<plist><array><foo/></array></plist>",
        "<plist><string>a</string><string>b</string></plist>",
        "<plist><integer>abc</integer></plist>",
        "<plist><integer>99999999999999999999999</integer></plist>",
        "<plist><integer>-9223372036854775809</integer></plist>",
        "<plist><real>1.2.3</real></plist>",
        "<plist><date>2020-02-30T25:00:00Z</date></plist>",
        "<plist><date>yesterday</date></plist>",
        "<plist><data>!!!</data></plist>",
        "<plist><true>yes</true></plist>",
        "<plist><string>a<b/></string></plist>",
        "<plist>text<string>a</string></plist>",
        "<!DOCTYPE plist [<!ENTITY e \"x\">]><plist><string>&e;</string></plist>",
        QVTest::entityBombDocumentType("plist") + "<plist><string>" + QVTest::entityBombReferences() + "</string></plist>",
        "<plist><string>cut",
        "<plist><array><string>a</string></array>",
    };
    for (const QByteArray &data : cases) {
        QVError error;
        const QVariant value = QVPropertyList::fromData(data, &error);
        EXPECT_TRUE(error) << data.toStdString();
        EXPECT_FALSE(value.isValid()) << data.toStdString();
        // The domain has to be the list's own, whichever stage noticed the damage.
        EXPECT_EQ(error.domain(), QVPropertyListErrorDomain) << data.toStdString();
    }
}

TEST(PropertyList, BinaryStringHoldingANulIsRefusedNotCutShort)
{
    // No writer here writes such a string (the writers refuse it), but a peer
    // or another program may: the "_" of each string's marked part is made a
    // NUL character in the written bytes. Read as a C string,
    // "/etc/hostname\0x" would become "/etc/hostname".
    const struct
    {
        const char *name;
        QVariant value;
        QByteArray marked; // the string's bytes around the "_", found once in the data
    } cases[] = {
        {"ASCII string", "/etc/hostname_x", "hostname_x"},
        {"UTF-16 string", QString::fromUtf8("vor_nach \u00e4"), QByteArray("\0r\0_\0n", 6)},
        {"NUL as the last character", "tail_", "tail_"},
        {"string in an array", QVariantList{"fine", "/etc/hostname_x"}, "hostname_x"},
        {"string in a dictionary", QVariantMap{{"files", QVariantList{"/etc/hostname_x"}}}, "hostname_x"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from valid data, so the one byte changed below is the sole thing wrong with it.
        QByteArray data = QVPropertyList::toData(c.value, Format::Binary);
        const qsizetype at = data.indexOf(c.marked);
        // The marked bytes must occur exactly once; with none or several, the change might miss
        // the string or hit something else.
        ASSERT_TRUE(at >= 0 && data.indexOf(c.marked, at + 1) < 0);
        // One byte replaces another, so counts, offsets and the trailer stay valid. In the UTF-16
        // case the underscore is the low byte of its unit, at index 3 of the marked bytes, and
        // zeroing it makes the whole unit U+0000.
        data[at + c.marked.indexOf('_')] = '\0';
        QVError error;
        EXPECT_FALSE(QVPropertyList::fromData(data, &error).isValid());
        EXPECT_EQ(error.code(), QVPropertyList::ReadCorruptError);
        EXPECT_TRUE(error.localizedDescription().contains("NUL")) << error.localizedDescription().toStdString();
        QVError libraryError;
        // The reader that goes through libplist is a separate path and has to refuse the same
        // data; its wording is not checked.
        EXPECT_FALSE(QVPropertyList::fromDataThroughLibrary(data, &libraryError).isValid());
        EXPECT_TRUE(libraryError);
    }
}

TEST(PropertyList, CyclicDeepOrExplodingBinaryGivesAnErrorWithoutCrashing)
{
    QVError error;
    // Sets the baseline: the same helper makes a list that is accepted when it is short and has no
    // cycle, so the refusals below are not due to its byte layout.
    EXPECT_TRUE(QVPropertyList::fromData(chainOfArrays(3, false), &error).isValid()) << error.toString().toStdString();
    // Two references to one object are legal by themselves, and both appear as elements of the top
    // array.
    EXPECT_EQ(QVPropertyList::fromData(chainOfArrays(3, false, 2)).toList().size(), 2);

    // The last one is small but expands to 2^60 values, as libplist copies shared objects.
    for (const QByteArray &data :
         {chainOfArrays(1, true), chainOfArrays(5, true), chainOfArrays(200000, false), chainOfArrays(60, false, 2)}) {
        // In turn: an array that contains itself, a cycle through five arrays, 200000 nested
        // levels, and 60 levels where each doubles the one below, which add up to 2^60 - 1 arrays
        // from a file of under 1 KB.
        QVError failure;
        EXPECT_FALSE(QVPropertyList::fromData(data, &failure).isValid());
        EXPECT_EQ(failure.code(), QVPropertyList::ReadCorruptError) << failure.toString().toStdString();
    }
}

TEST(PropertyList, SharedObjectsMayNotExpandFarBeyondTheFile)
{
    // Leaves of different cost: two large ones, where the bytes add up, and an empty array, where
    // the number of values does.
    const QByteArray data64k = objectHeader(0x4, 64 * 1024) + QByteArray(64 * 1024, 'd');
    const QByteArray string16k = objectHeader(0x5, 16 * 1024) + QByteArray(16 * 1024, 's');
    const QByteArray emptyArray = objectHeader(0xA, 0);
    struct Case
    {
        const char *name;
        QByteArray data;
        qsizetype topCount; // 0: refused
    };
    // The pairs enclose the limits. 16^5 is 1,048,576 and is refused, 15^5 is 759,375 and passes;
    // 33 x 32 copies make 66 MiB and are refused, 31 x 32 make 62 MiB and pass. The last case has
    // more values than the first and still passes, because its 1.2 million references take 4.8 MB
    // in the file itself: size is judged against the file.
    const QList<Case> cases{
        // A few hundred bytes for over a million values, each level 16 times the one below.
        {"16^5 values", sharedLevels({16, 16, 16, 16, 16}, emptyArray), 0},
        {"15^5 values", sharedLevels({15, 15, 15, 15, 15}, emptyArray), 15},
        // 66 MiB of data from 70 KB.
        {"33 x 32 copies of 64 KiB", sharedLevels({33, 32}, data64k), 0},
        {"31 x 32 copies of 64 KiB", sharedLevels({31, 32}, data64k), 31},
        // Writers share equal strings: the leaf repeated is what the file stands for.
        {"1000 copies of a 16 KiB string", sharedLevels({1000}, string16k), 1000},
        {"1.2 million references to one value", sharedLevels({1'200'000}, QByteArray(1, char(0x09))), 1'200'000},
    };
    for (const Case &c : cases) {
        QVError error;
        const QVariant value = QVPropertyList::fromData(c.data, &error);
        // Zero serves as the mark for a refusal, so a case cannot use it to expect an empty array.
        if (c.topCount == 0) {
            EXPECT_FALSE(value.isValid()) << c.name;
            EXPECT_EQ(error.code(), QVPropertyList::ReadCorruptError) << c.name;
            // Tells this refusal apart from other corruption, which has the same code; a mistake
            // in the hand-made bytes would not mention expansion.
            EXPECT_TRUE(error.localizedDescription().contains("expands")) << error.toString().toStdString();
        } else {
            EXPECT_FALSE(error) << c.name << ": " << error.toString().toStdString();
            // Counts the top level only; walking the whole expanded value is not needed to see
            // that it was accepted.
            EXPECT_EQ(value.toList().size(), c.topCount) << c.name;
        }
    }
}

TEST(PropertyList, DeeplyNestedXmlGivesAnError)
{
    // A million elements are opened one inside another, so the reader meets the full depth on the
    // way in. The result has to be an ordinary error and not an exhausted stack.
    QByteArray xml = "<plist>";
    for (int i = 0; i < 1'000'000; ++i)
        xml += "<array>";
    QVError error;
    EXPECT_FALSE(QVPropertyList::fromData(xml + "</plist>", &error).isValid());
    EXPECT_TRUE(error);
}

TEST(PropertyList, DamagedBinaryNeverCrashesAndNeverGivesHalfAValue)
{
    const QByteArray original = QVPropertyList::toData(everyType(), Format::Binary);
    // The fixed seed makes a failing round come back on the next run.
    QRandomGenerator random(20240517);
    int errors = 0;
    for (int round = 0; round < 20000; ++round) {
        // Each round starts again from the undamaged bytes, so damage does not pile up.
        QByteArray data = original;
        // One to four bytes are overwritten. Positions start at 8, which keeps the "bplist00"
        // header, so the data is still taken for a binary list and the damage reaches the parser
        // behind it.
        const int changes = 1 + int(random.bounded(4));
        for (int i = 0; i < changes; ++i)
            data[8 + int(random.bounded(data.size() - 8))] = char(random.bounded(256));
        // Odd rounds also lose at least one byte from the end, where the trailer is; what remains
        // is 8 bytes or more.
        if (round % 2)
            data.truncate(8 + int(random.bounded(data.size() - 8)));
        QVError error;
        const QVariant value = QVPropertyList::fromData(data, &error);
        // A value and an error exclude each other, and one of them must be there. A damaged list
        // may still read as some different value, so the content is not compared.
        EXPECT_EQ(bool(error), !value.isValid());
        errors += bool(error);
    }
    EXPECT_GT(errors, 10000); // every truncated one, at least
}

TEST(PropertyList, RefusesValuesItCannotStore)
{
    struct Case
    {
        QVariant value;
        QString named;
    };
    // Each value comes with a piece of the message that must name the culprit. Bad values are also
    // placed inside lists, maps and keys, so the check has to go all the way down. For the two
    // halves in reversed order, the low one stands first and is the one reported.
    const QList<Case> cases{
        {QVariant(), "null"},
        {QUrl("https://example.com"), "QUrl"},
        {QVariantMap{{"fine", 1}, {"bad", QVariantList{QSize(1, 2)}}}, "QSize"},
        {QString::fromLatin1("nul\0inside", 10), "NUL"},
        {QVariantMap{{QString::fromLatin1("key\0", 4), 1}}, "NUL"},
        {QString("half ") + QChar(0xD83D) + QString(" of a pair"), "unpaired surrogate (U+D83D)"},
        {QString(QChar(0xDE00)), "unpaired surrogate (U+DE00)"},
        {QVariantMap{{QString("key") + QChar(0xDBFF), 1}}, "unpaired surrogate (U+DBFF)"},
        {QVariantList{QString(QChar(0xDE00)) + QChar(0xD83D)}, "unpaired surrogate (U+DE00)"},
        {std::numeric_limits<quint64>::max(), "too large"},
        // libplist would keep only the low 32 bits of a larger UID.
        {QVariant::fromValue(QVPropertyListUID{0x100000000ull}), "UID 4294967296 is too large"},
        {utcDateTime(2500, 1, 1, 0, 0, 0), "2500-01-01"},
        {QDateTime(), "invalid date"},
    };
    for (const Case &c : cases) {
        // What may be stored does not depend on the format. Even the year 2500 is refused for
        // both, though reading accepts a date in the year 4001.
        for (Format format : {Format::XML, Format::Binary}) {
            QVError error;
            // No partial data may be returned next to the error.
            EXPECT_TRUE(QVPropertyList::toData(c.value, format, &error).isEmpty());
            EXPECT_EQ(error.domain(), QVPropertyListErrorDomain);
            EXPECT_EQ(error.code(), QVPropertyList::WriteInvalidError);
            EXPECT_TRUE(error.localizedDescription().contains(c.named)) << error.toString().toStdString();
        }
    }
}

// Values of every type for the writer comparison: strings of every width
// (with, now and then, what cannot be stored), numbers at the edges of each
// encoded size, data and counts around the one-byte and longer forms, dates
// in and out of range, and containers of them.
class ValueGenerator
{
public:
    // The seed fixes the sequence of draws, so a failing seed reported by a test can be run again
    // by itself.
    explicit ValueGenerator(quint32 seed)
        : m_random(seed)
    { }

    QVariant value(int depth)
    {
        // At depth 0 the choice stops at kind 7, leaving out the containers; these pass on depth -
        // 1, and so the recursion ends. Kinds 0 and 1 both give strings, which makes them twice as
        // frequent as other scalars.
        const int kind = int(m_random.bounded(depth > 0 ? 12 : 8));
        switch (kind) {
        case 0:
        case 1:
            return string();
        case 2:
            return integer();
        case 3: {
            // Includes negative zero, a number too small for the normal range of a double, and
            // both infinities; the other half of the draws lies between 0 and a million.
            static const QList<double> reals{0.0,
                                             -0.0,
                                             0.5,
                                             -2.5,
                                             1e300,
                                             1e-310,
                                             3.141592653589793,
                                             std::numeric_limits<double>::infinity(),
                                             -std::numeric_limits<double>::infinity()};
            return m_random.bounded(2) ? reals.at(m_random.bounded(reals.size())) : m_random.generateDouble() * 1e6;
        }
        case 4:
            return bool(m_random.bounded(2));
        case 5: {
            // The sizes stand on both sides of the steps in the encoding: 14 is the last count
            // that fits the marker, 255 the last in one byte, and 70000 needs more than two.
            static const QList<int> sizes{0, 1, 14, 15, 16, 255, 256, 70000};
            // The contents are left unset here, because the loop below fills each byte.
            QByteArray bytes(sizes.at(m_random.bounded(sizes.size())), Qt::Uninitialized);
            for (char &byte : bytes)
                byte = char(m_random.bounded(256));
            return bytes;
        }
        case 6: {
            // Milliseconds either side of 2001, a few beyond the 32-bit seconds.
            const qint64 span = m_random.bounded(10) == 0 ? qint64(5e12) : qint64(2e12);
            // Spreads the draw evenly from -span up to span. 2e12 milliseconds are 2e9 seconds,
            // just inside the 2^31 of signed 32-bit seconds, while 5e12 goes well past it.
            const qint64 msecs = qint64(m_random.generateDouble() * double(2 * span)) - span;
            return QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).addMSecs(msecs);
        }
        case 7: {
            // The last two need more than 32 bits, so a value holding one of them has to be
            // refused by both writers.
            static const QList<quint64> uids{
                0, 1, 255, 256, 65535, 65536, 0xFFFFFFFFull, 0x100000000ull, std::numeric_limits<quint64>::max()};
            return QVariant::fromValue(QVPropertyListUID{uids.at(m_random.bounded(uids.size()))});
        }
        case 8: {
            // Strings shared by buffer, as interned ones are, and others.
            QStringList list;
            const int count = int(m_random.bounded(40));
            const QString shared = string();
            for (int i = 0; i < count; ++i)
                list.append(m_random.bounded(2) ? shared : string());
            return list;
        }
        case 9:
        case 10: {
            QVariantList list;
            // Long lists, up to 299 elements and so past a one-byte count, are made at depth 1
            // only. Their elements are scalars or lists without further nesting below, which keeps
            // the total size in bounds.
            const int count = int(m_random.bounded(depth == 1 && m_random.bounded(4) == 0 ? 300 : 12));
            for (int i = 0; i < count; ++i)
                list.append(value(depth - 1));
            return list;
        }
        default: {
            QVariantMap map;
            const int count = int(m_random.bounded(12));
            // A repeated key replaces the earlier entry, so the map may end up smaller than count.
            for (int i = 0; i < count; ++i)
                map.insert(string(), value(depth - 1));
            return map;
        }
        }
    }

    QString string()
    {
        // Mixes ASCII with characters of Latin-1 and beyond. The binary form stores a string as
        // ASCII or as UTF-16 as a whole, so a single such character changes the encoding of all of
        // it.
        static const QList<char16_t> alphabet{u'a', u'Z', u'/', u' ', u'.', u'~', 0x7F, 0xE9, 0xFC, 0x4E2D, 0xFFFD};
        QString text;
        // One string in eight may reach 299 characters, the others stay below 20, so both short
        // and long counts occur.
        const int length = int(m_random.bounded(m_random.bounded(8) == 0 ? 300 : 20));
        for (int i = 0; i < length; ++i) {
            // Of 100 draws, 70 give a lowercase letter, 25 one from the alphabet and 3 a surrogate
            // pair. Of the remaining 2, one in 40 gives a NUL or half a pair, about one draw in
            // 2000, so plenty of values remain storable. The rest add nothing, so the text can be
            // shorter than length.
            const quint32 pick = m_random.bounded(100);
            if (pick < 70)
                text.append(QChar(char16_t(u'a' + m_random.bounded(26))));
            else if (pick < 95)
                text.append(QChar(alphabet.at(m_random.bounded(alphabet.size()))));
            else if (pick < 98)
                text.append(QString::fromUtf8("😀"));
            else if (m_random.bounded(40) == 0)
                text.append(QChar(m_random.bounded(2) ? char16_t(0) : char16_t(0xD83D))); // cannot be stored
        }
        return text;
    }

    QVariant integer()
    {
        // Both sides of the one-, two- and four-byte sizes, negative numbers, and the two ends of
        // the 64-bit range.
        static const QList<qint64> edges{0,
                                         1,
                                         255,
                                         256,
                                         65535,
                                         65536,
                                         0xFFFFFFFFll,
                                         0x100000000ll,
                                         -1,
                                         -128,
                                         -32769,
                                         std::numeric_limits<qint64>::max(),
                                         std::numeric_limits<qint64>::min()};
        // Three draws in five are random numbers in another integer type, which also tests the
        // conversion of those types; the other two take an edge.
        switch (m_random.bounded(5)) {
        case 0:
            return int(m_random.generate());
        case 1:
            return uint(m_random.generate());
        case 2:
            // Some beyond what a property list can hold.
            return quint64(m_random.generate64());
        default:
            return edges.at(m_random.bounded(edges.size()));
        }
    }

private:
    // Shared by all the methods, so each draw shifts what comes after it; adding or removing one
    // changes the values of every seed.
    QRandomGenerator m_random;
};

TEST(PropertyList, OwnBinaryWriterGivesBackWhatTheLibrarysWriterDoes)
{
    // The value is made from its seed alone, so the seed in a failure message is enough to repeat
    // the case.
    for (quint32 seed = 1; seed <= 1000; ++seed) {
        const QVariant value = ValueGenerator(seed).value(4);
        QVError ownError;
        QVError libraryError;
        const QByteArray own = QVPropertyList::toData(value, Format::Binary, &ownError);
        const QByteArray library = QVPropertyList::toBinaryDataThroughLibrary(value, &libraryError);
        // The two writers must first agree on whether the value can be stored at all.
        ASSERT_EQ(bool(ownError), bool(libraryError)) << "seed " << seed << ": " << ownError.toString().toStdString()
                                                      << " / " << libraryError.toString().toStdString();
        if (ownError) {
            // Equal messages mean that both stopped at the same kind of fault, so a value with
            // several faults has to be checked in the same order.
            EXPECT_EQ(ownError.localizedDescription(), libraryError.localizedDescription()) << "seed " << seed;
            EXPECT_TRUE(own.isEmpty());
            continue;
        }
        // libplist reads both, to the same value.
        QVError readError;
        Format format = Format::XML;
        const QVariant ownValue = QVPropertyList::fromData(own, &readError, &format);
        ASSERT_FALSE(readError) << "seed " << seed << ": " << readError.toString().toStdString();
        EXPECT_EQ(format, Format::Binary);
        const QVariant libraryValue = QVPropertyList::fromData(library);
        // The values read back are compared and not the bytes, since two correct writers may lay
        // out their objects differently.
        expectSameValue(ownValue, libraryValue, QString("seed %1").arg(seed));
    }
}

// Plain binary property lists are read without libplist, in one walk over
// their bytes; every value reads as libplist reads it, whichever writer wrote
// it, and so do damaged ones.
TEST(PropertyList, OwnBinaryReaderGivesBackWhatTheLibraryReads)
{
    for (quint32 seed = 1; seed <= 1000; ++seed) {
        const QVariant value = ValueGenerator(seed).value(4);
        // Data from either writer is tried, because a reader that knew just its own writer's
        // layout could pass with one of them.
        for (const bool ownWriter : {true, false}) {
            QVError writeError;
            QByteArray data = ownWriter ? QVPropertyList::toData(value, Format::Binary, &writeError)
                                        : QVPropertyList::toBinaryDataThroughLibrary(value, &writeError);
            // A value that cannot be stored gives no data to read; the writer comparison above
            // covers those.
            if (writeError)
                continue;
            // Every fifth damaged in one byte.
            if (seed % 5 == 0 && !data.isEmpty())
                data[qsizetype(seed % quint32(data.size()))] = char(seed);
            QVError ownError;
            QVError libraryError;
            const QVariant own = QVPropertyList::fromData(data, &ownError);
            const QVariant library = QVPropertyList::fromDataThroughLibrary(data, &libraryError);
            // Damaged data may be accepted or refused, but both readers have to decide alike, and
            // where they accept it they must return the same value.
            ASSERT_EQ(bool(ownError), bool(libraryError)) << "seed " << seed;
            if (!ownError)
                expectSameValue(own, library, QString("seed %1").arg(seed));
        }
    }
    // The shape of the clipboard history's cache.
    QVariantList entries;
    // The entries share their keys, while the snapshot data grows from 0 to 299 bytes and so
    // passes the count sizes at 15 and 256.
    for (int i = 0; i < 300; ++i)
        entries.append(QVariantMap{{"name", QString("Entry %1 \u00fc").arg(i)},
                                   {"timestamp", 800000000.5 + i},
                                   {"dimmedTitle", i % 2 == 0},
                                   {"count", qint64(i)},
                                   {"snapshot", QVariantList{QVariantList{"text/plain", QByteArray(i, 'x')}}}});
    const QByteArray cache = QVPropertyList::toData(entries, Format::Binary);
    expectSameValue(QVPropertyList::fromData(cache), QVPropertyList::fromDataThroughLibrary(cache), "cache");
    // Agreement of the two readers would not reveal a loss they have in common, so the result is
    // also held against what was written.
    expectSameValue(QVPropertyList::fromData(cache), entries, "cache as written");
}

TEST(PropertyList, OwnBinaryWriterKeepsLargeCachesOfSharedStrings)
{
    // The shape of a file scan's cache: many paths and a few shared types,
    // enough objects for references of more than two bytes.
    QStringList paths;
    QStringList types;
    const QList<QString> typeNames{"txt", "<folder>", QString::fromUtf8("pdf ü")};
    // The 70000 different paths alone exceed the 65536 objects that two-byte references can
    // number. The types repeat in turn and include one that is not ASCII.
    for (int i = 0; i < 70000; ++i) {
        paths.append(QString("/home/user/tree/g%1/f%2/document-%3.txt").arg(i / 10000).arg(i / 100).arg(i));
        types.append(typeNames.at(i % 3));
    }
    const QVariantMap cache{{"timestamp", 12345.5}, {"properties", QVariantMap{{"paths", paths}, {"types", types}}}};
    QVError error;
    // The size check at the end holds this below about 1.1 times what the library's writer needs,
    // which the repeated type names would put at risk if each were stored again.
    const QByteArray own = QVPropertyList::toData(cache, Format::Binary, &error);
    ASSERT_FALSE(error) << error.toString().toStdString();
    const QVariant value = QVPropertyList::fromData(own, &error);
    ASSERT_FALSE(error) << error.toString().toStdString();
    const QVariantMap properties = value.toMap().value("properties").toMap();
    // The lists come back as lists of variants; toStringList() converts them for the comparison.
    EXPECT_EQ(properties.value("paths").toStringList(), paths);
    EXPECT_EQ(properties.value("types").toStringList(), types);
    EXPECT_EQ(value.toMap().value("timestamp"), QVariant(12345.5));
    // Each type string is written once.
    EXPECT_LT(own.size(), QVPropertyList::toBinaryDataThroughLibrary(cache).size() * 11 / 10);
}

TEST(PropertyList, OwnBinaryWriterWritesTheSameBytesToADevice)
{
    // Written to a device in chunks, the bytes are those of the whole list:
    // for random values, for runs longer than a chunk, and for a cache with
    // more objects than two-byte references reach.
    QList<QVariant> values;
    // Includes values that cannot be stored, so failures are compared between the two ways of
    // writing as well.
    for (quint32 seed = 1; seed <= 300; ++seed)
        values.append(ValueGenerator(seed).value(4));
    QStringList paths;
    QStringList types;
    for (int i = 0; i < 70000; ++i) {
        paths.append(QString("/home/user/tree/g%1/f%2/document-%3.txt").arg(i / 10000).arg(i / 100).arg(i));
        types.append(i % 2 ? "txt" : "<folder>");
    }
    values.append(QVariantMap{{"paths", paths}, {"types", types}});
    // Three long runs of different encodings, the last taking 140000 bytes as UTF-16, then a small
    // integer that comes out wrong if a run leaves the position off.
    values.append(QVariantList{QByteArray(200000, 'x'), QString(100000, u'y'), QString(70000, QChar(0x00FC)), 1});
    for (qsizetype i = 0; i < values.size(); ++i) {
        QVError error;
        // The whole list in memory is the reference for both the bytes and the verdict.
        const QByteArray whole = QVPropertyList::toData(values.at(i), Format::Binary, &error);
        QBuffer device;
        ASSERT_TRUE(device.open(QIODevice::WriteOnly));
        QString why;
        const bool written = QVBinaryPropertyListWriter::write(values.at(i), &device, &why);
        EXPECT_EQ(written, !error) << "value " << i;
        // A reason is given exactly when the value itself is refused; null stands for no objection
        // to the value.
        EXPECT_EQ(why.isNull(), !error) << "value " << i;
        // The reason is a part of the message that toData reports, so containment is checked and
        // not equality.
        if (error)
            EXPECT_TRUE(error.localizedDescription().contains(why)) << why.toStdString();
        else
            EXPECT_EQ(device.data(), whole) << "value " << i;
    }
}

// A device that takes a given number of bytes, then refuses every write.
class FailingDevice : public QIODevice
{
public:
    explicit FailingDevice(qint64 room)
        : m_room(room)
    {
        // Opened on construction because QIODevice rejects writes while it is closed.
        open(QIODevice::WriteOnly);
    }
    // The bytes accepted so far, public so that the test can check them after the failure.
    qint64 taken = 0;

protected:
    // The device is for writing; reading always reports an error.
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 length) override
    {
        // A write that would pass the limit is refused as a whole and not counted, so taken can
        // never exceed m_room.
        if (taken + length > m_room)
            return -1;
        taken += length;
        return length;
    }

private:
    qint64 m_room;
};

TEST(PropertyList, OwnBinaryWriterReportsADeviceThatFails)
{
    // At once, and after some chunks: a failure, but not of the value.
    for (const qint64 room : {qint64(0), qint64(200000)}) {
        // With no room the first write fails. With 200000 bytes the string of 300000 characters
        // cannot fit, so the failure comes in the middle of the list.
        FailingDevice device(room);
        QString why;
        EXPECT_FALSE(
            QVBinaryPropertyListWriter::write(QVariantList{QString(300000, u'z'), QString(100, u'a')}, &device, &why));
        // False with a null reason is how a caller tells a failed device from a value that cannot
        // be stored.
        EXPECT_TRUE(why.isNull());
        EXPECT_LE(device.taken, room);
    }
}

TEST(PropertyList, MalformedFileGivesAnErrorAndStaysUntouched)
{
    QTemporaryDir dir;
    const QByteArray whole = QVPropertyList::toData(everyType(), Format::Binary);
    // Half a binary list, XML that stops inside a dictionary, and text that is no list at all.
    const QList<QByteArray> contents{whole.left(whole.size() / 2), "<plist><dict><key>a</key>", "garbage"};
    for (const QByteArray &content : contents) {
        const QString path = dir.filePath("Broken.plist");
        writeBytes(path, content);
        QVError error;
        EXPECT_FALSE(QVPropertyList::readFile(path, &error).isValid());
        EXPECT_EQ(error.domain(), QVPropertyListErrorDomain);
        // The path belongs in the message, because the reader of bytes knows nothing of files and
        // could not name it.
        EXPECT_TRUE(error.localizedDescription().contains(path)) << error.toString().toStdString();
        EXPECT_EQ(readBytes(path), content);
        // Reading must not leave anything beside the file either, such as a renamed or repaired
        // copy.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Broken.plist"});
    }

    QVError missing;
    EXPECT_FALSE(QVPropertyList::readFile(dir.filePath("Absent.plist"), &missing).isValid());
    // An absent file is reported as a file error, so callers can tell it from a file with broken
    // content.
    EXPECT_EQ(missing.domain(), QVFileErrorDomain);
    EXPECT_EQ(missing.code(), QVFileNoSuchFileError);
}

TEST(PropertyList, WritesFilesAtomicallyIntoNewFolders)
{
    QTemporaryDir dir;
    // Neither folder exists yet; writing has to create both.
    const QString path = dir.filePath("a/b/Settings.plist");
    QVError error;
    ASSERT_TRUE(QVPropertyList::writeFile(path, everyType(), Format::XML, &error)) << error.toString().toStdString();
    // Replaces the existing file with another value in the other format, so nothing of the longer
    // first version may remain.
    ASSERT_TRUE(QVPropertyList::writeFile(path, QVariantMap{{"second", true}}, Format::Binary, &error));
    Format format = Format::XML;
    expectSameValue(QVPropertyList::readFile(path, &error, &format), QVariantMap{{"second", true}});
    EXPECT_EQ(format, Format::Binary);

    // A value that cannot be written leaves the old file as it was.
    const QByteArray before = readBytes(path);
    // The value is refused because of the QUrl, and the old bytes are compared to show that the
    // file was not opened for writing first.
    EXPECT_FALSE(QVPropertyList::writeFile(path, QVariantMap{{"bad", QUrl("x:y")}}, Format::XML, &error));
    EXPECT_EQ(error.code(), QVPropertyList::WriteInvalidError);
    EXPECT_EQ(readBytes(path), before);
    // Hidden files are listed too, so that a temporary file left by one of the writes would be
    // found.
    EXPECT_EQ(QDir(dir.filePath("a/b")).entryList(QDir::Files | QDir::Hidden), QStringList{"Settings.plist"});

    // A folder that cannot be made is a file error.
    writeBytes(dir.filePath("file"), "x");
    // "file" is a regular file, so no folder of that name can be made. The value itself is fine,
    // which is why the error belongs to the file domain.
    EXPECT_FALSE(QVPropertyList::writeFile(dir.filePath("file/Inner.plist"), QVariantMap{}, Format::XML, &error));
    EXPECT_EQ(error.domain(), QVFileErrorDomain);
    EXPECT_EQ(error.code(), QVFileWriteUnknownError);
}

TEST(PropertyListText, ReadsDictionariesArraysStringsAndData)
{
    // After C++ has resolved its own escapes, the text still contains \" and \n and \U00e9 for the
    // list reader to decode. It also has both comment styles, a comma before the closing bracket,
    // and a space between the digits of the data.
    const QVariant value = QVPropertyList::fromOldStyleText(
        "// a comment\n{ title = \"A \\\"b\\\"\\n\\U00e9\"; list = (one, \"two\", ); /* x */ raw = <0fbd 7a>;"
        " nested = { path = /usr/bin; }; }");
    ASSERT_EQ(value.typeId(), QMetaType::QVariantMap);
    // The data's six digits make three bytes despite the space between them, and the unquoted
    // /usr/bin is a plain string whose slashes do not begin a comment.
    const QVariantMap map = value.toMap();
    EXPECT_EQ(map.value(QStringLiteral("title")).toString(), QStringLiteral("A \"b\"\n\u00e9"));
    EXPECT_EQ(map.value(QStringLiteral("list")).toList(), (QVariantList{QStringLiteral("one"), QStringLiteral("two")}));
    EXPECT_EQ(map.value(QStringLiteral("raw")).toByteArray(), QByteArray("\x0f\xbd\x7a"));
    EXPECT_EQ(map.value(QStringLiteral("nested")).toMap().value(QStringLiteral("path")).toString(),
              QStringLiteral("/usr/bin"));
    // A strings file's pairs without braces, and a bare word.
    EXPECT_EQ(QVPropertyList::fromOldStyleText("\"a\" = \"b\";\nc = d;").toMap(),
              (QVariantMap{{QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("c"), QStringLiteral("d")}}));
    // An unquoted word alone is a complete text and gives a string.
    EXPECT_EQ(QVPropertyList::fromOldStyleText("word"), QVariant(QStringLiteral("word")));
}

TEST(PropertyListText, MalformedTextSaysWhere)
{
    // Lines and columns count from 1 and point at the character found in place of the expected
    // one: in "{ a = b }" the closing brace is the ninth. For the open string it is column 6, just
    // past its five characters. JSON input fails at its first bracket, or at the colon where "="
    // is due.
    const struct
    {
        QByteArray text;
        QString where;
    } cases[] = {
        {"a\nb", QStringLiteral("line 2, column 1: text after the value")},
        {"{ a = b }", QStringLiteral("line 1, column 9: expected “;”")},
        {"( a b )", QStringLiteral("line 1, column 5: expected “,” or “)”")},
        {"\"open", QStringLiteral("line 1, column 6: unterminated string")},
        {"<0f1>", QStringLiteral("odd number of hexadecimal digits")},
        {"[1]", QStringLiteral("line 1, column 1: unexpected character “[”")},
        {"{\"title\": 1}", QStringLiteral("expected “=”")},
        {"", QStringLiteral("no value")},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.text.toStdString());
        QVError error;
        EXPECT_FALSE(QVPropertyList::fromOldStyleText(entry.text, &error).isValid());
        EXPECT_EQ(error.code(), QVPropertyList::ReadCorruptError);
        // Containment is enough, since the message may say more around the place; some cases give
        // the reason without a position.
        EXPECT_TRUE(error.localizedDescription().contains(entry.where)) << error.localizedDescription().toStdString();
    }
}

TEST(PropertyListText, DeepNestingIsRefusedNotFollowed)
{
    // Follows the constant, so the test still goes past the limit when that changes. The brackets
    // are balanced, which leaves the depth as the one thing to refuse.
    const int depth = QVPropertyList::MaximumTextNestingDepth + 10;
    const QByteArray text = QByteArray(depth, '(') + QByteArray(depth, ')');
    QVError error;
    EXPECT_FALSE(QVPropertyList::fromOldStyleText(text, &error).isValid());
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("nested too deeply")));
    // The counterpart: 100 levels must be readable, so the limit cannot be set below that without
    // failing here.
    const QByteArray allowed = QByteArray(100, '(') + QByteArray(100, ')');
    EXPECT_TRUE(QVPropertyList::fromOldStyleText(allowed).isValid());
}

} // namespace zinnor
