// Orvelle on a virtual X11 display: the real program started in a home of
// its own, and the editor window driven by key presses.
#include "OrvelleTestSupport.h"
#include "QVPropertyList.h"
#include "QVUserDefaults.h"
#include "QVZREditableComponent.h"
#include "QVZREditorViews.h"
#include "QVZROrvelleAboutWindowController.h"
#include "QVZROrvelleAppDelegate.h"
#include "QVZROrvelleBundleCommands.h"
#include "QVZROrvelleFilter.h"
#include "QVZROrvelleLocations.h"
#include "QVZROrvelleMenus.h"
#include "QVZROrvelleSettingsWindowController.h"
#include "QVZROrvelleWindowController.h"
#include "TestPaths.h"
#include "TestSupport.h"
#include "widgets/QVZRSidebarTextField.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QUrl>
#include <gtest/gtest.h>

namespace zinnor {

using namespace EditorTest;
using namespace OrvelleTest;

namespace {

// A home with Zinnor's resources (one built-in action) and two user actions,
// for the real program.
class OrvelleProgramTest : public ::testing::Test
{
protected:
    // Lays out everything the program reads before any process starts: a resource tree, two user
    // actions, a runtime folder and the environment that points to them. The ASSERT macros only
    // leave this method, but a fatal failure here also keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        const QString home = m_home.path();
        m_resources = home + QStringLiteral("/tree/share/zinnor");
        ASSERT_TRUE(QDir().mkpath(m_resources + QStringLiteral("/Actions")));
        // The program's own resources can be linked because the fixture writes nothing into them.
        // Actions is a real folder, since the bundle written into it below would otherwise land in
        // the shared test resources.
        ASSERT_TRUE(QFile::link(QVTest::resourceFolder() + QStringLiteral("/Orvelle"),
                                m_resources + QStringLiteral("/Orvelle")));
        ASSERT_TRUE(QFile::copy(QVTest::resourceFolder() + QStringLiteral("/Info.plist"),
                                m_resources + QStringLiteral("/Info.plist")));
        writeBundle(m_resources + QStringLiteral("/Actions"), QStringLiteral("Built In"),
                    minimalActionInfo(QStringLiteral("Built In"), QStringLiteral("org.zinnor.BuiltIn")));
        m_actions = home + QStringLiteral("/.local/share/Zinnor/Actions");
        writeAction(m_actions, QStringLiteral("Alpha"), QStringLiteral("org.example.Alpha"));
        // The returned path is kept because it serves twice: as the second program's argument and
        // as the value expected in the first one's session.
        m_beta = writeAction(m_actions, QStringLiteral("Beta"), QStringLiteral("org.example.Beta"));
        const QString runtime = home + QStringLiteral("/run");
        ASSERT_TRUE(QDir().mkpath(runtime));
        // A runtime directory is expected to be open to its owner alone, and mkpath leaves the
        // mode to the umask, so the permissions are set explicitly.
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_environment = QVTest::programEnvironmentInHome(home, runtime);
        // Must follow the assignment above, which replaces the whole environment and would drop a
        // variable inserted earlier.
        m_environment.insert(QStringLiteral("ZINNOR_RESOURCE_DIR"), m_resources);
    }

    // Runs after a failed ASSERT too, so the first program, which does not end by itself in these
    // tests, is not left running while its home is deleted.
    void TearDown() override { QVTest::stopProgram(m_first); }

    // Reads the file again on each call, because another process writes it and the tests poll for
    // changes. A result that holds no map becomes an empty one, so lookups simply find nothing
    // yet.
    QVariantMap storedDefaults() const
    {
        return QVPropertyList::readFile(m_home.path() + QStringLiteral("/.config/org.zinnor.Orvelle.plist")).toMap();
    }

    QString selectedInSession() const
    {
        const QVariantMap session
            = QVPropertyList::fromData(storedDefaults().value(QStringLiteral("sessionsRestoration")).toByteArray())
                  .toMap();
        return QUrl(session.value(QStringLiteral("selectedComponentBundleURL")).toString()).toLocalFile();
    }

    QTemporaryDir m_home;
    QString m_resources;
    QString m_actions;
    QString m_beta;
    QProcessEnvironment m_environment;
    // Declared after m_home and so destroyed before it: the process object is gone by the time the
    // temporary directory is removed.
    QProcess m_first;
};

TEST_F(OrvelleProgramTest, SecondStartHandsItsBundleToTheFirst)
{
    m_first.setProcessEnvironment(m_environment);
    m_first.setProcessChannelMode(QProcess::ForwardedChannels);
    m_first.start(QVTest::orvelleProgram(), {});
    ASSERT_TRUE(m_first.waitForStarted());
    // The content view has been shown once the first run is recorded.
    ASSERT_TRUE(QVTest::waitUntil([this] { return storedDefaults().contains(QStringLiteral("lastRunDate")); }));
    // The session is waited for separately from the run date, since the check below reads it just
    // once and would fail on an empty path if the date were stored first.
    ASSERT_TRUE(QVTest::waitUntil([this] { return !selectedInSession().isEmpty(); }));
    // The first run shows the user's own actions, sorted: Alpha first.
    EXPECT_EQ(QFileInfo(selectedInSession()).fileName(), QStringLiteral("Alpha.zraction"));

    QProcess second;
    second.setProcessEnvironment(m_environment);
    second.start(QVTest::orvelleProgram(), {m_beta});
    // The second program has to end by itself. A normal exit with code 0 shows that it neither
    // crashed nor stayed open as another editor.
    ASSERT_TRUE(second.waitForFinished(60'000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    // The first program's selection is visible here only through its session file, so the
    // hand-over is proved by that file changing from Alpha to Beta. The comparison is of whole
    // path strings, not just file names.
    EXPECT_TRUE(QVTest::waitUntil([this] { return selectedInSession() == m_beta; }));
    EXPECT_EQ(m_first.state(), QProcess::Running);
}

TEST_F(OrvelleProgramTest, EmptyFolderWithoutZinnorStartsWithoutContent)
{
    // The folder goes before the start, so that its presence later can only be the program's work.
    // Removing Info.plist from the resource tree sets up the other half of the case.
    QDir(m_actions).removeRecursively();
    QFile::remove(m_resources + QStringLiteral("/Info.plist"));
    m_first.setProcessEnvironment(m_environment);
    m_first.start(QVTest::orvelleProgram(), {});
    ASSERT_TRUE(m_first.waitForStarted());
    // It makes the Actions folder and keeps running; no content, no first run.
    ASSERT_TRUE(QVTest::waitUntil([this] { return QFileInfo(m_actions).isDir(); }));
    // Something that must not happen cannot be polled for, so the test allows 300 ms in which the
    // program could quit or record a run, then checks once that it did neither.
    QVTest::spinEventLoop(300);
    EXPECT_EQ(m_first.state(), QProcess::Running);
    EXPECT_FALSE(storedDefaults().contains(QStringLiteral("lastRunDate")));
}

// Runs the editor window inside the test process, unlike the fixture above, so tests can reach its
// widgets and models directly. Each test starts with two editable user actions and one built-in
// action.
class EditorWindowX11Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes first because the writes below go into the folders of this new home, and
        // loadedController, called in the tests, must find the actions already there.
        m_folder = freshEditorHome();
        m_alpha = writeAction(m_folder, QStringLiteral("Alpha"), QStringLiteral("org.example.Alpha"));
        // The lower-case name makes the sort order testable. By character code "Built In" would
        // precede "beta", as B is 0x42 and b is 0x62; ignoring case, "beta" comes first, as the
        // sidebar test expects.
        writeAction(m_folder, QStringLiteral("beta"), QStringLiteral("org.example.beta"));
        writeAction(builtInActionsFolder(), QStringLiteral("Built In"), QStringLiteral("org.zinnor.BuiltIn"));
    }

    QString m_folder;
    QString m_alpha;
    AlertRecorder m_alerts;
};

// Follows one rename through the inline editor, the bundle on disk and the sidebar order, then
// takes it back with Ctrl+Z. Disk and sidebar are polled, as neither is assumed to be up to date
// when the key press returns.
TEST_F(EditorWindowX11Test, RenameInTheSidebarIsSavedAndUndoneByKey)
{
    auto controller = loadedController();
    // These two settings let the built-in action appear beside the user's own. The fixed row
    // numbers below depend on it: 0 is Alpha, 1 is beta and 2 is Built In.
    controller->filter().setFilterCategory(QVZROrvelleFilter::FilterAll);
    controller->filter().setShowsNonEditableComponents(true);
    QWidget *window = controller->window();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_EQ(sidebarNames(*controller), (QStringList{"Alpha", "beta", "Built In"}));

    // The built-in row carries the lock and says why.
    QTreeView *sidebar = controller->sidebar();
    const QModelIndex lock = sidebar->model()->index(2, 1);
    EXPECT_FALSE(lock.data(Qt::DecorationRole).isNull());
    EXPECT_FALSE(lock.data(Qt::ToolTipRole).toString().isEmpty());
    // Alpha is the counter-check: an icon drawn on every row would pass the checks on row 2 but
    // fail here.
    EXPECT_TRUE(sidebar->model()->index(0, 1).data(Qt::DecorationRole).isNull());
    EXPECT_FALSE(sidebar->model()->flags(sidebar->model()->index(2, 0)) & Qt::ItemIsEditable);

    ASSERT_TRUE(controller->selectComponentInSidebar(m_alpha));
    sidebar->setFocus();
    sidebar->edit(sidebar->model()->index(0, 0));
    QLineEdit *editor = nullptr;
    // The view creates its line edit when editing begins, so it is looked up until it is visible.
    // The lambda stores it in the outer pointer, which is used only after the ASSERT has passed.
    ASSERT_TRUE(QVTest::waitUntil([&] {
        editor = sidebar->findChild<QLineEdit *>();
        return editor && editor->isVisible();
    }));
    // Selecting the old name first makes the typed text replace it instead of being added to it.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Zulu"));
    QTest::keyClick(editor, Qt::Key_Return);
    const QString zulu = m_folder + QStringLiteral("/Zulu.zraction");
    // Reading the name from inside the new folder checks two effects at once: the bundle has moved
    // to Zulu.zraction and its CFBundleName has been rewritten. Until both are done the comparison
    // is false and polling goes on.
    ASSERT_TRUE(QVTest::waitUntil([&] {
        return readPlist(zulu + QStringLiteral("/Contents/Info.plist")).value(QStringLiteral("CFBundleName"))
            == QStringLiteral("Zulu");
    }));
    EXPECT_TRUE(QVTest::waitUntil([&] {
        return sidebarNames(*controller) == QStringList{"beta", "Built In", "Zulu"};
    }));

    // The key goes to the sidebar because the line edit has finished by now; there, Ctrl+Z has to
    // undo the rename of the bundle and not a change of text.
    QTest::keyClick(sidebar, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(QVTest::waitUntil([&] {
        return readPlist(m_alpha + QStringLiteral("/Contents/Info.plist")).value(QStringLiteral("CFBundleName"))
            == QStringLiteral("Alpha");
    }));
    // Needs no wait of its own: the old name has just been read from the old path, so a Zulu
    // folder still present would be a leftover copy.
    EXPECT_FALSE(QFileInfo::exists(zulu));
    window->close();
}

TEST_F(EditorWindowX11Test, RenamingAnotherRowSelectsItAndEditsInASidebarField)
{
    auto controller = loadedController();
    QWidget *window = controller->window();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // Selecting Alpha first is what makes beta the row that is not selected; otherwise the later
    // check of the selection would prove nothing.
    ASSERT_TRUE(controller->selectComponentInSidebar(m_alpha));
    const QString beta = m_folder + QStringLiteral("/beta.zraction");

    // "Rename" from the menu of the row that is not selected.
    std::unique_ptr<QMenu> menu(controller->bundleCommands().contextMenuForComponent(
        controller->queryComponentsListWithBundlePath(beta), nullptr));
    QAction *rename = nullptr;
    // Finds the entry by its command string, so the test does not depend on the visible title or
    // position. The conditional keeps an earlier match when later actions differ, and the ASSERT
    // stops the test if none matched.
    for (QAction *action : menu->actions())
        rename = QVZROrvelleMenus::menuCommand(action) == QLatin1String("renameClickedComponent:") ? action : rename;
    ASSERT_TRUE(rename);
    rename->trigger();
    QTreeView *sidebar = controller->sidebar();
    QVZRSidebarTextField *field = nullptr;
    // Focus is part of the condition because the keys typed below are meant for a field that is
    // really being edited, not one that merely exists.
    ASSERT_TRUE(QVTest::waitUntil([&] {
        field = sidebar->viewport()->findChild<QVZRSidebarTextField *>();
        return field && field->isVisible() && field->hasFocus();
    }));
    EXPECT_EQ(selectedName(*controller), QStringLiteral("beta"));
    EXPECT_EQ(field->text(), QStringLiteral("beta"));
    // Alpha is row 0 and beta row 1, so this ties the field to the clicked row and not to the row
    // selected before.
    EXPECT_EQ(field->enclosingRow(), 1);
    // The Tab key never moves into the field; its own row's click does.
    EXPECT_FALSE(field->acceptsFirstResponder(Qt::TabFocusReason));
    EXPECT_TRUE(field->acceptsFirstResponder(Qt::MouseFocusReason));

    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("Gamma"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(QVTest::waitUntil([&] { return QFileInfo(m_folder + QStringLiteral("/Gamma.zraction")).isDir(); }));
    // Alpha's folder must be untouched, which shows that the new name went to the clicked bundle
    // and not to the earlier selection.
    EXPECT_TRUE(QFileInfo(m_alpha).isDir());
    window->close();
}

TEST_F(EditorWindowX11Test, LeavingTheApplicationKeepsARenameInProgress)
{
    auto controller = loadedController();
    QWidget *window = controller->window();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_TRUE(controller->selectComponentInSidebar(m_alpha));
    QTreeView *sidebar = controller->sidebar();
    sidebar->edit(sidebar->model()->index(0, 0));
    QLineEdit *editor = nullptr;
    ASSERT_TRUE(QVTest::waitUntil([&] {
        editor = sidebar->viewport()->findChild<QLineEdit *>();
        return editor && editor->isVisible();
    }));
    editor->setText(QStringLiteral("Kept"));
    // No Return is sent, so this call alone has to turn the text in the open editor into a rename
    // on disk.
    controller->commitSidebarEditing();
    EXPECT_TRUE(QVTest::waitUntil([&] { return QFileInfo(m_folder + QStringLiteral("/Kept.zraction")).isDir(); }));
    window->close();
}

TEST_F(EditorWindowX11Test, LeavingTheApplicationKeepsATableCellEdit)
{
    auto controller = loadedController();
    QWidget *window = controller->window();
    // Two rows for two kinds of editor: row 0 is edited through a line edit that the table opens,
    // row 1 holds a permanent widget.
    QStandardItemModel model(2, 1);
    model.setItem(0, 0, new QStandardItem(QStringLiteral("old")));
    auto *table = new QVZRCustomMenuAndDrawingTableView(window);
    table->setModel(&model);
    table->setGeometry(0, 0, 200, 100);
    // A cell with a field of its own, which keeps its text when it ends editing.
    auto *ownField = new QLineEdit;
    // Stays empty until the field emits editingFinished, so the later comparison proves that the
    // signal came and that the text was still there at that moment.
    QString ownFieldCommitted;
    QObject::connect(ownField, &QLineEdit::editingFinished, ownField,
                     [&] { ownFieldCommitted = ownField->text(); });
    // The view takes ownership of the widget, so the test does not delete it.
    table->setIndexWidget(model.index(1, 0), ownField);
    window->show();
    table->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    // An editor the table opened.
    table->setCurrentIndex(model.index(0, 0));
    table->edit(model.index(0, 0));
    QLineEdit *editor = nullptr;
    // The permanent field is a QLineEdit in the same viewport, so it is excluded by pointer and
    // the other one must have the focus. The result is cleared on each poll to avoid keeping one
    // from an earlier pass.
    ASSERT_TRUE(QVTest::waitUntil([&] {
        editor = nullptr;
        for (QLineEdit *field : table->viewport()->findChildren<QLineEdit *>())
            editor = field != ownField && field->hasFocus() ? field : editor;
        return editor != nullptr;
    }));
    editor->setText(QStringLiteral("typed"));
    // Emitting the signal by hand stands for the user switching to another application. The checks
    // follow without a wait, so the edit has to be committed before the emit returns.
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(model.item(0, 0)->text(), QStringLiteral("typed"));
    EXPECT_EQ(table->indexWidget(model.index(0, 0)), nullptr); // the editor closed

    // The cell's own field.
    ownField->setFocus();
    ASSERT_TRUE(QVTest::waitUntil([&] { return ownField->hasFocus(); }));
    ownField->setText(QStringLiteral("kept"));
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(ownFieldCommitted, QStringLiteral("kept"));
    // A QLineEdit ends editing on Return or on losing the focus. No Return was sent, so the lost
    // focus goes together with the text recorded above.
    EXPECT_FALSE(ownField->hasFocus());
    window->close();
}

TEST_F(EditorWindowX11Test, SettingsKeepTheirTabWhileThePrefixIsRefused)
{
    QVZROrvelleSettingsWindowController &settings = QVZROrvelleSettingsWindowController::sharedInstance();
    settings.showWindow();
    QWidget *window = settings.window();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QLineEdit *prefix = settings.myBundleIdentifierTextField();
    prefix->setFocus();
    ASSERT_TRUE(QVTest::waitUntil([prefix] { return prefix->hasFocus(); }));
    QTest::keyClicks(prefix, QStringLiteral("com.yourcompanyx"));
    // A refused prefix blocks the change of tab. Both the return value and the selected tab are
    // checked, since a switch could report failure and still have happened.
    EXPECT_FALSE(settings.switchTab(1));
    EXPECT_EQ(settings.selectedTab(), 0);
    prefix->setFocus();
    prefix->selectAll();
    // Spaces and dots at the ends are stripped and the inner dot stays: " .org.example. " is
    // stored as "org.example". With this prefix accepted, the same switchTab(1) that failed before
    // succeeds.
    QTest::keyClicks(prefix, QStringLiteral(" .org.example. "));
    QTest::keyClick(prefix, Qt::Key_Return);
    EXPECT_EQ(QVZROrvelleUserDefaults().stringForKey(QStringLiteral("myBundleIdentifier")),
              QStringLiteral("org.example"));
    EXPECT_TRUE(settings.switchTab(1));
    EXPECT_EQ(settings.selectedTab(), 1);
    window->close();
}

TEST_F(EditorWindowX11Test, AboutWindowIsToggled)
{
    QVZROrvelleAppDelegate delegate;
    delegate.showAboutWindow();
    // Asked before sharedInstance is called, so the answer rests on what showAboutWindow did and
    // not on that access.
    ASSERT_TRUE(QVZROrvelleAboutWindowController::hasSharedInstance());
    QWidget *about = QVZROrvelleAboutWindowController::sharedInstance().window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(about));
    auto *version = about->findChild<QLabel *>(QStringLiteral("versionString"));
    ASSERT_TRUE(version);
    EXPECT_EQ(version->text(), QStringLiteral("Version 0.1.0"));
    // A QPointer turns null only when its widget is destroyed, so the second showAboutWindow must
    // delete the window and not just hide it. The plain pointer must not be used after that.
    QPointer<QWidget> closed(about);
    delegate.showAboutWindow();
    EXPECT_TRUE(QVTest::waitUntil([&] { return closed.isNull(); }));
    EXPECT_FALSE(QVZROrvelleAboutWindowController::hasSharedInstance());
}

} // namespace

} // namespace zinnor
