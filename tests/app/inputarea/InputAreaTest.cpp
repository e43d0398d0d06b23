// The input area: the title line's layout in a fixed-width test font, the
// abbreviation's room, the staged-items badge, the text field's frame and
// insertion point, and the background drawn behind it.
#include "QVBezierPath.h"
#include "QVFont.h"
#include "QVZRItemListViewController.h"
#include "QVZRMultipleSelectionItem.h"
#include "QVZRTextInputFieldEditor.h"
#include "QVZRTextInputHandler.h"
#include "QVZRTextMetrics.h"
#include "WindowTestSupport.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QResizeEvent>

namespace zinnor {

namespace {

// Every character is as wide as the font's pixel size; "…" too. Cuts keep
// whole characters.
class FixedTextMetrics : public QVZRTextMetrics
{
public:
    // QFont reports a pixel size of -1 when its size was set in points, hence the fallback to the
    // point size.
    static double size(const QFont &font) { return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF(); }
    double width(const QString &string, const QFont &font) const override { return string.size() * size(font); }
    QString truncated(const QString &string, Qt::TextElideMode mode, double width, const QFont &font) const override
    {
        if (this->width(string, font) <= width)
            return string;
        // One character's room goes to the ellipsis: at size 10 a width of 200 holds 20
        // characters, so 19 are kept. A width below two characters keeps none and gives "…" alone,
        // even where that is wider than the width.
        const qsizetype keep = std::max<qsizetype>(0, qsizetype(width / size(font)) - 1);
        // Half of the kept characters stand on each side of the ellipsis, and an odd one goes to
        // the left: 24 kept gives 12 and 12, 25 gives 13 and 12.
        if (mode == Qt::ElideMiddle)
            return string.left((keep + 1) / 2) + QStringLiteral("…") + string.right(keep / 2);
        return string.left(keep) + QStringLiteral("…");
    }
    double ascent(const QFont &font) const override { return size(font); }
    double descent(const QFont &font) const override { return size(font) * 0.25; }
    double capHeight(const QFont &font) const override { return size(font) * 0.7; }
};

class InputAreaTest : public WindowTestBase
{
protected:
    void SetUp() override
    {
        WindowTestBase::SetUp();
        // Set before the view exists, so that nothing it measures comes from the real fonts and
        // the widths in the tests can be worked out by hand.
        QVZRTextMetrics::setSharedMetrics(std::make_shared<FixedTextMetrics>());
        m_view = std::make_unique<QVZRInputAreaView>();
        m_view->setTheme(m_theme);
        // The tests with a subtitle depend on this setting, so it is set here whatever the default
        // is.
        defaults().setBool(true, QStringLiteral("ShowItemListSubtitles"));
    }
    void TearDown() override
    {
        // The view goes first, while the metrics and the theme it was set up with are still in
        // place.
        m_view.reset();
        defaults().removeObjectForKey(QStringLiteral("ShowItemListSubtitles"));
        // The metrics are shared by the whole process; null takes the test's own away again for
        // the tests that follow.
        QVZRTextMetrics::setSharedMetrics(nullptr);
        WindowTestBase::TearDown();
    }

    QVariantMap themeValues() const override
    {
        QVariantMap values = WindowTestBase::themeValues();
        // The title line starts at L = 10 + 60 + 10 = 80 and ends 20 before
        // the right edge: W = view width − 100.
        values.insert(QStringLiteral("inputAreaPaddingLeft"), 10);
        values.insert(QStringLiteral("inputAreaIconSize"), QStringLiteral("60 60"));
        values.insert(QStringLiteral("inputAreaTitlePaddingLeft"), 10);
        values.insert(QStringLiteral("inputAreaTitlePaddingRight"), 10);
        values.insert(QStringLiteral("inputAreaPaddingRight"), 20);
        values.insert(QStringLiteral("inputAreaFocusedItemFontSize"), 10);
        values.insert(QStringLiteral("inputAreaDefocusedItemFontSize"), 10);
        values.insert(QStringLiteral("inputAreaTitleSeparatorFontSize"), 6);
        values.insert(QStringLiteral("inputAreaAbbreviationFontSize"), 10);
        values.insert(QStringLiteral("textInputEdgeInsets"), QStringLiteral("0 0 0 0"));
        return values;
    }

    // Shows the item in a view whose title width is W.
    void show(const std::shared_ptr<QVZRItem> &item, double titleWidth, const QString &abbreviation = QString())
    {
        // The 100 added are the 80 before the title line and the 20 after it, so tests can state
        // the width W they reason with.
        m_view->resize(int(titleWidth) + 100, 60);
        m_view->setItem(item, nullptr, abbreviation, QString());
        // Nothing paints the view here, so the layout is brought up to date by hand before a test
        // reads the components.
        m_view->updateLayoutOfTitleComponents();
    }

    static QString text(const QVZRTitleComponent *component)
    {
        // A missing component and one with an empty string are different results, and the tests
        // expect both, so the missing one gets a text of its own.
        return component ? component->string() : QStringLiteral("<none>");
    }

    // A view on its own, outside any window, so its size is what show() or the test gives it.
    std::unique_ptr<QVZRInputAreaView> m_view;
};

QString letters(int count)
{
    QString string;
    // Neighbouring letters differ, so a cut shows which part of the string was kept. The alphabet
    // starts again after 26: letters(30) ends in "zabcd". A shorter result is the beginning of a
    // longer one.
    for (int i = 0; i < count; ++i)
        string += QChar(u'a' + i % 26);
    return string;
}

} // namespace

TEST_F(InputAreaTest, TitleAndSubtitleShareTheWidth)
{
    struct Case
    {
        const char *name;
        int titleLength;
        int subtitleLength;
        double width;
        QString prefix, separator, suffix;
    };
    // Title, subtitle and their separator are all measured at size 10 here, so the five characters
    // of the separator take 50. In the fourth case 400 − 100 − 50 leaves 250 for a subtitle of
    // 300: 25 characters, one of them the ellipsis, with 12 letters on each side. In the second, a
    // width of 199 holds 19 characters, so 18 letters stay.
    const Case cases[] = {
        // Too wide: only the title, cut at its tail.
        {"too wide", 25, 10, 200, letters(19) + QStringLiteral("…"), QStringLiteral("<none>"),
         QStringLiteral("<none>")},
        // Fits, but less than an ellipsis is left: cut to its own width − 1.
        {"no room for more", 20, 10, 205, letters(18) + QStringLiteral("…"), QStringLiteral("<none>"),
         QStringLiteral("<none>")},
        // Room for the title and a separator, not for separator and "…".
        {"separator only", 10, 10, 150, letters(10), QStringLiteral("  — …"), QStringLiteral("<none>")},
        // All three; the subtitle is cut in its middle.
        {"subtitle cut", 10, 30, 400, letters(10), QStringLiteral("  —  "),
         letters(12) + QStringLiteral("…") + letters(30).right(12)},
        {"all whole", 10, 5, 400, letters(10), QStringLiteral("  —  "), letters(5)},
    };
    for (const Case &c : cases) {
        const auto item = makeWindowItem(letters(c.titleLength));
        item->subtitle = letters(c.subtitleLength);
        // The component texts are compared after one layout for each case. A part that found no
        // room is missing, which is not the same as being empty.
        show(item, c.width);
        EXPECT_EQ(text(m_view->titlePrefixComponent()), c.prefix) << c.name;
        EXPECT_EQ(text(m_view->titleSeparatorComponent()), c.separator) << c.name;
        EXPECT_EQ(text(m_view->titleSuffixComponent()), c.suffix) << c.name;
    }
}

TEST_F(InputAreaTest, ComponentsArePlacedOneAfterAnotherFromTheTitleStart)
{
    const auto item = makeWindowItem(letters(10));
    item->subtitle = letters(5);
    show(item, 400);
    ASSERT_TRUE(m_view->titleSuffixComponent());
    // The title line starts at 80. Ten letters take 100, so the separator starts at 180; its five
    // characters take 50, so the subtitle starts at 230.
    EXPECT_EQ(m_view->titlePrefixComponent()->componentFrame().x(), 80);
    EXPECT_EQ(m_view->titleSeparatorComponent()->componentFrame().x(), 180);
    EXPECT_EQ(m_view->titleSuffixComponent()->componentFrame().x(), 230);
    // The frame of the whole title spans the three parts, 100 + 50 + 50 = 200, in the row of the
    // first one.
    EXPECT_EQ(m_view->titleFrame(),
              QRectF(80, m_view->titlePrefixComponent()->componentFrame().y(), 200,
                     m_view->titlePrefixComponent()->componentFrame().height()));
}

TEST_F(InputAreaTest, SendToGivesTheSourceAQuarterWhileTheTargetNeedsRoom)
{
    // W 400, separator "  ⇥  " 5 × 6 = 30, source 200.
    const QFont ten = m_theme->fontForKey(QStringLiteral("inputAreaFocusedItemFont"));
    // The source gets 400 / 4 = 100 and the separator 30, which leaves 270 for the target: 26
    // letters and the ellipsis.
    auto [target, source] = QVZRInputAreaView::twoPartTruncation(400, 30, letters(50), letters(20), ten, ten);
    EXPECT_EQ(target.size() * 10, 270);
    // The target is cut in its middle, so that its end stays readable, while the source is cut at
    // its tail.
    EXPECT_TRUE(target.contains(QStringLiteral("…")) && !target.endsWith(QStringLiteral("…")));
    EXPECT_EQ(source, letters(9) + QStringLiteral("…"));
    // 150 + 30 + 200 = 380 fits into 400, so neither is cut and the quarter does not apply.
    std::tie(target, source) = QVZRInputAreaView::twoPartTruncation(400, 30, letters(15), letters(20), ten, ten);
    EXPECT_EQ(target, letters(15));
    EXPECT_EQ(source, letters(20));

    // The same through the view: the source first, dimmed, then the target.
    const auto sourceItem = makeWindowItem(letters(20));
    // The leading T tells the target from the source, which otherwise begins with the same
    // letters.
    const auto targetItem = makeWindowItem(QStringLiteral("T") + letters(49));
    show(sourceItem, 400);
    // With a target set, the item already shown becomes the source and moves to the front, so the
    // suffix is now the target.
    m_view->setSendToTargetItem(targetItem, nullptr);
    m_view->updateLayoutOfTitleComponents();
    EXPECT_EQ(text(m_view->titlePrefixComponent()), letters(9) + QStringLiteral("…"));
    EXPECT_EQ(text(m_view->titleSeparatorComponent()), QStringLiteral("  ⇥  "));
    EXPECT_EQ(text(m_view->titleSuffixComponent()).size() * 10, 270);
}

TEST_F(InputAreaTest, AnAbbreviationShowsOnlyWithMoreThan32PointsLeft)
{
    const auto item = makeWindowItem(QStringLiteral("x"));
    // "AB" is 20 wide, with 10 of padding: 30 + 32 leaves exactly 32.
    show(item, 62, QStringLiteral("ab"));
    // The abbreviation is kept, in upper case, even when there is no room to show it. The empty
    // size is what says that it is not drawn.
    EXPECT_EQ(m_view->abbreviation(), QStringLiteral("AB"));
    EXPECT_TRUE(m_view->abbreviationSize().isEmpty());
    // One point more leaves 63 − 30 = 33, which is above 32.
    show(item, 63, QStringLiteral("ab"));
    EXPECT_EQ(m_view->abbreviationSize().width(), 20);
}

TEST_F(InputAreaTest, TheActionLineShowsTheDefaultActionOnlyWhenAsked)
{
    const auto item = makeWindowItem(QStringLiteral("Notes"));
    item->actionName = QStringLiteral("Open");
    show(item, 400);
    EXPECT_EQ(text(m_view->titleActionPrefixComponent()), QStringLiteral("Notes"));
    EXPECT_EQ(text(m_view->titleActionSeparatorComponent()), QStringLiteral(" "));
    EXPECT_EQ(text(m_view->titleActionSuffixComponent()), QString());
    defaults().setBool(true, QStringLiteral("ShowDefaultAction"));
    // The layout is kept until something marks it as out of date, so it is marked by hand after
    // the setting has changed.
    m_view->invalidateLayoutOfTitleComponents();
    m_view->updateLayoutOfTitleComponents();
    EXPECT_EQ(text(m_view->titleActionSeparatorComponent()), QStringLiteral("  ↩  "));
    EXPECT_EQ(text(m_view->titleActionSuffixComponent()), QStringLiteral("Open"));
    EXPECT_FALSE(m_view->actionMenuButtonFrame().isEmpty());
}

TEST_F(InputAreaTest, HoverAndProgressRedrawsReuseTheLayout)
{
    const auto item = makeWindowItem(QStringLiteral("Calendar"));
    item->subtitle = QStringLiteral("Applications");
    show(item, 400, QStringLiteral("cal"));
    QImage image(m_view->size(), QImage::Format_ARGB32_Premultiplied);
    // Draws into an image without a paint event, so each call is one redraw that the test
    // controls.
    auto draw = [&] {
        QPainter painter(&image);
        m_view->drawRect(painter, QRectF(m_view->rect()));
    };
    draw();
    // Counted after the first drawing, which may still have had a layout to do. From here on each
    // further pass is one too many.
    const quint64 passes = m_view->layoutCount();
    m_view->setAbbreviationSearchState(QVZRInputAreaView::SearchPending);
    draw();
    // The search states are flags and can be combined. They change what is drawn, not where the
    // title stands.
    m_view->setAbbreviationSearchState(QVZRInputAreaView::SearchPending | QVZRInputAreaView::SubsearchShown);
    m_view->setActionMenuButtonVisible(true);
    draw();
    m_view->setActionMenuButtonVisible(false);
    draw();
    // Equal dragging titles with the same (null) icon are no change either.
    m_view->setDraggingTitle(QString(), QVImage());
    draw();
    EXPECT_EQ(m_view->layoutCount(), passes);
    // The counterpart: a new abbreviation for the same item changes the room for the title, and
    // that costs exactly one pass, made when the view is next drawn.
    m_view->setItem(item, nullptr, QStringLiteral("cale"), QString());
    draw();
    EXPECT_EQ(m_view->layoutCount(), passes + 1);
}

TEST_F(InputAreaTest, StagedCountsAbbreviateThousands)
{
    // The digit after the k is the hundreds, cut off and not rounded: 1999 gives 1k9. A zero there
    // is left out, so 2050 gives 2k. From 10000 on the count would need too many characters and
    // becomes the infinity sign.
    const std::pair<quint64, const char *> cases[] = {{7, "7"},      {999, "999"}, {1000, "1k"},  {1500, "1k5"},
                                                      {1999, "1k9"}, {2050, "2k"}, {9999, "9k9"}, {10000, "∞"}};
    for (const auto &[count, expected] : cases)
        EXPECT_EQ(QVZRInputAreaView::stagedItemsCountText(count), QString::fromUtf8(expected)) << count;

    // The badge: a rounded square of the selection colour, inset by 1/16.
    QVariantMap values = themeValues();
    values.insert(QStringLiteral("itemListSelectionHighlightColor"), QStringLiteral("0 0 1"));
    m_view->setTheme(userTheme(QStringLiteral("Badge"), values));
    // Rendered at a ratio of 1, so the image has as many pixels as the badge has points and the
    // positions below can be counted directly.
    const QImage badge = m_view->stagedItemsIconWithSize(QSizeF(32, 32), m_view->theme())
                             .toImage(1.0)
                             .convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(badge.size(), QSize(32, 32));
    // At a side of 32 the inset is 2, so the corner pixel lies outside the square and stays
    // transparent, while (5, 16) lies within its left part and has the fill.
    EXPECT_EQ(qAlpha(badge.pixel(0, 0)), 0);
    EXPECT_EQ(badge.pixelColor(5, 16), QColor(0, 0, 255));
}

namespace {

// The badge as its rule draws it: a rounded square of the fill inset by 1/16
// of the side, and the text in the ink, centred, in Helvetica at 0.625,
// 0.5625 or 0.4375 of the side for one, two or more characters.
QImage referenceBadge(const QString &text, int side, const QColor &fill, const QColor &ink)
{
    // Starts fully transparent, so that the rim outside the rounded square compares equal to the
    // badge's own transparent rim.
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // For the side of 64 used below the inset is 4 and the corner radius 8.
    const double inset = side / 16.0;
    const QRectF square = QRectF(0, 0, side, side).adjusted(inset, inset, -inset, -inset);
    painter.fillPath(bezierPathWithRoundedRect(square, side / 8.0), fill);
    const double factor = text.size() == 1 ? 0.625 : text.size() == 2 ? 0.5625 : 0.4375;
    QFont font(QStringLiteral("Helvetica"));
    // For a side of 64 this gives 40, 36 or 28 pixels. The size is a whole number because QFont
    // takes pixel sizes as integers.
    font.setPixelSize(int(std::lround(side * factor)));
    painter.setFont(font);
    painter.setPen(ink);
    const QFontMetricsF metrics(font);
    const QSizeF size(metrics.horizontalAdvance(text), metrics.height());
    // The centred position is rounded to whole pixels in the rectangle below. Text placed on
    // fractions would get different edges, and the comparison would then see them.
    const QPointF origin = square.center() - QPointF(size.width() / 2, size.height() / 2);
    painter.drawText(
        QRectF(std::round(origin.x()), std::round(origin.y()), std::ceil(size.width()), std::ceil(size.height())),
        Qt::AlignCenter, text);
    // Drawing has to be finished before the image is converted and returned.
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// How many pixels of two images of one size differ clearly in a channel.
int differingPixels(const QImage &a, const QImage &b)
{
    int count = 0;
    // Runs over the size of the first image alone, so the second has to be at least as large. The
    // badge test asserts the size before it compares.
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // A channel may be off by up to 48 of 255 and still count as equal, which leaves room
            // for small differences at smoothed edges. Text in white on blue differs by far more.
            if (std::abs(qRed(p) - qRed(q)) > 48 || std::abs(qGreen(p) - qGreen(q)) > 48
                || std::abs(qBlue(p) - qBlue(q)) > 48 || std::abs(qAlpha(p) - qAlpha(q)) > 48)
                ++count;
        }
    }
    return count;
}

} // namespace

TEST_F(InputAreaTest, TheBadgeShowsTheStagedCountAbbreviated)
{
    // Fill and text take their colours from two different theme keys. Blue and white are 255 apart
    // in red and green, so each stroke of the text counts in the comparison.
    QVariantMap values = themeValues();
    values.insert(QStringLiteral("itemListSelectionHighlightColor"), QStringLiteral("0 0 1"));
    values.insert(QStringLiteral("itemListSelectedTitleTextColor"), QStringLiteral("1 1 1"));
    m_view->setTheme(userTheme(QStringLiteral("BadgeText"), values));
    // Built once for the largest case; the others take their first items from it.
    QVZRItemList items;
    for (int i = 0; i < 10000; ++i)
        items.append(makeWindowItem(QStringLiteral("Staged %1").arg(i)));

    // The text not shown is a near miss in each case: the count unabbreviated, rounded up, or with
    // a character left out. 1999 must not read 2k, for example.
    const struct
    {
        qsizetype count;
        const char *shown;
        const char *notShown;
    } cases[] = {
        {999, "999", "99"}, {1000, "1k", "1000"}, {1999, "1k9", "2k"}, {9999, "9k9", "9k"}, {10000, "∞", "10k"},
    };
    constexpr int side = 64;
    for (const auto &c : cases) {
        // The count on the badge comes from the number of items in the selection, so the text is
        // tested through the view and not handed to it.
        m_view->setMultipleSelectionItem(
            QVZRItem::create<QVZRMultipleSelectionItem>(nullptr, QString(), items.mid(0, c.count)));
        const QImage badge = m_view->stagedItemsIconWithSize(QSizeF(side, side), m_view->theme())
                                 .toImage(1.0)
                                 .convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(badge.size(), QSize(side, side));
        const QColor fill(0, 0, 255);
        const QColor ink(255, 255, 255);
        // No pixel may differ by more than the tolerance, so the text's size and place are checked
        // along with its characters.
        EXPECT_EQ(differingPixels(badge, referenceBadge(QString::fromUtf8(c.shown), side, fill, ink)), 0) << c.count;
        // The comparison sees the text: another text differs.
        EXPECT_GT(differingPixels(badge, referenceBadge(QString::fromUtf8(c.notShown), side, fill, ink)), 10)
            << c.count;
    }
    m_view->setMultipleSelectionItem(nullptr);
}

TEST_F(InputAreaTest, TextInputShowsAFieldInPlaceOfTheTitle)
{
    const auto item = makeWindowItem(QStringLiteral("Search"));
    show(item, 500, QStringLiteral("se"));
    // The handler is made for the item already shown. Setting it on the view is what switches the
    // title line to text input.
    auto handler = std::make_shared<QVZRItemTextInputHandler>(item);
    m_view->setTextInputHandler(handler);
    m_view->updateLayoutOfTitleComponents();
    ASSERT_TRUE(m_view->textInputTextField());
    // The title gives way by becoming an empty string; its component is still there.
    EXPECT_EQ(text(m_view->titlePrefixComponent()), QString());
    // The abbreviation would have had ample room at this width, so it is the text input that takes
    // it away.
    EXPECT_TRUE(m_view->abbreviationSize().isEmpty());
    EXPECT_TRUE(m_view->isZinnorMenuButtonHidden());
    // 600 wide, L = 80: 520 from x = 80.
    EXPECT_EQ(m_view->textInputTextFieldFrame(), QRectF(80, 0, 520, 60));
    // Without a handler the field goes at once, before any new layout.
    m_view->setTextInputHandler(nullptr);
    EXPECT_FALSE(m_view->textInputTextField());
}

TEST_F(InputAreaTest, ANarrowFieldGrowsToTheLeftOverTheIcon)
{
    QVariantMap values = themeValues();
    // An icon of 480 puts the start of the title line at 10 + 480 + 10 = 500.
    values.insert(QStringLiteral("inputAreaIconSize"), QStringLiteral("480 480"));
    m_view->setTheme(userTheme(QStringLiteral("WideIcon"), values));
    m_view->resize(600, 60);
    // L = 500 would leave 100: the field keeps 150, starting at 450.
    EXPECT_EQ(m_view->textInputTextFieldFrame(), QRectF(450, 0, 150, 60));
    m_view->resize(900, 60);
    // 900 − 500 = 400 is above the minimum of 150, so the field does not need to grow over the
    // icon.
    EXPECT_EQ(m_view->textInputTextFieldFrame().width(), 400);
}

TEST_F(InputAreaTest, TheInsertionPointIsABarOfTheThemesThickness)
{
    using Editor = QVZRTextInputFieldEditor;
    // Widened to whole pixels: 10.3 and 5.6 go down to 10 and 5, and the bottom edge at 25.6 goes
    // up to 26, which makes the height 21. The width is the thickness, not that of the given
    // rectangle.
    EXPECT_EQ(Editor::customInsertionPointRect(QRectF(10.3, 5.6, 1, 20), 2, 1), QRectF(10, 5, 2, 21));
    // Thickness 0: the platform's own.
    EXPECT_EQ(Editor::customInsertionPointRect(QRectF(10.3, 5.6, 1, 20), 0, 1), QRectF(10.3, 5.6, 1, 20));
    // Full roundness is half the thickness, so the ends of the bar become half circles.
    EXPECT_EQ(Editor::cursorRadius({.cursorThickness = 2, .cursorRoundness = 1}), 1.0);
    // A redraw of a one-point insertion point covers the custom bar.
    EXPECT_EQ(Editor::redisplayRect(QRectF(10, 5, 1, 20), 2, 1), QRectF(10, 5, 2, 20));
    // A rectangle already wider than the bar stays as it is. It is widened where needed, but not
    // narrowed, or part of the text would not be redrawn.
    EXPECT_EQ(Editor::redisplayRect(QRectF(10, 5, 30, 20), 2, 1), QRectF(10, 5, 30, 20));

    // Drawn: a 2-pixel bar in the cursor colour.
    QImage image(20, 30, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        // The block ends the painter before the pixels are read.
        QPainter painter(&image);
        Editor::drawInsertionPoint(painter, QRectF(10, 5, 2, 20),
                                   {.cursorThickness = 2, .cursorRoundness = 0, .cursorColor = Qt::red});
    }
    // A bar 2 wide at x = 10 fills columns 10 and 11. The columns on either side stay transparent,
    // so it neither blurs nor spreads.
    EXPECT_EQ(image.pixelColor(10, 15), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(11, 15), QColor(Qt::red));
    EXPECT_EQ(qAlpha(image.pixel(12, 15)), 0);
    EXPECT_EQ(qAlpha(image.pixel(9, 15)), 0);
}

namespace {

class BackgroundTest : public WindowTestBase
{
protected:
    QVariantMap themeValues() const override
    {
        // The window's own background is transparent and both ends of the gradient are red, so a
        // red pixel belongs to the strip. Separator lines of no thickness keep other colours away
        // from its edge.
        QVariantMap values = WindowTestBase::themeValues();
        values.insert(QStringLiteral("windowBackgroundColor"), QStringLiteral("0 0 0 0"));
        values.insert(QStringLiteral("windowCornerRadius"), 10);
        values.insert(QStringLiteral("inputAreaBackgroundGradient"),
                      QVariantMap{{QStringLiteral("0"), QStringLiteral("1 0 0")},
                                  {QStringLiteral("1"), QStringLiteral("1 0 0")}});
        values.insert(QStringLiteral("itemListSeparatorLowerLineThickness"), 0);
        values.insert(QStringLiteral("itemListSeparatorUpperLineThickness"), 0);
        return values;
    }

    QImage render()
    {
        // Starts out transparent, so an alpha of 0 in the result means that nothing was drawn at
        // that pixel.
        QImage image(window().size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        window().backgroundView()->drawWithHighQuality(painter, true);
        return image;
    }
};

} // namespace

TEST_F(BackgroundTest, TheStripHasSquareBottomCornersWhileTheListIsOpen)
{
    // Called for its effect: the loop below needs m_delegate, which is there once the window has
    // its delegate.
    window();
    for (int i = 0; i < 5; ++i)
        m_delegate->manager.list.append(makeWindowItem(QStringLiteral("Item %1").arg(i)));
    // Items added to the delegate's list do not reach the window by themselves; the list has to be
    // reloaded before it can open with them.
    window().itemListViewController()->reloadItemsInDisplayContext(nullptr, -1);
    // Closed: the strip's bottom-left corner is round (nothing drawn there).
    EXPECT_EQ(qAlpha(render().pixel(1, 58)), 0);
    // The strip was drawn at all, so the empty corner above is not just an empty picture.
    EXPECT_EQ(render().pixelColor(30, 30), QColor(Qt::red));
    // A delay of 0 opens the list within the call, as the next check runs without the event loop.
    window().openItemListAfterDelay(0);
    ASSERT_TRUE(window().isItemListOpen());
    EXPECT_EQ(render().pixelColor(1, 58), QColor(Qt::red));
    // The window's own bottom corners stay round.
    const QImage open = render();
    // The image now covers the open list too, so the last row belongs to the window and no longer
    // to the strip.
    EXPECT_EQ(qAlpha(open.pixel(1, open.height() - 1)), 0);
}

TEST_F(BackgroundTest, OrdinaryRedrawsCopyTheCachedImage)
{
    QVZRBackgroundView *view = window().backgroundView();
    // The first grab fills the cache, and the count is taken after it.
    view->grab();
    const quint64 drawn = view->drawingCount();
    view->grab();
    // Setting values that are already in force is no change and leaves the cache alone.
    view->setRoundedCornerOptions(view->roundedCornerOptions());
    view->setDraggingDestination(false);
    view->grab();
    EXPECT_EQ(view->drawingCount(), drawn);
    view->setDraggingDestination(true);
    view->grab();
    // Becoming a dragging destination changes the look, so the cached image is replaced, by a
    // single drawing.
    EXPECT_EQ(view->drawingCount(), drawn + 1);
    // While resizing every redraw draws anew, and the cache stays as it is.
    window().setBeingResized(true);
    view->grab();
    view->grab();
    // One drawing for the dragging destination and one for each of the two grabs while resizing: 1
    // + 2 = 3.
    EXPECT_EQ(view->drawingCount(), drawn + 3);
    window().setBeingResized(false);
    // A theme change drops a colour the window manager set.
    view->setBackgroundColor(Qt::green);
    view->themeDidChange();
    // An invalid colour means that none has been set, so the theme decides again.
    EXPECT_FALSE(view->backgroundColor().isValid());
}

// The hidden window draws its first show ahead: the background's image is
// made once, and painting then copies it.
TEST_F(BackgroundTest, DrawnAheadWhileHiddenTheBackgroundIsNotDrawnAgainWhenPainted)
{
    QVZRBackgroundView *view = window().backgroundView();
    ASSERT_FALSE(window().isVisible());
    // Dropped first, so the drawing counted below is certain to come from prepareFirstShow().
    view->invalidateCachedImage();
    const quint64 before = view->drawingCount();
    window().prepareFirstShow();
    EXPECT_EQ(view->drawingCount(), before + 1);
    ASSERT_FALSE(view->cachedImage().isNull());
    // Compared in points: on a display with a higher pixel ratio the image has more pixels than
    // the view has points.
    EXPECT_EQ(view->cachedImage().deviceIndependentSize().toSize(), view->size());
    // Neither preparing again nor painting may draw: both find an image of the right size.
    window().prepareFirstShow();
    view->grab();
    EXPECT_EQ(view->drawingCount(), before + 1);
}

TEST_F(BackgroundTest, ASameSizeResizeKeepsTheCachedImageAndAnotherSizeDropsIt)
{
    QVZRBackgroundView *view = window().backgroundView();
    view->grab();
    ASSERT_FALSE(view->cachedImage().isNull());
    const quint64 drawn = view->drawingCount();
    // Counts how often the view announces a new outline, which must go along with a real change of
    // size and not with each resize event.
    int shapeChanges = 0;
    QObject::connect(view, &QVZRBackgroundView::shapeDidChange, view, [&] { ++shapeChanges; });

    // Told its own size again, as a hidden widget is before it paints, or
    // after a size that the cached image already has.
    const QSize size = view->size();
    // Sent by hand, because Qt sends no resize event when a widget is given the size it already
    // has.
    QResizeEvent same(size, size);
    QCoreApplication::sendEvent(view, &same);
    // The event claims a change from a wider size, but the new size is the one the cached image
    // has. What decides is the image's size, not whether the event's two sizes differ.
    QResizeEvent back(size, size + QSize(10, 0));
    QCoreApplication::sendEvent(view, &back);
    view->resize(size);
    view->grab();
    EXPECT_FALSE(view->cachedImage().isNull());
    EXPECT_EQ(view->drawingCount(), drawn);
    EXPECT_EQ(shapeChanges, 0);

    view->resize(size + QSize(20, 0));
    view->grab();
    // At least one: how many times a resize announces the shape is left open, while the background
    // must still be drawn exactly once.
    EXPECT_GE(shapeChanges, 1);
    EXPECT_EQ(view->drawingCount(), drawn + 1);
    EXPECT_EQ(view->cachedImage().deviceIndependentSize().toSize(), size + QSize(20, 0));
}

TEST_F(BackgroundTest, HandlesOfAWindowAtItsMinimumWidthPointOutward)
{
    using Cursor = QVZRBackgroundView::ResizeCursor;
    window().resizeTo(400);
    // At the minimum width an edge can move in one direction only, outward: the left one to the
    // left, the right one to the right. The argument is true for the left edge.
    EXPECT_EQ(window().backgroundView()->resizeCursorForEdge(true), Cursor::ResizeLeft);
    EXPECT_EQ(window().backgroundView()->resizeCursorForEdge(false), Cursor::ResizeRight);
    window().resizeTo(600);
    // Wider than the minimum, the same edge can go both ways.
    EXPECT_EQ(window().backgroundView()->resizeCursorForEdge(true), Cursor::LeftRight);
}

// With the fonts' own metrics a title is cut as one line of that width draws
// it, also when it is too short to be cut: a single character wider than the
// width becomes "…" where that fits, else nothing.
TEST(InputAreaTitleTruncation, AWideCharacterGivesWayToTheEllipsisOrNothing)
{
    // No fixture and so no fixed-width metrics here: the real font measures the text, and the
    // cases are built from what it reports, whatever font is installed.
    const QFont font = systemFontOfSize(40);
    const QFontMetricsF metrics(font);
    const QString wide = widestSingleCharacter(font);
    const qreal wideWidth = metrics.horizontalAdvance(wide);
    const qreal ellipsisWidth = metrics.horizontalAdvance(QStringLiteral("…"));
    // The margin of 2 keeps the three widths below apart: the middle one has to lie clearly above
    // the ellipsis and below the character.
    ASSERT_LT(ellipsisWidth + 2, wideWidth) << "the test needs a character wider than the ellipsis";
    const struct
    {
        qreal width;
        QString shown;
    } cases[] = {
        {wideWidth + 1, wide},
        {(wideWidth + ellipsisWidth) / 2, QStringLiteral("…")},
        {ellipsisWidth - 1, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        // Reset for each case, so a value left from the one before cannot pass for a result.
        bool fitted = false;
        EXPECT_EQ(QVZRTruncatedTitleString(wide, Qt::ElideRight, c.width, font, &fitted), c.shown);
        // True when the string came back whole; a result of "…" or nothing counts as cut.
        EXPECT_EQ(fitted, c.shown == wide);
        // With a single character there is no middle to cut, so both modes have to agree. The
        // pointer for the fitted flag can be left out.
        EXPECT_EQ(QVZRTruncatedTitleString(wide, Qt::ElideMiddle, c.width, font), c.shown);
    }
}

} // namespace zinnor
