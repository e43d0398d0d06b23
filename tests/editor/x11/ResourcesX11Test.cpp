// The Resources tab on a virtual X11 display: real right clicks, the
// selection's colour following the focus of the active window, and the
// preview panel driven by keys.
#include "OrvelleTestSupport.h"
#include "QVQuickLookPreviewPanel.h"
#include "QVZRComponentEditorFileItem.h"
#include "QVZRCustomMenuAndDrawingTableView.h"
#include "QVZROrvelleResourcesTab.h"
#include "QVZROrvelleTabs.h"
#include "QVZROrvelleWindowController.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace zinnor {

using namespace EditorTest;
using namespace OrvelleTest;

namespace {

// Shows the editor on an action with four images, which fill table rows 0 to 3 as a.png to d.png.
// The helpers turn rows into viewport positions, real clicks and sampled colours, so the tests
// check what the user would see.
class ResourcesX11Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = freshEditorHome();
        m_alpha = writeAction(m_folder, QStringLiteral("Alpha"), QStringLiteral("org.example.Alpha"));
        const QString resources = m_alpha + QStringLiteral("/Contents/Resources");
        ASSERT_TRUE(QDir().mkpath(resources));
        for (const char *name : {"a.png", "b.png", "c.png", "d.png"}) {
            QImage image(8, 8, QImage::Format_ARGB32);
            image.fill(Qt::red);
            ASSERT_TRUE(image.save(resources + u'/' + QLatin1String(name), "PNG"));
        }
        // Loaded only after the images are on disk, so the tab finds them without having to notice
        // a later change.
        m_controller = loadedController();
        ASSERT_TRUE(m_controller->selectComponentWithBundlePath(m_alpha));
        m_controller->tabs().selectTabAtIndex(QVZROrvelleWindowController::ResourcesTab);
        QWidget *window = m_controller->window();
        // A fixed size that leaves free space under the four rows; the right-click test needs it
        // to hit the table below its last row.
        window->resize(900, 600);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    void TearDown() override
    {
        // The panel is shared by the whole process, so one left open by a failed test would carry
        // over into the next.
        QVQuickLookPreviewPanel::sharedPreviewPanel().close();
        // SetUp can fail before the controller exists, and TearDown still runs then.
        if (m_controller)
            m_controller->window()->close();
        m_controller.reset();
    }

    QString resource(const QString &name) const { return m_alpha + QStringLiteral("/Contents/Resources/") + name; }
    QVZRCustomMenuAndDrawingTableView *table() const { return m_controller->resourcesTab().resourcesTableView(); }
    QRect rowRect(int row) const { return table()->visualRect(table()->model()->index(row, 1)); }
    // Through the window, as the display delivers it (the context menu
    // follows the press).
    void rightClick(const QPoint &inViewport) const
    {
        QWidget *window = m_controller->window();
        // The rectangles from visualRect are in viewport coordinates, but the click is sent to the
        // native window, so the point has to be translated first.
        const QPoint point = table()->viewport()->mapTo(window, inViewport);
        QTest::mouseClick(window->windowHandle(), Qt::RightButton, Qt::NoModifier, point);
    }
    QStringList selectedNames() const
    {
        QStringList names;
        for (const auto *item : m_controller->resourcesTab().selectedResources())
            names << item->fileName();
        return names;
    }
    // Samples the row's background as actually painted, 6 pixels from the right edge and at
    // mid-height, to keep clear of the name. In a viewport 400 wide that is x = 394. Image pixels
    // and widget coordinates are taken as equal, so a device pixel ratio of 1 is assumed.
    QColor selectionColour(int row) const
    {
        const QImage image = table()->viewport()->grab().toImage();
        return image.pixelColor(table()->viewport()->width() - 6, rowRect(row).center().y());
    }

    QString m_folder;
    QString m_alpha;
    AlertRecorder m_alerts;
    std::unique_ptr<QVZROrvelleWindowController> m_controller;
};

TEST_F(ResourcesX11Test, RightClickOnAnUnselectedRowMenusThatRowAlone)
{
    m_controller->resourcesTab().setSelectedResources(
        {resource(QStringLiteral("a.png")), resource(QStringLiteral("b.png"))});
    // Row 3 is d.png, outside the selection of a.png and b.png. The menu must carry only d.png in
    // its action data, while the selection stays as it was.
    rightClick(rowRect(3).center());
    QMenu *menu = nullptr;
    ASSERT_TRUE(QVTest::waitUntil([&] {
        menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        return menu != nullptr;
    }));
    ASSERT_FALSE(menu->actions().isEmpty());
    EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("Set as Action Icon"));
    EXPECT_EQ(menu->actions().first()->data().toStringList(), QStringList{resource(QStringLiteral("d.png"))});
    EXPECT_EQ(selectedNames(), (QStringList{QStringLiteral("a.png"), QStringLiteral("b.png")}));
    menu->close();
    // Without this wait the next search for a popup could find the menu that is just closing.
    ASSERT_TRUE(QVTest::waitUntil([] { return QApplication::activePopupWidget() == nullptr; }));

    // Below the rows: the resources folder alone.
    rightClick(QPoint(10, table()->viewport()->height() - 3));
    ASSERT_TRUE(QVTest::waitUntil([&] {
        menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        return menu != nullptr;
    }));
    // Exactly one entry means that no command for a row, selected or not, was offered.
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("Open “Resources” Folder in File Manager"));
    menu->close();
}

TEST_F(ResourcesX11Test, SelectionIsTheSystemColourOnlyWhileTheTableHasTheFocus)
{
    m_controller->resourcesTab().setSelectedResources({resource(QStringLiteral("b.png"))});
    table()->setFocus();
    ASSERT_TRUE(QVTest::waitUntil([&] { return table()->hasFocus(); }));
    // Read from the Active group explicitly, so the expected colour stays the same whatever state
    // the table is in.
    const QColor highlight = table()->palette().color(QPalette::Active, QPalette::Highlight);
    EXPECT_EQ(selectionColour(1), highlight);

    // A name being edited keeps the system's colour.
    m_controller->resourcesTab().renameClickedResources({resource(QStringLiteral("b.png"))});
    // While a name is edited the focus is in a child of the table, not in the table itself. The
    // colour rule therefore has to count the table's descendants as well.
    ASSERT_TRUE(QVTest::waitUntil([&] {
        QWidget *focus = QApplication::focusWidget();
        return focus && focus != table() && table()->isAncestorOf(focus);
    }));
    EXPECT_EQ(selectionColour(1), highlight);
    // Escape drops the edit, so b.png keeps its name and row 1 is still the selected row in the
    // last check.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

    m_controller->sidebar()->setFocus();
    ASSERT_TRUE(QVTest::waitUntil([&] { return m_controller->sidebar()->hasFocus(); }));
    // The window is still active and only the focus has moved to the sidebar, yet the selection
    // turns grey.
    EXPECT_EQ(selectionColour(1), QColor(220, 220, 220));
}

TEST_F(ResourcesX11Test, SpaceOpensThePreviewAndArrowsInItMoveTheSelection)
{
    m_controller->resourcesTab().setSelectedResources({resource(QStringLiteral("a.png"))});
    // Arrow keys move from the current index, so it is put on a.png in row 0; Down must then lead
    // to b.png in row 1.
    table()->setCurrentIndex(table()->model()->index(0, 1));
    table()->setFocus();
    ASSERT_TRUE(QVTest::waitUntil([&] { return table()->hasFocus(); }));
    QTest::keyClick(table(), Qt::Key_Space);
    ASSERT_TRUE(
        QVTest::waitUntil([&] { return m_controller->resourcesTab().isPreviewPanelForSelectedResourcesVisible(); }));
    QVQuickLookPreviewPanel &panel = QVQuickLookPreviewPanel::sharedPreviewPanel();
    EXPECT_EQ(panel.URLs(), QList<QUrl>{QUrl::fromLocalFile(resource(QStringLiteral("a.png")))});

    // Keys pressed in the panel reach the table.
    QTest::keyClick(&panel.previewPanel(), Qt::Key_Down);
    // The key makes a round trip: the panel passes it to the table, the table moves its selection,
    // and the panel's URLs follow.
    EXPECT_TRUE(QVTest::waitUntil(
        [&] { return panel.URLs() == QList<QUrl>{QUrl::fromLocalFile(resource(QStringLiteral("b.png")))}; }));
    // Space acts as a toggle: pressed in the table it opened the preview, pressed in the panel it
    // closes it.
    QTest::keyClick(&panel.previewPanel(), Qt::Key_Space);
    EXPECT_TRUE(
        QVTest::waitUntil([&] { return !m_controller->resourcesTab().isPreviewPanelForSelectedResourcesVisible(); }));
}

} // namespace

} // namespace zinnor
