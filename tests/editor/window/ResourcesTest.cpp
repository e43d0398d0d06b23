// The editor window's Resources tab: the table of a component's files, its
// selection shapes, its context menu, the commands on the files, the icon and
// the preview panel.
#include "OrvelleTestSupport.h"
#include "QVQuickLookPreviewPanel.h"
#include "QVZRComponentEditorError.h"
#include "QVZRComponentEditorFileItem.h"
#include "QVZRCustomMenuAndDrawingTableView.h"
#include "QVZREditableAction.h"
#include "QVZREditorViews.h"
#include "QVZROrvelleEditing.h"
#include "QVZROrvelleFilter.h"
#include "QVZROrvelleLocations.h"
#include "QVZROrvelleResourcesTab.h"
#include "QVZROrvelleTabs.h"
#include "QVZROrvelleWindowController.h"
#include "QVZRResourcesTableModel.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QUndoStack>
#include <gtest/gtest.h>

namespace zinnor {

using namespace EditorTest;
using namespace OrvelleTest;

namespace {

QString resourcesOf(const QString &bundle)
{
    return bundle + QStringLiteral("/Contents/Resources");
}

// Separators become "-", so one list comparison covers a menu's titles, their order and their
// grouping.
QStringList actionTitles(const QMenu *menu)
{
    QStringList titles;
    for (const QAction *action : menu->actions())
        titles << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return titles;
}

QStringList fileNames(const QList<QVZRComponentEditorFileItem *> &items)
{
    QStringList names;
    for (const auto *item : items)
        names << item->fileName();
    return names;
}

// A test here starts with the action Alpha selected: two images and two text files, with c.png as
// its icon, beside one built-in action. The recorder is a member, so it is in place before SetUp
// runs and also catches alerts raised while the controller loads.
class ResourcesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = freshEditorHome();
        QVariantMap info = minimalActionInfo(QStringLiteral("Alpha"), QStringLiteral("org.example.Alpha"));
        // The icon is named before c.png exists; that works because the controller is made after
        // the files are written.
        info.insert(QStringLiteral("CFBundleIconFile"), QStringLiteral("c.png"));
        m_alpha = writeBundle(m_folder, QStringLiteral("Alpha"), info);
        const QString resources = resourcesOf(m_alpha);
        ASSERT_TRUE(QDir().mkpath(resources));
        // Sorted without regard to case: A.png, b.txt, c.png, d.txt.
        writeImage(resources + QStringLiteral("/c.png"));
        // Blue, while c.png keeps the default red, so a test can tell from one pixel which image
        // became the icon.
        writeImage(resources + QStringLiteral("/A.png"), Qt::blue);
        ASSERT_TRUE(writeBytes(resources + QStringLiteral("/b.txt"), "text"));
        ASSERT_TRUE(writeBytes(resources + QStringLiteral("/d.txt"), "more text"));
        writeAction(builtInActionsFolder(), QStringLiteral("Built In"), QStringLiteral("org.zinnor.BuiltIn"));
        m_controller = loadedController();
        // Lets the built-in action be shown as well; the context menu test selects it later.
        m_controller->filter().setShowsNonEditableComponents(true);
        ASSERT_TRUE(m_controller->selectComponentWithBundlePath(m_alpha));
    }

    void TearDown() override
    {
        // The panel is shared by the whole process, so it is closed here, while the controller
        // still exists, and does not stay open into the next test.
        QVQuickLookPreviewPanel::sharedPreviewPanel().close();
        m_controller.reset();
    }

    QString resource(const QString &name) const { return resourcesOf(m_alpha) + u'/' + name; }
    QVZREditableAction *alpha() const
    {
        // The cast gives null for a component of another class, so callers need an editable action
        // to be selected.
        return qobject_cast<QVZREditableAction *>(m_controller->selectedComponent().get());
    }
    QVZRCustomMenuAndDrawingTableView *table() const { return m_controller->resourcesTab().resourcesTableView(); }
    // In the viewport's coordinates, as menuForPoint and the mouse events below expect. Column 1
    // holds the file name.
    QPoint centreOfRow(int row) const { return table()->visualRect(table()->model()->index(row, 1)).center(); }

    QString m_folder;
    QString m_alpha;
    AlertRecorder m_alerts;
    std::unique_ptr<QVZROrvelleWindowController> m_controller;
};

TEST_F(ResourcesTest, ListsTheFilesByNameWithoutCaseAndMarksTheIcon)
{
    ASSERT_TRUE(table());
    EXPECT_EQ(fileNames(m_controller->resourcesTab().arrangedResources()),
              (QStringList{QStringLiteral("A.png"), QStringLiteral("b.txt"), QStringLiteral("c.png"),
                           QStringLiteral("d.txt")}));
    EXPECT_EQ(m_controller->resourcesTab().actionIconPath(), resource(QStringLiteral("c.png")));
    QAbstractItemModel *model = table()->model();
    QStringList suffixes;
    for (int row = 0; row < model->rowCount(); ++row)
        suffixes << model->index(row, 1).data(QVZRResourcesTableModel::SuffixRole).toString();
    // Comparing the whole list also shows that no row but that of c.png carries the mark.
    EXPECT_EQ(suffixes, (QStringList{QString(), QString(), QStringLiteral("(Action Icon)"), QString()}));
    // The suffix is shown behind the name, never part of what is edited.
    EXPECT_EQ(model->index(2, 1).data(Qt::EditRole).toString(), QStringLiteral("c.png"));
}

TEST_F(ResourcesTest, TheIconColumnDrawsEachFilesIconCentredInItsCell)
{
    // A selection shape would differ from the background too and be measured as part of the icon.
    table()->clearSelection();
    table()->resize(400, 300);
    const QModelIndex index = table()->model()->index(1, QVZRResourcesTableModel::IconColumn);
    ASSERT_FALSE(index.data(Qt::DecorationRole).value<QIcon>().isNull());
    const QRect cell = table()->visualRect(index);
    // RGB32 makes every pixel opaque, so the comparison below sees differences of colour alone.
    const QImage image = table()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The corner pixel stands for the empty cell, which holds as long as the icon does not reach
    // into that corner.
    const QRgb background = image.pixel(cell.topLeft());
    // Grows to the bounding box of all differing pixels; uniting with the null rectangle gives the
    // other one. Pixels at (10, 5) and (25, 20) would give a box with its centre at (17, 12).
    QRect drawn;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (image.pixel(x, y) != background)
                drawn |= QRect(x, y, 1, 1);
    ASSERT_FALSE(drawn.isEmpty());
    // Centred both ways, within a pixel.
    EXPECT_LE(std::abs(drawn.center().x() - cell.center().x()), 1) << drawn.x() << " " << cell.x();
    EXPECT_LE(std::abs(drawn.center().y() - cell.center().y()), 1);
}

TEST_F(ResourcesTest, SelectionShapesMergeAdjacentRows)
{
    struct Case
    {
        QList<int> rows;
        QList<std::pair<int, int>> runs; // first and last row of each shape
    };
    // From no row to rows that never touch. For {0, 1, 3} the input tops are 0, 20 and 60: the
    // first two rectangles meet at 20 and become one 40 high, while the gap from 40 to 60 keeps
    // the third apart.
    const QList<Case> cases = {
        {{}, {}},
        {{0}, {{0, 0}}},
        {{0, 1, 3}, {{0, 1}, {3, 3}}},
        {{0, 1, 2}, {{0, 2}}},
        {{0, 2, 4}, {{0, 0}, {2, 2}, {4, 4}}},
    };
    constexpr double height = 20;
    for (const Case &c : cases) {
        QList<QRectF> rects;
        for (int row : c.rows)
            rects << QRectF(0, row * height, 100, height);
        QList<QRectF> expected;
        // The last row is included, hence the + 1: the run {0, 2} is 3 rows, 60 high.
        for (const auto &[first, last] : c.runs)
            expected << QRectF(0, first * height, 100, (last - first + 1) * height);
        // The lists are compared in order, so the shapes have to come from top to bottom as well
        // as have the right size.
        EXPECT_EQ(QVZRSelectionRunRects(rects), expected) << c.rows.size();
    }
}

TEST_F(ResourcesTest, RowsOneTwoAndFourAreDrawnAsTwoRoundedShapes)
{
    QWidget *window = m_controller->window();
    window->resize(900, 600);
    window->show();
    m_controller->tabs().selectTabAtIndex(QVZROrvelleWindowController::ResourcesTab);
    // The row rectangles and the grabbed image are used below, so the table has to be on screen in
    // its tab first.
    ASSERT_TRUE(QVTest::waitUntil([&] { return table()->isVisible(); }));
    m_controller->resourcesTab().setSelectedResources(
        {resource(QStringLiteral("A.png")), resource(QStringLiteral("b.txt")), resource(QStringLiteral("d.txt"))});
    // Another widget has the focus: the shapes are grey.
    m_controller->sidebar()->setFocus();
    const QImage image = table()->viewport()->grab().toImage();
    const int x = table()->viewport()->width() - 6; // beside the text, inside the inset
    const auto colourAt = [&](int row, double fraction) {
        const QRect rect = table()->visualRect(table()->model()->index(row, 1));
        return image.pixelColor(x, rect.top() + int(rect.height() * fraction));
    };
    // Compared exactly, so the sampled points must lie where nothing but the shape is painted:
    // clear of the text and of the rounded corners.
    const QColor grey(220, 220, 220);
    EXPECT_EQ(colourAt(0, 0.5), grey);
    // Rows 1 and 2 make one shape: the boundary between them is filled.
    EXPECT_EQ(colourAt(1, 0.0), grey);
    EXPECT_EQ(colourAt(0, 0.99), grey);
    // Row 3 is not selected and stays clear, and row 4 is a shape of its own
    // whose inset leaves its first pixels clear.
    EXPECT_NE(colourAt(2, 0.5), grey);
    EXPECT_NE(colourAt(3, 0.0), grey);
    EXPECT_EQ(colourAt(3, 0.5), grey);
    window->close();
}

TEST_F(ResourcesTest, ContextMenuDependsOnTheClickedRow)
{
    QWidget *window = m_controller->window();
    window->resize(900, 600);
    window->show();
    m_controller->tabs().selectTabAtIndex(QVZROrvelleWindowController::ResourcesTab);
    ASSERT_TRUE(QVTest::waitUntil([&] { return table()->isVisible(); }));
    // Rows 0 and 1. The clicks below fall under the rows, on row 3 outside this selection, and on
    // row 1 inside it.
    const QStringList selected = {resource(QStringLiteral("A.png")), resource(QStringLiteral("b.txt"))};
    m_controller->resourcesTab().setSelectedResources(selected);

    // Below the rows: the folder alone, for no file.
    const QPoint below(10, table()->viewport()->height() - 2);
    // An index under the last row is invalid and has row -1. This guards the test's own setup: in
    // a window too low for the four rows the point would hit a file.
    ASSERT_LT(table()->indexAt(below).row(), 0);
    QMenu *menu = table()->menuForPoint(below);
    ASSERT_TRUE(menu);
    EXPECT_EQ(actionTitles(menu), QStringList{QStringLiteral("Open “Resources” Folder in File Manager")});
    // The commands carry the paths they work on as their data; no data means that no file is
    // meant.
    EXPECT_FALSE(menu->actions().first()->data().isValid());

    // On an unselected row: that row alone; the selection stays.
    menu = table()->menuForPoint(centreOfRow(3));
    ASSERT_TRUE(menu);
    EXPECT_EQ(actionTitles(menu),
              (QStringList{QStringLiteral("Set as Action Icon"), QStringLiteral("-"), QStringLiteral("Open"),
                           QStringLiteral("Quick Look"), QStringLiteral("Show in File Manager"),
                           QStringLiteral("Rename"), QStringLiteral("-"), QStringLiteral("Move to Trash")}));
    // The data names d.txt although two other files are selected, so a command has to take its
    // files from the data and not from the selection.
    EXPECT_EQ(menu->actions().first()->data().toStringList(), QStringList{resource(QStringLiteral("d.txt"))});
    EXPECT_EQ(fileNames(m_controller->resourcesTab().selectedResources()),
              (QStringList{QStringLiteral("A.png"), QStringLiteral("b.txt")}));

    // On a selected row: the whole selection.
    menu = table()->menuForPoint(centreOfRow(1));
    ASSERT_TRUE(menu);
    EXPECT_EQ(actionTitles(menu),
              (QStringList{QStringLiteral("Open 2 Items"), QStringLiteral("Quick Look 2 Items"),
                           QStringLiteral("Reveal 2 Items in File Manager"), QStringLiteral("-"),
                           QStringLiteral("Move 2 Items to Trash")}));
    // For several files the icon command and "Rename" are gone, and the data lists both paths in
    // the table's order.
    EXPECT_EQ(menu->actions().last()->data().toStringList(), selected);

    // A right press on an unselected row keeps the selection too.
    QMouseEvent press(QEvent::MouseButtonPress, centreOfRow(3), table()->viewport()->mapToGlobal(centreOfRow(3)),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    // Sent to the viewport, because a table view receives its mouse events through it.
    QCoreApplication::sendEvent(table()->viewport(), &press);
    EXPECT_EQ(m_controller->resourcesTab().selectedResources().size(), 2);

    // A built-in action's files offer no menu.
    ASSERT_TRUE(
        m_controller->selectComponentWithBundlePath(builtInActionsFolder() + QStringLiteral("/Built In.zraction")));
    // The same spot under the rows gave the folder command for Alpha; here even that is not
    // offered.
    EXPECT_EQ(table()->menuForPoint(below), nullptr);
    window->close();
}

TEST_F(ResourcesTest, ShownMenuOffersSetAsActionIconForAnotherImageOnly)
{
    QWidget *window = m_controller->window();
    window->resize(900, 600);
    window->show();
    m_controller->tabs().selectTabAtIndex(QVZROrvelleWindowController::ResourcesTab);
    ASSERT_TRUE(QVTest::waitUntil([&] { return table()->isVisible(); }));
    struct Case
    {
        int row;
        const char *file;
        bool offered;
    };
    // One row for each outcome: an image that could become the icon, a file that is no image, and
    // the image that is the icon now.
    const QList<Case> cases = {
        {0, "A.png", true},
        {1, "b.txt", false}, // no image
        {2, "c.png", false}, // the icon already
    };
    for (const Case &c : cases) {
        QMenu *menu = table()->menuForPoint(centreOfRow(c.row));
        ASSERT_TRUE(menu);
        QAction *setIcon = menu->actions().first();
        ASSERT_EQ(setIcon->text(), QStringLiteral("Set as Action Icon"));
        ASSERT_EQ(setIcon->data().toStringList(), QStringList{resource(QString::fromLatin1(c.file))});
        // Validated as the menu opens, whatever state it was built in.
        setIcon->setEnabled(!c.offered);
        // Turns null when the menu is destroyed, which is how the end of the loop sees that a
        // closed menu deletes itself.
        QPointer<QMenu> shown(menu);
        // popup returns at once, where exec would block until the menu closes and leave no chance
        // to check it.
        menu->popup(table()->viewport()->mapToGlobal(centreOfRow(c.row)));
        ASSERT_TRUE(QVTest::waitUntil([&] { return menu->isVisible(); }));
        EXPECT_EQ(setIcon->isEnabled(), c.offered) << c.file;
        // Index 2 is "Open", behind the icon command and the separator. It stays enabled even
        // where the icon command is not.
        EXPECT_TRUE(menu->actions().at(2)->isEnabled()) << "Open, " << c.file;
        menu->close();
        ASSERT_TRUE(QVTest::waitUntil([&] { return !shown; }));
    }
    window->close();
}

TEST_F(ResourcesTest, RemovalAsksNamingOneFileOrCountingSeveral)
{
    struct Case
    {
        QStringList names;
        int answer;
        QString question;
    };
    // The answer is a button's index: 0 is "Move to Trash", 1 is "Cancel". The cases share one set
    // of files, so the one that really removes them has to come last.
    const QList<Case> cases = {
        {{QStringLiteral("b.txt")}, 1, QStringLiteral("Do you want to move “b.txt” to the Trash?")},
        {{QStringLiteral("A.png"), QStringLiteral("b.txt"), QStringLiteral("d.txt")},
         1,
         QStringLiteral("Do you want to move 3 elements to the Trash?")},
        {{QStringLiteral("A.png"), QStringLiteral("b.txt"), QStringLiteral("d.txt")},
         0,
         QStringLiteral("Do you want to move 3 elements to the Trash?")},
    };
    for (const Case &c : cases) {
        QStringList paths;
        for (const QString &name : c.names)
            paths << resource(name);
        // Cleared for each case, so that the count of 1 below speaks of this removal alone.
        m_alerts.requests.clear();
        m_alerts.answers = {c.answer};
        m_controller->resourcesTab().setSelectedResources(paths);
        m_controller->resourcesTab().removeSelectedResources();
        ASSERT_EQ(m_alerts.requests.size(), 1);
        EXPECT_EQ(m_alerts.requests.first().messageText, c.question);
        EXPECT_EQ(m_alerts.requests.first().buttonTitles,
                  (QStringList{QStringLiteral("Move to Trash"), QStringLiteral("Cancel")}));
        // After "Cancel" (1) all the files must still exist, and after "Move to Trash" (0) none of
        // them.
        for (const QString &path : std::as_const(paths))
            EXPECT_EQ(QFileInfo::exists(path), c.answer != 0) << path.toStdString();
    }
    EXPECT_EQ(fileNames(m_controller->resourcesTab().arrangedResources()), QStringList{QStringLiteral("c.png")});
    // Shows that the file was moved and not deleted: it lies in the home folder's trash.
    EXPECT_TRUE(QFileInfo::exists(QVTest::homePath() + QStringLiteral("/.local/share/Trash/files/d.txt")));
}

TEST_F(ResourcesTest, TrashingTheIconFileClearsTheIconForGood)
{
    ASSERT_EQ(alpha()->bundleIconString(), QStringLiteral("c.png"));
    // Taken before the removal, so that the check below shows it added no undo record.
    const int records = m_controller->editing().undoStack()->count();
    m_alerts.answers = {0};
    // Takes its files as an argument, as a menu command does, so nothing needs to be selected
    // first.
    m_controller->resourcesTab().removeClickedResources({resource(QStringLiteral("c.png"))});
    EXPECT_FALSE(QFileInfo::exists(resource(QStringLiteral("c.png"))));
    EXPECT_TRUE(alpha()->bundleIconString().isEmpty());
    EXPECT_TRUE(alpha()->bundleIcon().isNull());
    // Saved, and not recorded: undo leaves the icon gone.
    EXPECT_FALSE(
        readPlist(m_alpha + QStringLiteral("/Contents/Info.plist")).contains(QStringLiteral("CFBundleIconFile")));
    EXPECT_EQ(m_controller->editing().undoStack()->count(), records);
    // Had the removal been recorded, this step would bring back the name c.png for a file that is
    // no longer there.
    m_controller->editing().undoStack()->undo();
    EXPECT_TRUE(alpha()->bundleIconString().isEmpty());
}

TEST_F(ResourcesTest, SetAsActionIconTakesImagesOnly)
{
    // Refused with one alert, and the icon stays as it was. No answer is queued, so the recorder
    // replies 0.
    m_controller->resourcesTab().setClickedResourcesAsActionIcon({resource(QStringLiteral("b.txt"))});
    ASSERT_EQ(m_alerts.requests.size(), 1);
    EXPECT_EQ(m_alerts.requests.first().messageText,
              QVZRComponentEditorError::errorWithCode(QVZRComponentEditorErrorNotAnImage).localizedDescription());
    EXPECT_EQ(alpha()->bundleIconString(), QStringLiteral("c.png"));

    m_controller->resourcesTab().setClickedResourcesAsActionIcon({resource(QStringLiteral("A.png"))});
    EXPECT_EQ(alpha()->bundleIconString(), QStringLiteral("A.png"));
    // The first pixel is blue just in A.png, so the image itself was loaded and not merely its
    // name changed.
    EXPECT_EQ(alpha()->bundleIcon().pixelColor(0, 0), QColor(Qt::blue));
    // The mark moves from row 2 to row 0; the old row must lose it.
    EXPECT_EQ(table()->model()->index(0, 1).data(QVZRResourcesTableModel::SuffixRole).toString(),
              QStringLiteral("(Action Icon)"));
    EXPECT_TRUE(table()->model()->index(2, 1).data(QVZRResourcesTableModel::SuffixRole).toString().isEmpty());
    EXPECT_EQ(readPlist(m_alpha + QStringLiteral("/Contents/Info.plist")).value(QStringLiteral("CFBundleIconFile")),
              QStringLiteral("A.png"));
    // The change is recorded.
    m_controller->editing().undoStack()->undo();
    EXPECT_EQ(alpha()->bundleIconString(), QStringLiteral("c.png"));
}

TEST_F(ResourcesTest, SpaceTogglesThePreviewOfTheSelection)
{
    QWidget *window = m_controller->window();
    window->show();
    // Sent to the table directly, so the test does not depend on which widget has the focus.
    const auto space = [this] {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(table(), &key);
    };
    const QVQuickLookPreviewPanel &panel = QVQuickLookPreviewPanel::sharedPreviewPanel();
    // Selected before the first key press, so that with the General tab in front the tab is the
    // one reason for nothing to open.
    m_controller->resourcesTab().setSelectedResources({resource(QStringLiteral("A.png"))});
    // Outside the Resources tab the key is the table's own.
    m_controller->tabs().selectTabAtIndex(QVZROrvelleWindowController::GeneralTab);
    space();
    EXPECT_FALSE(m_controller->resourcesTab().isPreviewPanelForSelectedResourcesVisible());

    m_controller->tabs().selectTabAtIndex(QVZROrvelleWindowController::ResourcesTab);
    space();
    ASSERT_TRUE(
        QVTest::waitUntil([&] { return m_controller->resourcesTab().isPreviewPanelForSelectedResourcesVisible(); }));
    EXPECT_EQ(panel.URLs(), QList<QUrl>{QUrl::fromLocalFile(resource(QStringLiteral("A.png")))});
    // The panel zooms from the icon of the file's row, or from nowhere.
    QVQuickLookPreviewPanel &controlled = QVQuickLookPreviewPanel::sharedPreviewPanel();
    const QRect cell = table()->visualRect(table()->model()->index(0, 0));
    const QRect frame = controlled.sourceFrameOnScreenForPreviewItem(
        controlled.previewPanel(), QUrl::fromLocalFile(resource(QStringLiteral("A.png"))));
    // The panel works in screen coordinates, so the centre of the cell is mapped from the viewport
    // before the two are compared.
    EXPECT_EQ(frame.center(), table()->viewport()->mapToGlobal(cell.center()));
    EXPECT_FALSE(frame.isEmpty());
    // A file that no row shows gives an empty frame, which stands for "nowhere".
    EXPECT_TRUE(controlled
                    .sourceFrameOnScreenForPreviewItem(controlled.previewPanel(),
                                                       QUrl::fromLocalFile(QStringLiteral("/elsewhere.png")))
                    .isEmpty());
    // The preview follows the selection.
    m_controller->resourcesTab().setSelectedResources(
        {resource(QStringLiteral("b.txt")), resource(QStringLiteral("c.png"))});
    EXPECT_EQ(panel.URLs(),
              (QList<QUrl>{QUrl::fromLocalFile(resource(QStringLiteral("b.txt"))),
                           QUrl::fromLocalFile(resource(QStringLiteral("c.png")))}));
    // The context menu offers to close it.
    QMenu *menu = table()->menuForPoint(centreOfRow(1));
    ASSERT_TRUE(menu);
    EXPECT_TRUE(actionTitles(menu).contains(QStringLiteral("Close Quick Look")));
    // The same key that opened the panel closes it while the Resources tab is in front.
    space();
    EXPECT_TRUE(
        QVTest::waitUntil([&] { return !m_controller->resourcesTab().isPreviewPanelForSelectedResourcesVisible(); }));
    window->close();
}

TEST_F(ResourcesTest, AddingAndRenamingFiles)
{
    const QString outside = QVTest::homePath() + QStringLiteral("/notes.md");
    ASSERT_TRUE(writeBytes(outside, "# notes"));
    // Starts on another tab, so that ending on Resources shows that a successful add switches
    // there.
    m_controller->tabs().selectTabAtIndex(QVZROrvelleWindowController::GeneralTab);
    EXPECT_TRUE(m_controller->resourcesTab().addResourcesFromPaths({outside}));
    EXPECT_EQ(m_controller->tabs().selectedTabIndex(), int(QVZROrvelleWindowController::ResourcesTab));
    EXPECT_TRUE(fileNames(m_controller->resourcesTab().arrangedResources()).contains(QStringLiteral("notes.md")));
    EXPECT_TRUE(m_alerts.requests.isEmpty());

    // A name that is taken is refused with the error shown.
    m_controller->tabs().selectTabAtIndex(QVZROrvelleWindowController::GeneralTab);
    // A second folder makes it possible to offer a file called b.txt, a name Alpha already has.
    const QString other = QVTest::homePath() + QStringLiteral("/other");
    ASSERT_TRUE(QDir().mkpath(other));
    ASSERT_TRUE(writeBytes(other + QStringLiteral("/b.txt"), "another"));
    ASSERT_TRUE(writeBytes(other + QStringLiteral("/a-new.txt"), "new"));
    // The order matters: a-new.txt is copied before b.txt fails. The other way round, the check of
    // what was copied before the failure would have nothing to find.
    EXPECT_FALSE(m_controller->resourcesTab().addResourcesFromPaths(
        {other + QStringLiteral("/a-new.txt"), other + QStringLiteral("/b.txt")}));
    EXPECT_EQ(m_alerts.requests.size(), 1);
    // A failed add leaves the tab as it was, unlike the successful one above.
    EXPECT_EQ(m_controller->tabs().selectedTabIndex(), int(QVZROrvelleWindowController::GeneralTab));
    // What was copied before the failure is listed.
    EXPECT_TRUE(fileNames(m_controller->resourcesTab().arrangedResources()).contains(QStringLiteral("a-new.txt")));

    // Renaming through the name cell moves the file; a name that may not
    // name a file is refused.
    QAbstractItemModel *model = table()->model();
    // Looked up by name, because the files added above have changed the row numbers.
    const int row = fileNames(m_controller->resourcesTab().arrangedResources()).indexOf(QStringLiteral("notes.md"));
    EXPECT_TRUE(model->setData(model->index(row, 1), QStringLiteral("0-notes.md")));
    EXPECT_TRUE(QFileInfo::exists(resource(QStringLiteral("0-notes.md"))));
    // A digit sorts before the letters, so the renamed file moves to the top. The next call relies
    // on that when it edits row 0.
    EXPECT_EQ(fileNames(m_controller->resourcesTab().arrangedResources()).first(), QStringLiteral("0-notes.md"));
    EXPECT_FALSE(model->setData(model->index(0, 1), QStringLiteral(".hidden")));
    // The count runs on through the test: one alert for the taken name, one for this refused name.
    EXPECT_EQ(m_alerts.requests.size(), 2);
    EXPECT_TRUE(QFileInfo::exists(resource(QStringLiteral("0-notes.md"))));
}

TEST_F(ResourcesTest, AddDialogTakesFilesAndFolders)
{
    const QString source = QVTest::homePath() + QStringLiteral("/to-add");
    // Removes what an earlier run may have left, so that the dialog lists just the two entries
    // made here.
    QDir(source).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(source + QStringLiteral("/icons")));
    ASSERT_TRUE(writeBytes(source + QStringLiteral("/icons/x.txt"), "x"));
    ASSERT_TRUE(writeBytes(source + QStringLiteral("/readme.txt"), "readme"));
    m_controller->window()->show();

    // The entry is what is picked in the dialog; added is the path, under the action's resources,
    // that must exist afterwards. For the folder that is a file inside it, which shows that its
    // contents came along.
    struct Case
    {
        QString entry;
        QString added;
    };
    const QList<Case> cases = {
        {QStringLiteral("readme.txt"), QStringLiteral("readme.txt")},
        // A folder is taken, not opened.
        {QStringLiteral("icons"), QStringLiteral("icons/x.txt")},
    };
    for (const Case &c : cases) {
        m_controller->resourcesTab().addResource();
        QFileDialog *dialog = nullptr;
        // addResource returns before the dialog is there to use, so the wait looks for it again
        // and again and keeps the pointer it finds.
        ASSERT_TRUE(QVTest::waitUntil([&] {
            dialog = m_controller->window()->findChild<QFileDialog *>();
            return dialog && dialog->isVisible();
        }));
        EXPECT_EQ(dialog->labelText(QFileDialog::Accept), QStringLiteral("Add"));
        dialog->setDirectory(source);
        dialog->selectFile(c.entry);
        // The dialog's list reads the folder in the background.
        ASSERT_TRUE(QVTest::waitUntil([&] {
            // The dialog has several item views and shows some of them depending on its mode, so
            // any visible one with a selection will do. Accepting before the entry is selected
            // could add nothing.
            for (const QAbstractItemView *view : dialog->findChildren<QAbstractItemView *>()) {
                if (view->isVisible() && view->selectionModel() && view->selectionModel()->hasSelection())
                    return true;
            }
            return false;
        }));
        // As the "Add" button does.
        QMetaObject::invokeMethod(dialog, "accept");
        EXPECT_TRUE(QVTest::waitUntil([&] { return QFileInfo::exists(resource(c.added)); })) << c.added.toStdString();
        // The old dialog has to be gone before the next case, or findChild could return it in
        // place of the new one.
        ASSERT_TRUE(QVTest::waitUntil([&] { return !m_controller->window()->findChild<QFileDialog *>(); }));
    }
    // Checked once for both cases: neither the file nor the folder may raise an alert.
    EXPECT_TRUE(m_alerts.requests.isEmpty());
    m_controller->window()->close();
}

} // namespace

} // namespace zinnor
