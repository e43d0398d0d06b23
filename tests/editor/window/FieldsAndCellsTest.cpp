// The editor's own text fields and cells: the suffix cell's colours and
// editor, the localization marker and its one tool tip, the centred cell,
// the link field, the sidebar field's focus rules, the right-aligned pop-up,
// completion on the whole text, and the flat buttons and matrix rows drawn
// to an image.
#include "OrvelleTestSupport.h"
#include "QVUserDefaults.h"
#include "QVZREditableComponent.h"
#include "QVZROrvelleFilter.h"
#include "QVZROrvelleGeneralTab.h"
#include "QVZROrvelleLocations.h"
#include "QVZROrvelleWindowController.h"
#include "TestSupport.h"
#include "widgets/QVVerticallyCenteredTextFieldCell.h"
#include "widgets/QVZRComponentEditorSegmentedCell.h"
#include "widgets/QVZRConditionalIconButtonCell.h"
#include "widgets/QVZRCorrectlyRightAlignedPopUpButtonCell.h"
#include "widgets/QVZRCustomImageCell.h"
#include "widgets/QVZREditorColors.h"
#include "widgets/QVZRHyperLinkTextField.h"
#include "widgets/QVZRLocalizationIndicatorTextField.h"
#include "widgets/QVZRPopoverButton.h"
#include "widgets/QVZRPopoverMatrix.h"
#include "widgets/QVZRSidebarTextField.h"
#include "widgets/QVZRSuffixTextFieldCell.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEnterEvent>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolTip>
#include <QTreeView>
#include <gtest/gtest.h>

namespace zinnor {

using namespace EditorTest;
using namespace OrvelleTest;

namespace {

bool near(const QColor &a, const QColor &b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// How many pixels of the area have (about) the colour.
int pixelsNear(const QImage &image, const QRect &area, const QColor &color, int tolerance = 24)
{
    int count = 0;
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            if (near(image.pixelColor(x, y), color, tolerance))
                ++count;
        }
    }
    return count;
}

QImage whiteImage(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// ---------------------------------------------------------------------------
// Suffix cell

TEST(SuffixTextFieldCell, SuffixColourFollowsTheCellState)
{
    const QPalette palette = QApplication::palette();
    struct Case
    {
        bool enabled;
        bool highlighted;
        QColor expected;
    };
    const QList<Case> cases = {
        {true, false, QVZREditorAccentColor()},
        {true, true, QColor(255, 255, 255, 128)},
        {false, false, palette.color(QPalette::Disabled, QPalette::Text)},
        {false, true, palette.color(QPalette::Disabled, QPalette::Text)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(QVZRSuffixTextFieldCell::suffixColor(c.enabled, c.highlighted, palette), c.expected)
            << c.enabled << c.highlighted;
    }
}

// Draws one cell of a one-row table into an image.
QImage drawCell(QVZRSuffixTextFieldCell &cell, const QString &value, QStyle::State state)
{
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), value);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 320, 24);
    option.font = QApplication::font();
    option.palette = QApplication::palette();
    option.state = state;
    QImage image = whiteImage(option.rect.size());
    QPainter painter(&image);
    cell.paint(&painter, option, model.index(0, 0));
    painter.end();
    return image;
}

TEST(SuffixTextFieldCell, DrawsTheSuffixBehindTheValueInTheAccentColour)
{
    QVZRSuffixTextFieldCell cell;
    const QString value = QStringLiteral("icon.png");
    const int valueEnd = QFontMetrics(QApplication::font()).horizontalAdvance(value) + 8;
    const QRect suffixArea(valueEnd, 0, 320 - valueEnd, 24);
    const QStyle::State enabled = QStyle::State_Enabled | QStyle::State_Active;

    EXPECT_EQ(cell.displayedText(value), value);
    EXPECT_EQ(pixelsNear(drawCell(cell, value, enabled), suffixArea, QVZREditorAccentColor()), 0);

    cell.setSuffix(QStringLiteral("(Action Icon)"));
    EXPECT_EQ(cell.displayedText(value), QStringLiteral("icon.png (Action Icon)"));
    EXPECT_GT(pixelsNear(drawCell(cell, value, enabled), suffixArea, QVZREditorAccentColor()), 10);
    // Disabled: no accent anywhere.
    EXPECT_EQ(pixelsNear(drawCell(cell, value, QStyle::State_None), QRect(0, 0, 320, 24), QVZREditorAccentColor()), 0);
    // An empty value still shows the suffix.
    EXPECT_GT(pixelsNear(drawCell(cell, QString(), enabled), QRect(0, 0, 320, 24), QVZREditorAccentColor()), 10);

    // A row may get its own suffix just before it is drawn.
    cell.setWillDisplay([](QVZRSuffixTextFieldCell *c, const QModelIndex &) { c->setSuffix(QString()); });
    EXPECT_EQ(pixelsNear(drawCell(cell, value, enabled), suffixArea, QVZREditorAccentColor()), 0);
}

TEST(SuffixTextFieldCell, EditingShowsThePlainValueInTheNarrowedTitleArea)
{
    QTableView table;
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), QStringLiteral("readme.txt"));
    table.setModel(&model);
    auto *cell = new QVZRSuffixTextFieldCell(&table);
    cell->setSuffix(QStringLiteral("(Action Icon)"));
    table.setItemDelegate(cell);
    table.resize(400, 200);
    table.show();
    table.edit(model.index(0, 0));
    auto *editor = table.viewport()->findChild<QLineEdit *>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), QStringLiteral("readme.txt"));
    const QRect frame = table.visualRect(model.index(0, 0));
    EXPECT_EQ(editor->geometry().width(), frame.width() - 12);

    const QRect inherited(10, 0, 100, 30);
    EXPECT_EQ(QVZRSuffixTextFieldCell::titleRectForBounds(inherited, 14), QRect(10, 8, 100, 14));
    EXPECT_EQ(QVZRSuffixTextFieldCell::editorRectForFrame(QRect(0, 0, 120, 30), inherited, 14), QRect(8, 8, 108, 14));
}

// ---------------------------------------------------------------------------
// Localization marker

TEST(LocalizationIndicatorTextField, DisabledAndUnfocusedFieldShowsNoMarker)
{
    QVZRLocalizationIndicatorTextField field;
    field.resize(200, 24);
    field.setShowsLocalizationIndicator(true);
    field.setEnabled(false);
    field.grab();
    EXPECT_FALSE(field.showsIndicatorInEffect());
    EXPECT_EQ(field.textMargins().right(), 0);
    EXPECT_EQ(field.palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_TRUE(field.toolTipRect().isEmpty());
    EXPECT_EQ(field.registeredToolTips(), 0);

    field.setEnabled(true);
    field.grab();
    EXPECT_TRUE(field.showsIndicatorInEffect());
    EXPECT_EQ(field.textMargins().right(), 16);
    EXPECT_EQ(field.palette().color(QPalette::Base), QColor(247, 251, 255));
    const QSize imageSize = QVZRLocalizationIndicatorTextField::indicatorImage().deviceIndependentSize().toSize();
    EXPECT_EQ(field.toolTipRect(), QRect(QPoint(200 - imageSize.width() - 2, 3), imageSize));
    // The property the window sets by name.
    EXPECT_TRUE(field.property("showsLocalizationIndicator").toBool());
}

TEST(LocalizationIndicatorTextField, RegistersOneToolTipAtATime)
{
    QVZRLocalizationIndicatorTextField field;
    field.resize(200, 24);
    for (int round = 1; round <= 3; ++round) {
        field.setShowsLocalizationIndicator(true);
        field.grab();
        field.grab(); // drawing again registers nothing more
        EXPECT_EQ(field.registeredToolTips(), round);
        EXPECT_FALSE(field.toolTipRect().isEmpty());
        field.setShowsLocalizationIndicator(false);
        field.grab();
        EXPECT_TRUE(field.toolTipRect().isEmpty());
        EXPECT_EQ(field.cell()->toolTipTag(), 0);
    }

    field.setShowsLocalizationIndicator(true);
    field.show();
    field.grab();
    const QPoint onImage = field.toolTipRect().center();
    QHelpEvent help(QEvent::ToolTip, onImage, field.mapToGlobal(onImage));
    QApplication::sendEvent(&field, &help);
    EXPECT_TRUE(QVTest::waitUntil([] { return QToolTip::isVisible(); }, 5000));
    EXPECT_EQ(QToolTip::text(), QVZROrvelleLocalizedString(QStringLiteral("Localizable property")));
    QToolTip::hideText();
}

// ---------------------------------------------------------------------------
// Vertically centred cell, right-aligned pop-up

TEST(VerticallyCenteredTextFieldCell, CentresShortTextAndKeepsTallText)
{
    const QFont font = QApplication::font();
    const int line = QFontMetrics(font).height();
    const QRect bounds(0, 100, 80, 60);
    const QRect inherited(2, 101, 76, 58);
    const QRect centred
        = QVVerticallyCenteredTextFieldCell::titleRectForBounds(bounds, inherited, QStringLiteral("a"), font);
    EXPECT_EQ(centred.height(), line);
    EXPECT_EQ(centred.y(), 100 + 30 - line / 2);
    EXPECT_EQ(centred.x(), 2);
    const QString tall = QStringLiteral("word ").repeated(60);
    EXPECT_EQ(QVVerticallyCenteredTextFieldCell::titleRectForBounds(bounds, inherited, tall, font), inherited);
}

TEST(CorrectlyRightAlignedPopUpButtonCell, OnlyRightAlignmentNarrowsTheTitle)
{
    const QRect inherited(4, 2, 100, 20);
    EXPECT_EQ(QVZRCorrectlyRightAlignedPopUpButtonCell::titleRectForBounds(inherited, Qt::AlignRight),
              QRect(4, 2, 96, 20));
    EXPECT_EQ(QVZRCorrectlyRightAlignedPopUpButtonCell::titleRectForBounds(inherited, Qt::AlignLeft), inherited);
    EXPECT_EQ(QVZRCorrectlyRightAlignedPopUpButtonCell::titleRectForBounds(inherited, Qt::AlignHCenter), inherited);
}

// ---------------------------------------------------------------------------
// Link field, sidebar field

TEST(HyperLinkTextField, UnderlinesWhileHoveredAndFiresOnThePress)
{
    QVZRHyperLinkTextField link;
    link.setText(QStringLiteral("example.org"));
    link.resize(120, 20);
    link.show();
    QSignalSpy clicked(&link, &QVZRHyperLinkTextField::clicked);
    EXPECT_EQ(link.palette().color(QPalette::Text), QVZREditorAccentColor());
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_FALSE(link.font().underline());

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), link.mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(&link, &enter);
    EXPECT_TRUE(link.isHovered());
    EXPECT_TRUE(link.font().underline());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&link, &leave);
    EXPECT_FALSE(link.isHovered());
    EXPECT_FALSE(link.font().underline());

    QTest::mousePress(&link, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicked.count(), 1); // before any release
    QTest::mouseRelease(&link, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicked.count(), 1);
}

TEST(SidebarTextField, TakesTheFocusOnlyInTheSelectedRow)
{
    QTableView table;
    QStandardItemModel model(2, 1);
    table.setModel(&model);
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    table.setSelectionMode(QAbstractItemView::SingleSelection);
    auto *first = new QVZRSidebarTextField;
    auto *second = new QVZRSidebarTextField;
    table.setIndexWidget(model.index(0, 0), first);
    table.setIndexWidget(model.index(1, 0), second);
    table.resize(300, 200);
    table.show();
    table.selectRow(0);
    ASSERT_EQ(first->enclosingRow(), 0);
    ASSERT_EQ(second->enclosingRow(), 1);

    EXPECT_TRUE(first->acceptsFirstResponder(Qt::MouseFocusReason));
    EXPECT_FALSE(first->acceptsFirstResponder(Qt::TabFocusReason));
    EXPECT_FALSE(second->acceptsFirstResponder(Qt::MouseFocusReason));
    QVZRSidebarTextField outside;
    EXPECT_TRUE(outside.acceptsFirstResponder(Qt::MouseFocusReason));
    EXPECT_FALSE(outside.acceptsFirstResponder(Qt::TabFocusReason));

    // A click on the unselected row's field selects the row, and the list
    // keeps the focus.
    QTest::mouseClick(second, Qt::LeftButton, {}, second->rect().center());
    EXPECT_TRUE(table.selectionModel()->isRowSelected(1, QModelIndex()));
    second->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(QVTest::waitUntil([second] { return !second->hasFocus(); }, 5000));
}

// ---------------------------------------------------------------------------
// Buttons and matrix rows

TEST(PopoverButtonCell, PaddingsWidenTheButtonAroundItsTitle)
{
    QVZRPopoverButtonCell cell;
    const QFont font = QApplication::font();
    const QImage image(8, 5, QImage::Format_ARGB32);
    const QString title = QStringLiteral("All Actions");
    cell.setTextToImageSpacing(8);
    cell.setHorizontalPadding(10);
    cell.setVerticalPadding(3);
    const QSizeF inherited = cell.inheritedCellSize(title, font, image);
    const QSizeF size = cell.cellSize(title, font, image);
    EXPECT_DOUBLE_EQ(size.width(), inherited.width() + 20);
    EXPECT_DOUBLE_EQ(size.height(), QFontMetricsF(font).height() + 6);

    // Title and image together, centred; the image at the group's end.
    const QRectF frame(50, 0, 200, 24);
    const QRectF group = cell.titleRect(frame, title, font, image);
    EXPECT_DOUBLE_EQ(group.x(), 100 - inherited.width() / 2);
    EXPECT_DOUBLE_EQ(cell.imageRect(frame, title, font, image).right(), group.right());
}

TEST(PopoverButtonCell, TitleColourFollowsTheState)
{
    QVZRPopoverButtonCell cell;
    const QPalette palette = QApplication::palette();
    EXPECT_EQ(cell.titleColor(false, false, palette), QColor(0, 0, 0, 64));
    EXPECT_EQ(cell.titleColor(false, true, palette), palette.color(QPalette::Disabled, QPalette::ButtonText));
    EXPECT_EQ(cell.titleColor(true, false, palette), palette.color(QPalette::Active, QPalette::ButtonText));
    cell.setForegroundColor(Qt::red);
    EXPECT_EQ(cell.titleColor(false, false, palette), QColor(Qt::red));
    EXPECT_EQ(cell.titleColor(true, true, palette), palette.color(QPalette::Active, QPalette::ButtonText));
}

TEST(ConditionalIconButtonCell, FlagFadesAndDisabledHidesTheIcon)
{
    QVZRConditionalIconButtonCell cell;
    const QPalette palette = QApplication::palette();
    EXPECT_EQ(cell.imageOpacity(true), 1.0);
    EXPECT_EQ(cell.imageOpacity(false), 0.0);
    EXPECT_EQ(cell.titleColor(true, palette), palette.color(QPalette::Active, QPalette::ButtonText));
    cell.setDrawsDisabledForegroundColor(true);
    EXPECT_DOUBLE_EQ(cell.imageOpacity(true), 0.478);
    EXPECT_EQ(cell.imageOpacity(false), 0.0);
    EXPECT_EQ(cell.titleColor(false, palette), QColor(0, 0, 0, 122));

    // Drawn: a disabled button leaves its icon area untouched.
    QPixmap red(16, 16);
    red.fill(Qt::red);
    QVZRConditionalIconButton button;
    button.setIcon(QIcon(red));
    button.setIconSize(QSize(16, 16));
    button.resize(120, 24);
    const QRect iconArea(2, 4, 16, 16);
    EXPECT_GT(pixelsNear(button.grab().toImage(), iconArea, Qt::red, 8), 100);
    button.setEnabled(false);
    EXPECT_EQ(pixelsNear(button.grab().toImage(), iconArea, Qt::red, 60), 0);
}

TEST(MatrixButtonCell, CheckmarkOnlyWhenOnAndHighlightedWhileHovered)
{
    ASSERT_FALSE(QVZRMatrixButtonCell::checkmarkImage(false).isNull());
    QVZRPopoverMatrix matrix;
    QVZRMatrixButtonCell *cell = matrix.addCell(QStringLiteral("Mine"), 2);
    matrix.resize(200, 26);
    matrix.show();
    const QRect mark = cell->imageRectForFrame(cell->rect());
    const QColor dark(40, 40, 40);
    EXPECT_EQ(pixelsNear(cell->grab().toImage(), mark, dark, 30), 0);
    ASSERT_TRUE(matrix.selectCellWithTag(2));
    EXPECT_GT(pixelsNear(cell->grab().toImage(), mark, dark, 30), 4);

    struct Recorder : QVZRMatrixButtonCellDelegate
    {
        QStringList calls;
        void matrixButtonCellDidMouseEnter(QVZRMatrixButtonCell *c, QEvent *) override
        {
            calls << "enter " + c->text();
        }
        void matrixButtonCellDidMouseExit(QVZRMatrixButtonCell *c, QEvent *) override { calls << "exit " + c->text(); }
    } recorder;
    cell->setDelegate(&recorder);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), cell->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(cell, &enter);
    EXPECT_TRUE(cell->isHovered());
    EXPECT_EQ(cell->titleColor(), cell->palette().color(QPalette::Active, QPalette::HighlightedText));
    const QImage hovered = cell->grab().toImage();
    EXPECT_GT(pixelsNear(hovered, mark, Qt::white, 30), 4);
    EXPECT_EQ(pixelsNear(hovered, mark, dark, 30), 0);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(cell, &leave);
    EXPECT_FALSE(cell->isHovered());
    EXPECT_EQ(recorder.calls, (QStringList{"enter Mine", "exit Mine"}));
}

TEST(PopoverMatrix, AChoiceSendsTheActionOnceAndClearsTheHover)
{
    QVZRPopoverMatrix matrix;
    QVZRMatrixButtonCell *all = matrix.addCell(QStringLiteral("All"), 0);
    QVZRMatrixButtonCell *mine = matrix.addCell(QStringLiteral("Mine"), 2);
    matrix.resize(200, 60);
    matrix.show();
    matrix.selectCellWithTag(0);
    QSignalSpy action(&matrix, &QVZRPopoverMatrix::action);
    all->setBackgroundColor(Qt::blue);
    mine->setShowsRightArrowImage(true);
    QTest::mouseClick(mine, Qt::LeftButton, {}, mine->rect().center());
    ASSERT_EQ(action.count(), 1);
    EXPECT_EQ(action.first().first().toInt(), 2);
    EXPECT_EQ(matrix.selectedCell(), mine);
    EXPECT_FALSE(all->isChecked());
    EXPECT_FALSE(all->isHovered());
    EXPECT_FALSE(mine->showsRightArrowImage());
    // Clicking the chosen row keeps it chosen.
    QTest::mouseClick(mine, Qt::LeftButton, {}, mine->rect().center());
    EXPECT_EQ(matrix.selectedCell(), mine);
    // A release that ends a drag from elsewhere chooses the row under it.
    QTest::mouseRelease(all, Qt::LeftButton, {}, all->rect().center());
    EXPECT_EQ(action.count(), 3);
    EXPECT_EQ(matrix.selectedCell(), all);
}

TEST(ComponentEditorSegmentedCell, BarOnlyUnderTheSelectedSegment)
{
    QVZRComponentEditorSegmentedCell bar;
    bar.addTab(QStringLiteral("General"));
    bar.addTab(QStringLiteral("Scripts"));
    bar.setCurrentIndex(1);
    bar.resize(bar.sizeHint());
    QImage image = whiteImage(bar.size());
    bar.render(&image);
    const QRect first = QVZRComponentEditorSegmentedCell::selectionBarRect(bar.tabRect(0));
    const QRect second = QVZRComponentEditorSegmentedCell::selectionBarRect(bar.tabRect(1));
    EXPECT_EQ(pixelsNear(image, first, QVZREditorAccentColor(), 4), 0);
    EXPECT_EQ(pixelsNear(image, second, QVZREditorAccentColor(), 4), second.width() * second.height());
    EXPECT_EQ(QVZRComponentEditorSegmentedCell::labelColor(false), QColor(128, 128, 128));
}

TEST(CustomImageCell, FramesTheImageInRoundedOutlines)
{
    QImage image = whiteImage(QSize(40, 40));
    image.fill(Qt::black);
    QImage icon(64, 64, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    QPainter painter(&image);
    QVZRCustomImageCell::draw(&painter, QRectF(0, 0, 40, 40), icon);
    painter.end();
    // The grey outer edge, white inside it, the image scaled into the middle.
    EXPECT_TRUE(near(image.pixelColor(20, 0), QColor(210, 210, 210), 12));
    EXPECT_TRUE(near(image.pixelColor(20, 2), Qt::white, 12));
    EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black)); // the rounded corner
}

// ---------------------------------------------------------------------------
// The window's fields and filter

class EditorFieldsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = freshEditorHome();
        m_alpha = writeAction(m_folder, QStringLiteral("Alpha"), QStringLiteral("org.example.Alpha"));
        m_controller = loadedController();
        ASSERT_TRUE(m_controller->selectComponentInSidebar(m_alpha));
    }

    QString m_folder;
    QString m_alpha;
    AlertRecorder m_alerts;
    std::unique_ptr<QVZROrvelleWindowController> m_controller;
};

TEST_F(EditorFieldsTest, IdentifierCompletesThePrefixButNotRightAfterDeleting)
{
    QVZROrvelleUserDefaults().setString(QStringLiteral("org.example"), QStringLiteral("myBundleIdentifier"));
    QLineEdit *field = m_controller->generalTab().fieldForKeyPath(QStringLiteral("displayBundleIdentifier"));
    ASSERT_TRUE(field);
    field->clear();
    QTest::keyClicks(field, QStringLiteral("org.ex"));
    EXPECT_EQ(field->text(), QStringLiteral("org.example.Zinnor.action."));
    EXPECT_EQ(field->selectedText(), QStringLiteral("ample.Zinnor.action."));
    // Typing on replaces the proposal.
    QTest::keyClicks(field, QStringLiteral("x"));
    EXPECT_EQ(field->text(), QStringLiteral("org.exx"));

    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), QStringLiteral("org.ex"));
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), QStringLiteral("org.e"));
    QTest::keyClicks(field, QStringLiteral("x"));
    EXPECT_EQ(field->text(), QStringLiteral("org.example.Zinnor.action."));

    // A delete in an empty field changes nothing and holds back nothing.
    field->clear();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, QStringLiteral("o"));
    EXPECT_EQ(field->text(), QStringLiteral("org.example.Zinnor.action."));

    // Text that is not the start of the prefix gets nothing; other fields neither.
    field->clear();
    QTest::keyClicks(field, QStringLiteral("com."));
    EXPECT_EQ(field->text(), QStringLiteral("com."));
    QLineEdit *author = m_controller->generalTab().fieldForKeyPath(QStringLiteral("author"));
    author->clear();
    QTest::keyClicks(author, QStringLiteral("org."));
    EXPECT_EQ(author->text(), QStringLiteral("org."));
}

TEST_F(EditorFieldsTest, LocalizableFieldsAreMarkedWhileATranslationIsEdited)
{
    ASSERT_TRUE(m_controller->selectedComponent()->addLocalization(QStringLiteral("de")));
    auto *summary = qobject_cast<QVZRLocalizationIndicatorTextField *>(
        m_controller->generalTab().fieldForKeyPath(QStringLiteral("summary")));
    ASSERT_TRUE(summary);
    EXPECT_FALSE(qobject_cast<QVZRLocalizationIndicatorTextField *>(
        m_controller->generalTab().fieldForKeyPath(QStringLiteral("author"))));
    EXPECT_FALSE(summary->showsLocalizationIndicator());
    m_controller->generalTab().setSelectedLocalization(QStringLiteral("de"));
    EXPECT_TRUE(summary->showsLocalizationIndicator());
    EXPECT_EQ(summary->textMargins().right(), 16);
    m_controller->generalTab().setSelectedLocalization(QString());
    EXPECT_FALSE(summary->showsLocalizationIndicator());
    EXPECT_EQ(summary->textMargins().right(), 0);
}

TEST_F(EditorFieldsTest, FilterButtonAndSidebarKeepTheirSizes)
{
    QVZRPopoverButton *button = m_controller->filter().filterButton();
    QVZRPopoverButtonCell *cell = button->cell();
    const QImage image = button->image();
    const QSizeF inherited = cell->inheritedCellSize(button->text(), button->font(), image);
    const QSizeF size = cell->cellSize(button->text(), button->font(), image);
    EXPECT_DOUBLE_EQ(size.width() - inherited.width(), 20);
    EXPECT_DOUBLE_EQ(size.height() - QFontMetricsF(button->font()).height(), 6);
    EXPECT_EQ(button->width(), button->sizeHint().width() + 6);
    QWidget *sidebar = m_controller->sidebar()->parentWidget();
    EXPECT_EQ(sidebar->minimumWidth(), 200);
    EXPECT_EQ(sidebar->maximumWidth(), 278);
}

TEST_F(EditorFieldsTest, FilterDetailsFollowTheHoveredChoice)
{
    m_controller->window()->show();
    QVZRPopupPopover *popover = m_controller->filter().filterPopover();
    QVZRPopoverMatrix *matrix = m_controller->filter().filterMatrix();
    QTest::mousePress(m_controller->filter().filterButton(), Qt::LeftButton);
    ASSERT_TRUE(QVTest::waitUntil([popover] { return popover->isShown(); }, 5000));
    const auto enter = [](QWidget *cell) {
        QEnterEvent event(QPointF(3, 3), QPointF(3, 3), cell->mapToGlobal(QPointF(3, 3)));
        QApplication::sendEvent(cell, &event);
    };
    const auto leave = [](QWidget *cell) {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(cell, &event);
    };
    QVZRMatrixButtonCell *mine = matrix->cellWithTag(QVZROrvelleFilter::FilterMine);
    QVZRMatrixButtonCell *recent = matrix->cellWithTag(QVZROrvelleFilter::FilterRecentlyModified);

    // Resting shorter than the delay shows nothing: leaving cancels it.
    enter(mine);
    EXPECT_TRUE(mine->showsRightArrowImage());
    EXPECT_EQ(m_controller->filter().pendingFilterDetailsTag(), QVZROrvelleFilter::FilterMine);
    EXPECT_FALSE(m_controller->filter().isFilterDetailsShown());
    leave(mine);
    EXPECT_FALSE(mine->showsRightArrowImage());
    EXPECT_EQ(m_controller->filter().pendingFilterDetailsTag(), 0);
    QVTest::spinEventLoop();
    EXPECT_FALSE(m_controller->filter().isFilterDetailsShown());

    // Resting long enough shows the details; the next choice switches them
    // at the next turn of the event loop.
    enter(mine);
    ASSERT_TRUE(QVTest::waitUntil([this] { return m_controller->filter().isFilterDetailsShown(); }, 10000));
    EXPECT_EQ(m_controller->filter().shownFilterDetailsTag(), QVZROrvelleFilter::FilterMine);
    leave(mine);
    enter(recent);
    QVTest::spinEventLoop();
    EXPECT_EQ(m_controller->filter().shownFilterDetailsTag(), QVZROrvelleFilter::FilterRecentlyModified);
    EXPECT_TRUE(m_controller->filter().recentlyModifiedCountMenu()->count() >= 3);
    // A choice without details hides them at once.
    enter(matrix->cellWithTag(QVZROrvelleFilter::FilterAll));
    EXPECT_FALSE(m_controller->filter().isFilterDetailsShown());
    popover->close();
}

TEST_F(EditorFieldsTest, ClosingTheCountMenuKeepsRecentlyModifiedChosen)
{
    m_controller->window()->show();
    QVZRPopupPopover *popover = m_controller->filter().filterPopover();
    QVZRPopoverMatrix *matrix = m_controller->filter().filterMatrix();
    QComboBox *count = m_controller->filter().recentlyModifiedCountMenu();
    QVZRMatrixButtonCell *recent = matrix->cellWithTag(QVZROrvelleFilter::FilterRecentlyModified);
    struct Case
    {
        bool opensMenu;
        const char *chosen; // nullptr: the menu closes without a choice
        int category;
    };
    const QList<Case> cases = {
        // The details alone, closed with the popover, choose nothing.
        {false, nullptr, QVZROrvelleFilter::FilterAll},
        {true, nullptr, QVZROrvelleFilter::FilterRecentlyModified},
        {true, "10", QVZROrvelleFilter::FilterRecentlyModified},
    };
    for (const Case &c : cases) {
        m_controller->filter().setFilterCategory(QVZROrvelleFilter::FilterAll);
        QTest::mousePress(m_controller->filter().filterButton(), Qt::LeftButton);
        ASSERT_TRUE(QVTest::waitUntil([popover] { return popover->isShown(); }, 5000));
        QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), recent->mapToGlobal(QPointF(3, 3)));
        QApplication::sendEvent(recent, &enter);
        ASSERT_TRUE(QVTest::waitUntil(
            [this] {
                return m_controller->filter().shownFilterDetailsTag() == QVZROrvelleFilter::FilterRecentlyModified;
            },
            10000));
        if (c.opensMenu) {
            count->showPopup();
            ASSERT_TRUE(QVTest::waitUntil([count] { return count->view()->isVisible(); }));
            // Opening the menu chooses nothing yet.
            EXPECT_EQ(m_controller->filter().filterCategory(), QVZROrvelleFilter::FilterAll);
            if (c.chosen) {
                const int index = count->findText(QString::fromLatin1(c.chosen));
                ASSERT_GE(index, 0);
                count->view()->setCurrentIndex(count->model()->index(index, 0));
                QTest::keyClick(count->view(), Qt::Key_Return);
            } else {
                count->hidePopup();
            }
            ASSERT_TRUE(QVTest::waitUntil([count] { return !count->view()->isVisible(); }));
        }
        popover->close();
        ASSERT_TRUE(QVTest::waitUntil([popover] { return !popover->isShown(); }));
        EXPECT_EQ(m_controller->filter().filterCategory(), c.category) << c.opensMenu << (c.chosen ? c.chosen : "");
        EXPECT_EQ(recent->isChecked(), c.category == QVZROrvelleFilter::FilterRecentlyModified);
        if (c.chosen) {
            EXPECT_EQ(m_controller->filter().selectedRecentlyModifiedCountValue(), QString::fromLatin1(c.chosen));
        }
    }
}

} // namespace

} // namespace zinnor
