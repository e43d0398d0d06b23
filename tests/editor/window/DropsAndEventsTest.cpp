// Files dropped onto the editor window (resources, scripts, the action's
// icon) and the window following the changes in the user's Actions folder.
#include "OrvelleTestSupport.h"
#include "QVFileSystemEvent.h"
#include "QVZRComponentEditorFileItem.h"
#include "QVZREditableAction.h"
#include "QVZREditorViews.h"
#include "QVZROrvelleActionsFolder.h"
#include "QVZROrvelleEditing.h"
#include "QVZROrvelleFilter.h"
#include "QVZROrvelleLocations.h"
#include "QVZROrvelleResourcesTab.h"
#include "QVZROrvelleScriptsTab.h"
#include "QVZROrvelleWindowController.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QSignalSpy>
#include <QTableView>
#include <QUndoStack>
#include <gtest/gtest.h>

namespace zinnor {

using namespace EditorTest;
using namespace OrvelleTest;

namespace {

// Builds what a file manager's drag would carry. Strings with "://" are taken as URLs as they
// stand, others as local paths, so one list can mix both. Drag events keep only a plain pointer to
// the data, so the caller must hold the result until the last event has been sent.
std::unique_ptr<QMimeData> filesData(const QStringList &paths)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << (path.contains(QLatin1String("://")) ? QUrl(path) : QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
}

// Sends a drag entering the view; whether it was taken. With leave, a taken
// drag then leaves again (the application delivers the drag's later events
// to the view that took it, until it leaves or drops).
bool enterDrag(QWidget *view, const QMimeData *data, bool leave)
{
    // Offers copy, move and link together; which of them is used is for the view to decide.
    // DropsAreCopiesNeverMoves builds its own events to narrow the offer.
    QDragEnterEvent event(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, data, Qt::LeftButton,
                          Qt::NoModifier);
    // sendEvent delivers before it returns, so the event may live on the stack and the view's
    // answer can be read from it straight away.
    QCoreApplication::sendEvent(view, &event);
    // Both are needed: an accepted event whose drop action is "ignore" still means that nothing
    // would be dropped.
    const bool taken = event.isAccepted() && event.dropAction() != Qt::IgnoreAction;
    if (taken && leave) {
        QDragLeaveEvent leaving;
        QCoreApplication::sendEvent(view, &leaving);
    }
    return taken;
}

// For tests that only ask whether a view would take something. The drag is ended again, so one
// view can be asked many times without being left in the middle of a drag.
bool dragEnters(QWidget *view, const QMimeData *data)
{
    return enterDrag(view, data, true);
}

// A drag entering the view, then its drop.
void drop(QWidget *view, const QMimeData *data)
{
    // A refused drag never gets a drop from the application, so none is sent here either. A test
    // that expects a copy then fails on the missing file.
    if (!enterDrag(view, data, false))
        return;
    QDropEvent event(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &event);
}

// Makes an event to hand straight to the actions folder object, so a test need not wait for the
// system to report a change. Without flags it stands for a modified file.
QVFileSystemEvent eventAt(const QString &path, quint32 flags = QVFileSystemEvent::ItemModified)
{
    QVFileSystemEvent event;
    event.setAbsolutePath(path);
    event.setFlags(flags | QVFileSystemEvent::ItemIsFile);
    return event;
}

// Drops go to the selected action, so SetUp ends with "Alpha" selected. The built-in action is
// there for the test of refusals, and the files to drop lie in a folder outside the Actions
// folder.
class DropsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = freshEditorHome();
        m_alpha = writeAction(m_folder, QStringLiteral("Alpha"), QStringLiteral("org.example.Alpha"));
        m_builtIn = writeAction(builtInActionsFolder(), QStringLiteral("Built In"), QStringLiteral("org.zinnor.BuiltIn"));
        m_files = QVTest::homePath() + QStringLiteral("/drops");
        // Emptied first, so that files an earlier test wrote or changed there cannot be mistaken
        // for this test's.
        QDir(m_files).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(m_files));
        writeImage(file(QStringLiteral("one.png")), Qt::red);
        writeImage(file(QStringLiteral("two.png")), Qt::green);
        ASSERT_TRUE(writeBytes(file(QStringLiteral("notes.txt")), "text"));
        ASSERT_TRUE(writeBytes(file(QStringLiteral("helper.py")), "print(1)\n"));
        // Loaded only after both bundles are on disk, so they are in the list when "Alpha" is
        // selected below.
        m_controller = loadedController();
        m_controller->filter().setShowsNonEditableComponents(true);
        ASSERT_TRUE(m_controller->selectComponentWithBundlePath(m_alpha));
    }

    QString file(const QString &name) const { return m_files + u'/' + name; }
    QString resource(const QString &name) const { return m_alpha + QStringLiteral("/Contents/Resources/") + name; }
    // Casts whatever is selected now, so it means "Alpha" only while that action stays selected,
    // and gives null if the selection is no editable action. Ask again instead of keeping the
    // pointer, since a reload can put a new object in the list.
    QVZREditableAction *alpha() const
    {
        return qobject_cast<QVZREditableAction *>(m_controller->selectedComponent().get());
    }
    // The order is resources, scripts, icon, and WhatEachAreaTakes matches its expected values by
    // index. The views are looked up on each call, because setScriptsDraggingView can exchange
    // one.
    QList<QWidget *> areas() const
    {
        return {m_controller->resourcesTab().resourcesDraggingView(),
                m_controller->resourcesTab().scriptsDraggingView(),
                m_controller->resourcesTab().actionIconDraggingView()};
    }

    QString m_folder;
    QString m_alpha;
    QString m_builtIn;
    QString m_files;
    AlertRecorder m_alerts;
    // Declared last and therefore destroyed first, so alerts raised while the controller goes away
    // still find the recorder.
    std::unique_ptr<QVZROrvelleWindowController> m_controller;
};

// Only drags entering are sent, no drops. Resources and scripts take local files of either kind,
// while the icon area wants nothing but images.
TEST_F(DropsTest, WhatEachAreaTakes)
{
    for (QWidget *area : areas())
        ASSERT_TRUE(area);
    struct Case
    {
        QStringList items;
        bool resources, scripts, icon;
    };
    // One remote URL is enough to have the whole drag refused, even beside a local image that
    // would be taken by itself.
    const QList<Case> cases = {
        {{file(QStringLiteral("one.png"))}, true, true, true},
        {{file(QStringLiteral("one.png")), file(QStringLiteral("two.png"))}, true, true, true},
        // A mixture of an image and a text is no icon.
        {{file(QStringLiteral("one.png")), file(QStringLiteral("notes.txt"))}, true, true, false},
        {{file(QStringLiteral("notes.txt"))}, true, true, false},
        // Other URLs than local files are refused everywhere.
        {{QStringLiteral("https://example.org/one.png")}, false, false, false},
        {{file(QStringLiteral("one.png")), QStringLiteral("https://example.org/two.png")}, false, false, false},
    };
    for (const Case &c : cases) {
        const auto data = filesData(c.items);
        // In the order of areas(), so index i names the same area in both lists.
        const QList<bool> expected = {c.resources, c.scripts, c.icon};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(dragEnters(areas()[i], data.get()), expected[i]) << c.items.join(u' ').toStdString() << " " << i;
    }
    // Text without files is refused.
    QMimeData text;
    text.setText(QStringLiteral("hello"));
    for (QWidget *area : areas())
        EXPECT_FALSE(dragEnters(area, &text));
}

// Checks the refusal at three points: the view's answer to the event, the action the tab reports,
// and a drop performed in spite of both.
TEST_F(DropsTest, BuiltInActionsRefuseEveryDrop)
{
    ASSERT_TRUE(m_controller->selectComponentWithBundlePath(m_builtIn));
    const auto data = filesData({file(QStringLiteral("one.png"))});
    for (QWidget *area : areas()) {
        EXPECT_FALSE(dragEnters(area, data.get()));
        EXPECT_EQ(m_controller->resourcesTab().viewDraggingEnteredOrUpdated(area, data.get()), Qt::IgnoreAction);
        // True here only says that the drop has been dealt with. That nothing was copied is shown
        // by the two file checks below.
        EXPECT_TRUE(m_controller->resourcesTab().viewPerformDragOperation(area, data.get()));
    }
    EXPECT_FALSE(QFileInfo::exists(m_builtIn + QStringLiteral("/Contents/Resources/one.png")));
    EXPECT_FALSE(QFileInfo::exists(m_builtIn + QStringLiteral("/Contents/Scripts/one.png")));
}

TEST_F(DropsTest, HighlightShowsOnTheResourcesAndIconAreasOnly)
{
    const auto data = filesData({file(QStringLiteral("one.png"))});
    auto *resources = qobject_cast<QVZRDraggingDelegatingView *>(m_controller->resourcesTab().resourcesDraggingView());
    auto *icon = qobject_cast<QVZRDraggingDelegatingView *>(m_controller->resourcesTab().actionIconDraggingView());
    ASSERT_TRUE(resources && icon);
    // The drag is entered without leaving, since the highlight is there only while the drag is
    // over the view. The leave event is then sent by hand to see it go.
    for (QVZRDraggingDelegatingView *view : {resources, icon}) {
        ASSERT_TRUE(enterDrag(view, data.get(), false));
        EXPECT_TRUE(view->drawsDraggingHighlight());
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(view, &leave);
        EXPECT_FALSE(view->drawsDraggingHighlight());
    }
    // The scripts area takes the drag without a highlight of its own.
    QWidget *scripts = m_controller->resourcesTab().scriptsDraggingView();
    EXPECT_TRUE(dragEnters(scripts, data.get()));
    EXPECT_EQ(qobject_cast<QVZRDraggingDelegatingView *>(scripts), nullptr);
    // So does a dragging view that the scripts tab hands over.
    auto *view = new QVZRDraggingDelegatingView(m_controller->window());
    m_controller->resourcesTab().setScriptsDraggingView(view);
    ASSERT_TRUE(enterDrag(view, data.get(), false));
    EXPECT_FALSE(view->drawsDraggingHighlight());
    const auto script = filesData({file(QStringLiteral("helper.py"))});
    // Sent directly, because the enter event has gone out already. That drag carried "one.png" and
    // the drop carries "helper.py"; the file copied is the one in the drop's own data.
    QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, script.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &dropped);
    EXPECT_TRUE(QFileInfo::exists(m_alpha + QStringLiteral("/Contents/Scripts/helper.py")));
}

// The source program looks at the final drop action, and one that reads "move" may delete its
// original. The answer must therefore be "copy" both on entering and on dropping, whatever else is
// offered.
TEST_F(DropsTest, DropsAreCopiesNeverMoves)
{
    const auto data = filesData({file(QStringLiteral("one.png"))});
    QWidget *resources = m_controller->resourcesTab().resourcesDraggingView();
    // A source that offers a move too gets a copy.
    QDragEnterEvent both(QPoint(5, 5), Qt::MoveAction | Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(resources, &both);
    EXPECT_TRUE(both.isAccepted());
    EXPECT_EQ(both.dropAction(), Qt::CopyAction);
    QDropEvent dropped(QPointF(5, 5), Qt::MoveAction | Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(resources, &dropped);
    EXPECT_EQ(dropped.dropAction(), Qt::CopyAction);
    EXPECT_TRUE(QFileInfo::exists(file(QStringLiteral("one.png"))));
    // One that only moves is refused.
    QDragEnterEvent move(QPoint(5, 5), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    // With copy missing from the offer there is no action left that would keep the original, so
    // the drag is not taken at all.
    QCoreApplication::sendEvent(resources, &move);
    EXPECT_FALSE(move.isAccepted());
}

// Covers where the files end up: the resources area copies texts and images alike into
// Contents/Resources, the scripts area into Contents/Scripts. A name that is already taken is
// reported and not overwritten.
TEST_F(DropsTest, ResourcesAndScriptsDropsCopyTheFiles)
{
    const auto files = filesData({file(QStringLiteral("notes.txt")), file(QStringLiteral("one.png"))});
    drop(m_controller->resourcesTab().resourcesDraggingView(), files.get());
    EXPECT_TRUE(QFileInfo::exists(resource(QStringLiteral("notes.txt"))));
    EXPECT_TRUE(QFileInfo::exists(resource(QStringLiteral("one.png"))));
    EXPECT_EQ(m_controller->resourcesTab().arrangedResources().size(), 2);
    EXPECT_TRUE(m_alerts.requests.isEmpty());
    // The same names again: the failure is shown, the drop still ends.
    ASSERT_TRUE(writeBytes(file(QStringLiteral("notes.txt")), "changed"));
    // A second "notes.txt" from another folder makes the three contents distinct: "text" was
    // copied first, "changed" is now in the source and "other" is dropped. Finding "text" at the
    // end shows that the bundle has its own copy and that the later drop did not replace it.
    const QString other = QVTest::homePath() + QStringLiteral("/other");
    ASSERT_TRUE(QDir().mkpath(other));
    ASSERT_TRUE(writeBytes(other + QStringLiteral("/notes.txt"), "other"));
    const auto again = filesData({other + QStringLiteral("/notes.txt")});
    drop(m_controller->resourcesTab().resourcesDraggingView(), again.get());
    // The first drop left no alert, so this one comes from the name that was taken.
    EXPECT_EQ(m_alerts.requests.size(), 1);
    EXPECT_EQ(fileBytes(resource(QStringLiteral("notes.txt"))), QByteArray("text"));

    const auto script = filesData({file(QStringLiteral("helper.py"))});
    drop(m_controller->resourcesTab().scriptsDraggingView(), script.get());
    EXPECT_TRUE(QFileInfo::exists(m_alpha + QStringLiteral("/Contents/Scripts/helper.py")));
    QStringList scripts;
    for (const auto *item : alpha()->additionalScripts())
        scripts << item->fileName();
    EXPECT_TRUE(scripts.contains(QStringLiteral("helper.py")));
    // The list shows the new script at once, in a row of its own.
    QTableView *table = m_controller->scriptsTab().additionalScriptsView();
    EXPECT_EQ(table->model()->rowCount(), 1);
    // ScriptsChangedOutsideShowInTheScriptsTab expects the same height for one row, so a script
    // that is dropped and one found on disk lay out the table alike.
    EXPECT_EQ(table->height(), 72);
}

// An icon drop may carry several images, but only one becomes the icon: they are tried in the
// order given, and the first that can be read is copied into the resources, set as the icon and
// written to the Info.plist.
TEST_F(DropsTest, IconDropCopiesTheFirstLoadableImageAndMakesItTheIcon)
{
    // An image whose content does not read is skipped at the drop.
    ASSERT_TRUE(writeBytes(file(QStringLiteral("broken.png")), QByteArray("\x89PNG\r\n\x1a\n-broken", 15)));
    // The order matters: the unreadable image stands first, so taking the first file blindly would
    // fail, and "two.png" stands last, so copying every readable image would show.
    const auto data = filesData(
        {file(QStringLiteral("broken.png")), file(QStringLiteral("one.png")), file(QStringLiteral("two.png"))});
    // Calls the tab's drop method without an enter event before it, so the choice among the images
    // is tested apart from the question whether the drag is taken.
    m_controller->resourcesTab().viewPerformDragOperation(m_controller->resourcesTab().actionIconDraggingView(),
                                                          data.get());
    EXPECT_FALSE(QFileInfo::exists(resource(QStringLiteral("broken.png"))));
    EXPECT_TRUE(QFileInfo::exists(resource(QStringLiteral("one.png"))));
    EXPECT_FALSE(QFileInfo::exists(resource(QStringLiteral("two.png"))));
    EXPECT_EQ(alpha()->bundleIconString(), QStringLiteral("one.png"));
    // SetUp paints "one.png" red and "two.png" green, so one pixel tells which image was loaded.
    EXPECT_EQ(alpha()->bundleIcon().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_FALSE(alpha()->isIconTemplate());
    EXPECT_EQ(readPlist(m_alpha + QStringLiteral("/Contents/Info.plist")).value(QStringLiteral("CFBundleIconFile")),
              QStringLiteral("one.png"));
    // Recorded for undo.
    m_controller->editing().undoStack()->undo();
    // Undo takes back the icon setting. Whether the copied file stays is not checked here.
    EXPECT_TRUE(alpha()->bundleIconString().isEmpty());
}

TEST_F(DropsTest, TemplateNamedImagesBecomeTemplateIcons)
{
    struct Case
    {
        QString name;
        bool isTemplate;
    };
    const QList<Case> cases = {
        {QStringLiteral("xTemplate@2x.png"), true},
        {QStringLiteral("yTemplate.png"), true},
        {QStringLiteral("z@2x.png"), false},
        {QStringLiteral("Templates.png"), false},
    };
    // All the names are dropped on the same action, so the third also shows that the flag set by
    // the two before it is cleared again.
    for (const Case &c : cases) {
        writeImage(file(c.name));
        const auto data = filesData({file(c.name)});
        drop(m_controller->resourcesTab().actionIconDraggingView(), data.get());
        EXPECT_EQ(alpha()->bundleIconString(), c.name);
        EXPECT_EQ(alpha()->isIconTemplate(), c.isTemplate) << c.name.toStdString();
    }
}

// Two user bundles, with "Alpha" selected. Some tests hand made-up events to the actions folder
// object, others change the disk and wait for the real stream. An event inside a bundle updates
// that bundle after a wait; one outside reloads the list at once.
class FileEventsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = freshEditorHome();
        m_alpha = writeAction(m_folder, QStringLiteral("Alpha"), QStringLiteral("org.example.Alpha"));
        m_beta = writeAction(m_folder, QStringLiteral("Beta"), QStringLiteral("org.example.Beta"));
        m_controller = loadedController();
        ASSERT_TRUE(m_controller->selectComponentWithBundlePath(m_alpha));
    }

    // Gives null for a path that is not in the list. Tests also compare the pointers: the same
    // object means that it was updated in place, another one that the list was read anew.
    QVZRComponentPointer component(const QString &path) const
    {
        return m_controller->queryComponentsListWithBundlePath(path);
    }

    QString m_folder;
    QString m_alpha;
    QString m_beta;
    AlertRecorder m_alerts;
    std::unique_ptr<QVZROrvelleWindowController> m_controller;
};

// Works on the text of the paths alone, so none of these bundles needs to exist on disk.
TEST_F(FileEventsTest, BundleOfAPathIsItsFirstActionFolder)
{
    // Cleaned of trailing and doubled slashes, so that the paths joined below have the plain form
    // that the results are compared with.
    const QString f = QDir::cleanPath(QVZRUserActionsFolderPath());
    // The outermost bundle below the Actions folder wins, so a path in "Inner" belongs to "A". An
    // empty result means that the path lies in no bundle, which includes the folder itself and
    // places beside it.
    const QList<std::pair<QString, QString>> cases = {
        {f + QStringLiteral("/A.zraction/Contents/Scripts/default.js"), f + QStringLiteral("/A.zraction")},
        {f + QStringLiteral("/A.zraction"), f + QStringLiteral("/A.zraction")},
        {f + QStringLiteral("/Sub/B.zraction/Contents"), f + QStringLiteral("/Sub/B.zraction")},
        {f + QStringLiteral("/A.zraction/Contents/Inner.zraction/x"), f + QStringLiteral("/A.zraction")},
        // The extension is compared as written.
        {f + QStringLiteral("/C.ZRACTION/Contents"), QString()},
        {f + QStringLiteral("/D.zraction.bak/Contents"), QString()},
        {f + QStringLiteral("/Sub"), QString()},
        {f, QString()},
        {QDir::cleanPath(f + QStringLiteral("/../Other.zraction/x")), QString()},
    };
    for (const auto &[path, bundle] : cases)
        EXPECT_EQ(QVZROrvelleActionsFolder::actionPathForPath(path), bundle) << path.toStdString();
}

// Saving a file can report several events in a row. Each one starts the bundle's wait again, so
// the bundle is read once, after things have settled.
TEST_F(FileEventsTest, BurstOfEventsInABundleGivesOneUpdateAfterTheLastEvent)
{
    QSignalSpy updates(m_controller.get(), &QVZROrvelleWindowController::componentUpdatedFromDisk);
    const QString script = m_alpha + QStringLiteral("/Contents/Scripts/default.js");
    QElapsedTimer sinceLast;
    for (int i = 0; i < 3; ++i) {
        // The pauses are shorter than the wait, so each new event arrives while the previous one's
        // wait is still running.
        if (i > 0)
            QVTest::spinEventLoop(300);
        m_controller->actionsFolder().fileSystemEventOccurred(eventAt(script));
        // Started again in every pass, so in the end it measures from the third event.
        sinceLast.start();
    }
    // The first events' waits were started again: nothing ran yet.
    EXPECT_EQ(updates.count(), 0);
    // Fetched before the update runs, to be compared with the listed object afterwards.
    const QVZRComponentPointer before = component(m_alpha);
    ASSERT_TRUE(QVTest::waitUntil([&] { return updates.count() > 0; }));
    // Tells a restarted wait from one that kept running: the two 300 ms pauses put the first event
    // about 600 ms before the last, so a wait counted from the first would end that much too early
    // here.
    EXPECT_GE(sinceLast.elapsed(), 1990);
    EXPECT_EQ(updates.count(), 1);
    EXPECT_EQ(updates.first().first().toString(), m_alpha);
    // The component was updated in place, not read anew.
    EXPECT_EQ(component(m_alpha), before);
}

TEST_F(FileEventsTest, ScriptsChangedOutsideShowInTheScriptsTab)
{
    // The spy also serves as the clock: each step waits for its update signal before looking at
    // the table, since the update does not come at once.
    QSignalSpy updates(m_controller.get(), &QVZROrvelleWindowController::componentUpdatedFromDisk);
    QTableView *table = m_controller->scriptsTab().additionalScriptsView();
    ASSERT_EQ(table->model()->rowCount(), 0);
    const QString script = m_alpha + QStringLiteral("/Contents/Scripts/outside.sh");
    ASSERT_TRUE(writeBytes(script, "echo outside\n"));
    // Handed in directly, so the update does not depend on when the system reports the write
    // above.
    m_controller->actionsFolder().fileSystemEventOccurred(eventAt(script, QVFileSystemEvent::ItemCreated));
    ASSERT_TRUE(QVTest::waitUntil([&] { return updates.count() == 1; }));
    EXPECT_EQ(table->model()->rowCount(), 1);
    EXPECT_EQ(table->height(), 72);

    ASSERT_TRUE(QFile::remove(script));
    // The file is removed before the event is sent, because the update goes by what it finds on
    // disk.
    m_controller->actionsFolder().fileSystemEventOccurred(eventAt(script, QVFileSystemEvent::ItemRemoved));
    ASSERT_TRUE(QVTest::waitUntil([&] { return updates.count() == 2; }));
    EXPECT_EQ(table->model()->rowCount(), 0);
    EXPECT_TRUE(m_alerts.requests.isEmpty());
}

// A change outside every bundle cannot be pinned to one action, so the whole list is read again,
// within the call that delivers the event. That is why this test never waits.
TEST_F(FileEventsTest, ChangesOutsideTheBundlesReloadTheList)
{
    QVZRComponentPointer alpha = component(m_alpha);
    // ".DS_Store" files mean nothing.
    m_controller->actionsFolder().fileSystemEventOccurred(eventAt(m_folder + QStringLiteral("/.DS_Store")));
    // A reload would have happened inside the call above, so finding the same object right after
    // it shows that the event was ignored.
    EXPECT_EQ(component(m_alpha), alpha);

    ASSERT_TRUE(QDir().mkpath(m_folder + QStringLiteral("/Empty")));
    m_controller->actionsFolder().fileSystemEventOccurred(
        eventAt(m_folder + QStringLiteral("/Empty"), QVFileSystemEvent::ItemCreated | QVFileSystemEvent::ItemIsDir));
    // Read anew at once; the selection moves to the new object of its bundle.
    ASSERT_TRUE(component(m_alpha));
    EXPECT_NE(component(m_alpha), alpha);
    // The old object is no longer in the list, so the selection has to be carried over by bundle
    // path.
    EXPECT_EQ(m_controller->selectedComponent(), component(m_alpha));
    EXPECT_EQ(sidebarNames(*m_controller), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
    EXPECT_TRUE(m_controller->isContentAvailable());

    // With every bundle gone the window shows that there is nothing.
    QDir(m_alpha).removeRecursively();
    // Both bundles are gone before the next event, which names a path outside them and so forces
    // the reload at once instead of after the bundles' own wait.
    QDir(m_beta).removeRecursively();
    m_controller->actionsFolder().fileSystemEventOccurred(eventAt(m_folder + QStringLiteral("/Empty")));
    EXPECT_TRUE(m_controller->componentsList().isEmpty());
    EXPECT_FALSE(m_controller->isContentAvailable());
}

TEST_F(FileEventsTest, BundleMovedIntoASubfolderIsRemovedThenAdded)
{
    QSignalSpy updates(m_controller.get(), &QVZROrvelleWindowController::componentUpdatedFromDisk);
    // The bundle keeps its name and changes only its folder, so nothing but the path tells the old
    // place from the new one.
    const QString moved = m_folder + QStringLiteral("/Sub/Beta.zraction");
    ASSERT_TRUE(QDir().mkpath(m_folder + QStringLiteral("/Sub")));
    ASSERT_TRUE(QDir().rename(m_beta, moved));
    // The stream reports the bundle leaving and arriving, each inside a bundle.
    m_controller->actionsFolder().fileSystemEventOccurred(
        eventAt(m_beta, QVFileSystemEvent::ItemRenamed | QVFileSystemEvent::ItemIsDir));
    m_controller->actionsFolder().fileSystemEventOccurred(
        eventAt(moved, QVFileSystemEvent::ItemRenamed | QVFileSystemEvent::ItemIsDir));
    // Waits run for each bundle path separately; a single shared one would give one update and
    // lose a path. The two paths are compared as a set, because their order is not promised.
    ASSERT_TRUE(QVTest::waitUntil([&] { return updates.count() == 2; }));
    // Each URL gets its own update: the old one removes the component, the
    // new one adds it.
    EXPECT_EQ((QSet<QString>{updates[0].first().toString(), updates[1].first().toString()}),
              (QSet<QString>{m_beta, moved}));
    // Looking up the old path must give nothing, or the moved bundle would be listed twice.
    EXPECT_FALSE(component(m_beta));
    ASSERT_TRUE(component(moved));
    EXPECT_EQ(component(moved)->bundleName(), QStringLiteral("Beta"));
}

// The only change is a real one on disk and no event is handed in, so this fails if the controller
// stops listening to the folder's stream.
TEST_F(FileEventsTest, TheActionsFolderIsWatched)
{
    // A folder made beside the bundles reaches the window through the
    // folder's event stream and reads the list anew.
    const QVZRComponentPointer alpha = component(m_alpha);
    ASSERT_TRUE(QDir().mkpath(m_folder + QStringLiteral("/New Folder")));
    // The first half guards against a moment without "Alpha" in the list: a null pointer differs
    // from the old one too and would end the wait too soon.
    EXPECT_TRUE(QVTest::waitUntil([&] { return component(m_alpha) && component(m_alpha) != alpha; }));
}

TEST_F(FileEventsTest, BundleEventsAreFoundThroughALinkedActionsFolder)
{
    // The Actions folder is a link to a folder elsewhere: the stream reports
    // the linked folder's paths, the list knows the bundles by the link's.
    m_controller.reset();
    // Cleared beforehand, because a rename does not replace a folder that is already there.
    const QString target = QVTest::homePath() + QStringLiteral("/linked-actions");
    QDir(target).removeRecursively();
    // Moves the folder with its bundles, and the link then takes its old place, so m_alpha still
    // leads to the same bundle.
    ASSERT_TRUE(QDir().rename(m_folder, target));
    ASSERT_TRUE(QFile::link(target, m_folder));
    // The next test finds a plain folder again, whatever happens here.
    const std::shared_ptr<void> restore(nullptr, [&](void *) {
        m_controller.reset();
        QFile::remove(m_folder);
        QDir().rename(target, m_folder);
    });
    m_controller = loadedController();
    ASSERT_TRUE(component(m_alpha));
    // Created after the load, so it records only what the write below sets off.
    QSignalSpy updates(m_controller.get(), &QVZROrvelleWindowController::componentUpdatedFromDisk);
    ASSERT_TRUE(writeBytes(m_alpha + QStringLiteral("/Contents/Resources/new.txt"), "new"));
    ASSERT_TRUE(QVTest::waitUntil([&] { return updates.count() > 0; }));
    // The signal must carry the path through the link, the one the list uses. With the target's
    // path the event would match no listed bundle.
    EXPECT_EQ(updates.first().first().toString(), m_alpha);
}

} // namespace

} // namespace zinnor
