/*
 * Drains the line, component and token enumerators with allObjects(), or steps them with
 * nextObject() and nextRange(), and compares the results with literal lists. The free line
 * functions are checked on the same kinds of text: counts, content ranges and the bounds around a
 * position. Positions and lengths count UTF-16 units, and a range is written as start and length.
 */
#include "QVLineEnumerator.h"
#include "QVStringComponentEnumerator.h"
#include "QVTokenEnumerator.h"

#include <gtest/gtest.h>

namespace zinnor {

TEST(LineEnumerator, TrailingEmptyLineOnlyWithTheOption)
{
    EXPECT_EQ(QVLineEnumerator(QStringLiteral("a\nb\n")).allObjects(), (QStringList{"a", "b"}));
    EXPECT_EQ(QVLineEnumerator(QStringLiteral("a\nb\n"), QVLineEnumerator::IncludeTrailingEmptyLine).allObjects(),
              (QStringList{"a", "b", ""}));
    EXPECT_EQ(QVLineEnumerator(QStringLiteral("a\nb"), QVLineEnumerator::IncludeTrailingEmptyLine).allObjects(),
              (QStringList{"a", "b"}));
    // The option adds an empty line after a final terminator. An empty text has no terminator, so
    // it still gives no line at all.
    EXPECT_TRUE(QVLineEnumerator(QString(), QVLineEnumerator::IncludeTrailingEmptyLine).allObjects().isEmpty());
    EXPECT_TRUE(QVLineEnumerator().allObjects().isEmpty());
}

TEST(LineEnumerator, EveryTerminatorEndsALineAndIsDropped)
{
    // "\r\n" counts as one terminator but "\n\n" as two, which is why the expected list holds a
    // single empty string, between "lf" and "nel".
    const QString text = QStringLiteral("crlf\r\ncr\rlf\n\nnel") + QChar(0x0085) + QStringLiteral("ls") + QChar(0x2028)
        + QStringLiteral("ps") + QChar(0x2029) + QStringLiteral("end");
    EXPECT_EQ(lineEnumerator(text).allObjects(), (QStringList{"crlf", "cr", "lf", "", "nel", "ls", "ps", "end"}));

    QVLineEnumerator lines(QStringLiteral("x\r\n"));
    EXPECT_EQ(lines.nextObject(), QStringLiteral("x"));
    EXPECT_EQ(lines.nextObject(), std::nullopt);
    // Asked a second time on purpose: an enumerator that has reached its end must stay there.
    EXPECT_EQ(lines.nextObject(), std::nullopt);
}

TEST(LineEnumerator, CountsLinesAndWalksContentRanges)
{
    const struct
    {
        QString text;
        // Not the number of terminators: "a\nb" has one terminator and two lines, while "a\n" has
        // one terminator and one line.
        qsizetype lines;
    } cases[] = {
        {"", 0}, {"a", 1}, {"a\n", 1}, {"a\nb", 2}, {"\n", 1}, {"\n\n", 2}, {"a\r\nb\r\n", 2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(numberOfLines(c.text), c.lines) << c.text.toStdString();

    QList<QVRange> ranges;
    enumerateLineContentRanges(u"ab\r\n\ncd\n", [&](QVRange range, bool &) { ranges.append(range); });
    // The first line is at 0 with length 2 and its "\r\n" takes 2 and 3. The empty line starts at
    // 4 with length 0, and "cd" starts at 5. The final "\n" adds no range.
    EXPECT_EQ(ranges, (QList<QVRange>{{0, 2}, {4, 0}, {5, 2}}));

    ranges.clear();
    enumerateLineContentRanges(u"a\nb\nc", [&](QVRange range, bool &stop) {
        ranges.append(range);
        // Set during the second call, so the third line, "c", must not be delivered.
        stop = ranges.size() == 2;
    });
    EXPECT_EQ(ranges.size(), 2);
}

TEST(LineEnumerator, BoundsOfAPositionInsideALineOrTerminator)
{
    const QString text = QStringLiteral("ab\r\ncd");
    const QVLineBounds inside = lineBoundsAtPosition(text, 1);
    EXPECT_EQ(inside.start, 0);
    EXPECT_EQ(inside.contentsEnd, 2);
    EXPECT_EQ(inside.end, 4);
    // Position 3 is the "\n" of "\r\n". The pair is not split, so the position still belongs to
    // the first line.
    const QVLineBounds betweenCrAndLf = lineBoundsAtPosition(text, 3);
    EXPECT_EQ(betweenCrAndLf.start, 0);
    EXPECT_EQ(betweenCrAndLf.end, 4);
    const QVLineBounds second = lineBoundsAtPosition(text, 4);
    EXPECT_EQ(second.start, 4);
    // The last line has no terminator, so its contents run to the end of the text, at 6.
    EXPECT_EQ(second.contentsEnd, 6);
}

TEST(ComponentEnumerator, SeparatorRunsAndEndsGiveNoEmptyComponents)
{
    const QVCharacterSet comma = QVCharacterSet::fromCharacters(u",;");
    EXPECT_EQ(QVStringComponentEnumerator::withSeparatorCharacters(",,a,;b,,", comma).allObjects(),
              (QStringList{"a", "b"}));
    EXPECT_TRUE(QVStringComponentEnumerator::withSeparatorCharacters(",;,", comma).allObjects().isEmpty());

    auto digits = QVStringComponentEnumerator::withComponentCharacters("ab12c345",
                                                                       QVCharacterSet::fromCharacters(u"0123456789"));
    EXPECT_EQ(digits.nextRange(), (QVRange{2, 2}));
    EXPECT_EQ(digits.nextRange(), (QVRange{5, 3}));
    EXPECT_EQ(digits.nextRange(), std::nullopt);
    // nextObject() and nextRange() advance the same position, so once the ranges are used up there
    // is no object left either.
    EXPECT_EQ(digits.nextObject(), std::nullopt);
}

TEST(TokenEnumerator, SimpleQuotesGroupAndDropQuotes)
{
    const struct
    {
        QString text;
        // A quote groups only where a token starts. In name="x y" it ends the token "name=" and
        // then groups nothing, so x and y come apart. A quote that is never closed stays in the
        // text and takes the rest with it, spaces included.
        QStringList tokens;
    } cases[] = {
        {R"(open "My Documents" -a)", {"open", "My Documents", "-a"}},
        {R"(name="x y")", {"name=", "x", "y"}},
        {R"(say "unterminated text)", {"say", R"("unterminated text)"}},
        {R"("" empty)", {"", "empty"}},
        {"  spaced\tout\n ", {"spaced", "out"}},
        {R"("a b"c d)", {"a b", "c", "d"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tokenEnumerator(c.text).allObjects(), c.tokens) << c.text.toStdString();
}

TEST(TokenEnumerator, PlainModeKeepsQuotesUnlessTheTokenIsWhollyQuoted)
{
    const struct
    {
        QString text;
        // Without SimpleQuotes a quote inside a token still protects the spaces up to the closing
        // quote, but it stays in the text. The quotes are dropped only if they enclose the whole
        // token, so "a b" loses them and "a b"c does not.
        QStringList tokens;
    } cases[] = {
        {R"(cmd "a b" x)", {"cmd", "a b", "x"}},
        {R"(cmd "a b"c x)", {"cmd", R"("a b"c)", "x"}},
        {R"(name="x y" z)", {R"(name="x y")", "z"}},
        {R"(name="x y)", {R"(name="x y)"}},
        {R"(cmd "open)", {"cmd", R"("open)"}},
        // A quoted last token reads like a quoted token anywhere else.
        {R"(cmd "a b")", {"cmd", "a b"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QVTokenEnumerator(c.text, 0).allObjects(), c.tokens) << c.text.toStdString();
}

TEST(TokenEnumerator, CustomSeparators)
{
    // The comma inside the quotes does not separate, just as a quoted space does not with the
    // default separators.
    EXPECT_EQ(tokenEnumerator("a,\"b,c\",d", QVCharacterSet::fromCharacters(u","), QVTokenEnumerator::SimpleQuotes)
                  .allObjects(),
              (QStringList{"a", "b,c", "d"}));
}

} // namespace zinnor
