/*
 * Drives a scanner that keeps one location in a text and moves it forward either past the next tag
 * or past a given string. The two kinds of step fail differently: without a further tag the
 * location goes to the end of the text, while a string that is not found leaves it where it was.
 * Fixed examples come first, then random sequences that mix both steps and compare them with a
 * plain search.
 */
#include "QVHTMLScanner.h"

#include "QtPrinters.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace zinnor {

TEST(HTMLScanner, FindsTagsRespectingQuotes)
{
    const QString html = QStringLiteral("a<b>c<img alt=\"x>y\" title='\"'>d<!-- e -->f<open");
    QVHTMLScanner scanner(html);
    EXPECT_EQ(scanner.nextTag(), QStringLiteral("<b>"));
    // "a<b>" is four characters long, so the location is just behind the tag.
    EXPECT_EQ(scanner.scanLocation(), 4);
    // The ">" in double quotes does not end the tag, and the double quote in single quotes does
    // not open a quotation.
    EXPECT_EQ(scanner.nextTag(), QStringLiteral("<img alt=\"x>y\" title='\"'>"));
    EXPECT_EQ(scanner.nextTag(), QStringLiteral("<!-- e -->"));
    EXPECT_FALSE(scanner.nextTagRange().isFound()); // "<open" has no ">"
    EXPECT_TRUE(scanner.nextTag().isNull());
    EXPECT_EQ(scanner.scanLocation(), html.size());
}

TEST(HTMLScanner, AdvancesOverTextUpToAString)
{
    QVHTMLScanner scanner(QStringLiteral("link text</A>rest"));
    EXPECT_TRUE(scanner.advanceToString(QStringLiteral("</b"), true).isNull());
    EXPECT_EQ(scanner.scanLocation(), 0);
    EXPECT_EQ(scanner.advanceToString(QStringLiteral("</a"), true), QStringLiteral("link text"));
    // The location goes behind the string found: nine characters of "link text" and three of "</a"
    // make 12, with ">" still ahead.
    EXPECT_EQ(scanner.scanLocation(), 12);
    EXPECT_TRUE(scanner.advanceToString(QStringLiteral("R"), false).isNull());
    // The match lies right at the location, so nothing is skipped, yet the scanner still moves on
    // by one.
    EXPECT_EQ(scanner.advanceToString(QStringLiteral(">"), false), QString(QLatin1String("")));
    EXPECT_EQ(scanner.scanLocation(), 13);
    EXPECT_TRUE(scanner.advanceToString(QStringLiteral("longer than the rest"), false).isNull());
    EXPECT_EQ(scanner.scanLocation(), 13);
}

TEST(HTMLScanner, SearchesAgainFromFurtherOnAsAPlainSearchWould)
{
    // A search that failed is not run again from further on; this compares
    // the scanner with a plain search from the scan location every time, over
    // many generated texts and sequences of steps.
    const QString alphabet = QStringLiteral("<>/aAsS\" ");
    // The strings overlap and differ in case, so a failure remembered for one search would show up
    // if it were wrongly applied to another.
    const QString searched[] = {QStringLiteral("</a"), QStringLiteral("</A"), QStringLiteral(">"),
                                QStringLiteral("</s"), QStringLiteral("a"),   QStringLiteral("s>a")};
    // The fixed seed gives the same texts and steps on each run, so a failure can be repeated.
    QRandomGenerator random(20240611);
    for (int round = 0; round < 3000; ++round) {
        QString text;
        for (int i = random.bounded(40); i > 0; --i)
            text.append(alphabet.at(random.bounded(alphabet.size())));
        SCOPED_TRACE(text.toStdString());
        QVHTMLScanner scanner(text);
        qsizetype location = 0;
        for (int step = 0; step < 20; ++step) {
            if (random.bounded(4) == 0) {
                scanner.nextTagRange(); // not changed here: the reference follows it
                location = scanner.scanLocation();
                continue;
            }
            const QString &string = searched[random.bounded(int(std::size(searched)))];
            const bool caseInsensitive = random.bounded(2) == 1;
            QString expected;
            if (text.size() - location >= string.size()) {
                const qsizetype found
                    = text.indexOf(string, location, caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
                if (found >= 0) {
                    expected = text.mid(location, found - location);
                    // Null stands for a failed search here, so a match right at the location has
                    // to be expected as an empty string that is not null.
                    if (expected.isNull())
                        expected = QLatin1String("");
                    location = found + string.size();
                }
            }
            const QString skipped = scanner.advanceToString(string, caseInsensitive);
            ASSERT_EQ(skipped, expected) << "step " << step << " " << string.toStdString();
            // The comparison before this one takes null and empty as equal, so whether the string
            // was found is checked separately.
            ASSERT_EQ(skipped.isNull(), expected.isNull()) << "step " << step;
            ASSERT_EQ(scanner.scanLocation(), location) << "step " << step;
        }
    }
}

} // namespace zinnor
