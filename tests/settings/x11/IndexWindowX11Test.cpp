// The index window on a real (virtual) X11 display, driven as the user
// drives it: with the program's configuration, indexing centre and file
// scanner over folders in the test's home.
#include "EngineTestSupport.h"
#include "QVDesktopApplications.h"
#include "QVFile.h"
#include "QVImage.h"
#include "QVPasteboard.h"
#include "QVPasteboardWebURLs.h"
#include "QVPropertyList.h"
#include "QVSmallControls.h"
#include "QVTextTruncation.h"
#include "QVZRFileScanner.h"
#include "QVZRFolderContentsRule.h"
#include "QVZRFolderContentsRuleInspector.h"
#include "QVZRGenericRuleInspector.h"
#include "QVZRHelpManager.h"
#include "QVZRIndexInspector.h"
#include "QVZRIndexWindowController.h"
#include "QVZRIndexWindowManager.h"
#include "QVZRListRule.h"
#include "QVZRPathArrayController.h"
#include "QVZRPathListRuleInspectors.h"
#include "QVZRPathQualifierInspector.h"
#include "QVZRRepresentedObjectPopUp.h"
#include "QVZRServiceItem.h"
#include "QVZRSnippetsRule.h"
#include "QVZRTableView.h"
#include "QVZRTypeCollection.h"
#include "QVZRTypeCollectionInspector.h"
#include "QVZRURLItem.h"
#include "QVZRUndoManager.h"
#include "X11TestDisplay.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>
#include <QTimeZone>
#include <QToolButton>
#include <QTreeWidget>

namespace zinnor {

namespace {

// Fixture for the index window: EngineTest supplies the configuration and the indexing centre, and
// this class adds a window manager over them and helpers that act like a user. Work in the program
// is often put off to the event loop, so the tests spin it after a change, or poll for the result,
// before they read the window or the file.
class IndexWindowX11 : public EngineTest
{
protected:
    void SetUp() override
    {
        REQUIRE_X11_DISPLAY();
        EngineTest::SetUp();
        // The program registers it on; the tests' defaults know nothing of it.
        QVUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("AutosaveConfigurationChanges"));
        // The program's Add Rule menu.
        QVZRRuleFactory::setFactoryEntries(QVariant());
        // Scanner classes are found by their registered name, so the file scanner has to be
        // registered before a folder rule can be scanned.
        QVZRRegisterIndexScannerClass<QVZRFileScanner>(QStringLiteral("QVZRFileScanner"));
        // The lambda reads the fixture's configuration whenever the manager asks, so the manager
        // holds no copy of its own.
        manager = std::make_shared<QVZRIndexWindowManager>([this] { return configuration; });
        QVZRConfigurationManager::setSharedInstance(manager);
        home = QDir::homePath();
    }

    // The order matters: windows are hidden first, the event loop then finishes what they had put
    // off, and the manager with its controllers goes before the configuration they work on. Both
    // pointers can still be null when SetUp ended early, hence the checks.
    void TearDown() override
    {
        if (manager) {
            for (const auto &controller : manager->windowControllers())
                if (controller->isWindowLoaded())
                    controller->window()->hide();
        }
        QVTest::spinEventLoop();
        manager.reset();
        if (configuration)
            EngineTest::TearDown();
    }

    // The controller belongs to the manager, which drops it after its window was closed; the
    // reference is good until then. The check is an EXPECT because ASSERT macros need a function
    // that returns void.
    QVZRIndexWindowController &openWindow()
    {
        QVZRIndexWindowController &controller = manager->openConfigurationWindowController();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
        return controller;
    }

    // Follows the titles down through the submenus: {"Folders", "Other Folder…"} finds the first
    // entry, then searches its submenu for the rest of the list. The first action with a matching
    // title decides; if it has no submenu for the remaining titles, the result is null. The list
    // must have at least one title.
    static QAction *menuAction(QMenu *menu, const QStringList &titles)
    {
        for (QAction *action : menu->actions()) {
            if (action->text() != titles.first())
                continue;
            if (titles.size() == 1)
                return action;
            return action->menu() ? menuAction(action->menu(), titles.mid(1)) : nullptr;
        }
        return nullptr;
    }

    // Chooses the folder in the window's folder dialog.
    static void chooseInDialog(QWidget *window, const QString &path)
    {
        QFileDialog *dialog = nullptr;
        // The dialog opens from the event loop some time after the menu action, so it is looked up
        // again until it is visible.
        ASSERT_TRUE(QVTest::waitUntil([&] {
            dialog = window->findChild<QFileDialog *>(QStringLiteral("choosePathDialog"));
            return dialog && dialog->isVisible();
        }));
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        dialog->selectFile(path);
        // QFileDialog::accept is protected, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    }

    // The names in the item table.
    static QStringList tableNames(QVZRIndexWindowController &controller)
    {
        QStringList names;
        const QAbstractItemModel *model = controller.indexInspector()->tableView()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            names.append(model->index(row, 0).data().toString());
        return names;
    }

    // Reads the configuration file from disk, not the live configuration, and so shows what was
    // saved. The first rule of the class is returned, or an empty map without one; the test that
    // uses it has a single rule of that class.
    static QVariantMap storedRule(const QString &className)
    {
        const QVariantMap stored = QVPropertyList::readFile(QVZRConfiguration::configurationPath()).toMap();
        for (const QVariant &entry : stored.value(QStringLiteral("rules")).toList()) {
            if (entry.toMap().value(QStringLiteral("className")).toString() == className)
                return entry.toMap();
        }
        return {};
    }

    static void choose(QVZRRepresentedObjectPopUp *popUp, const QVariant &object)
    {
        const int index = popUp->findData(object);
        ASSERT_GE(index, 0) << qPrintable(object.toString());
        popUp->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated, which QComboBox reserves for a user's
        // choice, so the signal is sent by hand to reach the inspector.
        emit popUp->activated(index);
    }

    // A folder rule of the configuration, added as a change of its own.
    std::shared_ptr<QVZRFolderContentsRule> folderRule(const QString &path)
    {
        // Path and enabled flag are set before the rule joins the configuration, so they are part
        // of adding it and not edits of their own.
        auto rule = makeRule<QVZRFolderContentsRule>();
        rule->setPath(path);
        rule->setEnabled(true);
        configuration->addIndexingRules({rule});
        // Spinning the event loop ends the current change; what a test edits next is then undone
        // separately from the adding of the rule.
        QVTest::spinEventLoop();
        return rule;
    }

    std::shared_ptr<QVZRIndexWindowManager> manager;
    QString home;
};

// Follows one rule from the menu to the file and back: added through the folder dialog, edited in
// the options tab, scanned, then undone step by step. The image lies in a/b/c, three folders below
// Projects, so a depth of 3 just reaches it, and the text file beside it shows that the type
// filter works.
TEST_F(IndexWindowX11, AddsAFolderRuleSetsItsOptionsListsItsItemsAndUndoes)
{
    // A name extension counts as a type when an application opens it: an
    // image viewer is installed.
    ASSERT_TRUE(QVTest::writeFile(
        qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications/org.example.Viewer.desktop"),
        "[Desktop Entry]\nType=Application\nName=Viewer\nMimeType=image/png;\nExec=true %F\n"));
    ASSERT_TRUE(QVTest::writeFile(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/mimeapps.list"),
                                  "[Default Applications]\nimage/png=org.example.Viewer.desktop\n"));
    // The viewer was installed after these caches may have been filled; without dropping them the
    // png extension might not count as a type.
    QVDesktopApplications::invalidateCache();
    QVFile::resetCachesForTesting();
    const QString projects = home + QStringLiteral("/Projects");
    ASSERT_TRUE(QVTest::writeFile(projects + QStringLiteral("/a/b/c/pic.png")));
    ASSERT_TRUE(QVTest::writeFile(projects + QStringLiteral("/a/b/c/notes.txt")));
    QVZRIndexWindowController &controller = openWindow();

    // Add Rule ▸ Folders ▸ Other Folder… → ~/Projects.
    QAction *other = menuAction(controller.addRuleMenu(), {QStringLiteral("Folders"), QStringLiteral("Other Folder…")});
    ASSERT_NE(other, nullptr);
    other->trigger();
    chooseInDialog(controller.window(), projects);
    std::shared_ptr<QVZRFolderContentsRule> rule;
    // The rule is added and selected after the dialog closes, so the wait asks for a selected
    // folder rule that already has the chosen path.
    ASSERT_TRUE(QVTest::waitUntil([&] {
        rule = std::dynamic_pointer_cast<QVZRFolderContentsRule>(controller.selectedRule());
        return rule && rule->path() == projects;
    }));
    EXPECT_EQ(controller.selectedRules().size(), 1);
    EXPECT_EQ(controller.sidebar()->currentItem()->text(0), rule->name());

    // Options: depth 3, types "Images"; each its own change, saved.
    controller.showTabWithIdentifier(QStringLiteral("options"));
    auto *inspector = qobject_cast<QVZRFolderContentsRuleInspector *>(controller.selectedRuleInspector());
    ASSERT_NE(inspector, nullptr);
    ASSERT_TRUE(inspector->view()->isVisible());
    choose(inspector->depthPopUpButton(), 3);
    // Running the event loop between the two choices keeps them apart as two changes. Without it
    // the two undo steps further down would not match the two options.
    QVTest::spinEventLoop();
    choose(inspector->typeCollectionPopUpButton(), QStringLiteral("@images"));
    QVTest::spinEventLoop();
    EXPECT_EQ(rule->subfolderLevels(), 3);
    EXPECT_EQ(rule->typeCollectionIdentifier(), QStringLiteral("@images"));
    QVariantMap stored = storedRule(QStringLiteral("QVZRFolderContentsRule"));
    EXPECT_EQ(stored.value(QStringLiteral("subfolderLevels")).toLongLong(), 3)
        << qPrintable(QStringList(stored.keys()).join(u',')) << qPrintable(QVZRConfiguration::configurationPath())
        << QFile::exists(QVZRConfiguration::configurationPath()) << configuration->hasChanges();
    EXPECT_EQ(stored.value(QStringLiteral("typeCollectionIdentifier")).toString(), QStringLiteral("@images"));

    // Tab "index": Update lists the image three levels down, not the text.
    controller.tabs()->segmentButton(0)->click();
    EXPECT_TRUE(controller.isIndexTabSelected());
    // The update button shows the bottom bar's own image.
    EXPECT_FALSE(controller.bottomBarButton()->icon().isNull());
    controller.bottomBarButton()->click();
    ASSERT_TRUE(QVTest::waitUntil([&] { return tableNames(controller).contains(QStringLiteral("pic.png")); }, 5000))
        << qPrintable(tableNames(controller).join(u',')) << rule->items().size() << qPrintable(rule->path());
    EXPECT_FALSE(tableNames(controller).contains(QStringLiteral("notes.txt")));
    // The scan must have ended before the next click, since the same button means stop while a
    // rule is being scanned.
    ASSERT_TRUE(waitUntilIdle());

    // A file that appears after the first scan shows that a second update really reads the folder
    // again.
    ASSERT_TRUE(QVTest::writeFile(projects + QStringLiteral("/x.png")));
    controller.bottomBarButton()->click();
    ASSERT_TRUE(QVTest::waitUntil([&] { return tableNames(controller).contains(QStringLiteral("x.png")); }));
    ASSERT_TRUE(waitUntilIdle());

    // Undo twice: both options back, in the window and in the file.
    QAction *undo = controller.window()->findChild<QAction *>(QStringLiteral("Undo"));
    ASSERT_NE(undo, nullptr);
    undo->trigger();
    QVTest::spinEventLoop();
    undo->trigger();
    QVTest::spinEventLoop();
    // The rule goes back to its default depth of 1 and an empty type identifier. The pop-up has an
    // entry of its own for the empty value, "@any", so the rule and the control read differently
    // here.
    EXPECT_EQ(rule->subfolderLevels(), 1);
    EXPECT_TRUE(rule->typeCollectionIdentifier().isEmpty());
    EXPECT_EQ(inspector->depthPopUpButton()->selectedObject().toLongLong(), 1);
    EXPECT_EQ(inspector->typeCollectionPopUpButton()->selectedObject().toString(), QStringLiteral("@any"));
    stored = storedRule(QStringLiteral("QVZRFolderContentsRule"));
    // The checks below fall back to default values, which an empty map would satisfy too, so it is
    // first made sure that the rule was found in the file.
    ASSERT_FALSE(stored.isEmpty());
    // Default values are not written out.
    EXPECT_EQ(stored.value(QStringLiteral("subfolderLevels"), 1).toLongLong(), 1);
    EXPECT_TRUE(stored.value(QStringLiteral("typeCollectionIdentifier")).toString().isEmpty());
    // The rule itself stays (a third undo would take it).
    EXPECT_TRUE(configuration->indexingRules().contains(rule));
    // Saving left no temporary file beside the configuration.
    const QStringList left = QDir(QFileInfo(QVZRConfiguration::configurationPath()).path())
                                 .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : left)
        EXPECT_FALSE(name.startsWith(QStringLiteral("Configuration.plist"))
                     && name != QStringLiteral("Configuration.plist"))
            << qPrintable(name);
}

TEST_F(IndexWindowX11, TheProgramsWindowCountsAndListsAFolderRuleAddedFromTheMenu)
{
    // The index window as the program opens it: through the installed
    // manager, over the program's shared configuration (made here without
    // factory rules, the Add Rule menu is the program's).
    const QString projects = home + QStringLiteral("/Projects");
    ASSERT_TRUE(QDir().mkpath(projects));
    // An empty list means no factory rules, so the shared configuration starts without them. The
    // invalid QVariant set right after it brings the program's own entries back for the Add Rule
    // menu.
    QVZRRuleFactory::setFactoryEntries(QVariantList());
    QVZRConfiguration &shared = QVZRConfiguration::configurationWithInitialConfiguration(nullptr);
    QVZRRuleFactory::setFactoryEntries(QVariant());
    QVZRIndexWindowManager::install();
    // The guard also runs when an ASSERT leaves the test early. It puts back the process-wide
    // objects that this test replaced, which TearDown and later tests rely on.
    const auto restore = qScopeGuard([this] {
        if (QVZRIndexWindowManager *installed = QVZRIndexWindowManager::installedManager()) {
            for (const auto &controller : installed->windowControllers())
                if (controller->isWindowLoaded())
                    controller->window()->hide();
        }
        QVTest::spinEventLoop();
        // The fixture's manager and store again; the windows go with the
        // installed manager, before the shared configuration.
        QVZRConfigurationManager::setSharedInstance(manager);
        QVZRItemStore::setSharedStore(configuration);
        QVZRConfiguration::releaseSharedConfiguration();
    });
    QVZRIndexWindowManager *installed = QVZRIndexWindowManager::installedManager();
    ASSERT_NE(installed, nullptr);
    QVZRIndexWindowController &controller = installed->openConfigurationWindowController();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
    // The starting number is taken as it is and the checks look for one more, so they hold
    // whatever the shared configuration begins with.
    const qsizetype before = shared.indexingRules().size();
    const auto rulesCount = [](qsizetype count) { return QStringLiteral("%1 Rules").arg(count); };
    ASSERT_TRUE(controller.windowTitleLine().contains(rulesCount(before))) << qPrintable(controller.windowTitleLine());

    QAction *other = menuAction(controller.addRuleMenu(), {QStringLiteral("Folders"), QStringLiteral("Other Folder…")});
    ASSERT_NE(other, nullptr);
    other->trigger();
    chooseInDialog(controller.window(), projects);
    ASSERT_TRUE(QVTest::waitUntil([&] { return shared.indexingRules().size() == before + 1; }));
    std::shared_ptr<QVZRIndexingRule> added;
    for (const auto &rule : shared.indexingRules())
        if (const auto folder = std::dynamic_pointer_cast<QVZRFolderContentsRule>(rule); folder && folder->path() == projects)
            added = rule;
    ASSERT_NE(added, nullptr);

    EXPECT_TRUE(QVTest::waitUntil([&] { return controller.windowTitleLine().contains(rulesCount(before + 1)); }))
        << qPrintable(controller.windowTitleLine());
    QStringList rows;
    // The sidebar has two levels: groups at the top, and the rules as their children.
    for (int group = 0; group < controller.sidebar()->topLevelItemCount(); ++group)
        for (int row = 0; row < controller.sidebar()->topLevelItem(group)->childCount(); ++row)
            rows.append(controller.sidebar()->topLevelItem(group)->child(row)->text(0));
    EXPECT_TRUE(rows.contains(added->name())) << qPrintable(rows.join(u','));
    EXPECT_EQ(controller.selectedRule(), added);
}

TEST_F(IndexWindowX11, TheBottomBarsButtonsShowTheirImages)
{
    // Not symbol characters, which the desktop's fonts may lack (and then
    // draw as empty boxes).
    QVZRIndexWindowController &controller = openWindow();
    const QList<QToolButton *> buttons{controller.bottomBarButton(),
                                       controller.window()->findChild<QToolButton *>(QStringLiteral("infoButton"))};
    for (QToolButton *button : buttons) {
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->icon().isNull()) << qPrintable(button->objectName());
    }
}

// Of a, b and c, deleting the selected a moves the selection to its successor b. Deleting the
// selected c, which has no successor, falls back to b, now the last of the group. Once b goes too,
// the selection is empty.
TEST_F(IndexWindowX11, DeletingTheSelectedRuleSelectsItsSuccessorOrTheGroupsNewLast)
{
    for (const QString &name : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
        QDir().mkpath(home + QStringLiteral("/") + name);
    const auto a = folderRule(home + QStringLiteral("/a"));
    const auto b = folderRule(home + QStringLiteral("/b"));
    const auto c = folderRule(home + QStringLiteral("/c"));
    QVZRIndexWindowController &controller = openWindow();
    const auto names = [&] {
        QStringList list;
        for (const auto &rule : controller.displayedRules())
            list.append(rule->name());
        return list;
    };
    ASSERT_EQ(names(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));

    controller.setSelectedRules({a});
    configuration->deleteIndexingRules({a});
    // The window learns of a deletion through the event loop, so the new row count is awaited
    // before the selection is compared.
    ASSERT_TRUE(QVTest::waitUntil([&] { return controller.displayedRules().size() == 2; }));
    EXPECT_EQ(controller.selectedRules(), (QList<std::shared_ptr<QVZRIndexingRule>>{b}));

    controller.setSelectedRules({c});
    configuration->deleteIndexingRules({c});
    ASSERT_TRUE(QVTest::waitUntil([&] { return controller.displayedRules().size() == 1; }));
    EXPECT_EQ(controller.selectedRules(), (QList<std::shared_ptr<QVZRIndexingRule>>{b}));

    configuration->deleteIndexingRules({b});
    ASSERT_TRUE(QVTest::waitUntil([&] { return controller.displayedRules().isEmpty(); }));
    EXPECT_TRUE(controller.selectedRules().isEmpty());
}

// The window is opened after the last rule is gone, so this checks how it is first filled, not how
// it follows a deletion.
TEST_F(IndexWindowX11, WithoutRulesShowsNoGroupAndCountsNone)
{
    for (const auto &rule : configuration->indexingRules())
        configuration->deleteIndexingRules({rule});
    QVTest::spinEventLoop();
    QVZRIndexWindowController &controller = openWindow();
    EXPECT_EQ(controller.sidebar()->topLevelItemCount(), 0);
    EXPECT_TRUE(controller.selectedRules().isEmpty());
    EXPECT_TRUE(controller.windowTitleLine().contains(QStringLiteral("0 Rules")))
        << qPrintable(controller.windowTitleLine());
}

TEST_F(IndexWindowX11, ControlDigitSwitchesTabsThatExist)
{
    QVZRIndexWindowController &controller = openWindow();
    controller.window()->activateWindow();
    ASSERT_TRUE(QVTest::waitUntil([&] { return controller.window()->isActiveWindow(); }));
    QKeyEvent two(QEvent::KeyPress, Qt::Key_2, Qt::ControlModifier, QStringLiteral("2"));
    // The return value says whether the key was used. Control+2 selects the second tab; Control+3
    // has no third tab to go to and is declined, which leaves the key to others. Meta works as
    // well as Control.
    EXPECT_TRUE(controller.segmentedControlPerformKeyEquivalent(controller.tabs(), &two));
    EXPECT_EQ(controller.selectedTabIdentifier(), QStringLiteral("options"));
    QKeyEvent three(QEvent::KeyPress, Qt::Key_3, Qt::ControlModifier, QStringLiteral("3"));
    EXPECT_FALSE(controller.segmentedControlPerformKeyEquivalent(controller.tabs(), &three));
    QKeyEvent one(QEvent::KeyPress, Qt::Key_1, Qt::MetaModifier, QStringLiteral("1"));
    EXPECT_TRUE(controller.segmentedControlPerformKeyEquivalent(controller.tabs(), &one));
    EXPECT_TRUE(controller.isIndexTabSelected());
    // The key reaches the tabs from the focused sidebar.
    controller.sidebar()->setFocus();
    ASSERT_TRUE(QVTest::waitUntil([&] { return QApplication::focusWidget() == controller.sidebar(); }));
    // The calls above went straight to the handler; this press has to find its own way from the
    // sidebar to the tabs.
    QTest::keyClick(controller.sidebar(), Qt::Key_2, Qt::ControlModifier);
    EXPECT_TRUE(QVTest::waitUntil([&] { return controller.selectedTabIdentifier() == QStringLiteral("options"); }));
}

TEST_F(IndexWindowX11, ADividerNearTheSnapPositionLandsOnIt)
{
    QVZRIndexWindowController &controller = openWindow();
    const qreal snap = controller.splitViewSnapPosition();
    ASSERT_GT(snap, 0);
    // The catch zone reaches at least 26 points to either side of the snap position and ends
    // before 27.4. A position outside it is kept but made whole, so 27.4 becomes 27. Apart from
    // that, the divider's limits are 200 at the low end and 350 at the high end.
    EXPECT_EQ(controller.constrainSplitPosition(controller.splitView(), snap + 26, 0), snap);
    EXPECT_EQ(controller.constrainSplitPosition(controller.splitView(), snap - 25.6, 0), snap);
    EXPECT_EQ(controller.constrainSplitPosition(controller.splitView(), snap + 27.4, 0), snap + 27);
    EXPECT_EQ(controller.constrainMinCoordinate(controller.splitView(), 10, 0), 200);
    EXPECT_EQ(controller.constrainMaxCoordinate(controller.splitView(), 900, 0), 350);
}

TEST_F(IndexWindowX11, EnablingANeverIndexedRuleScansItAnIndexedOneNot)
{
    QDir().mkpath(home + QStringLiteral("/d"));
    const auto rule = folderRule(home + QStringLiteral("/d"));
    // The rule is switched off before the recorder is installed, so that the recorder sees nothing
    // but the requests made by the enabling below.
    configuration->updateObject(rule, {{QStringLiteral("enabled"), false}});
    QVTest::spinEventLoop();
    openWindow();
    auto recorder = std::make_shared<RecordingCenter>();
    QVZRIndexingCenter::setDefaultCenter(recorder);
    configuration->updateObject(rule, {{QStringLiteral("enabled"), true}});
    QVTest::spinEventLoop();
    ASSERT_EQ(recorder->requests.size(), 1);
    EXPECT_EQ(recorder->requests.first().second, QStringLiteral("rule became enabled and wasn't yet indexed"));

    configuration->updateObject(rule, {{QStringLiteral("enabled"), false}});
    QVTest::spinEventLoop();
    // A timestamp of the last run marks the rule as indexed. Enabling it again then asks for no
    // scan, and the number of requests stays at 1.
    rule->setLastIndexingRunTimestamp(QVTimestamp(1000));
    configuration->updateObject(rule, {{QStringLiteral("enabled"), true}});
    QVTest::spinEventLoop();
    EXPECT_EQ(recorder->requests.size(), 1);
    // The default centre is shared by the whole process, so the fixture's own is put back.
    QVZRIndexingCenter::setDefaultCenter(engine);
}

TEST_F(IndexWindowX11, WithoutAutosaveClosingAfterAnEditAsks)
{
    QVUserDefaults::standardUserDefaults().setBool(false, QStringLiteral("AutosaveConfigurationChanges"));
    QDir().mkpath(home + QStringLiteral("/e"));
    const auto rule = folderRule(home + QStringLiteral("/e"));
    // SetUp turned autosave on and this test turns it off. Saving now gives a state without
    // changes, so the edit below is the sole reason for the question on closing.
    configuration->save();
    QVZRIndexWindowController &controller = openWindow();
    // close() returns while the question is still to come, so the lambda waits for the alert on
    // the window and presses the button by its object name. The caller checks what became of the
    // window.
    const auto closeAndAnswer = [&](const QString &button) {
        controller.window()->close();
        QMessageBox *alert = nullptr;
        ASSERT_TRUE(QVTest::waitUntil([&] {
            alert = controller.window()->findChild<QMessageBox *>(QStringLiteral("closeAlert"));
            return alert && alert->isVisible();
        }));
        alert->findChild<QPushButton *>(button)->click();
    };

    configuration->updateObject(rule, {{QStringLiteral("subfolderLevels"), 5}});
    QVTest::spinEventLoop();
    ASSERT_TRUE(configuration->hasChanges());
    EXPECT_TRUE(QVTest::waitUntil([&] { return controller.window()->isWindowModified(); }));
    // Cancel keeps both the window and the unsaved edit, so the same question can be answered
    // differently in the second round.
    closeAndAnswer(QStringLiteral("Cancel"));
    QVTest::spinEventLoop();
    EXPECT_TRUE(controller.window()->isVisible());
    EXPECT_TRUE(configuration->hasChanges());

    // The manager lets a closed window's controller go: watch the window.
    const QPointer<QWidget> window = controller.window();
    closeAndAnswer(QStringLiteral("Don’t Save"));
    EXPECT_TRUE(QVTest::waitUntil([&] { return !window || !window->isVisible(); }));
    EXPECT_FALSE(configuration->hasChanges());
    // The rule is fetched afresh after the revert instead of through the pointer from before. Its
    // depth is back at 1, the saved value, not the 5 that was edited.
    const auto reverted = configuration->rulesOfClass<QVZRFolderContentsRule>();
    ASSERT_EQ(reverted.size(), 1);
    EXPECT_EQ(reverted.first()->subfolderLevels(), 1);
}

TEST_F(IndexWindowX11, ManagerReusesAnOpenWindowAndMakesANewOneAfterClosing)
{
    QVZRIndexWindowController &first = openWindow();
    EXPECT_EQ(&manager->openConfigurationWindowController(), &first);
    EXPECT_EQ(manager->windowControllers().size(), 1);
    first.window()->close();
    // The controller leaves the manager's list some time after close(). From here on first is gone
    // and must not be touched.
    ASSERT_TRUE(QVTest::waitUntil([&] { return manager->windowControllers().isEmpty(); }));
    QVZRIndexWindowController &second = openWindow();
    EXPECT_EQ(manager->windowControllers().size(), 1);
    EXPECT_TRUE(second.window()->isVisible());
}

TEST_F(IndexWindowX11, ManagerTakesOnlyFoldersAndMakesRulesOfThem)
{
    const QString folder = home + QStringLiteral("/f");
    QDir().mkpath(folder);
    ASSERT_TRUE(QVTest::writeFile(home + QStringLiteral("/file.txt")));
    // An empty list is refused, and a single file among folders makes the whole list unfit. The
    // root folder counts as a folder like others.
    EXPECT_FALSE(manager->canAddPathsToConfiguration({}));
    EXPECT_FALSE(manager->canAddPathsToConfiguration({folder, home + QStringLiteral("/file.txt")}));
    EXPECT_TRUE(manager->canAddPathsToConfiguration({folder, QStringLiteral("/")}));

    // No window is open yet: adding the folder opens one, selects the new rule and turns to its
    // options.
    ASSERT_TRUE(manager->addToConfiguration({folder}));
    QVZRIndexWindowController &controller = *manager->windowControllers().first();
    ASSERT_TRUE(QVTest::waitUntil([&] {
        const auto rule = std::dynamic_pointer_cast<QVZRFolderContentsRule>(controller.selectedRule());
        return rule && rule->path() == folder;
    }));
    EXPECT_EQ(controller.selectedTabIdentifier(), QStringLiteral("options"));
}

// The window's keys open a second window and the help; the rule help button
// opens the selected rule's page, or beeps without exactly one rule.
TEST_F(IndexWindowX11, NewWindowAndHelpKeysReachTheManagerAndTheHelp)
{
    QList<QUrl> opened;
    // The opener is replaced so that no browser starts. It notes each address and reports success;
    // since it holds a reference to the local list, the guard has to remove it before the test
    // returns.
    QVZRHelpManager::setURLOpener([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    const auto reset = qScopeGuard([] { QVZRHelpManager::setURLOpener({}); });
    QDir().mkpath(home + QStringLiteral("/h1"));
    QDir().mkpath(home + QStringLiteral("/h2"));
    const auto first = folderRule(home + QStringLiteral("/h1"));
    const auto second = folderRule(home + QStringLiteral("/h2"));
    QVZRIndexWindowController &controller = openWindow();
    controller.window()->activateWindow();
    ASSERT_TRUE(QVTest::waitUntil([&] { return controller.window()->isActiveWindow(); }));
    controller.sidebar()->setFocus();
    ASSERT_TRUE(QVTest::waitUntil([&] { return QApplication::focusWidget() == controller.sidebar(); }));

    QTest::keyClick(controller.sidebar(), Qt::Key_F1);
    ASSERT_TRUE(QVTest::waitUntil([&] { return opened.size() == 1; }));
    // The window's own help key leads to the general page on the configuration, while the help
    // button leads to a page named by the selected rule's anchor.
    EXPECT_TRUE(opened.first().toString().endsWith(QStringLiteral("/index/configuration")))
        << qPrintable(opened.first().toString());

    controller.setSelectedRules({first});
    ASSERT_NE(controller.ruleHelpButton(), nullptr);
    controller.ruleHelpButton()->click();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(opened.last().toString().endsWith(QStringLiteral("/") + first->ruleHelpAnchor()))
        << qPrintable(opened.last().toString());
    controller.setSelectedRules({first, second});
    controller.ruleHelpButton()->click();
    // With two rules selected there is no single page to open, so the count stays at 2.
    EXPECT_EQ(opened.size(), 2);

    QTest::keyClick(controller.sidebar(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(QVTest::waitUntil([&] { return manager->windowControllers().size() == 2; }));
    // New controllers are appended, so the last one is the newest.
    QVZRIndexWindowController &made = *manager->windowControllers().last();
    EXPECT_NE(&made, &controller);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(made.window()));
    // Later requests reuse the newest window.
    EXPECT_EQ(&manager->openConfigurationWindowController(), &made);
}

// An indexing centre that scans whatever the test says and records the
// requests for its progress window.
class SwitchedIndexingCenter : public QVZRIndexingCenter
{
public:
    // The same answer is given for whichever rule is asked about, so a test switches scanning on
    // and off with one flag. No signal comes with it; the test has to emit progressDidChange
    // itself.
    bool ruleIsIndexing(const std::shared_ptr<QVZRIndexingRule> &) const override { return indexing; }
    void showProgressWindow(bool show) override { shown.append(show); }
    bool indexing = false;
    QList<bool> shown;
};

// The bottom bar's indicator spins only while a selected rule is scanned;
// a click then shows the progress window, otherwise nothing.
TEST_F(IndexWindowX11, ProgressIndicatorShowsScansAndOpensTheProgressWindow)
{
    QDir().mkpath(home + QStringLiteral("/pi"));
    const auto rule = folderRule(home + QStringLiteral("/pi"));
    auto center = std::make_shared<SwitchedIndexingCenter>();
    QVZRIndexingCenter::setDefaultCenter(center);
    const auto restore = qScopeGuard([this] { QVZRIndexingCenter::setDefaultCenter(engine); });
    QVZRIndexWindowController &controller = openWindow();
    controller.setSelectedRules({rule});
    auto *indicator = qobject_cast<QVProgressIndicator *>(controller.indexingProgressIndicator());
    ASSERT_NE(indicator, nullptr);
    EXPECT_FALSE(indicator->isVisible());

    center->indexing = true;
    // The window takes its scanning state from this signal and then asks the default centre. It
    // reacts within the emit, so the checks below need no waiting.
    emit QVZRIndexingCenter::announcements().progressDidChange();
    EXPECT_TRUE(controller.indexingIsInProgress());
    EXPECT_TRUE(indicator->isVisible());
    // A progress bar whose maximum and minimum are both 0 shows Qt's busy animation.
    EXPECT_EQ(indicator->maximum(), 0); // the busy animation
    EXPECT_EQ(controller.bottomBarButton()->property("mode").toString(), QStringLiteral("stop"));
    QTest::mouseClick(indicator, Qt::LeftButton);
    EXPECT_EQ(center->shown, QList<bool>{true});
    // Another indicator's click is not this window's.
    QVProgressIndicator other;
    QTest::mouseClick(&other, Qt::LeftButton);
    EXPECT_EQ(center->shown.size(), 1);

    center->indexing = false;
    emit QVZRIndexingCenter::announcements().progressDidChange();
    EXPECT_FALSE(controller.indexingIsInProgress());
    EXPECT_FALSE(indicator->isVisible());
    // The hidden indicator cannot be clicked, so the signal is sent directly: the handler itself
    // must notice that nothing is being scanned.
    emit indicator->clicked();
    EXPECT_EQ(center->shown.size(), 1);
}

// Hovering the bottom bar's button tells when the rule was last scanned,
// with relative day names lower-cased inside the sentence.
TEST_F(IndexWindowX11, HoverShowsTheLastUpdateWithRelativeDays)
{
    // No scan changes the time the test sets.
    QVZRIndexingCenter::setDefaultCenter(std::make_shared<SwitchedIndexingCenter>());
    const auto restore = qScopeGuard([this] { QVZRIndexingCenter::setDefaultCenter(engine); });
    QDir().mkpath(home + QStringLiteral("/lu"));
    const auto rule = folderRule(home + QStringLiteral("/lu"));
    QVZRIndexWindowController &controller = openWindow();
    controller.setSelectedRules({rule});
    ASSERT_TRUE(controller.isIndexTabSelected());
    // The rule stores its last run as seconds since the start of 2001 in UTC. secsTo converts
    // between time zones, so noon in local time becomes the right number.
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    const QTime noon(12, 0);
    struct Case
    {
        QDateTime when;
        QString expected; // the text after "Last update: " starts with it
    };
    const Case cases[] = {
        {QDateTime(QDate::currentDate(), noon), QStringLiteral("today")},
        {QDateTime(QDate::currentDate().addDays(-1), noon), QStringLiteral("yesterday")},
        {QDateTime(QDate(2010, 3, 5), noon), QString()},
    };
    QWidget *button = controller.bottomBarButton();
    for (const Case &testCase : cases) {
        // The timestamp is set on the rule without any announcement to the window; the text is
        // made up when the pointer enters the button.
        rule->setLastIndexingRunTimestamp(QVTimestamp(double(reference.secsTo(testCase.when))));
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(button, &enter);
        const QString text = controller.summaryTextField()->text();
        ASSERT_TRUE(text.startsWith(QStringLiteral("Last update: "))) << qPrintable(text);
        // "Last update: " is 13 characters long, so this is the date alone.
        const QString date = text.mid(13);
        // An older date is written in the form of the locale, so just its year is looked for; the
        // two recent days must begin with their lower-case names.
        if (testCase.expected.isEmpty()) {
            EXPECT_TRUE(date.contains(QStringLiteral("2010"))) << qPrintable(text);
            EXPECT_FALSE(date.contains(QStringLiteral("today"), Qt::CaseInsensitive)) << qPrintable(text);
        } else {
            EXPECT_TRUE(date.startsWith(testCase.expected)) << qPrintable(text);
        }
        // Leaving the button gives the field back to the usual summary, and the next case starts
        // from there.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(button, &leave);
        EXPECT_FALSE(controller.summaryTextField()->text().startsWith(QStringLiteral("Last update")));
    }
}

// A hand-edited rule that makes no items itself takes files from a dialog
// on the window; a cancelled dialog adds nothing.
TEST_F(IndexWindowX11, AddButtonOfAListOffersFilesToAdd)
{
    const QString file = home + QStringLiteral("/chosen.txt");
    ASSERT_TRUE(QVTest::writeFile(file));
    const auto rule = addRule<QVZRListRule>();
    QVTest::spinEventLoop();
    QVZRIndexWindowController &controller = openWindow();
    controller.setSelectedRules({rule});
    QToolButton *button = controller.bottomBarButton();
    ASSERT_EQ(button->property("mode").toString(), QStringLiteral("add"));
    ASSERT_TRUE(button->isEnabled());
    // Returns the visible dialog. The lambda has a result, so it can use EXPECT only, and the
    // callers check for null themselves.
    const auto dialogShown = [&] {
        QFileDialog *dialog = nullptr;
        EXPECT_TRUE(QVTest::waitUntil([&] {
            dialog = controller.window()->findChild<QFileDialog *>(QStringLiteral("addItemsDialog"));
            return dialog && dialog->isVisible();
        }));
        return dialog;
    };

    button->click();
    QFileDialog *dialog = dialogShown();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
    // A closed dialog is deleted later by the event loop. Waiting for the QPointer to turn null
    // keeps the second search from meeting the first dialog, which has the same name.
    QPointer<QFileDialog> cancelled = dialog;
    QMetaObject::invokeMethod(dialog, "reject");
    ASSERT_TRUE(QVTest::waitUntil([&] { return cancelled.isNull(); }));
    QVTest::spinEventLoop();
    EXPECT_TRUE(rule->list().isEmpty());

    button->click();
    dialog = dialogShown();
    ASSERT_NE(dialog, nullptr);
    dialog->selectFile(file);
    QMetaObject::invokeMethod(dialog, "accept");
    // The file was chosen by its full path and is stored with the home folder shortened to "~".
    ASSERT_TRUE(QVTest::waitUntil([&] { return rule->list() == QStringList{QStringLiteral("~/chosen.txt")}; }))
        << qPrintable(rule->list().join(u','));
}

// Files dropped on the item table go to a hand-edited rule; other rules and
// several rules refuse them.
TEST_F(IndexWindowX11, FilesDroppedOnTheItemTableOfAListAreAdded)
{
    const QString file = home + QStringLiteral("/dropped.txt");
    ASSERT_TRUE(QVTest::writeFile(file));
    QDir().mkpath(home + QStringLiteral("/plainrule"));
    const auto list = addRule<QVZRListRule>();
    const auto folder = folderRule(home + QStringLiteral("/plainrule"));
    QVZRIndexWindowController &controller = openWindow();
    QWidget *viewport = controller.indexInspector()->tableView()->viewport();
    // Plays a drag the way the window system would: first the enter event, then the drop if the
    // enter was accepted. Returns whether the files were taken. The events refer to the mime data,
    // which therefore lives until the lambda returns.
    const auto drop = [&](const QList<QUrl> &urls) {
        QMimeData data;
        data.setUrls(urls);
        const QPointF point(viewport->width() / 2.0, viewport->height() / 2.0);
        QDragEnterEvent enter(point.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        if (!enter.isAccepted())
            return false;
        EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
        QDropEvent dropped(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &dropped);
        return dropped.isAccepted();
    };
    controller.setSelectedRules({folder});
    EXPECT_FALSE(drop({QUrl::fromLocalFile(file)}));
    controller.setSelectedRules({list, folder});
    // The list rule alone would take the file, as shown next, but together with the folder rule
    // there is no single target.
    EXPECT_FALSE(drop({QUrl::fromLocalFile(file)}));
    controller.setSelectedRules({list});
    EXPECT_TRUE(drop({QUrl::fromLocalFile(file)}));
    ASSERT_TRUE(QVTest::waitUntil([&] { return list->list() == QStringList{QStringLiteral("~/dropped.txt")}; }))
        << qPrintable(list->list().join(u','));
    EXPECT_TRUE(QVTest::waitUntil([&] { return tableNames(controller).size() == 1; }));
    // The same file again changes nothing and is refused.
    EXPECT_FALSE(drop({QUrl::fromLocalFile(file)}));
    EXPECT_EQ(list->list().size(), 1);
}

// The skip list keeps existing folders only; the exclude list keeps any
// entry; OK drops blank entries.
TEST_F(IndexWindowX11, QualifierSheetNormalisesEntries)
{
    const QString base = home + QStringLiteral("/g");
    QDir().mkpath(base + QStringLiteral("/sub"));
    // Parent of the sheets: those that remain after their case are deleted with it at the end of
    // the test.
    QWidget window;
    struct Case
    {
        bool skip;
        QStringList typed;
        QStringList kept;
    };
    // The fourth case turns a full path below the base folder into a relative one: base + "/sub"
    // becomes "./sub". In the first case "./missing" is dropped because no such folder exists,
    // while the exclude list of the second case keeps the same text.
    const QList<Case> cases{
        {true, {QStringLiteral("./sub"), QStringLiteral("./missing")}, {QStringLiteral("./sub")}},
        {false,
         {QStringLiteral("./sub"), QStringLiteral("./missing")},
         {QStringLiteral("./sub"), QStringLiteral("./missing")}},
        {false, {QStringLiteral(""), QStringLiteral("  "), QStringLiteral("*.tmp")}, {QStringLiteral("*.tmp")}},
        {true, {base + QStringLiteral("/sub")}, {QStringLiteral("./sub")}},
        {false, {QStringLiteral("//.git")}, {QStringLiteral("//.git")}},
    };
    for (const Case &testCase : cases) {
        auto *sheet = new QVZRPathQualifierInspector(&window);
        sheet->inspectQualifiers({}, base, testCase.skip, QStringLiteral("t"));
        QStringList result;
        bool ended = false;
        // The handler is called with the final list when the sheet ends. ok() ends it before
        // returning, so ended and result can be read right after that call.
        sheet->runModalForWindow([&](const QStringList &qualifiers) {
            result = qualifiers;
            ended = true;
        });
        for (const QString &entry : testCase.typed) {
            sheet->add();
            // add() appends an empty row, so the last row is the new one; setting its text stands
            // for the user's typing.
            QListWidgetItem *item = sheet->tableView()->item(sheet->tableView()->count() - 1);
            item->setText(entry);
            QVTest::spinEventLoop();
        }
        sheet->ok();
        EXPECT_TRUE(ended);
        EXPECT_EQ(result, testCase.kept) << qPrintable(testCase.typed.join(u'|'));
    }
}

// A window showing one rule with the named items (scanned, so the rule
// owns them), its item table at hand.
class IndexItemTableX11 : public IndexWindowX11
{
protected:
    // Adds a rule, scans it so that it owns the named items, and opens a window with that rule
    // selected. It also sets the members rule and window, so item() and window can be used after
    // it and not before.
    QVZRIndexInspector &showItems(const QStringList &names)
    {
        rule = addRule<TestRule>();
        QVZRItemList items;
        for (const QString &name : names)
            items.append(makeItem(rule, name));
        scan(rule, items);
        QVTest::spinEventLoop();
        QVZRIndexWindowController &controller = openWindow();
        controller.setSelectedRules({rule});
        window = &controller;
        return *controller.indexInspector();
    }

    // Looks an item up by its original name, so it is still found after it was given an alias.
    // Returns null for an unknown name.
    std::shared_ptr<QVZRItem> item(const QString &name) const
    {
        for (const auto &item : rule->items())
            if (item->originalName() == name)
                return item;
        return nullptr;
    }

    // The names as the table shows them: filtered, in the current sort order, and with an alias in
    // place of the original name.
    static QStringList rowNames(const QVZRIndexInspector &inspector)
    {
        QStringList names;
        for (const auto &item : inspector.filteredItems())
            names.append(item->displayName());
        return names;
    }

    std::shared_ptr<TestRule> rule;
    // Not owned: the controller belongs to the manager and lives while its window stays open.
    QVZRIndexWindowController *window = nullptr;
};

// A rule of workflows, and workflow items as the actions library makes them
// (known here by their stored class name).
class WorkflowsRule : public TestRule
{
public:
    // Makes the window offer its export button; for a plain TestRule the button stays hidden.
    bool canExportItems() const override { return true; }
};

class WorkflowItem : public QVZRServiceItem
{
public:
    // The items are told apart by this string, so a stand-alone class can pass for a workflow
    // without the actions library.
    QString className() const override { return QStringLiteral("QVZRWorkflowServiceItem"); }
    QString categoryName() const override { return QStringLiteral("Workflow"); }
};

TEST_F(IndexItemTableX11, TheExportButtonHandsTheSelectedWorkflowsOn)
{
    QList<QPair<QVariantList, QWidget *>> exported;
    // The handler belongs to the class and outlives the window, and it captures a local list, so
    // the guard below clears it when the test ends.
    QVZRIndexInspector::setExportHandler([&](const QVariantList &items, QWidget *window) { exported.append({items, window}); });
    const auto guard = qScopeGuard([] { QVZRIndexInspector::setExportHandler(nullptr); });
    const auto workflows = addRule<WorkflowsRule>();
    QVZRItemList items;
    for (const char *name : {"Resize", "Archive"}) {
        auto workflow = std::make_shared<WorkflowItem>();
        const QString file = QString::fromLatin1(name) + QStringLiteral(".workflow");
        workflow->initWithParent(workflows, {.nonLocalizedServiceName = file,
                                             .localizedServiceName = file,
                                             .bundlePath = home + QStringLiteral("/scripts/") + file,
                                             .bundleIdentifier = QStringLiteral("org.gnome.Nautilus"),
                                             .acceptsFiles = true});
        items.append(workflow);
    }
    scan(workflows, items);
    QVTest::spinEventLoop();
    QVZRIndexWindowController &controller = openWindow();
    QToolButton *button = controller.window()->findChild<QToolButton *>(QStringLiteral("exportButton"));
    ASSERT_TRUE(button);

    controller.setSelectedRules({workflows});
    QVTest::spinEventLoop();
    QVZRIndexInspector &inspector = *controller.indexInspector();
    inspector.tableView()->selectAll();
    ASSERT_EQ(inspector.selectedItems().size(), 2);
    ASSERT_TRUE(QVTest::waitUntil([&] { return button->isVisible() && button->isEnabled(); }));
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(exported.size(), 1);
    EXPECT_EQ(exported.at(0).second, controller.window());
    QStringList paths;
    // Each exported item is a map with path, kind and name. The path is the bundle's path, and the
    // name keeps its file extension.
    for (const QVariant &item : exported.at(0).first) {
        const QVariantMap map = item.toMap();
        paths.append(map.value(QStringLiteral("ZRExtExportItemsPath")).toString());
        EXPECT_EQ(map.value(QStringLiteral("ZRExtExportItemsKind")), QVariant(QStringLiteral("Workflow")));
        EXPECT_TRUE(map.value(QStringLiteral("ZRExtExportItemsName")).toString().endsWith(QStringLiteral(".workflow")));
    }
    // Sorted because the order of the exported items is not part of the check; Resize was added
    // before Archive.
    paths.sort();
    EXPECT_EQ(paths, (QStringList{home + QStringLiteral("/scripts/Archive.workflow"),
                                  home + QStringLiteral("/scripts/Resize.workflow")}));

    // Nothing selected: nothing to export. A rule of other items: no button.
    inspector.tableView()->selectionModel()->clearSelection();
    ASSERT_TRUE(QVTest::waitUntil([&] { return !button->isEnabled(); }));
    // Called directly, since the disabled button would pass no click on: the method itself must do
    // nothing without a selection.
    inspector.exportSelectedItems();
    EXPECT_EQ(exported.size(), 1);
    const auto other = addRule<TestRule>();
    controller.setSelectedRules({other});
    ASSERT_TRUE(QVTest::waitUntil([&] { return !button->isVisible(); }));
}

TEST_F(IndexItemTableX11, FiltersByEveryPieceAndAliasNames)
{
    QVZRIndexInspector &inspector
        = showItems({QStringLiteral("Mailbox"), QStringLiteral("Notes"), QStringLiteral("Post")});
    configuration->updateObject(item(QStringLiteral("Post")),
                                {{QStringLiteral("aliasName"), QStringLiteral("Mail Drop")}});
    configuration->updateObject(item(QStringLiteral("Notes")),
                                {{QStringLiteral("aliasName"), QStringLiteral("Jotter")}});
    QVTest::spinEventLoop();

    // A search of blanks has no pieces and filters nothing, so the summary does not speak of a
    // part "of" the whole.
    inspector.setSearchString(QStringLiteral(" "));
    EXPECT_EQ(rowNames(inspector).size(), 3);
    EXPECT_FALSE(inspector.localizedSummary().contains(QStringLiteral(" of ")))
        << qPrintable(inspector.localizedSummary());

    // Each piece must match. "mail" fits Mailbox and Mail Drop, "@alias@" fits items that have an
    // alias, Mail Drop and Jotter; both together leave Mail Drop.
    inspector.setSearchString(QStringLiteral("mail @alias@"));
    EXPECT_EQ(rowNames(inspector), QStringList{QStringLiteral("Mail Drop")});
    // Case does not matter, and an alias is searched as well as a name: Mailbox and Mail Drop
    // match.
    inspector.setSearchString(QStringLiteral("MAIL"));
    EXPECT_EQ(rowNames(inspector).size(), 2);
}

// An item whose icon is a plain square of colour.
class PaintedItem : public TestItem
{
public:
    using TestItem::TestItem;
    QVImage iconWithSize(const QSizeF &size, bool) const override
    {
        // Twice the pixels at a ratio of 2, so a 16 point icon has 32 by 32 pixels and is sharp on
        // a dense display as well.
        QImage square(size.toSize() * 2, QImage::Format_ARGB32_Premultiplied);
        square.setDevicePixelRatio(2);
        square.fill(Qt::red);
        return QVImage(square);
    }
};

// Atlas has an icon and Globe has none, and they sort into rows 0 and 1. The test looks at the
// model's data, then at the painted pixels, and last at where the editor opens.
TEST_F(IndexItemTableX11, NamesShowTheItemsIconAndAreEditedBesideIt)
{
    rule = addRule<TestRule>();
    scan(rule, QVZRItemList{QVZRItem::create<PaintedItem>(rule, QStringLiteral("atlas"), QStringLiteral("Atlas")),
                            makeItem(rule, QStringLiteral("Globe"))});
    QVTest::spinEventLoop();
    QVZRIndexWindowController &controller = openWindow();
    controller.setSelectedRules({rule});
    QTableView *table = controller.indexInspector()->tableView();
    ASSERT_EQ(rowNames(*controller.indexInspector()), (QStringList{QStringLiteral("Atlas"), QStringLiteral("Globe")}));
    const QModelIndex name = table->model()->index(0, 0);
    const QIcon icon = name.data(Qt::DecorationRole).value<QIcon>();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
    EXPECT_FALSE(table->model()->index(0, 1).data(Qt::DecorationRole).isValid());
    EXPECT_FALSE(table->model()->index(1, 0).data(Qt::DecorationRole).isValid()) << "an item without an icon";

    // The icon fills a square of the row's height 5 points in; the field
    // editor covers only the text, right of it.
    const QRect cell = table->visualRect(name);
    const QImage shown = table->viewport()->grab().toImage();
    // In a cell 20 high that starts at 0, the icon covers 5 to 25: the point at 5 + 10 = 15 lies
    // in its middle. The next check looks at 5 + 20 + 3 + 1 = 29, just past the gap of 3, where no
    // red may be.
    EXPECT_EQ(shown.pixelColor(cell.left() + 5 + cell.height() / 2, cell.center().y()), QColor(Qt::red));
    EXPECT_NE(shown.pixelColor(cell.left() + 5 + cell.height() + 3 + 1, cell.center().y()), QColor(Qt::red));
    table->setCurrentIndex(name);
    table->edit(name);
    QLineEdit *editor = nullptr;
    ASSERT_TRUE(QVTest::waitUntil([&] {
        editor = table->viewport()->findChild<QLineEdit *>();
        return editor && editor->isVisible();
    }));
    // The editor may begin where the text begins, after the inset, the icon and the gap, so the
    // icon stays in view while the name is edited.
    EXPECT_GE(editor->geometry().left(), cell.left() + 5 + cell.height() + 3);
    EXPECT_LE(editor->geometry().right(), cell.right());
}

// The order is kept as one number: 1 is by name upwards, 2 by name downwards, 3 comes from the
// second column. The clicks take it through 1, 2, 1 and 3, where the last two leave it alone.
TEST_F(IndexItemTableX11, HeaderClicksSortAwayFromTheEdges)
{
    QVZRIndexInspector &inspector = showItems({QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")});
    const int middle = inspector.tableView()->horizontalHeader()->sectionSize(0) / 2;
    ASSERT_EQ(inspector.itemsSortOrdering(), 1);
    EXPECT_EQ(rowNames(inspector), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    inspector.headerClicked(0, middle);
    EXPECT_EQ(inspector.itemsSortOrdering(), 2);
    EXPECT_EQ(rowNames(inspector), (QStringList{QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")}));
    inspector.headerClicked(0, middle);
    EXPECT_EQ(inspector.itemsSortOrdering(), 1);
    inspector.headerClicked(1, inspector.tableView()->horizontalHeader()->sectionSize(1) / 2);
    EXPECT_EQ(inspector.itemsSortOrdering(), 3);
    // Two points from either end of the section the click belongs to resizing the column, so the
    // order must not change.
    inspector.headerClicked(0, 2);
    EXPECT_EQ(inspector.itemsSortOrdering(), 3);
    inspector.headerClicked(0, inspector.tableView()->horizontalHeader()->sectionSize(0) - 2);
    EXPECT_EQ(inspector.itemsSortOrdering(), 3);
}

TEST_F(IndexItemTableX11, SummaryCountsRowsSelectionAndDisabledItems)
{
    QStringList names;
    // Gives three names with "match" and nine with "other". "match 2" is disabled below, so it is
    // among the rows that pass the filter.
    for (int n = 0; n < 12; ++n)
        names.append(n < 3 ? QStringLiteral("match %1").arg(n) : QStringLiteral("other %1").arg(n));
    QVZRIndexInspector &inspector = showItems(names);
    configuration->updateObject(item(QStringLiteral("match 2")), {{QStringLiteral("enabled"), false}});
    QVTest::spinEventLoop();
    inspector.setSearchString(QStringLiteral("match"));
    QTableView *table = inspector.tableView();
    // The selection spans columns 0 to 2 of rows 0 and 1; it must be counted as two items, not as
    // six cells.
    table->selectionModel()->select(QItemSelection(table->model()->index(0, 0), table->model()->index(1, 2)),
                                    QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(inspector.localizedSummary(), QStringLiteral("3 of 12 items (2 selected, 1 disabled)"));
    EXPECT_EQ(window->summaryTextField()->text(), QStringLiteral("3 of 12 items (2 selected, 1 disabled)"));
}

TEST_F(IndexItemTableX11, CopiesLinksWithTitlesOrPlainNames)
{
    auto links = addRule<TestRule>();
    const auto url = [&](const QString &locator, const QString &name) {
        return std::static_pointer_cast<QVZRItem>(QVZRURLItem::urlItemWithParent<QVZRURLItem>(links, locator, name));
    };
    const QVZRItemList three{url(QStringLiteral("https://a.example/"), QStringLiteral("A")),
                             url(QStringLiteral("https://b.example/"), QStringLiteral("B")),
                             url(QStringLiteral("https://c.example/"), QStringLiteral("C"))};
    const auto pasteboard = QVPasteboard::temporaryPasteboard();
    QVZRIndexInspector::writeItemsToPasteboard(three, *pasteboard);
    const QVariantList stored = webURLsWithTitles(*pasteboard).toList();
    // Two parallel lists, the addresses first and the titles second, so the same position in both
    // belongs to one link.
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored.at(0).toList().size(), 3);
    EXPECT_EQ(stored.at(1).toList().value(1).toString(), QStringLiteral("B"));

    auto file = makeItem(links, QStringLiteral("Report"));
    file->filePath = QStringLiteral("/tmp/report.txt");
    const auto mixed = QVPasteboard::temporaryPasteboard();
    // One item that is not a link is enough to leave out the link format; the names then go as
    // plain text, one to a line.
    QVZRIndexInspector::writeItemsToPasteboard({three.first(), file}, *mixed);
    EXPECT_FALSE(containsWebURLsWithTitles(*mixed));
    EXPECT_EQ(mixed->stringForType(QVPasteboardTypeString), QStringLiteral("A\nReport"));
}

TEST_F(IndexItemTableX11, RenamesEnablesAndDisablesUndoablyAndByTheClickedRow)
{
    QVZRIndexInspector &inspector = showItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    QAbstractItemModel *model = inspector.tableView()->model();
    QVZRUndoManager &undo = configuration->undoManager();

    // Editing the name cell sets an alias and leaves the original name, which item() searches by.
    // "Alpha" still sorts before b, so row 0 is the same item when it is edited again.
    ASSERT_TRUE(model->setData(model->index(0, 0), QStringLiteral("Alpha"), Qt::EditRole));
    EXPECT_EQ(configuration->aliasNameForItem(*item(QStringLiteral("a"))), QStringLiteral("Alpha"));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Rename Item"));
    QVTest::spinEventLoop();
    // An empty name removes the alias instead of storing an empty one.
    ASSERT_TRUE(model->setData(model->index(0, 0), QString(), Qt::EditRole));
    EXPECT_TRUE(configuration->aliasNameForItem(*item(QStringLiteral("a"))).isEmpty());
    QVTest::spinEventLoop();

    QTableView *table = inspector.tableView();
    table->selectionModel()->select(QItemSelection(model->index(0, 0), model->index(1, 2)),
                                    QItemSelectionModel::ClearAndSelect);
    // Both are disabled first so that enabling has something to change; the undo title then names
    // two items.
    inspector.tableController()->disableSelectedObjects();
    QVTest::spinEventLoop();
    inspector.tableController()->enableSelectedObjects();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Enable 2 items"));
    QVTest::spinEventLoop();

    // A right-click on row 2, outside the selection: Disable acts on it alone.
    QMenu *menu = inspector.menuForRow(2);
    QAction *disable = menu->findChild<QAction *>(QStringLiteral("disableSelectedObjects"));
    ASSERT_NE(disable, nullptr);
    disable->trigger();
    EXPECT_FALSE(item(QStringLiteral("c"))->isEnabled());
    EXPECT_TRUE(item(QStringLiteral("a"))->isEnabled());
    EXPECT_TRUE(item(QStringLiteral("b"))->isEnabled());
}

TEST_F(IndexWindowX11, ActionMenuOffersWhatTheRulesAllow)
{
    QDir().mkpath(home + QStringLiteral("/m"));
    QDir().mkpath(home + QStringLiteral("/n"));
    const auto enabled = folderRule(home + QStringLiteral("/m"));
    const auto disabled = folderRule(home + QStringLiteral("/n"));
    configuration->updateObject(disabled, {{QStringLiteral("enabled"), false}});
    QVTest::spinEventLoop();
    QVZRIndexWindowController &controller = openWindow();
    // Lists a menu's titles, with "-" for a separator. The caller owns the menu, so it is deleted
    // once it has been read.
    const auto titles = [](QMenu *menu) {
        QStringList list;
        for (QAction *action : menu->actions())
            list.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        delete menu;
        return list;
    };

    controller.setSelectedRules({enabled, disabled});
    EXPECT_EQ(titles(controller.actionMenuForSelectedRules()),
              (QStringList{QStringLiteral("Update"), QStringLiteral("-"), QStringLiteral("Enable"),
                           QStringLiteral("Disable"), QStringLiteral("Remove")}));

    // A group row right-clicked outside the selection: nothing to act on.
    controller.setClickedSidebarItem(controller.sidebar()->topLevelItem(0));
    EXPECT_TRUE(titles(controller.actionMenuForSelectedRules()).isEmpty());
    // The clicked row takes precedence over the selection, so it is cleared before the selection
    // is used again.
    controller.setClickedSidebarItem(nullptr);

    // Space disables every selected rule when one is enabled.
    controller.sidebar()->setFocus();
    ASSERT_TRUE(QVTest::waitUntil([&] { return QApplication::focusWidget() == controller.sidebar(); }));
    // One of the two rules is already disabled. Space must not flip each of them, which would
    // enable that one, but bring both to the same state.
    QTest::keyClick(controller.sidebar(), Qt::Key_Space);
    QVTest::spinEventLoop();
    EXPECT_FALSE(enabled->isEnabled());
    EXPECT_FALSE(disabled->isEnabled());
}

TEST_F(IndexWindowX11, DeleteKeyRemovesRulesOnlyFromTheFocusedSidebar)
{
    QDir().mkpath(home + QStringLiteral("/p"));
    const auto rule = folderRule(home + QStringLiteral("/p"));
    QVZRIndexWindowController &controller = openWindow();
    controller.setSelectedRules({rule});
    // The rule stays selected while the search field has the focus. Delete then belongs to the
    // text, and the rule must survive it.
    controller.searchField()->setFocus();
    ASSERT_TRUE(QVTest::waitUntil([&] { return QApplication::focusWidget() == controller.searchField(); }));
    QTest::keyClick(controller.searchField(), Qt::Key_Delete);
    QVTest::spinEventLoop();
    EXPECT_TRUE(configuration->indexingRules().contains(rule));

    controller.sidebar()->setFocus();
    ASSERT_TRUE(QVTest::waitUntil([&] { return QApplication::focusWidget() == controller.sidebar(); }));
    QTest::keyClick(controller.sidebar(), Qt::Key_Delete);
    QVTest::spinEventLoop();
    EXPECT_FALSE(configuration->indexingRules().contains(rule));
}

TEST_F(IndexWindowX11, SaveAndRevertNeedChanges)
{
    QVUserDefaults::standardUserDefaults().setBool(false, QStringLiteral("AutosaveConfigurationChanges"));
    QDir().mkpath(home + QStringLiteral("/q"));
    const auto rule = folderRule(home + QStringLiteral("/q"));
    // With autosave off the added rule would count as an unsaved change; saving it lets the window
    // open with both actions disabled.
    configuration->save();
    QVZRIndexWindowController &controller = openWindow();
    EXPECT_FALSE(controller.saveAction()->isEnabled());
    EXPECT_FALSE(controller.revertAction()->isEnabled());
    configuration->updateObject(rule, {{QStringLiteral("excludeAliases"), true}});
    QVTest::spinEventLoop();
    EXPECT_TRUE(controller.saveAction()->isEnabled());
    EXPECT_TRUE(controller.revertAction()->isEnabled());
    // The action saves before trigger() returns, so both actions are off again without a turn of
    // the event loop.
    controller.saveAction()->trigger();
    EXPECT_FALSE(controller.saveAction()->isEnabled());
    EXPECT_FALSE(controller.revertAction()->isEnabled());
}

// A rule kind that describes its options as data.
class DescribedRule : public TestRule
{
public:
    // The inspector asks for this list when it is given the rule, so the description must be set
    // before setInspectedRule.
    QVariantList inspectorUIConfiguration() const override { return description; }
    QVariantList description;
};

TEST_F(IndexWindowX11, GenericInspectorBuildsSectionsFromTheDescription)
{
    QVZRIndexWindowController &controller = openWindow();
    // Gives back the rule with its inspector, so that a test can read what the controls have
    // written to it. The view gets its size before the rule, since the controls are laid out when
    // the rule is set.
    const auto inspect = [&](const QVariantList &description) {
        auto rule = makeRule<DescribedRule>();
        rule->description = description;
        auto inspector = std::make_unique<QVZRGenericRuleInspector>(&controller);
        inspector->view()->resize(400, 300);
        inspector->setInspectedRule(rule);
        return std::pair{std::move(inspector), rule};
    };

    // Tags: titled items count up from 0, separators are -1.
    auto [popUpInspector, popUpRule]
        = inspect({QVariantMap{{QStringLiteral("QVZRInspector_PopUpButtonKeyPath"), QStringLiteral("depth")},
                               {QStringLiteral("QVZRInspector_PopUpButtonTitles"),
                                QVariantList{QStringLiteral("a"), QString(), QStringLiteral("b")}}}});
    auto *popUp = popUpInspector->view()->findChild<QVZRRepresentedObjectPopUp *>(QStringLiteral("popUp:depth"));
    ASSERT_NE(popUp, nullptr);
    QList<qint64> tags;
    // An entry with an empty title becomes a separator. It carries no item data, so its tag is
    // read from another role; the titled entries around it count 0 and 1 as if it were not there.
    for (int index = 0; index < popUp->count(); ++index)
        tags.append(popUp->itemData(index).isValid() ? popUp->itemData(index).toLongLong()
                                                     : popUp->itemData(index, Qt::UserRole + 2).toLongLong());
    EXPECT_EQ(tags, (QList<qint64>{0, -1, 1}));
    // The section without a header reads "Options".
    EXPECT_EQ(popUpInspector->view()->findChild<QLabel *>(QStringLiteral("sectionHeader"))->text(),
              QStringLiteral("Options"));
    // The pop-up shows and sets the rule's value.
    EXPECT_EQ(popUp->selectedObject().toLongLong(), 1);
    // Choosing the entry with tag 0 writes 0 to the rule's depth, the key path named in the
    // description; before, the pop-up showed the rule's 1.
    choose(popUp, 0);
    EXPECT_EQ(popUpRule->depth, 0);

    // Two columns of five check boxes take three rows: 5 + 3 × 18 points.
    const QVariantMap header{{QStringLiteral("QVZRInspector_SectionHeader"), QStringLiteral("Direct Access")}};
    QVariantMap boxes = header;
    QVariantList keys;
    QVariantList titles;
    for (int n = 0; n < 5; ++n) {
        // The five boxes share one key path, so the rule's single flag decides the state of them
        // all.
        keys.append(QStringLiteral("flag"));
        titles.append(QStringLiteral("Box %1").arg(n));
    }
    boxes.insert(QStringLiteral("QVZRInspector_CheckboxMatrixKeyPaths"), keys);
    boxes.insert(QStringLiteral("QVZRInspector_CheckboxMatrixTitles"), titles);
    boxes.insert(QStringLiteral("QVZRInspector_CheckboxMatrixTwoColumnLayout"), true);
    auto [plain, plainRule] = inspect({header});
    auto [matrix, matrixRule] = inspect({boxes});
    // The two inspectors differ in the matrix alone, so the difference of their lower edges is its
    // height: five boxes in two columns need three rows, 5 + 3 × 18 = 59.
    EXPECT_EQ(matrix->layoutBottom() - plain->layoutBottom(), 59);
    const QList<QCheckBox *> checkBoxes = matrix->view()->findChildren<QCheckBox *>();
    ASSERT_EQ(checkBoxes.size(), 5);
    // The boxes fill the first column before the second: 0, 1 and 2 on the left, 3 and 4 on the
    // right. So box 3 stands level with box 0.
    EXPECT_EQ(checkBoxes.at(3)->y(), checkBoxes.at(0)->y());
    EXPECT_GT(checkBoxes.at(3)->x(), checkBoxes.at(0)->x());
    EXPECT_TRUE(checkBoxes.at(0)->isChecked());
}

// The annotation line spans the view, also after the view was resized.
TEST_F(IndexWindowX11, GenericInspectorAnnotationFollowsTheViewsWidth)
{
    QVZRIndexWindowController &controller = openWindow();
    auto rule = makeRule<DescribedRule>();
    rule->description
        = {QVariantMap{{QStringLiteral("QVZRInspector_PopUpButtonAnnotationKeyPath"), QStringLiteral("name")}}};
    QVZRGenericRuleInspector inspector(&controller);
    QWidget *view = inspector.view();
    view->resize(400, 300);
    inspector.setInspectedRule(rule);
    auto *annotation = view->findChild<QLabel *>(QStringLiteral("annotation"));
    ASSERT_NE(annotation, nullptr);
    EXPECT_EQ(annotation->width(), 400 - QVZRGenericRuleInspector::AnnotationInset);
    // Qt holds back resize events for a hidden widget, so the view has to be on screen for the
    // label to follow. It is made wider and then narrower than at the start.
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    view->resize(520, 300);
    ASSERT_TRUE(QVTest::waitUntil([&] { return view->width() == 520; }));
    EXPECT_EQ(annotation->width(), 520 - QVZRGenericRuleInspector::AnnotationInset);
    view->resize(300, 300);
    ASSERT_TRUE(QVTest::waitUntil([&] { return view->width() == 300; }));
    EXPECT_EQ(annotation->width(), 300 - QVZRGenericRuleInspector::AnnotationInset);
    view->hide();
}

TEST_F(IndexWindowX11, TypeCollectionSheetNumbersNewCollectionsAndKeepsBuiltInOnes)
{
    QVZRIndexWindowController &controller = openWindow();
    controller.runInspectorForTypeCollection(nullptr);
    QVZRTypeCollectionInspector *sheet = controller.typeCollectionInspector();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QVTest::waitUntil([&] { return sheet->isVisible(); }));
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    // Counted before anything is added, so the later numbers do not depend on how many collections
    // are built in.
    const qsizetype builtIn = configuration->typeCollections().size();

    // Only built-in collections ("@…"): the first is "1"; then one more
    // than the largest number.
    EXPECT_EQ(sheet->nextIdentifier(), QStringLiteral("1"));
    for (int n = 0; n < 3; ++n) {
        // Each new collection takes the next free number, so three calls give "1", "2" and "3",
        // and "4" is next. The event loop runs in between to finish each one before another is
        // added.
        sheet->newCollection();
        QVTest::spinEventLoop();
    }
    EXPECT_EQ(sheet->nextIdentifier(), QStringLiteral("4"));
    ASSERT_EQ(configuration->typeCollections().size(), builtIn + 3);
    // The new one is selected, its name being edited.
    ASSERT_TRUE(sheet->selectedTypeCollection());
    EXPECT_EQ(sheet->selectedTypeCollection()->identifier(), QStringLiteral("3"));
    EXPECT_TRUE(sheet->definitionTextField()->isEnabled());
    sheet->addFiletypes(6);
    EXPECT_EQ(sheet->selectedTypeCollection()->definition(), QStringLiteral("<image-filetypes>"));

    // Two selected: no definition to edit.
    QTableView *table = sheet->tableView();
    table->selectionModel()->select(QItemSelection(table->model()->index(0, 0), table->model()->index(1, 0)),
                                    QItemSelectionModel::ClearAndSelect);
    EXPECT_FALSE(sheet->definitionTextField()->isEnabled());

    // A built-in one among the selection: an alert, nothing deleted.
    int images = -1;
    // The rows are searched by identifier, because the sheet's sorting decides where a collection
    // stands.
    for (int row = 0; row < sheet->displayedObjects().size(); ++row)
        if (sheet->displayedObjects().at(row)->identifier() == QStringLiteral("@images"))
            images = row;
    ASSERT_GE(images, 0);
    table->selectionModel()->select(QItemSelection(table->model()->index(images, 0), table->model()->index(images, 0)),
                                    QItemSelectionModel::ClearAndSelect);
    for (int row = 0; row < sheet->displayedObjects().size(); ++row)
        if (sheet->displayedObjects().at(row)->identifier() == QStringLiteral("1"))
            table->selectionModel()->select(table->model()->index(row, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The selection now holds the built-in "@images" and the user's own "1". The deletion is all
    // or nothing: because of the first, the second stays too, and the count after the alert is
    // unchanged.
    sheet->deleteSelected();
    QMessageBox *alert = nullptr;
    ASSERT_TRUE(QVTest::waitUntil([&] {
        alert = sheet->findChild<QMessageBox *>(QStringLiteral("deleteCollectionAlert"));
        return alert && alert->isVisible();
    }));
    alert->accept();
    EXPECT_EQ(configuration->typeCollections().size(), builtIn + 3);
    sheet->ok();
}

TEST_F(IndexWindowX11, PathListsStaySortedWithoutDuplicatesAfterTildeExpansion)
{
    QWidget parent;
    QVZRPathArrayController paths(&parent);
    QStringList reported;
    QObject::connect(&paths, &QVZRPathArrayController::pathsChanged, [&](const QStringList &list) { reported = list; });
    // The list is sorted as it is taken in, so the signal reports "/a" before "/b". The result
    // says whether anything new was added; a path already present gives false.
    EXPECT_TRUE(paths.addPaths({QStringLiteral("/b"), QStringLiteral("/a")}));
    EXPECT_EQ(reported, (QStringList{QStringLiteral("/a"), QStringLiteral("/b")}));
    EXPECT_FALSE(paths.addPaths({QStringLiteral("/a")}));

    // "~/x" and its full form are one folder; the stored form stays.
    QDir().mkpath(home + QStringLiteral("/x"));
    EXPECT_TRUE(paths.addPaths({QStringLiteral("~/x")}));
    // Both forms are expanded for the comparison, while the list keeps the spelling that came
    // first.
    EXPECT_FALSE(paths.addPaths({home + QStringLiteral("/x")}));
    EXPECT_TRUE(paths.paths().contains(QStringLiteral("~/x")));
    // An existing "~/…" folder is not shown as missing; "/a" is.
    const int tilde = int(paths.paths().indexOf(QStringLiteral("~/x")));
    EXPECT_FALSE(paths.isMissing(tilde));
    // The mark follows from the disk: "/a" was added as mere text and no folder was made for it,
    // while x was created above.
    EXPECT_TRUE(paths.isMissing(int(paths.paths().indexOf(QStringLiteral("/a")))));

    // Deleting without a selection keeps the list.
    const QStringList before = paths.paths();
    paths.deleteSelected();
    EXPECT_EQ(paths.paths(), before);
}

TEST_F(IndexWindowX11, SnippetsInspectorEditsTheRulesFolders)
{
    QDir().mkpath(home + QStringLiteral("/snippets"));
    const auto rule = addRule<QVZRSnippetsRule>();
    QVZRIndexWindowController &controller = openWindow();
    controller.setSelectedRules({rule});
    controller.showTabWithIdentifier(QStringLiteral("options"));
    auto *inspector = qobject_cast<QVZRSnippetsRuleInspector *>(controller.selectedRuleInspector());
    ASSERT_NE(inspector, nullptr);
    // The controller's change passes through the inspector into the rule and becomes an undoable
    // change there. Undoing it has to travel back the same way, so both the rule and the
    // inspector's list are checked for being empty.
    ASSERT_TRUE(inspector->pathArrayController()->addPaths({QStringLiteral("~/snippets")}));
    QVTest::spinEventLoop();
    EXPECT_EQ(rule->valueForKey(QStringLiteral("abbreviatedCustomSnippetsFolders")).toStringList(),
              QStringList{QStringLiteral("~/snippets")});
    configuration->undoManager().undo();
    QVTest::spinEventLoop();
    EXPECT_TRUE(rule->valueForKey(QStringLiteral("abbreviatedCustomSnippetsFolders")).toStringList().isEmpty());
    EXPECT_TRUE(inspector->pathArrayController()->paths().isEmpty());
}

// A folder dropped on the sidebar becomes a folder rule; a file among the
// dropped paths is refused.
TEST_F(IndexWindowX11, FoldersDroppedOnTheSidebarBecomeRules)
{
    const QString folder = home + QStringLiteral("/dropped");
    QDir().mkpath(folder);
    ASSERT_TRUE(QVTest::writeFile(home + QStringLiteral("/plain.txt")));
    QVZRIndexWindowController &controller = openWindow();
    QWidget *viewport = controller.sidebar()->viewport();
    // Sends the enter event and, if that was accepted, the drop, and returns whether the sidebar
    // took the paths.
    const auto drop = [&](const QList<QUrl> &urls) {
        QMimeData data;
        data.setUrls(urls);
        const QPointF point(viewport->width() / 2.0, viewport->height() / 2.0);
        QDragEnterEvent enter(point.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &dropped);
        return dropped.isAccepted();
    };
    const qsizetype before = configuration->indexingRules().size();
    EXPECT_FALSE(drop({QUrl::fromLocalFile(folder), QUrl::fromLocalFile(home + QStringLiteral("/plain.txt"))}));
    // The event loop gets a turn so that a rule added late would be seen in the count.
    QVTest::spinEventLoop();
    EXPECT_EQ(configuration->indexingRules().size(), before);
    EXPECT_TRUE(drop({QUrl::fromLocalFile(folder)}));
    ASSERT_TRUE(QVTest::waitUntil([&] {
        const auto rule = std::dynamic_pointer_cast<QVZRFolderContentsRule>(controller.selectedRule());
        return rule && rule->path() == folder;
    }));
}

TEST_F(IndexWindowX11, AnInvalidRuleShowsWhyInPlaceOfItsItems)
{
    const QString missing = home + QStringLiteral("/gone");
    const auto rule = folderRule(missing);
    // The folder was never created, which is what makes the rule invalid.
    ASSERT_FALSE(rule->isValid());
    QVZRIndexWindowController &controller = openWindow();
    controller.setSelectedRules({rule});
    controller.showTabWithIdentifier(QStringLiteral("options"));
    // The box takes the place of the items alone; the options stay reachable so that the rule can
    // be corrected there.
    EXPECT_FALSE(controller.isRuleInvalidViewVisible());
    // A tab changed by code shows the box at once.
    controller.showTabWithIdentifier(QStringLiteral("index"));
    EXPECT_TRUE(controller.isRuleInvalidViewVisible());
    EXPECT_FALSE(controller.bottomBarButton()->isVisible());

    // The folder appears: the items come back.
    QDir().mkpath(missing);
    // Creating the folder does not by itself tell the rule anything. Asking for an update makes it
    // look at the path again, and the window follows later.
    rule->updateIndexForReason(QStringLiteral("test"));
    EXPECT_TRUE(QVTest::waitUntil([&] { return !controller.isRuleInvalidViewVisible(); }));
}

// A rule that cannot index but offers a way out, under a title of its own.
class RecoverableRule : public TestRule
{
public:
    bool isValid() const override { return false; }
    bool canAttemptInvalidityRecovery() const override { return true; }
    // Read anew at each call, so a changed title takes effect the next time the window asks for
    // it.
    QString localizedInvalidityRecoveryButtonTitle() const override { return title; }
    QString title;
};

TEST_F(IndexWindowX11, TheRecoveryButtonFitsEachRulesTitleAtOnce)
{
    const auto rule = addRule<RecoverableRule>();
    rule->title = QStringLiteral("Retry");
    rule->setEnabled(true);
    QVZRIndexWindowController &controller = openWindow();
    controller.showTabWithIdentifier(QStringLiteral("index"));
    controller.setSelectedRules({rule});
    ASSERT_TRUE(controller.isRuleInvalidViewVisible());
    auto *button = controller.window()->findChild<QAbstractButton *>(QStringLiteral("invalidRuleRecoveryButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Retry"));
    QVTest::spinEventLoop();
    // Measured after a turn of the event loop, when the layout has settled on the short title.
    const int shortWidth = button->width();

    // A longer title: the button is wide enough for it before any layout pass.
    rule->title = QStringLiteral("Choose Another Folder to Index Instead");
    // Changing the title announces nothing, so the rule is deselected and selected again to make
    // the window read it. No event loop runs before the widths are checked: the button must fit at
    // once.
    controller.setSelectedRules({});
    controller.setSelectedRules({rule});
    EXPECT_EQ(button->text(), rule->title);
    EXPECT_GE(button->width(), button->sizeHint().width());
    EXPECT_GT(button->width(), shortWidth);
    // The width of the text itself is compared too, as a measure that does not come from the
    // button's own size hint.
    EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(rule->title));
}

TEST_F(IndexWindowX11, ManagerRevealsItemsAndShowsPreconditionErrorsOnTheWindow)
{
    const auto rule = addRule<TestRule>();
    const auto item = makeItem(rule, QStringLiteral("Shown"));
    scan(rule, {item});
    QVTest::spinEventLoop();
    // There is no window yet, so revealing the item opens one, selects its rule and the index tab,
    // and then the item in the table.
    manager->revealItem(rule->items().first());
    ASSERT_EQ(manager->windowControllers().size(), 1);
    QVZRIndexWindowController &controller = *manager->windowControllers().first();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
    EXPECT_EQ(controller.selectedRule(), rule);
    EXPECT_TRUE(controller.isIndexTabSelected());
    EXPECT_EQ(controller.indexInspector()->selectedItems(), QVZRItemList{rule->items().first()});

    controller.window()->activateWindow();
    ASSERT_TRUE(QVTest::waitUntil([&] { return controller.window()->isActiveWindow(); }));
    // The rule's window is open and active, so the message appears as a sheet on that window, with
    // the error's description as its text.
    manager->presentIndexUpdatePreconditionError(
        rule, QVError(QStringLiteral("test"), 1, QStringLiteral("Zinnor may not read this folder.")));
    QMessageBox *sheet = nullptr;
    ASSERT_TRUE(QVTest::waitUntil([&] {
        sheet = controller.window()->findChild<QMessageBox *>(QStringLiteral("preconditionErrorAlert"));
        return sheet && sheet->isVisible();
    }));
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->text(), QStringLiteral("Zinnor may not read this folder."));
    sheet->accept();
}

TEST_F(IndexItemTableX11, InfoPaneCutsALongNameInTheMiddleInsteadOfWideningTheWindow)
{
    // 9 + 300 + 10 = 319 characters, far wider than the pane, with a beginning and an end that can
    // be recognised after the middle was cut.
    const QString name = QStringLiteral("A report ") + QString(300, QLatin1Char('x')) + QStringLiteral(" final.pdf");
    QVZRIndexInspector &inspector = showItems({QStringLiteral("short"), name});
    inspector.selectItems({item(QStringLiteral("short"))});
    EXPECT_EQ(inspector.inspectorShownNameText(), QStringLiteral("short"));
    inspector.selectItems({item(name)});
    // The full name is kept apart from the shown one, and it is also the tooltip, so nothing is
    // lost by the cut.
    EXPECT_EQ(inspector.inspectorNameText(), name);
    const QString shown = inspector.inspectorShownNameText();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("A report "))) << qPrintable(shown);
    EXPECT_TRUE(shown.endsWith(QStringLiteral(" final.pdf"))) << qPrintable(shown);
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    QLabel *label = nullptr;
    for (QLabel *candidate : window->window()->findChildren<QLabel *>())
        if (candidate->text() == shown)
            label = candidate;
    ASSERT_NE(label, nullptr);
    // Cutting the full name again to the label's present width must give the same text; a text cut
    // for an earlier width would differ.
    EXPECT_EQ(shown, truncatedString(name, Qt::ElideMiddle, label->contentsRect().width(), label->font()));
    EXPECT_EQ(label->toolTip(), name);
    // A label normally asks for the width of its whole text, which would push the window wider;
    // here the window can still be narrower than the name.
    EXPECT_LT(window->window()->minimumSizeHint().width(), QFontMetrics(label->font()).horizontalAdvance(name));
}

TEST_F(IndexItemTableX11, InfoPaneDescribesTheSelectionAndRemembersItsVisibility)
{
    QVZRIndexInspector &inspector = showItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    QTableView *table = inspector.tableView();
    inspector.selectItems({item(QStringLiteral("b"))});
    EXPECT_EQ(inspector.inspectorTab(), QStringLiteral("single"));
    EXPECT_EQ(inspector.inspectorNameText(), QStringLiteral("b"));
    // Three columns of three rows are selected; the text must count three items.
    table->selectionModel()->select(QItemSelection(table->model()->index(0, 0), table->model()->index(2, 2)),
                                    QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(inspector.inspectorTab(), QStringLiteral("multi"));
    EXPECT_EQ(inspector.inspectorMultiText(), QStringLiteral("3 items selected"));
    table->clearSelection();
    // An empty selection has no page of its own: it uses the text of the page for several items.
    EXPECT_EQ(inspector.inspectorMultiText(), QStringLiteral("No items selected"));

    // The starting state may be either, so the test checks that it was reversed, both in the pane
    // and in the stored default.
    const bool visible = inspector.isInspectorVisible();
    inspector.toggleInspectorVisible();
    EXPECT_EQ(inspector.isInspectorVisible(), !visible);
    EXPECT_EQ(QVUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("IndexWindowInspectorVisible")),
              !visible);
    // The toggle wrote the default, so the key is removed and other tests find the original state.
    QVUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("IndexWindowInspectorVisible"));
}

} // namespace

} // namespace zinnor
