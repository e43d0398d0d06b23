// The theme's own drawing: the labelled extra-details badge, icons placed in
// rows, the navigation arrow, tag colour discs and the result list's scroll
// bar, read from pixels of images drawn offscreen (text in DejaVu Sans).
#include "QVColor.h"
#include "QVRange.h"
#include "QVZRItemListScroller.h"
#include "ThemeTestSupport.h"
#include "WindowTestSupport.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QScrollBar>

namespace zinnor {

namespace {

// A new QImage holds uninitialised memory, so it is cleared first; the tests take alpha 0 to mean
// that nothing was drawn there.
QImage transparentImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// One pixel per point. A template image gives only its shape and is coloured by the theme when
// drawn; an ordinary one keeps its own colours.
QVImage filledImage(const QSizeF &size, const QColor &color, bool isTemplate)
{
    QImage bitmap(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(color);
    QVImage image(bitmap);
    image.setTemplate(isTemplate);
    return image;
}

bool sameColor(const QColor &a, const QColor &b, int tolerance = 3)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance && qAbs(a.alpha() - b.alpha()) <= tolerance;
}

class ThemeDrawingTest : public ThemeTestBase
{
protected:
    // A user theme: the base theme's values with the badge in DejaVu Sans 16
    // and the values given.
    std::shared_ptr<QVZRTheme> theme(const QVariantMap &values = {})
    {
        // The badge font is fixed so that the widths do not hang on the font the base theme names.
        // The given values are inserted afterwards and replace a default of the same key.
        QVariantMap properties{{QStringLiteral("itemListLabeledExtraDetailsFontName"), QStringLiteral("DejaVu Sans")},
                               {QStringLiteral("itemListLabeledExtraDetailsFontSize"), 16},
                               {QStringLiteral("itemListLabeledExtraDetailsDeemphasizedFontName"),
                                QStringLiteral("DejaVu Sans")}};
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            properties.insert(it.key(), it.value());
        std::shared_ptr<QVZRTheme> theme = userTheme(QStringLiteral("Drawing%1").arg(++m_themes), properties);
        // EXPECT, not ASSERT: the fatal form returns without a value and does not compile in a
        // function that has to return one.
        EXPECT_TRUE(theme);
        return theme;
    }

    int m_themes = 0;
};

// -----------------------------------------------------------------------------
// The labelled extra-details badge.

TEST_F(ThemeDrawingTest, BadgeIsTwicePaddingPlusTextWideAtTheRightOfTheRow)
{
    // Text and background in one colour: the whole badge is red.
    const auto t = theme({{QStringLiteral("itemListLabeledExtraDetailsBackgroundColor"), QStringLiteral("#ff0000")},
                          {QStringLiteral("itemListLabeledExtraDetailsTextColor"), QStringLiteral("#ff0000")}});
    const QString text = QStringLiteral("12 MB");
    const qreal textWidth = QFontMetricsF(t->itemListLabeledExtraDetailsFont()).horizontalAdvance(text);
    // Where a font is missing, Qt substitutes another without failing, so the test stops here
    // rather than measure the wrong face.
    ASSERT_EQ(QFontInfo(t->itemListLabeledExtraDetailsFont()).family(), QStringLiteral("DejaVu Sans"));

    QImage image = transparentImage(500, 40);
    QPainter painter(&image);
    // The badge is 22 high and centred in the row, (40 - 22) / 2 = 9, so rows 9 to 30 are red
    // while rows 8 and 31 stay clear. The width adds 7 of padding on either side of the text.
    const qreal width = t->drawItemListLabeledExtraDetails(&painter, text, false, QVRange{}, QRectF(0, 0, 500, 40));
    painter.end();
    EXPECT_DOUBLE_EQ(width, 14 + textWidth);

    // The left edge need not fall on a whole pixel. For a width of 64.5 it lies at 435.5 and left
    // is 436: left + 1 is well inside and left - 2, pixel 434, is outside, so neither reads a
    // half-covered column.
    const int left = int(std::ceil(500 - width));
    const int middle = int(500 - width / 2);
    EXPECT_EQ(image.pixelColor(middle, 9), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(middle, 30), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(middle, 8).alpha(), 0);
    EXPECT_EQ(image.pixelColor(middle, 31).alpha(), 0);
    EXPECT_EQ(image.pixelColor(left + 1, 20), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(499, 20), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(left - 2, 20).alpha(), 0);
}

TEST_F(ThemeDrawingTest, MeasuringAloneAnswersTheSameWidth)
{
    const auto t = theme();
    const QString text = QStringLiteral("Label");
    QImage image = transparentImage(300, 40);
    QPainter painter(&image);
    const qreal drawn = t->drawItemListLabeledExtraDetails(&painter, text, true, QVRange{}, QRectF(0, 0, 300, 40));
    painter.end();
    // A null painter asks for the width alone, so a row can be laid out before anything is drawn.
    // Text, state, range and rectangle are the same as above, which makes the two widths
    // comparable.
    EXPECT_DOUBLE_EQ(t->drawItemListLabeledExtraDetails(nullptr, text, true, QVRange{}, QRectF(0, 0, 300, 40)),
                     drawn);
}

TEST_F(ThemeDrawingTest, DeemphasizedRangeIsMeasuredInItsSmallerFont)
{
    const auto t = theme({{QStringLiteral("itemListLabeledExtraDetailsDeemphasizedFontSize"), 10}});
    const QString text = QStringLiteral("1.2 GB");
    const QFontMetricsF regular(t->itemListLabeledExtraDetailsFont());
    const QFontMetricsF small(t->itemListLabeledExtraDetailsDeemphasizedFont());
    const QRectF row(0, 0, 300, 40);
    // The range is a start and a length: {3, 3} covers the last three characters of 1.2 GB, the
    // space included. The two runs are measured apart, each in its own font, and added to the
    // padding of 14.
    EXPECT_DOUBLE_EQ(t->drawItemListLabeledExtraDetails(nullptr, text, false, QVRange{3, 3}, row),
                     14 + regular.horizontalAdvance(QStringLiteral("1.2")) + small.horizontalAdvance(QStringLiteral(" GB")));
    // An empty range leaves the whole text regular, wherever it starts.
    EXPECT_DOUBLE_EQ(t->drawItemListLabeledExtraDetails(nullptr, text, false, QVRange{3, 0}, row),
                     14 + regular.horizontalAdvance(text));
}

TEST_F(ThemeDrawingTest, BorderIsStrokedOnlyWhenVisibleAndWide)
{
    struct Case
    {
        const char *color;
        double width;
        bool stroked;
    };
    // The first case meets both conditions, and each of the others fails one: an invisible colour
    // or a width of 0.
    for (const Case &c : {Case{"#0000ff", 2, true}, Case{"clearColor", 2, false}, Case{"#0000ff", 0, false}}) {
        const auto t = theme({{QStringLiteral("itemListLabeledExtraDetailsBackgroundColor"), QStringLiteral("clearColor")},
                              {QStringLiteral("itemListLabeledExtraDetailsBorderColor"), QString::fromLatin1(c.color)},
                              {QStringLiteral("itemListLabeledExtraDetailsBorderWidth"), c.width}});
        QImage image = transparentImage(300, 40);
        QPainter painter(&image);
        const qreal width = t->drawItemListLabeledExtraDetails(&painter, QStringLiteral("x"), false, QVRange{},
                                                               QRectF(0, 0, 300, 40));
        painter.end();
        // The top edge of the badge, in the middle of its width.
        const QColor edge = image.pixelColor(int(300 - width / 2), 9);
        // An unstroked edge stays transparent and reads as blue 0, so a threshold of 100 tells the
        // cases apart without needing the exact shade.
        EXPECT_EQ(edge.blue() > 100, c.stroked) << c.color << " " << c.width;
    }
}

TEST_F(ThemeDrawingTest, HighlightedBadgeTakesTheSelectedColours)
{
    const auto t = theme({{QStringLiteral("itemListLabeledExtraDetailsBackgroundColor"), QStringLiteral("#ff0000")},
                          {QStringLiteral("itemListLabeledExtraDetailsSelectedBackgroundColor"), QStringLiteral("#00ff00")}});
    QImage image = transparentImage(300, 40);
    QPainter painter(&image);
    const qreal width =
        t->drawItemListLabeledExtraDetails(&painter, QStringLiteral("x"), true, QVRange{}, QRectF(0, 0, 300, 40));
    painter.end();
    // The pixel lies just inside the left edge, within the 7 points of padding, where the letter
    // does not cover the background.
    EXPECT_EQ(image.pixelColor(int(300 - width) + 2, 20), QColor(Qt::green));
}

// -----------------------------------------------------------------------------
// Icons and the navigation arrow.

TEST_F(ThemeDrawingTest, RowIconsSitOnWholePoints)
{
    const auto t = theme({{QStringLiteral("itemListIconSize"), QStringLiteral("32 32")},
                          {QStringLiteral("itemListIconPaddingLeft"), 6}});
    // Centring 32 in 41 gives 4.5, which is rounded down to 4; at half a pixel the icon would be
    // blurred.
    EXPECT_EQ(t->itemListIconFrameInRect(QRectF(0, 0, 400, 41)), QRectF(6, 4, 32, 32));
    EXPECT_EQ(t->itemListIconFrameInRect(QRectF(10, 100, 400, 40)), QRectF(16, 104, 32, 32));
}

TEST_F(ThemeDrawingTest, TemplateIconsTakeTheThemeTintForTheirState)
{
    // The shadows are made clear so that they cannot colour the pixels read below, and the two
    // tints differ so that a mixed-up state shows.
    const auto t = theme({{QStringLiteral("templateIconTintColor"), QStringLiteral("#ff0000")},
                          {QStringLiteral("templateIconSelectedTintColor"), QStringLiteral("#00ff00")},
                          {QStringLiteral("templateIconShadowColor"), QStringLiteral("clearColor")},
                          {QStringLiteral("templateIconSelectedShadowColor"), QStringLiteral("clearColor")}});
    const QVImage shape = filledImage(QSizeF(16, 16), Qt::black, true);
    const QVImage picture = filledImage(QSizeF(16, 16), Qt::blue, false);
    struct Case
    {
        QVImage image;
        bool highlighted;
        qreal fraction;
        QColor expected;
    };
    // Only the template follows the highlight; the picture stays blue even in a highlighted row.
    // The fraction is an opacity: 0.5 turns alpha 255 into about 128.
    for (const Case &c : {Case{shape, false, 1.0, Qt::red}, Case{shape, true, 1.0, Qt::green},
                          Case{picture, true, 1.0, Qt::blue}, Case{picture, false, 0.5, QColor(0, 0, 255, 128)}}) {
        QImage image = transparentImage(32, 32);
        QPainter painter(&image);
        t->drawIcon(painter, c.image, c.highlighted, QRectF(8, 8, 16, 16), c.fraction);
        painter.end();
        EXPECT_TRUE(sameColor(image.pixelColor(16, 16).toRgb(), c.expected))
            << c.highlighted << " " << c.fraction << " " << image.pixelColor(16, 16).name(QColor::HexArgb).toStdString();
        EXPECT_EQ(image.pixelColor(4, 4).alpha(), 0);
    }
}

TEST_F(ThemeDrawingTest, SelectedRowsSwapAPlainArrowForTheSelectedImage)
{
    // Images are registered by name outside the theme, and the theme's values refer to those
    // names. Both names get an empty image at the end of the test, so that the pictures do not
    // stay behind for other tests.
    QVImage::registerImageNamed(QStringLiteral("TestPlainArrow"), filledImage(QSizeF(8, 12), Qt::green, false));
    QVImage::registerImageNamed(QStringLiteral("TestPlainArrowH"), filledImage(QSizeF(8, 12), Qt::blue, false));
    const auto t = theme({{QStringLiteral("itemListNavigationArrowImage"), QStringLiteral("TestPlainArrow")},
                          {QStringLiteral("itemListSelectedNavigationArrowImage"), QStringLiteral("TestPlainArrowH")},
                          {QStringLiteral("itemListNavigationArrowPaddingRight"), 10}});
    for (bool dark : {false, true}) {
        QImage image = transparentImage(200, 40);
        QPainter painter(&image);
        // The arrow is 8 by 12 and sits 10 from the right edge: x = 200 - 10 - 8 = 182 and y = (40
        // - 12) / 2 = 14. The pixels read below lie on both sides of these bounds.
        t->drawItemListNavigationArrowImageOnDarkBackground(painter, dark, QRectF(0, 0, 200, 40));
        painter.end();
        // x 182 to 190, y 14 to 26.
        EXPECT_EQ(image.pixelColor(186, 20), dark ? QColor(Qt::blue) : QColor(Qt::green));
        EXPECT_EQ(image.pixelColor(186, 14).alpha(), 255);
        EXPECT_EQ(image.pixelColor(186, 13).alpha(), 0);
        EXPECT_EQ(image.pixelColor(191, 20).alpha(), 0);
        EXPECT_EQ(image.pixelColor(181, 20).alpha(), 0);
    }
    QVImage::registerImageNamed(QStringLiteral("TestPlainArrow"), QVImage());
    QVImage::registerImageNamed(QStringLiteral("TestPlainArrowH"), QVImage());
}

TEST_F(ThemeDrawingTest, SelectedRowsTintATemplateArrow)
{
    QVImage::registerImageNamed(QStringLiteral("TestArrowTemplate"), filledImage(QSizeF(8, 12), Qt::black, true));
    // Blue must not appear: when the normal arrow is a template, a selected row tints that image
    // again and leaves the selected image alone.
    QVImage::registerImageNamed(QStringLiteral("TestArrowUnused"), filledImage(QSizeF(8, 12), Qt::blue, false));
    const auto t = theme({{QStringLiteral("itemListNavigationArrowImage"), QStringLiteral("TestArrowTemplate")},
                          {QStringLiteral("itemListSelectedNavigationArrowImage"), QStringLiteral("TestArrowUnused")},
                          {QStringLiteral("itemListNavigationArrowTintColor"), QStringLiteral("#ff0000")},
                          {QStringLiteral("itemListSelectedNavigationArrowTintColor"), QStringLiteral("#00ff00")},
                          {QStringLiteral("itemListNavigationArrowPaddingRight"), 10}});
    for (bool dark : {false, true}) {
        QImage image = transparentImage(200, 40);
        QPainter painter(&image);
        t->drawItemListNavigationArrowImageOnDarkBackground(painter, dark, QRectF(0, 0, 200, 40));
        painter.end();
        EXPECT_TRUE(sameColor(image.pixelColor(186, 20), dark ? QColor(Qt::green) : QColor(Qt::red))) << dark;
    }
    QVImage::registerImageNamed(QStringLiteral("TestArrowTemplate"), QVImage());
    QVImage::registerImageNamed(QStringLiteral("TestArrowUnused"), QVImage());
}

// -----------------------------------------------------------------------------
// Tag colour discs.

TEST_F(ThemeDrawingTest, ColorLabelRowsOverlapByHalfADisc)
{
    const auto t = theme();
    const QList<QColor> colors{Qt::red, Qt::green, Qt::blue, Qt::yellow};
    const qreal d = 14;
    // A second and a third disc each add half a diameter, 14, 21, 28, and a fourth gets no more
    // room. An empty list gives 14 - 7 = 7, so the size for no labels is not 0 and cannot be used
    // to tell that there are none.
    const struct
    {
        qsizetype count;
        qreal width;
    } cases[] = {{1, d}, {2, 1.5 * d}, {3, 2 * d}, {4, 2 * d}, {0, 0.5 * d}};
    for (const auto &c : cases)
        EXPECT_EQ(t->sizeOfItemListColorLabels(colors.mid(0, c.count)), QSizeF(c.width, d)) << c.count;
}

TEST_F(ThemeDrawingTest, ADiameterOfZeroMeansFourteen)
{
    // 0 counts as unset, not as a disc without size. With a diameter of 20, two discs take 20 + 10
    // = 30.
    const auto t = theme({{QStringLiteral("itemListLabelCircleDiameter"), 0}});
    EXPECT_EQ(t->sizeOfItemListColorLabels({Qt::red}), QSizeF(14, 14));
    const auto wide = theme({{QStringLiteral("itemListLabelCircleDiameter"), 20}});
    EXPECT_EQ(wide->sizeOfItemListColorLabels({Qt::red, Qt::blue}), QSizeF(30, 20));
}

TEST_F(ThemeDrawingTest, LaterDiscsLieBehindEarlierOnesWithAGap)
{
    // A diameter of 20 drawn at the origin puts the centres at x 10 and x 20 in row 10, so the
    // distance from a centre can be read off the x coordinate of each pixel below.
    const auto t = theme({{QStringLiteral("itemListLabelCircleDiameter"), 20},
                          {QStringLiteral("itemListLabelCircleStrokeWidth"), 3},
                          {QStringLiteral("itemListLabelCircleStrokeShadowLevel"), 0.2}});
    QImage image = transparentImage(60, 30);
    QPainter painter(&image);
    t->drawItemListColorLabels(painter, {Qt::red, Qt::blue}, false, QPointF(0, 0));
    painter.end();
    // The first disc: centre (10, 10), ring from radius 7 to 10 in the red
    // darkened by 0.2.
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::red));
    // x 18 is 8 from the centre, inside the ring, and darkening 255 by 0.2 leaves 204. The wider
    // tolerance leaves room for antialiasing.
    EXPECT_TRUE(sameColor(image.pixelColor(18, 10), QColor(204, 0, 0), 6));
    // The second disc, centre (20, 10): cut within radius 13 of the first
    // centre, which leaves a clear gap of 3 around the first disc.
    EXPECT_LE(image.pixelColor(21, 10).alpha(), 16);
    // x 24 is 14 from the first centre, past the cut at 13, and 4 from the second, inside its
    // plain fill.
    EXPECT_EQ(image.pixelColor(24, 10), QColor(Qt::blue));
    EXPECT_TRUE(sameColor(image.pixelColor(28, 10), QColor(0, 0, 204), 6));
    EXPECT_LE(image.pixelColor(31, 10).alpha(), 16);
}

TEST_F(ThemeDrawingTest, DarkBackgroundsRingDiscsInTheHighlightColourUnderTheirOwnKey)
{
    const auto t = theme({{QStringLiteral("itemListLabelCircleDiameter"), 20},
                          {QStringLiteral("itemListLabelCircleStrokeWidth"), 3},
                          {QStringLiteral("itemListLabelCircleHighlightStrokeColor"), QStringLiteral("#00ff00")}});
    QImage light = transparentImage(30, 30);
    QImage dark = transparentImage(30, 30);
    {
        QPainter painter(&light);
        t->drawItemListColorLabels(painter, {Qt::red}, false, QPointF(0, 0));
    }
    {
        QPainter painter(&dark);
        t->drawItemListColorLabels(painter, {Qt::red}, true, QPointF(0, 0));
    }
    // x 1 is 9 from the centre, in the ring of radius 7 to 10. On a light background the ring is a
    // darker red, so it has no green, and its red is only bounded from below.
    EXPECT_EQ(dark.pixelColor(1, 10), QColor(Qt::green));
    EXPECT_EQ(light.pixelColor(1, 10).green(), 0);
    EXPECT_GT(light.pixelColor(1, 10).red(), 100);
    const QString key = RGBString(Qt::red);
    // There is one entry for each background; under a shared key the second drawing would reuse
    // the ring of the first.
    EXPECT_EQ(t->colorLabelImageCache().size(), 2);
    EXPECT_TRUE(t->colorLabelImageCache().contains(key));
    EXPECT_TRUE(t->colorLabelImageCache().contains(key + QStringLiteral(" onDarkBackground")));

    QImage row = transparentImage(60, 30);
    QPainter painter(&row);
    // The second disc is cut by the first, so it differs from a whole disc of the same colour and
    // needs a key of its own.
    t->drawItemListColorLabels(painter, {Qt::red, Qt::red}, true, QPointF(0, 0));
    EXPECT_TRUE(t->colorLabelImageCache().contains(key + QStringLiteral(" clipped onDarkBackground")));
}

TEST_F(ThemeDrawingTest, AnEmptyCachedDiscIsMadeAgain)
{
    const auto t = theme();
    const QString key = RGBString(Qt::red);
    // The planted entry has the right key but a null image. A lookup that checked the key alone
    // would draw nothing, so a null image has to count as absent and be replaced in the cache.
    t->colorLabelImageCache().insert(key, QVImage());
    QImage image = transparentImage(30, 30);
    QPainter painter(&image);
    t->drawItemListColorLabels(painter, {Qt::red}, false, QPointF(0, 0));
    painter.end();
    EXPECT_FALSE(t->colorLabelImageCache().value(key).isNull());
    EXPECT_EQ(image.pixelColor(7, 7), QColor(Qt::red));
}

TEST_F(ThemeDrawingTest, NothingIsDrawnForNoColours)
{
    const auto t = theme();
    QImage image = transparentImage(30, 30);
    QPainter painter(&image);
    t->drawItemListColorLabels(painter, {}, false, QPointF(0, 0));
    painter.end();
    EXPECT_EQ(image, transparentImage(30, 30));
    EXPECT_TRUE(t->colorLabelImageCache().isEmpty());
}

// -----------------------------------------------------------------------------
// The scroll bar.

class ItemListScrollerTest : public WindowTestBase
{
protected:
    // Adds to the values of the base fixture instead of replacing them. The knob width is read
    // here, so a test that wants another one has to set it before these values are used.
    QVariantMap themeValues() const override
    {
        QVariantMap values = WindowTestBase::themeValues();
        values.insert(QStringLiteral("itemListScrollerColor"), QStringLiteral("#ff0000"));
        values.insert(QStringLiteral("itemListScrollerWidth"), m_knobWidth);
        return values;
    }

    // A vertical bar of the style, 100 high, drawn into an image.
    QImage drawnBar()
    {
        QScrollBar bar(Qt::Vertical);
        QVZRItemListScroller style;
        bar.setStyle(&style);
        // The knob takes page / (range + page) of the track: 100 / (100 + 100) is half, 50 of 100
        // pixels. The value stays at 0, which puts the knob at the top.
        bar.setRange(0, 100);
        bar.setPageStep(100);
        bar.resize(style.pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &bar), 100);
        QImage image = transparentImage(bar.width(), bar.height());
        // Asking for DrawChildren alone leaves out the window background, so an empty track stays
        // transparent instead of taking the palette's colour.
        bar.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

    double m_knobWidth = 4;
};

TEST_F(ItemListScrollerTest, TheBarIsPaddingKnobAndPaddingWide)
{
    // The style gets its colour and width from the theme of the main window, so that window has to
    // exist before the style is asked. The extent is then 4 + 4 + 4 = 12.
    window();
    QVZRItemListScroller style;
    EXPECT_EQ(style.pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, nullptr), 12);
    const QImage image = drawnBar();
    ASSERT_EQ(image.width(), 12);
    // The knob from x 4 to 8, nothing in the track.
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(image.pixelColor(x, 25).alpha() > 0, x >= 4 && x < 8) << x;
    EXPECT_EQ(image.pixelColor(5, 25), QColor(Qt::red));
    // Half the bar: the page is half the document.
    EXPECT_EQ(image.pixelColor(5, 75).alpha(), 0);
}

TEST_F(ItemListScrollerTest, KnobCornersAreHalfItsWidthRoundedUp)
{
    EXPECT_EQ(QVZRItemListScroller::knobCornerRadius(4), 2);
    EXPECT_EQ(QVZRItemListScroller::knobCornerRadius(5), 3);
    // Only x and width change: the knob is inset by 4 and narrowed to 4, while y 10 and height 50
    // stay as given.
    EXPECT_EQ(QVZRItemListScroller::knobRect(QRectF(0, 10, 12, 50), 4, 4), QRectF(4, 10, 4, 50));
}

TEST_F(ItemListScrollerTest, WithoutAMainWindowTheBarKeepsThePlatformWidth)
{
    // No window is made in this test, so the style has no theme to ask and falls back to the
    // extent of the application's style.
    QVZRItemListScroller style;
    EXPECT_EQ(style.pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, nullptr),
              QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

TEST_F(ItemListScrollerTest, OnlyTheScrollerItselfIsTransient)
{
    // The subclass adds nothing, so a different answer can only come from its type: compatibility
    // holds for the exact class and is not inherited.
    class Subclass : public QVZRItemListScroller
    {
    };
    QVZRItemListScroller style;
    Subclass subclass;
    EXPECT_TRUE(style.isCompatibleWithOverlayScrollers());
    EXPECT_EQ(style.styleHint(QStyle::SH_ScrollBar_Transient, nullptr, nullptr, nullptr), 1);
    EXPECT_FALSE(subclass.isCompatibleWithOverlayScrollers());
}

} // namespace

} // namespace zinnor
