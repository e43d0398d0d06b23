/*
 * Checks a formatter in the style of printf that takes its arguments as a list of QVariant values.
 * The tables cover regular conversions, then formats that do not fit their arguments, and last the
 * text made for each kind of value. That last table sends each value through QVObjectDescription
 * and through "%@", so both routes have to give the same text.
 */
#include "QVStringFormat.h"

#include "QtPrinters.h"

#include <QDateTime>
#include <QUrl>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

struct FormatCase
{
    // Taken as UTF-8 and converted before the call; the plain pointer can also be printed when a
    // row fails.
    const char *format;
    QVariantList arguments;
    QString expected;
};

} // namespace

// Length modifiers need not agree with the stored type: "%lld" and "%hhd" both accept a plain int.
// Width includes the sign, so -42 in "%05d" becomes "-0042". Precision on "%@" cuts the text,
// which leaves "abc" of "abcdef".
TEST(StringFormat, FillsThePlaceholdersOfStoredTexts)
{
    const QList<FormatCase> cases = {
        {"Open %@?", {QStringLiteral("Notes")}, QStringLiteral("Open Notes?")},
        {"%@ and %@", {QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("a and b")},
        {"%ld items, %d left, %lu done", {qint64(12), -3, 7u}, QStringLiteral("12 items, -3 left, 7 done")},
        {"%lld %qd %zd %hd %hhd", {1, 2, 3, 4, 5}, QStringLiteral("1 2 3 4 5")},
        {"%i%%", {50}, QStringLiteral("50%")},
        {"100%% sure", {}, QStringLiteral("100% sure")},
        // Positional arguments, as translations reorder them.
        {"%2$@ before %1$@", {QStringLiteral("one"), QStringLiteral("two")}, QStringLiteral("two before one")},
        {"%1$@ %1$@", {QStringLiteral("echo")}, QStringLiteral("echo echo")},
        {"%1$ld of %2$ld", {3, 9}, QStringLiteral("3 of 9")},
        // Width, flags and precision.
        {"[%5d]", {42}, QStringLiteral("[   42]")},
        {"[%-5d]", {42}, QStringLiteral("[42   ]")},
        {"[%05d]", {-42}, QStringLiteral("[-0042]")},
        {"[%+d] [% d]", {7, 7}, QStringLiteral("[+7] [ 7]")},
        {"[%.3d]", {5}, QStringLiteral("[005]")},
        {"%x %X %#x %o %#o", {255, 255, 255, 8, 8}, QStringLiteral("ff FF 0xff 10 010")},
        {"%.2f|%f|%8.3f|%e", {3.14159, 1.5, 2.0, 1234.5}, QStringLiteral("3.14|1.500000|   2.000|1.234500e+03")},
        {"%g %g", {0.0001, 100000.0}, QStringLiteral("0.0001 100000")},
        {"[%.3@]", {QStringLiteral("abcdef")}, QStringLiteral("[abc]")},
        {"[%6@]", {QStringLiteral("ab")}, QStringLiteral("[    ab]")},
        {"%c%C", {65, 0x1F600}, QStringLiteral("A") + QString::fromUtf8("😀")},
        // Negative values as unsigned show their two's complement.
        {"%u %lu", {-1, qint64(-1)}, QStringLiteral("4294967295 18446744073709551615")},
        // A sequential placeholder after a positional one takes the next in order.
        {"%2$@ %@ %@", {QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("b a b")},
    };
    for (const FormatCase &c : cases)
        EXPECT_EQ(QVStringWithFormat(QString::fromUtf8(c.format), c.arguments), c.expected) << c.format;
}

// A placeholder without an argument yields nothing, not even a 0, and the text around it stays.
// Unsupported placeholders are copied as they stand. The huge width is limited to 4096, giving
// 4095 spaces and the "1". For "%c", -5 and the lone surrogate 0xD800 are no characters and leave
// only the bar.
TEST(StringFormat, NeverReadsWhatIsNotThere)
{
    // A table with more placeholders than the caller passes, Qt-style
    // placeholders, unknown conversions and a trailing "%" are safe.
    const QList<FormatCase> cases = {
        {"%@ and %@ and %ld", {QStringLiteral("x")}, QStringLiteral("x and  and ")},
        {"%3$@|%1$@", {QStringLiteral("a")}, QStringLiteral("|a")},
        {"Path %1 missing", {QStringLiteral("/tmp")}, QStringLiteral("Path %1 missing")},
        {"%*d %n %k", {3, 4}, QStringLiteral("%*d %n %k")},
        {"50%", {1}, QStringLiteral("50%")},
        {"%l", {1}, QStringLiteral("%l")},
        {"%99999999999999999999d|", {1}, QString(4096 - 1, u' ') + QStringLiteral("1|")},
        {"%c|%c", {-5, 0xD800}, QStringLiteral("|")},
        {"", {QStringLiteral("unused")}, QString()},
    };
    // A null QString equals an empty one, so the last row does not tell the two apart.
    for (const FormatCase &c : cases)
        EXPECT_EQ(QVStringWithFormat(QString::fromUtf8(c.format), c.arguments), c.expected) << c.format;
}

TEST(StringFormat, DescribesValuesForTheObjectPlaceholder)
{
    QVariantMap map;
    // Inserted out of order: QVariantMap sorts by key, so the description lists "a" before "b".
    map.insert(QStringLiteral("b"), 2);
    map.insert(QStringLiteral("a"), QStringLiteral("x"));
    const struct
    {
        // An invalid variant and a null string both read "(null)", and the same text stands for an
        // invalid value inside a list.
        QVariant value;
        QString expected;
    } cases[] = {
        {QVariant(), QStringLiteral("(null)")},
        {QVariant(QString()), QStringLiteral("(null)")},
        {QStringLiteral("text"), QStringLiteral("text")},
        {true, QStringLiteral("1")},
        {false, QStringLiteral("0")},
        {qint64(-12), QStringLiteral("-12")},
        {0.1, QStringLiteral("0.1")},
        {QVariantList{1, QStringLiteral("two"), QVariant()}, QStringLiteral("(1, two, (null))")},
        {map, QStringLiteral("{a = x; b = 2}")},
        {QByteArray("\x01\xff", 2), QStringLiteral("<01ff>")},
        {QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC), QStringLiteral("2001-01-01 00:00:00 +0000")},
        {QUrl(QStringLiteral("https://example.org/a")), QStringLiteral("https://example.org/a")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(QVObjectDescription(c.value), c.expected) << c.expected.toStdString();
        // The braces make a list of one argument, so a value that is itself a list reaches the
        // placeholder whole and is not spread over several.
        EXPECT_EQ(QVStringWithFormat(QStringLiteral("%@"), {c.value}), c.expected);
    }
}

} // namespace zinnor
