#include "ItemListTestSupport.h"

#include "QVFont.h"
#include "QVUserDefaults.h"
#include "QVZRDimmedTitle.h"
#include "QVZRItemListTitleOptions.h"
#include "QVZRStyledText.h"
#include "QVZRThemeDrawing.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <cmath>

namespace zinnor {

using ItemListCell = ItemListTestBase;

TEST(ItemListCellWidth, ExtraDetailsGiveWayByTruncatability)
{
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

namespace {

// A title with emphasis, and a title that may be a dimmed placeholder.
class EmphasisItem : public ListTestItem, public QVZRItemListTitleEmphasis, public QVZRDimmedTitle
{
public:
    QVZRItemListTitleOptions options;
    bool dimmed = false;
    using ListTestItem::itemListTitleForDisplayContext;
    QString itemListTitleForDisplayContext(const QVZRDisplayContext *, QVZRItemListTitleOptions *given) const override
    {
        *given = options;
        return title;
    }
    bool dimmedTitle() const override { return dimmed; }
};

std::shared_ptr<EmphasisItem> makeEmphasisItem(const QString &title)
{
    auto item = QVZRItem::create<EmphasisItem>(nullptr, QStringLiteral("test:") + title);
    item->title = title;
    return item;
}

// Tag dots 20 wide, labelled extra details 30 wide.
class MeasuringDrawing : public QVZRThemeDrawing
{
public:
    QSizeF sizeOfItemListColorLabels(QVZRTheme &, const QList<QColor> &) override { return {20, 8}; }
    qreal drawItemListLabeledExtraDetails(QPainter *, QVZRTheme &, const QString &, bool, const QVRange &,
                                          const QRectF &) override
    {
        return 30;
    }
};

} // namespace

// A row with its own colours for every part, so that a test can tell them
// apart.
class ItemListCellColours : public ItemListTestBase
{
protected:
    void SetUp() override
    {
        ItemListTestBase::SetUp();
        m_colours = userTheme(QStringLiteral("CellColours"),
                              {{QStringLiteral("itemListRowHeight"), 30},
                               {QStringLiteral("itemListEdgeInsets"), QStringLiteral("0 0 0 0")},
                               {QStringLiteral("itemListTitleFontSize"), 20},
                               // A selected title in the plain title's face
                               // (the base theme's is demi-bold at scale 1).
                               {QStringLiteral("itemListSelectedTitleFontName"),
                                QStringLiteral("@itemListTitleFontName")},
                               {QStringLiteral("itemListTitleTextColor"), QStringLiteral("#110000")},
                               {QStringLiteral("itemListSelectedTitleTextColor"), QStringLiteral("#220000")},
                               {QStringLiteral("itemListTitleDimmedTextColor"), QStringLiteral("#330000")},
                               {QStringLiteral("itemListTitleDeemphasizedTextColor"), QStringLiteral("#440000")},
                               {QStringLiteral("itemListTitleEmphasizedTextColor"), QStringLiteral("#550000")},
                               {QStringLiteral("itemListSubtitleTextColor"), QStringLiteral("#001100")},
                               {QStringLiteral("itemListSelectedSubtitleTextColor"), QStringLiteral("#002200")},
                               {QStringLiteral("itemListSelectionCornerRadius"), 0},
                               {QStringLiteral("itemListSelectionHighlightColor"), QStringLiteral("0 0 1")},
                               {QStringLiteral("itemListSelectionSubsearchHighlightColor"), QStringLiteral("0 1 0")},
                               {QStringLiteral("itemListStagedItemHighlightLevel"), 0.5},
                               {QStringLiteral("itemListStagedItemSubsearchHighlightLevel"), 0.25}});
        ASSERT_TRUE(m_colours);
        m_controller->setTheme(m_colours);
    }

    QVZRItemListCell::Layout layout(const std::shared_ptr<QVZRItem> &item, bool highlighted) const
    {
        return table()->cell()->layout(nullptr, QRectF(0, 0, 320, 30), item, highlighted);
    }

    std::shared_ptr<QVZRTheme> m_colours;
};

// Decreased, increased and emphasized sizes and colours of a title with
// emphasis; a selected row keeps the selected title colour everywhere.
TEST_F(ItemListCellColours, TitleEmphasisSetsSizesAndColours)
{
    fill(1);
    struct Case
    {
        const char *name;
        QVRange range;
        bool decreased;
        bool increased;
        bool highlighted;
        int plainSize;
        const char *plainColour;
        int emphasizedSize;
        const char *emphasizedColour;
    };
    // Title size 20: decreased 18, increased 28.
    const Case cases[] = {
        {"both sizes", {2, 3}, true, true, false, 18, "#440000", 28, "#550000"},
        {"no size flags", {2, 3}, false, false, false, 20, "#440000", 20, "#550000"},
        {"selected", {2, 3}, true, true, true, 18, "#220000", 28, "#220000"},
        {"no emphasis: flags do nothing", {0, 0}, true, true, false, 20, "#110000", 20, "#110000"},
    };
    for (const Case &c : cases) {
        auto item = makeEmphasisItem(QStringLiteral("abcdefgh"));
        item->options = {c.range, c.increased, c.decreased};
        const QVZRStyledText title = layout(item, c.highlighted).title;
        ASSERT_EQ(title.text(), QStringLiteral("abcdefgh")) << c.name;
        for (qsizetype i = 0; i < title.text().size(); ++i) {
            const bool emphasized = i >= c.range.location && i < c.range.location + c.range.length;
            const QVZRStyledText::Run *run = title.runAt(i);
            ASSERT_TRUE(run) << c.name << i;
            EXPECT_EQ(run->font.pixelSize(), emphasized ? c.emphasizedSize : c.plainSize) << c.name << " at " << i;
            EXPECT_EQ(run->font.bold(), emphasized) << c.name << " at " << i;
            EXPECT_EQ(run->color.name(), QString::fromLatin1(emphasized ? c.emphasizedColour : c.plainColour))
                << c.name << " at " << i;
        }
    }
}

// Title and subtitle colours of plain, dimmed and selected rows.
TEST_F(ItemListCellColours, SelectedAndDimmedRowsTakeTheirColours)
{
    fill(1);
    struct Case
    {
        bool dimmed;
        bool highlighted;
        const char *title;
        const char *subtitle;
    };
    const Case cases[] = {
        {false, false, "#110000", "#001100"},
        {false, true, "#220000", "#002200"},
        {true, false, "#330000", "#001100"},
        {true, true, "#220000", "#002200"},
    };
    for (const Case &c : cases) {
        auto item = makeEmphasisItem(QStringLiteral("Entry"));
        item->dimmed = c.dimmed;
        item->subtitle = QStringLiteral("Below");
        item->showsSubtitle = true;
        const auto placed = layout(item, c.highlighted);
        ASSERT_EQ(placed.title.runs().size(), 1);
        EXPECT_EQ(placed.title.runs().first().color.name(), QString::fromLatin1(c.title)) << c.dimmed << c.highlighted;
        ASSERT_EQ(placed.subtitle.runs().size(), 1);
        EXPECT_EQ(placed.subtitle.runs().first().color.name(), QString::fromLatin1(c.subtitle))
            << c.dimmed << c.highlighted;
    }
}

// A staged row is tinted with the selection colour at the staged level, the
// subsearch colour and level while a subsearch is shown.
TEST_F(ItemListCellColours, StagedRowsAreTintedWithTheSelectionColour)
{
    fill(3);
    m_manager.staged = {m_delegate.items.at(1).get()};
    auto pixel = [this](int row) {
        QImage image(table()->viewport()->size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        table()->viewport()->render(&image);
        return image.pixelColor(300, int(table()->rectOfRow(row).top()) + 3);
    };
    auto expectNear = [](const QColor &actual, const QColor &expected, const char *what) {
        EXPECT_NEAR(actual.red(), expected.red(), 2) << what;
        EXPECT_NEAR(actual.green(), expected.green(), 2) << what;
        EXPECT_NEAR(actual.blue(), expected.blue(), 2) << what;
    };
    // The colour at the level over what lies beneath the rows.
    const QColor beneath = pixel(0);
    auto over = [&beneath](const QColor &colour, qreal level) {
        auto mix = [level](int under, int top) { return qRound(under * (1 - level) + top * level); };
        return QColor(mix(beneath.red(), colour.red()), mix(beneath.green(), colour.green()),
                      mix(beneath.blue(), colour.blue()));
    };
    expectNear(pixel(1), over(Qt::blue, 0.5), "blue at 0.5");
    expectNear(pixel(2), beneath, "an unstaged row");
    m_controller->setShowsSubsearchIndication(true);
    expectNear(pixel(1), over(Qt::green, 0.25), "green at 0.25");
}

// Extra details end 4 points before what is left of the row; tags take their
// width and 10 points and no further cut, labelled extra details their width
// and an 8-point cut.
TEST_F(ItemListCellColours, ExtraDetailsStartAfterTagsOrLabelledDetails)
{
    fill(1);
    QVZRThemeDrawing::setSharedInstance(std::make_shared<MeasuringDrawing>());
    QVUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("ShowTags"));
    const qreal right = 320 - m_colours->floatForKey(QStringLiteral("itemListNavigationArrowAreaWidth"));
    struct Case
    {
        const char *name;
        bool tags;
        bool labelled;
        qreal end;
    };
    const Case cases[] = {
        {"neither", false, false, right - 4},
        {"tags", true, false, right - 30},
        {"labelled details", false, true, right - 30 - 8},
        {"both", true, true, right - 30 - 30 - 8},
    };
    for (const Case &c : cases) {
        auto item = makeListItem(QStringLiteral("Title"));
        item->extraDetails = QStringLiteral("12 KB");
        if (c.tags)
            item->labels = {Qt::red};
        if (c.labelled)
            item->labeledDetails = QStringLiteral("Kind: text");
        const auto placed = layout(item, false);
        EXPECT_EQ(placed.tagsShown, c.tags) << c.name;
        EXPECT_EQ(placed.labeledExtraDetailsShown, c.labelled) << c.name;
        ASSERT_FALSE(placed.extraDetailsRect.isEmpty()) << c.name;
        EXPECT_NEAR(placed.extraDetailsRect.right(), c.end, 0.01) << c.name;
    }
    // Details whose item empties the attributes are not drawn.
    auto bare = makeListItem(QStringLiteral("Title"));
    bare->extraDetails = QStringLiteral("12 KB");
    bare->extraDetailsAttributes = QVariantMap();
    EXPECT_TRUE(layout(bare, false).extraDetailsRect.isEmpty());
    QVUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("ShowTags"));
    QVZRThemeDrawing::setSharedInstance(nullptr);
}

// The truncatability is a fraction: half gives way half as far as one.
TEST_F(ItemListCellColours, TruncatabilityIsAFraction)
{
    fill(1);
    auto item = makeListItem(QString(40, u'W'));
    item->extraDetails = QString(40, u'M');
    QList<qreal> widths;
    for (const double t : {0.0, 0.5, 1.0}) {
        item->extraDetailsTruncatability = t;
        widths.append(layout(item, false).extraDetailsRect.width());
    }
    EXPECT_GT(widths.at(0), widths.at(1));
    EXPECT_GT(widths.at(1), widths.at(2));
    EXPECT_NEAR(widths.at(1), (widths.at(0) + widths.at(2)) / 2, 0.5) << "the floor moves linearly";
}

// In list mode 5 rows show no subtitle and do not ask the manager; in other
// modes every row asks, and an enforced subtitle shows.
TEST_F(ItemListCellColours, ListModeFiveShowsNoSubtitle)
{
    fill(1);
    struct Case
    {
        qint64 mode;
        bool enforced;
        bool itemShows;
        bool shown;
        bool asked;
    };
    const Case cases[] = {
        {5, true, true, false, false},
        {0, false, false, false, true},
        {0, true, false, true, true},
        {0, false, true, true, true},
    };
    for (const Case &c : cases) {
        m_manager.mode = c.mode;
        m_manager.enforcesSubtitles = c.enforced;
        m_manager.askedSubtitles.clear();
        auto item = makeListItem(QStringLiteral("Title"));
        item->subtitle = QStringLiteral("Subtitle");
        item->showsSubtitle = c.itemShows;
        const auto placed = layout(item, false);
        EXPECT_EQ(!placed.subtitle.isEmpty(), c.shown) << c.mode << c.enforced << c.itemShows;
        EXPECT_EQ(m_manager.askedSubtitles, c.asked ? QStringList{QStringLiteral("Subtitle|Title")} : QStringList())
            << c.mode << c.enforced << c.itemShows;
    }
}

namespace {

// The text drawn alone into an image of the rectangle's size.
QImage drawn(const QVZRStyledText &text, const QRectF &rect)
{
    QImage image(rect.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    text.draw(painter, QRectF(QPointF(), rect.size()), QVZRParagraphStyle::tailTruncating());
    return image;
}

} // namespace

// A row's text cut to its width follows the one rule of cutting: a single
// character too wide for the room is drawn as "…" (where that fits), not
// spilled over its neighbours.
TEST(StyledTextTruncation, AWideCharacterIsDrawnAsTheEllipsis)
{
    const QFont font = systemFontOfSize(40);
    const QFontMetricsF metrics(font);
    const QString wide = widestSingleCharacter(font);
    const qreal wideWidth = metrics.horizontalAdvance(wide);
    const qreal ellipsisWidth = metrics.horizontalAdvance(QStringLiteral("…"));
    ASSERT_LT(ellipsisWidth + 2, wideWidth) << "the test needs a character wider than the ellipsis";
    const QRectF room(0, 0, std::ceil((wideWidth + ellipsisWidth) / 2), std::ceil(metrics.height()));
    const QImage cut = drawn(QVZRStyledText(wide, font, Qt::black), room);
    EXPECT_EQ(cut, drawn(QVZRStyledText(QStringLiteral("…"), font, Qt::black), room));
    EXPECT_NE(cut, drawn(QVZRStyledText(wide, font, Qt::black), QRectF(0, 0, wideWidth + 1, room.height())))
        << "a room wide enough shows the character";
}

} // namespace zinnor
