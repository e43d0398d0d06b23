#include "DateParserTestSupport.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// Parses the text as the field would pass it and answers how many results it
// gave. A text with results must also begin with a valid sequence (both
// questions walk the same readings), and every result must have a start and
// no end before it.
qsizetype fuzz(const QByteArray &bytes)
{
    static const QVDateParser parser(std::nullopt, QDateTime(QDate(2024, 6, 12), QTime(10, 0), Qt::UTC));
    const QString text = QString::fromUtf8(bytes);
    const QList<QVDateParserResult> results = parser.parseFromString(text);
    EXPECT_TRUE(results.isEmpty() || parser.stringBeginsWithValidDateOrTimeSequence(text))
        << bytes.left(40).toStdString();
    for (const QVDateParserResult &result : results) {
        EXPECT_TRUE(result.startDate().isValid()) << bytes.left(40).toStdString();
        EXPECT_TRUE(!result.endDate().isValid() || result.endDate() >= result.startDate())
            << bytes.left(40).toStdString();
    }
    return results.size();
}

} // namespace

// Each of these finishes: with the bug of unbounded work they take minutes or
// never end, without it milliseconds.
TEST(DateParserFuzz, SurvivesHostileText)
{
    QVDateParserTest::ScopedZone zone;
    // Whether each text reads: the overlong ones, those without a reading of
    // the whole text and the amounts beyond the duration limit do not;
    // padding that trimming and collapsing remove does not make a text long.
    const std::pair<QByteArray, bool> inputs[] = {
        {QByteArray(100'000, '1'), false},
        {QByteArray(5'000, ' ') + "tomorrow", true},
        {QByteArray(3'000, '.') + "3pm", true},
        {QByteArray("1").repeated(300) + " days", false},
        {QByteArray("3-").repeated(400), false},
        {QByteArray("fri ").repeated(200), false},
        {QByteArray("12.12.").repeated(150), false},
        {QByteArray(",.").repeated(600), false},
        {QByteArray("\x00\x01\x02\x1b[31m\t\r\n\x7f 3pm", 16), false},
        {QString::fromUtf16(u"明日 午後３時 ３ｐｍ　金曜日 ٣:٠٠ 𝟑pm 3\u0301pm").toUtf8(), false},
        {QString::fromUtf16(u"morgen 明日 tomorrow 3時 -から bis to").toUtf8(), false},
        {QByteArray("\xff\xfe\xc3\x28\xa0\xa1\xe2\x82\x28 3pm"), false},
        {QByteArray("99999999999999999999 weeks"), false},
        {QByteArray("1.6. 99999999999999999999999d"), false},
        {QByteArray("3pm 123456789012345678.5h"), false},
        {QByteArray("31.12.9999 - fri"), false},
        {QByteArray("1.1.0000"), true},
        {QByteArray("(((((([[[[\\\\"), false},
        // Within the limits the same parser still reads.
        {QByteArray(500, ' ') + "tomorrow 3pm", true},
    };
    for (const auto &[input, reads] : inputs)
        EXPECT_EQ(fuzz(input) > 0, reads) << input.left(40).toStdString();
}

TEST(DateParserFuzz, ExtremeAmountsGiveNoResultInsteadOfOverflowing)
{
    QVDateParserTest::ScopedZone zone;
    QVDateParser parser(QVDateParserTest::standardLocales(), QVDateParserTest::berlin(2024, 6, 12, 10));
    EXPECT_TRUE(parser.parseFromString(QStringLiteral("1.6.2024 99999999999999999999 wochen")).isEmpty());
    EXPECT_TRUE(parser.parseFromString(QStringLiteral("3pm 123456789012.5h")).isEmpty());
    // Within the limit a long duration still reads.
    EXPECT_FALSE(parser.parseFromString(QStringLiteral("1.6.2024 52 wochen")).isEmpty());
}

} // namespace zinnor
