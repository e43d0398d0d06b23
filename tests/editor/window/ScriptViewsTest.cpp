// What the Scripts tab's own views draw: the faint rounded highlight of a
// section or row whose menu is open, white rows without a selection look.
#include "QVZRAdditionalScriptsTableRowView.h"
#include "QVZRDefaultScriptsBackgroundView.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// The view drawn over white.
QImage drawnOverWhite(QWidget &view)
{
    QImage image(view.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

TEST(ScriptViews, SectionDrawsOnlyItsHighlightInsetFromTheEdges)
{
    QVZRDefaultScriptsBackgroundView section;
    section.resize(200, 100);
    const QImage plain = drawnOverWhite(section);
    EXPECT_EQ(plain.pixelColor(100, 50), QColor(Qt::white));

    section.setDrawsContextualHighlight(true);
    EXPECT_TRUE(section.drawsContextualHighlight());
    const QImage lit = drawnOverWhite(section);
    // Black at 3 %: a shade just below white inside, nothing at the edges.
    EXPECT_NEAR(lit.pixelColor(100, 50).red(), 247, 1);
    EXPECT_EQ(lit.pixelColor(1, 50), QColor(Qt::white)); // 3 px inset left and right
    EXPECT_EQ(lit.pixelColor(100, 0), QColor(Qt::white)); // 2 px inset top and bottom
    EXPECT_NEAR(lit.pixelColor(4, 50).red(), 247, 1);
}

TEST(ScriptViews, RowIsWhiteAndHighlightedWithItsMenu)
{
    QVZRAdditionalScriptsTableRowView row;
    row.resize(300, 72);
    QImage image(row.size(), QImage::Format_ARGB32);
    image.fill(Qt::red); // whatever the table drew below, selection included
    row.render(&image);
    EXPECT_EQ(image.pixelColor(150, 36), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));

    row.setDrawsContextualHighlight(true);
    image.fill(Qt::red);
    row.render(&image);
    EXPECT_NEAR(image.pixelColor(150, 36).red(), 247, 1);
    EXPECT_EQ(image.pixelColor(150, 0), QColor(Qt::white)); // 2 px inset top and bottom
    EXPECT_NEAR(image.pixelColor(2, 36).red(), 247, 1); // 1 px inset left and right
    row.setDrawsContextualHighlight(false);
    image.fill(Qt::red);
    row.render(&image);
    EXPECT_EQ(image.pixelColor(150, 36), QColor(Qt::white));
}

} // namespace

} // namespace zinnor
