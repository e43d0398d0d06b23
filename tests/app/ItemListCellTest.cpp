/*
 * Checks how a row of the result list shares its width between texts and which characters and
 * colours it shows. One test feeds plain numbers to the static width calculation; the others call
 * fill(1) for a themed table and then ask its cell to lay out an item of their own in a given
 * rectangle. They compare the texts, runs and rectangles of the returned layout, not painted
 * pixels.
 */
#include "ItemListTestSupport.h"

using ItemListCell = ItemListTestBase;

TEST(ItemListCellWidth, ExtraDetailsGiveWayByTruncatability)
{
    // With truncatability 0, details of 400 in 320 get 280, which is 40 less than the row; in a
    // row of 20 the same sum would be -20, so 0 is expected. Truncatability 0.5 still keeps the
    // full 100, while 1 drops to 32.
    const struct
    {
        qreal title, padding, details, available, truncatability, expected;
    } cases[] = {
        {300, 8, 100, 320, 0, 100},
        {300, 8, 100, 320, 1, 32},
        {100, 8, 100, 320, 1, 100}, // fits
        {300, 8, 100, 320, 0.5, 100},
        {300, 8, 400, 320, 0, 280},
        {300, 8, 100, 10, 1, 32},
        // A row so narrow that the floor falls below 0: nothing, never a
        // negative width.
        {300, 8, 100, 20, 0, 0},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(
            QVZRItemListCell::extraDetailsWidth(c.title, c.padding, c.details, c.available, c.truncatability),
            c.expected)
            << c.title << " " << c.details << " " << c.available << " " << c.truncatability;
}

TEST_F(ItemListCell, TallTitleGoesOnOneLineWithReturnSymbols)
{
    fill(1);
    auto item = makeListItem(QStringLiteral("one\ntwo\nthree"));
    const auto layout = table()->cell()->layout(nullptr, QRectF(0, 0, 320, 30), item, false);
    EXPECT_EQ(layout.title.text(), QStringLiteral("one\u21A9two\u21A9three"));
    // The same item in a rectangle 200 high keeps its line breaks, so the height decides and not
    // the text.
    const auto roomy = table()->cell()->layout(nullptr, QRectF(0, 0, 320, 200), item, false);
    EXPECT_EQ(roomy.title.text(), QStringLiteral("one\ntwo\nthree"));
}

TEST_F(ItemListCell, SubtitleEmphasisColoursItsOwnCharacters)
{
    fill(1);
    auto item = makeListItem(QStringLiteral("Title"));
    item->subtitle = QStringLiteral("0123456789abcdef");
    item->subtitleEmphasis = {0, 10};
    item->showsSubtitle = true;
    const auto layout = table()->cell()->layout(nullptr, QRectF(0, 0, 320, 30), item, false);
    const QString separator = QStringLiteral("  \u2014  ");
    ASSERT_EQ(layout.subtitle.text(), separator + item->subtitle);
    const QColor emphasized = m_theme->colorForKey(QStringLiteral("itemListSubtitleEmphasizedTextColor")).color();
    for (qsizetype i = 0; i < layout.subtitle.text().size(); ++i) {
        // The separator is five characters long, so the emphasis {0, 10} of the subtitle covers
        // indexes 5 to 14 here.
        const bool inRange = i >= 5 && i < 15;
        ASSERT_TRUE(layout.subtitle.runAt(i));
        EXPECT_EQ(layout.subtitle.runAt(i)->color == emphasized, inRange) << i;
    }
    // Selected rows keep one colour.
    const auto selected = table()->cell()->layout(nullptr, QRectF(0, 0, 320, 30), item, true);
    EXPECT_EQ(selected.subtitle.runs().size(), 1);
    // The title rectangle spans title and subtitle.
    EXPECT_GE(layout.titleRect.width(), layout.subtitle.size().width() - 0.5);
}

TEST_F(ItemListCell, ExtraDetailsSitAtTheRightEnd)
{
    fill(1);
    auto item = makeListItem(QStringLiteral("Title"));
    item->extraDetails = QStringLiteral("details");
    const auto layout = table()->cell()->layout(nullptr, QRectF(0, 0, 320, 30), item, false);
    ASSERT_FALSE(layout.extraDetailsRect.isEmpty());
    const qreal arrow = m_theme->floatForKey(QStringLiteral("itemListNavigationArrowAreaWidth"));
    EXPECT_NEAR(layout.extraDetailsRect.right(), 320 - arrow - 4, 0.5);
    EXPECT_LE(layout.titleRect.right(), layout.extraDetailsRect.left());
}
