// The main window's action menu, the validation of its entries and the item
// commands, run by the real controller against items made in the test and
// files in the temporary home.
#include "PrivateBus.h"
#include "QVDesktopApplications.h"
#include "QVFileBrowserServices.h"
#include "QVKeySynthesizer.h"
#include "QVPasteboard.h"
#include "QVProcess.h"
#include "QVRunningApplication.h"
#include "QVUserDefaults.h"
#include "QVZRActionMenu.h"
#include "QVZRActionsRule.h"
#include "QVZRBrowsingCommands.h"
#include "QVZRClipboardHistory.h"
#include "QVZRItem.h"
#include "QVZRItemCommands.h"
#include "QVZRItemListTableView.h"
#include "QVZRItemListViewController.h"
#include "QVZRItemStore.h"
#include "QVZRMainItemListManager.h"
#include "QVZRMainWindowController.h"
#include "QVZRPlainItemStore.h"
#include "QVZRResultListDelegate.h"
#include "QVZRTextInputHandler.h"
#include "QVZRWindow.h"
#include "QVZRWindowManager.h"
#include "TestSupport.h"

#include <QAction>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// An item whose names and paths the test sets.
class MenuItem : public QVZRItem
{
public:
    QString name = QStringLiteral("Item");
    // path() is the first of these and paths() is all of them. With none, path() is a null string.
    QStringList itemPaths;
    // Names of the alternate entries. They start empty, which stands for an item without that
    // alternate.
    QString optionOpen, controlOpen, shiftOpen, controlReveal;
    bool revealable = false;
    bool swapShiftAndControl = false;
    // Reported as the class name in place of "MenuItem" when set, so an item can pass for one of
    // another class, as the clipboard entries in the delete test do.
    QString ownClass;

    QString className() const override { return ownClass.isEmpty() ? QStringLiteral("MenuItem") : ownClass; }
    QString displayName() const override { return name; }
    QString originalName() const override { return name; }
    QString path() const override { return itemPaths.value(0); }
    QStringList paths() const override { return itemPaths; }
    QString openActionName() const override { return QStringLiteral("Open"); }
    QString optionOpenActionName() const override { return optionOpen; }
    QString controlOpenActionName() const override { return controlOpen; }
    QString shiftOpenActionName() const override { return shiftOpen; }
    bool shouldSwapShiftAndControlAction() const override { return swapShiftAndControl; }
    bool canBeRevealed() const override { return revealable; }
    QString revealActionName() const override { return QStringLiteral("Reveal"); }
    QString controlRevealActionName() const override { return controlReveal; }
    QString copyActionName() const override { return QStringLiteral("Copy"); }

    // The launch options of every open and reveal, in order.
    QList<QVZRLaunchOptions> launches;
    // Nothing is opened. The options are noted and the action is reported as done, so a test can
    // read how the item would have been launched.
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *, const std::shared_ptr<QVZRItem> &,
                                            QVZRLaunchOptions options, QVZRItemList *) override
    {
        launches.append(options);
        return QVZRActionResponseDone;
    }
    QVZRActionResponse revealWithOptions(QVZRLaunchOptions options) override
    {
        launches.append(options);
        return QVZRActionResponseDone;
    }
};

std::shared_ptr<MenuItem> makeMenuItem(const QStringList &paths = {}, const QString &name = QStringLiteral("Item"))
{
    // The creation string joins name and paths: name "X" with "/a" and "/b" gives "menu:X/a|/b".
    // Two items of the same name without paths get equal strings.
    auto item = QVZRItem::create<MenuItem>(nullptr, QStringLiteral("menu:") + name + paths.join(u'|'));
    item->name = name;
    item->itemPaths = paths;
    return item;
}

// Makes the handlers of the text commands and records which were asked for.
class RecordingHandlerFactory : public QVZRTextInputHandlerFactory
{
public:
    QStringList made;
    std::shared_ptr<QVZRTextInputHandler> renameHandlerForItem(const std::shared_ptr<QVZRItem> &item) override
    {
        // Tests take the path back out of this entry by cutting off the seven characters of
        // "rename ", so the prefix must keep its length.
        made.append(QStringLiteral("rename ") + (item ? item->path() : QString()));
        return std::make_shared<QVZRItemTextInputHandler>(item);
    }
    bool canAddTextToItem(const std::shared_ptr<QVZRItem> &) override { return true; }
};

// Makes the handlers of every text command.
class AllTextCommands : public RecordingHandlerFactory
{
public:
    // This and the next override use the item without a null check, unlike the rename one, so they
    // need a selected item.
    std::shared_ptr<QVZRTextInputHandler> newFolderHandlerForItem(const std::shared_ptr<QVZRItem> &item) override
    {
        made.append(QStringLiteral("new folder ") + item->path());
        return std::make_shared<QVZRItemTextInputHandler>(item);
    }
    std::shared_ptr<QVZRTextInputHandler>
    newFolderWithSelectionHandlerForItem(const std::shared_ptr<QVZRItem> &item) override
    {
        made.append(QStringLiteral("new folder with ") + item->path());
        return std::make_shared<QVZRItemTextInputHandler>(item);
    }
    std::shared_ptr<QVZRTextInputHandler> shellCommandHandlerWithDirectory(const QString &directory,
                                                                            const QString &filename) override
    {
        // Directory and file name are joined by a bar, and the handler is made for no item, as the
        // command comes with a directory and not with an item.
        made.append(QStringLiteral("shell command ") + directory + u'|' + filename);
        return std::make_shared<QVZRItemTextInputHandler>(nullptr);
    }
};

// A file manager on the bus that records the items whose properties it is
// asked to show.
class FakeFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    // One list of URIs for each ShowItemProperties call, in the order the calls arrive.
    QList<QStringList> shown;

public slots:
    // These are slots because the object is registered with ExportAllSlots, which puts its slots
    // on the bus. The first two are answered but leave no record.
    void ShowFolders(const QStringList &, const QString &) { }
    void ShowItems(const QStringList &, const QString &) { }
    void ShowItemProperties(const QStringList &uris, const QString &) { shown.append(uris); }
};

// A message bus of the test's own for the file browser services, with or
// without a file manager on it.
class FileManagerBus
{
public:
    // Every early return leaves m_valid false, so a test must check isValid() before it relies on
    // the bus. The services are switched over last, once all the rest has worked.
    explicit FileManagerBus(bool withFileManager)
    {
        if (!m_bus.isValid())
            return;
        if (withFileManager) {
            // The file manager and the services get connections of their own, "file-manager" and
            // "menus", so a request really travels over the bus between two clients.
            QDBusConnection service = m_bus.connect(QStringLiteral("file-manager"));
            // The object is registered before the name is taken, so whoever finds the name on the
            // bus can already reach the object.
            if (!service.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager,
                                        QDBusConnection::ExportAllSlots)
                || !service.registerService(QStringLiteral("org.freedesktop.FileManager1")))
                return;
        }
        QVFileBrowserServices::setBusForTesting(m_bus.connect(QStringLiteral("menus")));
        m_valid = true;
    }
    // Running on scope exit, this ends the override even when a failed ASSERT returns early from
    // the test.
    ~FileManagerBus() { QVFileBrowserServices::setBusForTesting(std::nullopt); }
    bool isValid() const { return m_valid; }

    FakeFileManager fileManager;

private:
    // Declared after fileManager and so destroyed first: the bus is gone before the object that
    // was exported on it.
    PrivateBus m_bus;
    bool m_valid = false;
};

// Notes the requests and changes no history. A removal reads "remove a,c", with the names in the
// order the items were passed.
class RecordingClipboardHistory : public QVZRClipboardHistory
{
public:
    QStringList calls;
    void clearHistory() override { calls.append(QStringLiteral("clear")); }
    void removeItems(const QList<std::shared_ptr<QVZRItem>> &items) override
    {
        QStringList names;
        for (const std::shared_ptr<QVZRItem> &item : items)
            names.append(item->displayName());
        calls.append(QStringLiteral("remove ") + names.join(u','));
    }
};

// One running application, whose bundle the test names.
class RunningApplications : public QVRunningApplicationSource
{
public:
    // Read anew on every query, so a test may set it before or after the source is installed.
    QString bundlePath;
    // Each call makes a new object, so two results for the same application are not the same
    // pointer.
    QList<std::shared_ptr<QVRunningApplication>> runningApplications() override
    {
        return {std::make_shared<QVRunningApplication>(
            QVRunningApplication::Properties{4242, 1, QStringLiteral("/usr/bin/editor"), bundlePath,
                                             QStringLiteral("org.example.Editor"), QStringLiteral("Editor")},
            false)};
    }
    std::shared_ptr<QVRunningApplication> runningApplication(pid_t pid) override
    {
        // Any process id but 4242 gives null.
        return pid == 4242 ? runningApplications().first() : nullptr;
    }
    pid_t frontProcessIdentifier() override { return 0; }
    pid_t nextToFrontProcessIdentifier() override { return 0; }
    // Activation reports success and the rest do nothing, so a real process that happens to have
    // the id 4242 is left alone.
    bool activate(pid_t) override { return true; }
    void hide(const QList<pid_t> &) override { }
    void terminate(pid_t) override { }
    void forceTerminate(pid_t) override { }
};

// Hiding is logged instead of done. Tests read from an empty calls list that the window was left
// showing, and tell the window from the whole application by the text.
class QuietWindowManager : public QVZRWindowManager
{
public:
    QStringList calls;
    void hideZinnorWindow() override { calls.append(QStringLiteral("hide")); }
    void hideZinnorApplication() override { calls.append(QStringLiteral("hide application")); }
};

// The window and its controller are real, while the item store, window manager, text handlers and
// clipboard history around them are replaced. Those are shared by the whole process, so SetUp
// installs them before the window exists and TearDown takes them out after it is gone.
class ItemMenus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QVZRItemStore::setSharedStore(std::make_shared<QVZRPlainItemStore>());
        m_windowManager = std::make_shared<QuietWindowManager>();
        QVZRWindowManager::setSharedInstance(m_windowManager);
        m_handlers = std::make_shared<RecordingHandlerFactory>();
        QVZRTextInputHandlerFactory::setSharedFactory(m_handlers);
        m_history = std::make_shared<RecordingClipboardHistory>();
        QVZRClipboardHistory::setClipboardHistory(m_history);
        QVZRMainWindowController::Targets targets;
        targets.openSelectedItem = [this](Qt::KeyboardModifiers modifiers) { m_opened.append(modifiers); };
        QVZRMainWindowController::Environment environment = QVZRMainWindowController::defaultEnvironment();
        // Asked at the time of each query, so a test holds a key down by setting m_held and lets
        // go by clearing it.
        environment.heldModifiers = [this] { return m_held; };
        // This must come before the window is made, as the window gets its delegate from what is
        // installed here. The cast below confirms that the delegate is the real controller.
        QVZRMainWindowController::install(targets, environment);
        m_window = std::make_unique<QVZRWindow>();
        m_controller = dynamic_cast<QVZRMainWindowController *>(m_window->delegate());
        ASSERT_TRUE(m_controller);
        m_folder = QDir(QVTest::homePath()).filePath(QStringLiteral("menus"));
        // Emptied at the start as well as at the end, so files left by a run that was cut short
        // cannot affect the names or siblings a test sees.
        QDir(m_folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(m_folder));
        // The pasteboard is shared too, and leftover text would add a Paste entry to the list's
        // menu.
        QVPasteboard::generalPasteboard().clearContents();
    }

    void TearDown() override
    {
        // The window goes first, while the shared services its controller may still use are in
        // place.
        m_window.reset();
        QVZRWindowDelegate::setFactory(nullptr);
        QVZRWindowManager::setSharedInstance(nullptr);
        QVZRTextInputHandlerFactory::setSharedFactory(nullptr);
        QVZRClipboardHistory::setClipboardHistory(nullptr);
        QVZRItemStore::setSharedStore(nullptr);
        // Removing the keys returns the settings to their defaults, which other tests count on:
        // the autohide test expects hiding to be on without setting it.
        for (const char *key : {"_CompactActionMenu", "DuplicateTriggersRename", "Autohide"})
            QVUserDefaults::standardUserDefaults().removeObjectForKey(QLatin1String(key));
        QDir(m_folder).removeRecursively();
    }

    QVZRItemListManager &list() const { return m_controller->mainItemListManager(); }
    // Replaces the whole list with this one item and selects it at index 0, so nothing else is
    // left in it.
    void select(const std::shared_ptr<QVZRItem> &item) { list().setItemListContent({item}, 0); }

    // Returns the full path inside the test's own folder. The folder is emptied around every test,
    // so tests may use the same names.
    QString makeFile(const QString &name)
    {
        const QString path = QDir(m_folder).filePath(name);
        QVTest::writeFile(path, "content");
        return path;
    }

    // The commands of a menu's entries, in order.
    static QStringList commandsOf(const QMenu &menu)
    {
        QStringList commands;
        // Entries without the command property, such as the one the paste test adds to the list's
        // menu, are left out.
        for (const QAction *action : menu.actions())
            if (const QString command = action->property(QVZRMenuCommandProperty).toString(); !command.isEmpty())
                commands.append(command);
        return commands;
    }
    QStringList actionMenuCommands(QMenu *base = nullptr)
    {
        // The caller owns the returned menu, hence the unique_ptr. A new one is built on every
        // call, so changes made to the item since the last call show up.
        const std::unique_ptr<QMenu> menu(m_controller->windowWillReturnContextMenu(base));
        return commandsOf(*menu);
    }
    // Whether the command of the selection's action menu is enabled; null
    // when the menu has no such entry.
    std::optional<bool> enabled(const QString &command)
    {
        // A bare action that carries nothing but the command is validated, so no menu has to be
        // built and the answer rests on the command and the present state of the window.
        auto action = std::make_unique<QAction>();
        action->setProperty(QVZRMenuCommandProperty, command);
        return m_controller->commands().validateMenuItem(*action);
    }

    std::unique_ptr<QVZRWindow> m_window;
    // Not owned here. It is the delegate of m_window and must not be used once that has been
    // reset.
    QVZRMainWindowController *m_controller = nullptr;
    std::shared_ptr<QuietWindowManager> m_windowManager;
    std::shared_ptr<RecordingHandlerFactory> m_handlers;
    std::shared_ptr<RecordingClipboardHistory> m_history;
    QList<Qt::KeyboardModifiers> m_opened;
    // What the controller is told about the keys held down. Empty by default.
    Qt::KeyboardModifiers m_held;
    QString m_folder;
};

// No expected list in the test of the entries names eject, so having it here checks that it stays
// away for ordinary files.
const QStringList kFileCommands{QStringLiteral("newFolder"),   QStringLiteral("newFolderWithSelection"),
                                QStringLiteral("rename"),      QStringLiteral("appendText"),
                                QStringLiteral("prependText"), QStringLiteral("duplicate"),
                                QStringLiteral("getInfo"),     QStringLiteral("moveToTrash"),
                                QStringLiteral("eject")};
const QStringList kTerminalCommands{QStringLiteral("openTerminalHere"), QStringLiteral("runTerminalCommandHere"),
                                    QStringLiteral("runTerminalCommandWith")};

// The result follows the order of among, not that of the menu: commands b, a looked up among a, b
// give a, b. Comparing it therefore proves which entries are there, not how they are arranged.
QStringList present(const QStringList &commands, const QStringList &among)
{
    QStringList found;
    for (const QString &command : among)
        if (commands.contains(command))
            found.append(command);
    return found;
}

} // namespace

// The number of paths decides: none gives none of these entries, one gives all but eject, and two
// leave the three that work on several files. The path of a built-in action gets none, although it
// is a single path. Open leads the menu in all cases.
TEST_F(ItemMenus, TheFileAndTerminalEntriesFollowTheSelectedPaths)
{
    const QString a = makeFile(QStringLiteral("a.txt"));
    const QString b = makeFile(QStringLiteral("b.txt"));
    const QString actions = QVZRActionsRule::builtInActionsFolder();
    struct Case
    {
        const char *what;
        QStringList paths;
        QStringList expected; // the file and terminal entries shown
    };
    QList<Case> cases{
        {"no paths", {}, {}},
        {"one path",
         {a},
         {QStringLiteral("newFolder"), QStringLiteral("newFolderWithSelection"), QStringLiteral("rename"),
          QStringLiteral("appendText"), QStringLiteral("prependText"), QStringLiteral("duplicate"),
          QStringLiteral("getInfo"), QStringLiteral("moveToTrash"), QStringLiteral("openTerminalHere"),
          QStringLiteral("runTerminalCommandHere"), QStringLiteral("runTerminalCommandWith")}},
        {"two paths", {a, b}, {QStringLiteral("duplicate"), QStringLiteral("getInfo"), QStringLiteral("moveToTrash")}},
    };
    // Without a folder of built-in actions the path would shrink to "/Some.zinnoraction", an
    // ordinary path that is not expected to lose its entries, so the case is left out.
    if (!actions.isEmpty())
        cases.append({"a built-in action", {actions + QStringLiteral("/Some.zinnoraction")}, {}});
    for (const Case &test : cases) {
        select(makeMenuItem(test.paths));
        const QStringList commands = actionMenuCommands();
        // The lists are joined with the file commands first, so the expected lists must name them
        // before the terminal ones.
        EXPECT_EQ(present(commands, kFileCommands + kTerminalCommands), test.expected) << test.what;
        EXPECT_TRUE(commands.startsWith(QStringLiteral("cmOpen"))) << test.what;
    }
}

// With strict set, folders such as home, its parent and the root are refused. Without it home is
// allowed, while an empty path and anything inside the built-in actions are refused either way.
TEST_F(ItemMenus, PathsAreModifiableUnlessTheyAreFoldersTheDesktopNeeds)
{
    const QString file = makeFile(QStringLiteral("file.txt"));
    const QString home = QDir::homePath();
    struct Case
    {
        QString path;
        bool strict;
        bool expected;
    };
    // Home appears with and without a trailing slash because both name the same folder and must
    // get the same answer.
    QList<Case> cases{
        {file, true, true},
        {file, false, true},
        {home, true, false},
        {home + QStringLiteral("/"), true, false},
        {home, false, true},
        {QFileInfo(home).absolutePath(), true, false},
        {QStringLiteral("/"), true, false},
        {QString(), false, false},
    };
    // An application folder is protected itself, but a file in it is not, even under strict. The
    // desktop file is not created here, so the answer cannot depend on its being there.
    for (const QString &folder : QVDesktopApplications::applicationFolders()) {
        cases.append({folder, true, false});
        cases.append({folder + QStringLiteral("/some.desktop"), true, true});
    }
    if (const QString actions = QVZRActionsRule::builtInActionsFolder(); !actions.isEmpty()) {
        // A file deep inside a built-in action is refused even without strict, which is why this
        // case passes false.
        cases.append({actions + QStringLiteral("/Some.zinnoraction/Contents/Info.plist"), false, false});
        cases.append({actions + QStringLiteral("/Some.zinnoraction"), true, false});
    }
    for (const Case &test : cases)
        EXPECT_EQ(QVZRIsModifiablePath(test.path, test.strict), test.expected) << test.path.toStdString()
                                                                               << " strict " << test.strict;
    // An empty list is not modifiable, although no path in it is refused. Otherwise one refused
    // path is enough to refuse the list: home does so under strict, and the same list passes
    // without it.
    EXPECT_FALSE(QVZRAreModifiablePaths({}, false));
    EXPECT_FALSE(QVZRAreModifiablePaths({file, home}, true));
    EXPECT_TRUE(QVZRAreModifiablePaths({file, home}, false));
}

TEST_F(ItemMenus, RenameAndTrashAreOffForFoldersTheDesktopNeedsAndRunningPrograms)
{
    // Getting info needs a file manager on the bus. Without this one, getInfo would be off in
    // every case and the column would prove nothing.
    FileManagerBus bus(true);
    ASSERT_TRUE(bus.isValid()) << "no private message bus with a file manager";
    const QString home = QDir::homePath();
    const QString running = makeFile(QStringLiteral("Editor.desktop"));
    auto applications = std::make_shared<RunningApplications>();
    // The desktop file counts as running because the one running application names it as its
    // bundle. The ASSERT below checks that the source has taken effect before any case relies on
    // it.
    applications->bundlePath = running;
    QVProcess::setRunningApplicationSource(applications);
    ASSERT_TRUE(QVProcess::allProcessPaths().contains(running));
    struct Case
    {
        QString path;
        bool rename, getInfo, trash;
    };
    // Info stays on for every path, as it changes nothing, while rename and trash go off together
    // for protected folders and the running program.
    const QList<Case> cases{
        {makeFile(QStringLiteral("plain.txt")), true, true, true},
        {home, false, true, false},
        {QFileInfo(home).absolutePath(), false, true, false},
        {QStringLiteral("/"), false, true, false},
        {running, false, true, false},
    };
    for (const Case &test : cases) {
        select(QVZRItem::itemWithPath(test.path, QString()));
        // Without an item the commands would be off for want of a selection, and the expected
        // false values would pass for the wrong reason.
        ASSERT_TRUE(list().selectedItem()) << test.path.toStdString();
        EXPECT_EQ(enabled(QStringLiteral("rename")), test.rename) << test.path.toStdString();
        EXPECT_EQ(enabled(QStringLiteral("getInfo")), test.getInfo) << test.path.toStdString();
        EXPECT_EQ(enabled(QStringLiteral("moveToTrash")), test.trash) << test.path.toStdString();
    }
    // Trash is off when any selected path is a running application's.
    const auto plain = QVZRItem::itemWithPath(cases.first().path, QString());
    const auto editor = QVZRItem::itemWithPath(running, QString());
    list().setItemListContent({plain, editor}, 0);
    // The plain file is selected and the running one is staged, so the commands act on both. Trash
    // goes off because of the staged one, while duplicate, which leaves the originals in place,
    // stays on.
    list().stageItem(editor);
    EXPECT_EQ(enabled(QStringLiteral("moveToTrash")), false);
    EXPECT_EQ(enabled(QStringLiteral("duplicate")), true);
    // The source is shared by the process and TearDown does not reset it, so it has to be taken
    // out here.
    QVProcess::setRunningApplicationSource(nullptr);
}

TEST_F(ItemMenus, DuringTextInputOnlyTheGlobalCommandsStayEnabled)
{
    select(QVZRItem::itemWithPath(makeFile(QStringLiteral("text.txt")), QString()));
    // Shown to be on first, so that its absence from the list below can be put down to the text
    // input.
    EXPECT_EQ(enabled(QStringLiteral("rename")), true);
    ASSERT_TRUE(m_window->attachTextInputHandler(std::make_shared<QVZRItemTextInputHandler>(nullptr)));
    // These two checks pin down the state under test: an input is in progress, and the list is not
    // showing a result of that input.
    ASSERT_TRUE(m_controller->browsing().isTextInputInProgress());
    ASSERT_FALSE(list().isShowingTextInputResult());
    const QStringList all{QStringLiteral("openDocument"), QStringLiteral("cmOpen"), QStringLiteral("cmCopy"),
                          QStringLiteral("cmPaste"), QStringLiteral("getFileBrowserSelection"),
                          QStringLiteral("rename"), QStringLiteral("newFolder"), QStringLiteral("appendText"),
                          QStringLiteral("openTerminalHere"), QStringLiteral("duplicate"), QStringLiteral("getInfo"),
                          QStringLiteral("moveToTrash"), QStringLiteral("eject"), QStringLiteral("search"),
                          QStringLiteral("assignAbbreviation"), QStringLiteral("selectAll"),
                          QStringLiteral("removeTag"), QStringLiteral("searchInSpotlight"),
                          QStringLiteral("openLocation"), QStringLiteral("calculator"),
                          QStringLiteral("toggleAutohide")};
    QStringList on;
    // Comparing the optional with true counts neither false nor an empty answer as enabled.
    for (const QString &command : all)
        if (enabled(command) == true)
            on.append(command);
    // The comparison is exact, so it also fails when a command that should be off stays on. The
    // order is the one in which the commands are listed above.
    EXPECT_EQ(on, (QStringList{QStringLiteral("removeTag"), QStringLiteral("searchInSpotlight"),
                               QStringLiteral("openLocation"), QStringLiteral("calculator"),
                               QStringLiteral("toggleAutohide")}));
}

TEST_F(ItemMenus, TheCompactMenuShowsAnAlternateOnlyWhileItsModifiersAreHeld)
{
    auto item = makeMenuItem();
    item->optionOpen = QStringLiteral("Open in Background");
    select(item);
    // An alternate that is not showing is still in the menu as a hidden action, so hidden entries
    // have to be filtered out before titles are compared.
    const auto visibleTitles = [](const QMenu &menu) {
        QStringList titles;
        for (const QAction *action : menu.actions())
            if (action->isVisible() && !action->isSeparator())
                titles.append(action->text());
        return titles;
    };

    // Set before the menu is built. The setting is followed by a new menu here, not by one that
    // already exists.
    QVUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("_CompactActionMenu"));
    std::unique_ptr<QMenu> menu(m_controller->windowWillReturnContextMenu(nullptr));
    EXPECT_TRUE(visibleTitles(*menu).contains(QStringLiteral("Open")));
    EXPECT_FALSE(visibleTitles(*menu).contains(QStringLiteral("Open in Background")));
    // The modifiers are passed in, and the same menu is updated in place: Open and its alternate
    // change places without a rebuild.
    QVZRUpdateAlternateMenuItems(*menu, Qt::AltModifier);
    EXPECT_TRUE(visibleTitles(*menu).contains(QStringLiteral("Open in Background")));
    EXPECT_FALSE(visibleTitles(*menu).contains(QStringLiteral("Open")));
    // The modifiers must match exactly. Alt with Shift contains Alt but is not the alternate's
    // set, so the plain Open comes back.
    QVZRUpdateAlternateMenuItems(*menu, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_TRUE(visibleTitles(*menu).contains(QStringLiteral("Open")));
    EXPECT_FALSE(visibleTitles(*menu).contains(QStringLiteral("Open in Background")));

    // An alternate with no entry above it to stand in for shows as it is.
    item->revealable = false;
    // With revealable false there is no plain Reveal entry, so hiding this alternate would leave
    // its command out of reach.
    item->controlReveal = QStringLiteral("Reveal in Terminal");
    menu.reset(m_controller->windowWillReturnContextMenu(nullptr));
    EXPECT_TRUE(visibleTitles(*menu).contains(QStringLiteral("Reveal in Terminal")));
    item->controlReveal = QString();

    // With the setting off, a new menu shows Open and its alternate side by side, with no key
    // held.
    QVUserDefaults::standardUserDefaults().setBool(false, QStringLiteral("_CompactActionMenu"));
    menu.reset(m_controller->windowWillReturnContextMenu(nullptr));
    EXPECT_TRUE(visibleTitles(*menu).contains(QStringLiteral("Open")));
    EXPECT_TRUE(visibleTitles(*menu).contains(QStringLiteral("Open in Background")));
}

// The item asks for the swap, and with both names set shift open comes ahead of control open. With
// the control name cleared, shift open still follows Open directly.
TEST_F(ItemMenus, ShiftOpenStandsBeforeControlOpenOnlyWhenBothExist)
{
    auto item = makeMenuItem();
    item->swapShiftAndControl = true;
    item->controlOpen = QStringLiteral("Control Open");
    item->shiftOpen = QStringLiteral("Shift Open");
    select(item);
    // Just the start of the menu is compared, so entries further down may change without breaking
    // this test.
    EXPECT_EQ(actionMenuCommands().mid(0, 3),
              (QStringList{QStringLiteral("cmOpen"), QStringLiteral("cmShiftOpen"), QStringLiteral("cmControlOpen")}));
    // No new selection is needed, because the menu asks the item for its names each time it is
    // built.
    item->controlOpen = QString();
    EXPECT_EQ(actionMenuCommands().mid(0, 2), (QStringList{QStringLiteral("cmOpen"), QStringLiteral("cmShiftOpen")}));
}

TEST_F(ItemMenus, PasteIsOnlyInTheListsMenuAndNamedAfterTheClipboard)
{
    select(makeMenuItem());
    QVPasteboard &pasteboard = QVPasteboard::generalPasteboard();
    QMenu listMenu;
    // Stands for whatever the list puts in its menu. It must remain the last entry once the action
    // menu's entries have been added.
    listMenu.addAction(QStringLiteral("The list's own entry"));

    EXPECT_FALSE(actionMenuCommands(&listMenu).contains(QStringLiteral("cmPaste")));

    const QString folder = m_folder;
    const QStringList files{makeFile(QStringLiteral("1")), makeFile(QStringLiteral("2")),
                            makeFile(QStringLiteral("3"))};
    struct Case
    {
        // A function and not a value, because the clipboard has to be filled after the loop has
        // cleared it.
        std::function<void()> fill;
        QString title;
    };
    // One path is named as a folder or a file, and several by their number, 3 here. Text with the
    // form of a web address counts as a link despite the spaces around it and the missing scheme,
    // and other text gives the plain name.
    const QList<Case> cases{
        {[&] { setPaths(pasteboard, {folder}); }, QStringLiteral("Paste Folder")},
        {[&] { setPaths(pasteboard, {files.first()}); }, QStringLiteral("Paste File")},
        {[&] { setPaths(pasteboard, files); }, QStringLiteral("Paste 3 Items")},
        {[&] { setString(pasteboard, QStringLiteral("  example.com  ")); }, QStringLiteral("Paste Link")},
        {[&] { setString(pasteboard, QStringLiteral("words")); }, QStringLiteral("Paste")},
    };
    for (const Case &test : cases) {
        pasteboard.clearContents();
        test.fill();
        std::unique_ptr<QMenu> menu(m_controller->resultList().itemListViewControllerWillReturnContextMenu(&listMenu));
        EXPECT_TRUE(commandsOf(*menu).contains(QStringLiteral("cmPaste"))) << test.title.toStdString();
        EXPECT_EQ(menu->actions().last()->text(), QStringLiteral("The list's own entry"));
        // The same clipboard gives no Paste entry when the window is asked for its menu, so the
        // entry comes from the list's delegate alone.
        std::unique_ptr<QMenu> popped(m_controller->windowWillReturnContextMenu(nullptr));
        EXPECT_FALSE(commandsOf(*popped).contains(QStringLiteral("cmPaste"))) << test.title.toStdString();
        QAction paste;
        paste.setProperty(QVZRMenuCommandProperty, QStringLiteral("cmPaste"));
        // Validation also renames the action after what the clipboard holds, so the title can be
        // read only after this call.
        EXPECT_TRUE(m_controller->commands().validateMenuItem(paste));
        EXPECT_EQ(paste.text(), test.title);
    }
    pasteboard.clearContents();
    QAction paste;
    paste.setProperty(QVZRMenuCommandProperty, QStringLiteral("cmPaste"));
    // With an empty clipboard the entry is off and bears the plain name, with no mention of a kind
    // or number.
    EXPECT_FALSE(m_controller->commands().validateMenuItem(paste));
    EXPECT_EQ(paste.text(), QStringLiteral("Paste"));
}

// What a right click on the result list shows: the action menu of the
// selected item, with Paste while the clipboard holds text.
TEST_F(ItemMenus, TheResultListsContextMenuIsTheActionMenuWithPaste)
{
    select(makeMenuItem());
    QVPasteboard &pasteboard = QVPasteboard::generalPasteboard();
    QVZRItemListTableView &table = *m_window->itemListViewController()->tableView();
    // The clipboard without text comes first and the one with text second, so both the absence and
    // the presence of Paste are checked on the same selection.
    for (const bool text : {false, true}) {
        pasteboard.clearContents();
        if (text)
            setString(pasteboard, QStringLiteral("words"));
        // The table hands out a bare pointer. The QPointer turns null if the menu is destroyed
        // elsewhere, so the delete at the end of the round cannot free it twice.
        const QPointer<QMenu> menu = table.menu();
        ASSERT_TRUE(menu) << "text " << text;
        const QStringList commands = commandsOf(*menu);
        EXPECT_EQ(commands.value(0), QStringLiteral("cmOpen")) << "text " << text;
        EXPECT_EQ(commands.contains(QStringLiteral("cmPaste")), text);
        delete menu;
    }
    pasteboard.clearContents();
}

TEST_F(ItemMenus, KeyEquivalentsFireTheMatchingEnabledEntry)
{
    auto item = makeMenuItem();
    // This and the control name give the item a reveal and a control entry. The option name stays
    // empty, which is why Alt+Return finds nothing to fire.
    item->revealable = true;
    item->controlOpen = QStringLiteral("Control Open");
    select(item);
    struct Case
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool handled;
        // The modifiers the launch should reflect, which may differ from those pressed: Enter on
        // the keypad arrives with KeypadModifier but has to act like a plain Return.
        Qt::KeyboardModifiers opened;
    };
    // The last two are keys without an entry. They must be reported as not handled and must not
    // launch the item.
    const QList<Case> cases{
        {Qt::Key_Return, Qt::NoModifier, true, Qt::NoModifier},
        {Qt::Key_Enter, Qt::KeypadModifier, true, Qt::NoModifier},
        {Qt::Key_Return, Qt::MetaModifier, true, Qt::MetaModifier},
        {Qt::Key_Return, Qt::ControlModifier, true, Qt::ControlModifier},
        {Qt::Key_Return, Qt::AltModifier, false, {}},
        {Qt::Key_Z, Qt::MetaModifier, false, {}},
    };
    for (const Case &test : cases) {
        item->launches.clear();
        // Selected again for every case, so that none depends on what the action before it did to
        // the list.
        select(item);
        QKeyEvent event(QEvent::KeyPress, test.key, test.modifiers);
        EXPECT_EQ(m_controller->actionMenu().performActionMenuKeyEquivalent(event), test.handled) << test.key;
        // Two empty lists are told apart by size: Qt's comparison of empty
        // lists hands memcmp null pointers.
        if (test.handled) {
            // The expected list has one element, so this also proves that the key launched the
            // item once and not twice. The item itself works out the options for the modifiers.
            EXPECT_EQ(item->launches,
                      QList<QVZRLaunchOptions>{item->launchOptionsForModifierFlags(test.opened, false)})
                << test.key;
        } else {
            EXPECT_TRUE(item->launches.isEmpty()) << test.key;
        }
    }
}

TEST_F(ItemMenus, CopyShowsTheDesktopsKeyAndAnswersSuperC)
{
    select(makeMenuItem());
    std::unique_ptr<QMenu> menu(m_controller->windowWillReturnContextMenu(nullptr));
    // Points into menu and is valid as long as that lives.
    const QAction *copy = nullptr;
    for (const QAction *action : menu->actions())
        if (action->property(QVZRMenuCommandProperty).toString() == QLatin1String("cmCopy"))
            copy = action;
    ASSERT_TRUE(copy);
    // shortcut() is the first of an action's shortcuts, and that must be the desktop's own copy
    // key. Super+C is looked for among all of them, since it may come after.
    EXPECT_EQ(copy->shortcut(), QKeySequence(QKeySequence::Copy));
    EXPECT_TRUE(copy->shortcuts().contains(QKeySequence(Qt::META | Qt::Key_C)));
    // Having the shortcut on the action does not prove that the key handling looks beyond the
    // first one, so the key itself is tried as well.
    QKeyEvent superC(QEvent::KeyPress, Qt::Key_C, Qt::MetaModifier);
    EXPECT_TRUE(m_controller->actionMenu().performActionMenuKeyEquivalent(superC));
}

TEST_F(ItemMenus, MovingTwoFilesToTheTrashIsUndoneTogether)
{
    const QStringList files{makeFile(QStringLiteral("first.txt")), makeFile(QStringLiteral("second.txt"))};
    auto first = QVZRItem::itemWithPath(files[0], QString());
    auto second = QVZRItem::itemWithPath(files[1], QString());
    // Index 1 selects the second file and the first one is staged. The check below confirms that
    // the staged path comes before the selected one, giving the same order as files.
    list().setItemListContent({first, second}, 1);
    list().stageItem(first);
    ASSERT_EQ(list().selectedPaths(), files);

    m_controller->commands().moveToTrash();
    EXPECT_FALSE(QFile::exists(files[0]));
    EXPECT_FALSE(QFile::exists(files[1]));
    ASSERT_TRUE(m_controller->commands().undoStack().canUndo());
    // Undo is called once and both files must be back, so the two moves have to form a single step
    // on the stack.
    m_controller->commands().undoStack().undo();
    EXPECT_TRUE(QFile::exists(files[0]));
    EXPECT_TRUE(QFile::exists(files[1]));
}

TEST_F(ItemMenus, DuplicatingOneFileSelectsTheCopyAndStartsRenamingIt)
{
    const QString original = makeFile(QStringLiteral("report.txt"));
    // Gives the folder another file, so the copy has to be picked out from more than the original.
    makeFile(QStringLiteral("other.txt"));
    select(QVZRItem::itemWithPath(original, QString()));
    m_controller->commands().duplicate();
    // The copy is not there yet when duplicate() returns. The request for a rename handler comes
    // last and so serves as the signal that it is done.
    ASSERT_TRUE(QVTest::waitUntil([&] { return !m_handlers->made.isEmpty(); }));
    // The rename input is made for the copy, selected among its siblings
    // before the input takes over the list.
    ASSERT_EQ(m_handlers->made.size(), 1);
    ASSERT_TRUE(m_handlers->made.first().startsWith(QStringLiteral("rename ")));
    // Drops "rename ", seven characters, and leaves the path the handler was asked for.
    const QString copy = m_handlers->made.first().mid(7);
    // The input must be for the new file, which lies beside the original under another name.
    EXPECT_NE(copy, original);
    EXPECT_EQ(QFileInfo(copy).absolutePath(), m_folder);
    EXPECT_TRUE(QFile::exists(copy));
    EXPECT_TRUE(m_controller->browsing().isTextInputInProgress());
}

TEST_F(ItemMenus, DuplicatingWithoutRenamingLeavesTheTextFieldAlone)
{
    // The test before this one gets its rename without touching the setting, so renaming is the
    // default and has to be turned off here.
    QVUserDefaults::standardUserDefaults().setBool(false, QStringLiteral("DuplicateTriggersRename"));
    const QString original = makeFile(QStringLiteral("plain.txt"));
    select(QVZRItem::itemWithPath(original, QString()));
    m_controller->commands().duplicate();
    // The selection may be empty while the list changes, so it is checked before its path is read.
    // A path other than the original's shows that the copy has been made and selected.
    ASSERT_TRUE(QVTest::waitUntil([&] { return list().selectedItem() && list().selectedItem()->path() != original; }));
    // Checked after the wait, because before the copy exists no rename could have been asked for
    // in any case.
    EXPECT_TRUE(m_handlers->made.isEmpty());
    EXPECT_FALSE(m_controller->browsing().isTextInputInProgress());
}

TEST_F(ItemMenus, DeleteRemovesClipboardEntriesOrClearsTheHistoryWithAlt)
{
    auto entry = [](const QString &name) {
        auto item = makeMenuItem({}, name);
        // Delete goes by the class name the item reports, so these test items pass for clipboard
        // entries.
        item->ownClass = QStringLiteral("QVZRClipboardHistoryItem");
        return item;
    };
    const auto a = entry(QStringLiteral("a")), b = entry(QStringLiteral("b")), c = entry(QStringLiteral("c"));
    // Index 2 selects c and a is staged, which leaves b as the one that must not appear in "remove
    // a,c".
    list().setItemListContent({a, b, c}, 2);
    list().stageItem(a);
    m_controller->commands().deleteSelection();
    EXPECT_EQ(m_history->calls, QStringList{QStringLiteral("remove a,c")});
    // The removed entries must not stay staged, or the next command would still act on them.
    EXPECT_EQ(list().numberOfStagedItems(), 0);

    m_history->calls.clear();
    // With Alt held, the same command clears the history, and the exact comparison shows that no
    // single removal goes with it.
    m_held = Qt::AltModifier;
    m_controller->commands().deleteSelection();
    EXPECT_EQ(m_history->calls, QStringList{QStringLiteral("clear")});

    m_history->calls.clear();
    m_held = Qt::NoModifier;
    // An item of another class is left alone: neither a removal nor a clearing may reach the
    // history.
    select(makeMenuItem({}, QStringLiteral("not an entry")));
    m_controller->commands().deleteSelection();
    EXPECT_TRUE(m_history->calls.isEmpty());
}

TEST_F(ItemMenus, ToggleAutohideNamesItselfAfterTheSetting)
{
    QAction toggle;
    toggle.setProperty(QVZRMenuCommandProperty, QStringLiteral("toggleAutohide"));
    // Validation sets the title. The setting has not been written yet, so "Turn Hiding Off" also
    // shows that hiding is on by default.
    EXPECT_TRUE(m_controller->commands().validateMenuItem(toggle));
    EXPECT_EQ(toggle.text(), QStringLiteral("Turn Hiding Off"));
    m_controller->commands().toggleAutohide();
    EXPECT_FALSE(QVUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("Autohide")));
    // Turning hiding off must not hide anything. Turning it on again, at the end, hides the
    // application at once.
    EXPECT_TRUE(m_windowManager->calls.isEmpty());
    // Called for its effect on the title, which does not follow the setting until the action is
    // validated again.
    m_controller->commands().validateMenuItem(toggle);
    EXPECT_EQ(toggle.text(), QStringLiteral("Turn Hiding On"));
    m_controller->commands().toggleAutohide();
    EXPECT_EQ(m_windowManager->calls, QStringList{QStringLiteral("hide application")});
}

TEST_F(ItemMenus, TextCommandsWithoutATextInputForThemAreOffAndBeep)
{
    int beeps = 0;
    // Counts beeps in place of sounding them, and keeps the handler that was there so it can be
    // put back.
    const std::function<void()> previousBeep = QVSetBeepHandler([&] { ++beeps; });
    const QString file = makeFile(QStringLiteral("draft.txt"));
    const QStringList commands{QStringLiteral("rename"), QStringLiteral("newFolder"),
                               QStringLiteral("newFolderWithSelection"), QStringLiteral("runTerminalCommandHere"),
                               QStringLiteral("runTerminalCommandWith")};
    // Calls the commands directly, past the validation that would hold a disabled entry back, so
    // their own handling of a missing input is tested. The last branch takes whatever is left, so
    // a command added to the list needs a branch of its own.
    const auto perform = [this](const QString &command) {
        if (command == QLatin1String("rename"))
            m_controller->commands().rename();
        else if (command == QLatin1String("newFolder"))
            m_controller->commands().newFolder();
        else if (command == QLatin1String("newFolderWithSelection"))
            m_controller->commands().newFolderWithSelection();
        else if (command == QLatin1String("runTerminalCommandHere"))
            m_controller->commands().runTerminalCommandHere();
        else
            m_controller->commands().runTerminalCommandWith();
    };

    // Nothing here takes their text: listed for the file, each is off, and
    // run anyway it beeps and leaves the window as it was.
    QVZRTextInputHandlerFactory::setSharedFactory(nullptr);
    select(QVZRItem::itemWithPath(file, QString()));
    const QStringList listed = actionMenuCommands();
    for (const QString &command : commands) {
        SCOPED_TRACE(command.toStdString());
        // The entry is shown but off. Leaving it out of the menu would be a different outcome, so
        // both are checked.
        EXPECT_TRUE(listed.contains(command));
        EXPECT_EQ(enabled(command), false);
        beeps = 0;
        perform(command);
        EXPECT_EQ(beeps, 1);
        EXPECT_FALSE(m_controller->browsing().isTextInputInProgress());
        EXPECT_TRUE(m_windowManager->calls.isEmpty());
    }
    // Their keys pass the entries by: Super+Shift+R renames nothing.
    QKeyEvent rename(QEvent::KeyPress, Qt::Key_R, Qt::MetaModifier | Qt::ShiftModifier);
    EXPECT_FALSE(m_controller->actionMenu().performActionMenuKeyEquivalent(rename));

    // With text inputs for them, each is on and starts its input.
    auto all = std::make_shared<AllTextCommands>();
    QVZRTextInputHandlerFactory::setSharedFactory(all);
    for (const QString &command : commands) {
        SCOPED_TRACE(command.toStdString());
        // The input of the round before took over the list, so the file is selected afresh.
        select(QVZRItem::itemWithPath(file, QString()));
        EXPECT_EQ(enabled(command), true);
        beeps = 0;
        perform(command);
        EXPECT_EQ(beeps, 0);
        EXPECT_TRUE(m_controller->browsing().isTextInputInProgress());
        // The next round needs a window without an input, because these commands are off while one
        // is in progress.
        m_window->detachTextInputHandler();
    }
    // The handler refers to the local counter, so it must be out of place before the test returns.
    QVSetBeepHandler(previousBeep);
}

TEST_F(ItemMenus, GetInfoIsOffWithoutAFileManagerAndThenKeepsTheWindow)
{
    int beeps = 0;
    const std::function<void()> previousBeep = QVSetBeepHandler([&] { ++beeps; });
    const QString file = makeFile(QStringLiteral("photo.jpg"));
    select(QVZRItem::itemWithPath(file, QString()));
    {
        // Each bus has a block of its own, so the first one is fully gone before the second one is
        // set for the services.
        FileManagerBus bus(false);
        ASSERT_TRUE(bus.isValid()) << "no private message bus";
        // The entry does not disappear without a file manager but is turned off. Run anyway, it
        // beeps and does not hide the window.
        EXPECT_TRUE(actionMenuCommands().contains(QStringLiteral("getInfo")));
        EXPECT_EQ(enabled(QStringLiteral("getInfo")), false);
        m_controller->commands().getInfo();
        EXPECT_EQ(beeps, 1);
        EXPECT_TRUE(m_windowManager->calls.isEmpty()) << m_windowManager->calls.join(u',').toStdString();
    }
    {
        FileManagerBus bus(true);
        ASSERT_TRUE(bus.isValid()) << "no private message bus with a file manager";
        EXPECT_EQ(enabled(QStringLiteral("getInfo")), true);
        beeps = 0;
        m_controller->commands().getInfo();
        // The request travels over the bus and the fake answers from the event loop, so its
        // arrival has to be waited for.
        ASSERT_TRUE(QVTest::waitUntil([&] { return !bus.fileManager.shown.isEmpty(); }));
        // The file manager is given an encoded file URI, not a bare path.
        EXPECT_EQ(bus.fileManager.shown.first(),
                  QStringList{QString::fromUtf8(QUrl::fromLocalFile(file).toEncoded())});
        // Once there is something to show the info, the window is hidden one time, and the
        // application as a whole is not.
        EXPECT_EQ(m_windowManager->calls, QStringList{QStringLiteral("hide")});
        EXPECT_EQ(beeps, 0);
    }
    QVSetBeepHandler(previousBeep);
}

} // namespace zinnor

#include "ItemMenusTest.moc"
