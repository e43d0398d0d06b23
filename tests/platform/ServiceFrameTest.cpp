/*
 * Checks the framing of service messages: a big-endian 32-bit body length, then a binary property
 * list whose dictionary needs a kind and a numeric connection. Encoded messages are cut into
 * pieces and appended to one buffer, from which decode takes whole frames and leaves an unfinished
 * one for the next call. Damaged input, built by hand or with encode, must give a reason and no
 * message.
 */
#include "QVPropertyList.h"
#include "QVServiceConnection.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

QVariantMap message(qint64 connection, const QString &kind, const QVariantMap &more = {})
{
    // Starts from the extra entries, so the connection and kind given as arguments replace entries
    // of the same name in them.
    QVariantMap result = more;
    result.insert(QStringLiteral("connection"), connection);
    result.insert(QStringLiteral("kind"), kind);
    return result;
}

QByteArray rawFrame(const QByteArray &body)
{
    QByteArray frame(4, Qt::Uninitialized);
    qToBigEndian(quint32(body.size()), frame.data());
    return frame + body;
}

// A binary property list of arrays nested `depth` deep.
QByteArray deeplyNestedList(int depth)
{
    QByteArray body("bplist00");
    QList<quint32> offsets;
    // Every object but the last is an array of one element that refers to the next object by
    // number. With a depth of 3, object 0 holds object 1, which holds object 2, the empty string
    // written after the loop.
    for (int i = 0; i < depth - 1; ++i) {
        offsets.append(quint32(body.size()));
        body.append(char(0xA1));
        char ref[4];
        qToBigEndian(quint32(i + 1), ref);
        body.append(ref, 4);
    }
    offsets.append(quint32(body.size()));
    body.append(char(0x50));
    const quint64 table = quint64(body.size());
    for (const quint32 offset : offsets) {
        char bytes[4];
        qToBigEndian(offset, bytes);
        body.append(bytes, 4);
    }
    // The trailer closes the list: padding, the widths of offsets and references (four bytes
    // each), then the number of objects, the top object 0 and the start of the offset table.
    body.append(QByteArray(6, '\0'));
    body.append(char(4));
    body.append(char(4));
    for (const quint64 value : {quint64(depth), quint64(0), table}) {
        char bytes[8];
        qToBigEndian(value, bytes);
        body.append(bytes, 8);
    }
    return body;
}

} // namespace

TEST(ServiceFrame, MessagesComeBackWhateverPiecesTheStreamArrivesIn)
{
    const QVariantMap first = message(1, QStringLiteral("prepare"),
                                      {{"dictionary", QVariantMap{{"scriptPath", "/a.js"}, {"optionFlags", 3}}}});
    const QVariantMap second
        = message(2, QStringLiteral("reply"), {{"value", QVariantList{QVariantMap{{"title", "é"}}}}});
    const QByteArray stream = QVServiceFrame::encode(first) + QVServiceFrame::encode(second);
    for (const qsizetype piece : {qsizetype(1), qsizetype(3), qsizetype(7), stream.size()}) {
        QByteArray buffer;
        QList<QVariantMap> messages;
        // Pieces of one byte split even the length field, so decode has to return true while a
        // frame is still incomplete.
        for (qsizetype at = 0; at < stream.size(); at += piece) {
            buffer += stream.mid(at, piece);
            ASSERT_TRUE(QVServiceFrame::decode(buffer, messages));
        }
        EXPECT_TRUE(buffer.isEmpty());
        ASSERT_EQ(messages.size(), 2) << piece;
        EXPECT_EQ(messages.at(0).value("dictionary").toMap().value("scriptPath"), QVariant("/a.js"));
        EXPECT_EQ(messages.at(1), second);
    }
}

TEST(ServiceFrame, DamagedStreamsAreRefused)
{
    QByteArray tooLong(4, Qt::Uninitialized);
    // Only eight bytes follow this length, so the refusal must come from the length alone, without
    // waiting for a body.
    qToBigEndian(quint32(QVServiceFrame::MaximumLength + 1), tooLong.data());
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"a length beyond the limit", tooLong + "bplist00"},
        {"an empty frame", QByteArray(4, '\0')},
        {"a body that is no property list", rawFrame("not a property list")},
        {"an XML property list", rawFrame("<plist><dict><key>kind</key><string>x</string></dict></plist>")},
        {"an array",
         rawFrame(QVPropertyList::toData(QVariantList{"connection", 1}, QVPropertyList::Format::Binary))},
        {"no kind", QVServiceFrame::encode({{"connection", 1}})},
        {"a connection that is no number", QVServiceFrame::encode({{"connection", "1"}, {"kind", "call"}})},
        {"100,000 nested arrays", rawFrame(deeplyNestedList(100'000))},
    };
    for (const auto &c : cases) {
        QByteArray buffer = c.bytes;
        QList<QVariantMap> messages;
        QString why;
        EXPECT_FALSE(QVServiceFrame::decode(buffer, messages, &why)) << c.what;
        EXPECT_FALSE(why.isEmpty()) << c.what;
        EXPECT_TRUE(messages.isEmpty()) << c.what;
    }
}

TEST(ServiceFrame, ValuesAPropertyListCannotHoldAreNotFramed)
{
    QString why;
    EXPECT_TRUE(QVServiceFrame::encode(message(1, QStringLiteral("reply"), {{"value", QVariant()}}), &why).isEmpty());
    EXPECT_FALSE(why.isEmpty());
}

} // namespace zinnor
