// The component list's less travelled paths: the progress of the walk, a
// folder of built-in actions that cannot be listed, bundles that do not
// read, links in the Actions folder, every filter and search category, the
// selection by path, bundles deleted or broken on disk, and the saved
// recently modified list.
#include "OrvelleTestSupport.h"
#include "QVUserDefaults.h"
#include "QVZREditableAction.h"
#include "QVZREditableComponentLocalization.h"
#include "QVZROrvelleBundleCommands.h"
#include "QVZROrvelleContentViews.h"
#include "QVZROrvelleFilter.h"
#include "QVZROrvelleGeneralTab.h"
#include "QVZROrvelleLocations.h"
#include "QVZROrvelleMenus.h"
#include "QVZROrvelleWindowController.h"
#include "QVZRPopoverButton.h"
#include "QVZRPopoverMatrix.h"
#include "TestSupport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <gtest/gtest.h>

namespace zinnor {

using namespace EditorTest;
using namespace OrvelleTest;

namespace {

// Takes the window controller through the rarer states of its component list, from loading the
// folders to following changes on disk. The tests write bundles first and then call
// loadedController, which hands back a controller whose list is filled. Assertions look at layers
// that have to agree: the list of components, the sidebar that shows the filtered part of it, and
// the selection. Changes made on disk arrive through the event loop, so a test either waits for
// them or calls the update itself. Alerts are recorded, which lets a test tell a reported failure
// from a silent one.
const QString kRecent = QStringLiteral("recentlyModifiedComponents");

class ComponentListAuditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = freshEditorHome();
    }

    // Without an identifier one is made from the name: New Action becomes org.example.NewAction.
    // The result is the bundle's path, which the tests use to find the component again.
    QString addAction(const QString &folder, const QString &name, const QString &identifier = QString(),
                      const QVariantMap &description = {})
    {
        QVariantMap info = minimalActionInfo(
            name, identifier.isEmpty() ? QStringLiteral("org.example.") + QVZRNormalizedBundleName(name) : identifier);
        if (!description.isEmpty())
            info.insert(QStringLiteral("ZRDescription"), description);
        return writeBundle(folder, name, info);
    }

    // A bundle folder whose Info.plist is not a property list.
    QString addBrokenBundle(const QString &folder, const QString &name)
    {
        // The folder name and layout are those of a real action, so it counts as a candidate and
        // fails only when it is read.
        const QString bundle = folder + u'/' + name + QStringLiteral(".zraction");
        EXPECT_TRUE(QVTest::writeFile(bundle + QStringLiteral("/Contents/Info.plist"), "no property list"));
        return bundle;
    }

    QString m_folder;
    // As a member it exists before the test body runs and so records the alerts raised while a
    // controller loads.
    AlertRecorder m_alerts;
};

// The title of the filter's chosen category, none when no category is.
QStringList checkedFilter(const QVZROrvelleWindowController &controller)
{
    const QVZRMatrixButtonCell *cell = controller.filter().filterMatrix()->selectedCell();
    // A list and not a plain string, so that no chosen category differs from a category with an
    // empty title.
    return cell ? QStringList{cell->text()} : QStringList();
}

// The texts of the checked items of a menu.
QStringList checkedItems(const QMenu *menu)
{
    QStringList checked;
    for (const QAction *action : menu->actions()) {
        if (action->isCheckable() && action->isChecked())
            checked << action->text();
    }
    return checked;
}

QString pathOfComponent(const QVZRComponentPointer &component)
{
    // A null component gives a null string, so a lost selection fails a comparison and does not
    // crash the test.
    return component ? component->bundlePath() : QString();
}

TEST_F(ComponentListAuditTest, ProgressIsReportedForEveryCandidate)
{
    // Three candidates: a built-in action, a theme among the built-ins (not
    // listed, still counted) and the user's action.
    addAction(builtInActionsFolder(), QStringLiteral("Built In"));
    ASSERT_TRUE(QDir().mkpath(builtInActionsFolder() + QStringLiteral("/Dark.zrtheme/Contents")));
    addAction(m_folder, QStringLiteral("Mine"));
    auto controller = loadedController();
    // The theme is passed over, but it stays in the total, so the steps below are thirds and not
    // halves.
    EXPECT_EQ(controller->componentsList().size(), 2);
    // One report at the start, one after each of the three candidates and a closing one, which is
    // why 1.0 comes twice.
    const QList<double> expected = {0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0, 1.0};
    const QList<double> reported = controller->views().reportedProgress();
    ASSERT_EQ(reported.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_DOUBLE_EQ(reported[i], expected[i]) << i;
}

TEST_F(ComponentListAuditTest, BuiltInFolderThatCannotBeListedIsReportedAndTheRestLoads)
{
    const struct
    {
        const char *name;
        bool fileInItsPlace;
        qsizetype alerts;
    } cases[] = {
        {"a file where the folder belongs", true, 1},
        // Zinnor without built-in actions has nothing to tell.
        {"no folder at all", false, 0},
    };
    addAction(m_folder, QStringLiteral("Mine"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_alerts.requests.clear();
        // A folder left in this place would keep the file below from being written, and the second
        // case needs the place empty.
        QDir(builtInActionsFolder()).removeRecursively();
        if (c.fileInItsPlace) {
            ASSERT_TRUE(QVTest::writeFile(builtInActionsFolder(), "not a folder"));
        }
        auto controller = loadedController();
        EXPECT_EQ(m_alerts.requests.size(), c.alerts);
        EXPECT_EQ(sidebarNames(*controller), QStringList{QStringLiteral("Mine")});
        // The removal at the top of the loop works on folders, so the file has to go here for the
        // second case to find nothing.
        QFile::remove(builtInActionsFolder());
    }
}

TEST_F(ComponentListAuditTest, BundleThatDoesNotLoadIsLoggedAndLeftOut)
{
    addAction(m_folder, QStringLiteral("Good"));
    const QString broken = addBrokenBundle(m_folder, QStringLiteral("Broken"));
    QVError error;
    // Reading the bundle directly gives the error text that the controller is expected to log,
    // word for word.
    ASSERT_FALSE(QVZREditableAction::componentWithBundlePath(broken, &error));

    // The capture has to start before the controller loads, as that is when the message is
    // written.
    QVTest::LogCapture log;
    auto controller = loadedController();
    EXPECT_EQ(log.count(QStringLiteral("Error while loading %1: %2").arg(broken, error.localizedDescription())), 1)
        << log.messages().join(u'\n').toStdString();
    EXPECT_EQ(sidebarNames(*controller), QStringList{QStringLiteral("Good")});
    // Loading says nothing to the user about it.
    EXPECT_TRUE(m_alerts.requests.isEmpty());
}

TEST_F(ComponentListAuditTest, HiddenBuiltInsAndLinksAreNotListed)
{
    addAction(builtInActionsFolder(), QStringLiteral("Shown"));
    addAction(builtInActionsFolder(), QStringLiteral(".Hidden"));
    addAction(m_folder, QStringLiteral("Real"));
    // A link to a bundle and a link to a folder of bundles are not followed.
    const QString elsewhere = QVTest::homePath() + QStringLiteral("/elsewhere");
    QDir(elsewhere).removeRecursively();
    const QString target = addAction(elsewhere, QStringLiteral("Target"));
    addAction(elsewhere + QStringLiteral("/Folder"), QStringLiteral("Inside"));
    // QFile::link takes the target first and the place of the link second, so both links sit in
    // the Actions folder.
    ASSERT_TRUE(QFile::link(target, m_folder + QStringLiteral("/Linked.zraction")));
    ASSERT_TRUE(QFile::link(elsewhere + QStringLiteral("/Folder"), m_folder + QStringLiteral("/LinkedFolder")));

    auto controller = loadedController();
    // With the widest category and built-ins shown, a name that is missing was not listed at all,
    // rather than just filtered out.
    controller->filter().setFilterCategory(QVZROrvelleFilter::FilterAll);
    controller->filter().setShowsNonEditableComponents(true);
    EXPECT_EQ(sidebarNames(*controller), (QStringList{"Real", "Shown"}));
}

TEST_F(ComponentListAuditTest, FilterCategoriesPickTheirMembers)
{
    addAction(builtInActionsFolder(), QStringLiteral("Built In"), QStringLiteral("org.zinnor.BuiltIn"));
    const QString mine
        = addAction(m_folder, QStringLiteral("Mine"), QStringLiteral("com.yourcompany.Zinnor.action.Mine"));
    addAction(m_folder, QStringLiteral("Other"), QStringLiteral("org.example.Other"));
    // A recent path is compared whole, without regard to case.
    QVZROrvelleUserDefaults().setObject(
        QVariantList{m_folder + QStringLiteral("/MINE.zraction"), m_folder + QStringLiteral("/Oth.zraction")}, kRecent);
    // The recent paths are stored before the controller is made. MINE.zraction matches Mine in
    // spite of its case, while Oth.zraction shares only a beginning with Other and matches
    // nothing.
    auto controller = loadedController();
    // Built-ins are let through here, so whether Built In appears depends on the category alone.
    controller->filter().setShowsNonEditableComponents(true);
    QVZRPopoverButton *button = controller->filter().filterButton();
    ASSERT_TRUE(button);

    const struct
    {
        int tag;
        QStringList names;
        QString title;
    } cases[] = {
        {QVZROrvelleFilter::FilterAll, {"Built In", "Mine", "Other"}, "All Actions"},
        {QVZROrvelleFilter::FilterNotBuiltIn, {"Mine", "Other"}, "User Installed"},
        {QVZROrvelleFilter::FilterMine, {"Mine"}, "My Actions"},
        {QVZROrvelleFilter::FilterRecentlyModified, {"Mine"}, "Recently Modified"},
        // A tag of no category filters nothing and shows the first title.
        {9, {"Built In", "Mine", "Other"}, "All Actions"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tag);
        controller->filter().setFilterCategory(c.tag);
        EXPECT_EQ(sidebarNames(*controller), c.names);
        EXPECT_EQ(button->text(), c.title);
        // Tag 9 is the odd case: the button falls back to the first title while no cell of the
        // matrix is chosen.
        EXPECT_EQ(checkedFilter(*controller), c.tag == 9 ? QStringList() : QStringList{c.title});
    }

    // An empty recently modified list matches nothing.
    controller.reset();
    QVZROrvelleUserDefaults().removeObjectForKey(kRecent);
    // The first controller was destroyed beforehand; assigning alone would create the new one
    // while the old was still alive.
    controller = loadedController();
    controller->filter().setFilterCategory(QVZROrvelleFilter::FilterRecentlyModified);
    EXPECT_TRUE(sidebarNames(*controller).isEmpty());
    Q_UNUSED(mine);
}

TEST_F(ComponentListAuditTest, SearchCategoriesLookAtTheirProperties)
{
    // The two actions share the word hammer in different places, one in its identifier and one in
    // its name, so name and identifier searches find different ones.
    const QString tools = addAction(m_folder, QStringLiteral("Tools"), QStringLiteral("org.example.hammer"),
                                    {{QStringLiteral("ZRAuthor"), QStringLiteral("Ann")}});
    addAction(m_folder, QStringLiteral("Hammer Time"), QStringLiteral("org.example.time"),
              {{QStringLiteral("ZRAuthor"), QStringLiteral("Bob")}});
    auto controller = loadedController();
    controller->filter().setFilterCategory(QVZROrvelleFilter::FilterAll);
    // A translated name is one of several values: found by "All" only.
    const auto component = controller->queryComponentsListWithBundlePath(tools);
    ASSERT_TRUE(component);
    // The localization has to exist before it can be looked up and named. The change is made to
    // the listed component in memory, and the search sees it without a save.
    ASSERT_TRUE(component->addLocalization(QStringLiteral("de")));
    component->localizationWithDesignation(QStringLiteral("de"))->setBundleName(QStringLiteral("Werkzeug"));
    QMenu *menu = controller->filter().searchField()->findChild<QMenu *>();
    ASSERT_TRUE(menu);

    // The same text hammer gives both actions under All but one each under Bundle Name and Bundle
    // Identifier. WERKZEUG is found under All through the German name, whereas Bundle Name looks
    // at the main name alone.
    const struct
    {
        int tag;
        QString text;
        QStringList names;
        QString placeholder;
        QString checked;
    } cases[] = {
        {QVZROrvelleFilter::SearchAll, "hammer", {"Hammer Time", "Tools"}, "Search", "All"},
        {QVZROrvelleFilter::SearchAll, "WERKZEUG", {"Tools"}, "Search", "All"},
        {QVZROrvelleFilter::SearchAuthor, "ann", {"Tools"}, "Search Author", "Author"},
        {QVZROrvelleFilter::SearchBundleName, "hammer", {"Hammer Time"}, "Search Bundle Name", "Bundle Name"},
        {QVZROrvelleFilter::SearchBundleName, "werkzeug", {}, "Search Bundle Name", "Bundle Name"},
        {QVZROrvelleFilter::SearchBundleIdentifier,
         "HAMMER",
         {"Tools"},
         "Search Bundle Identifier",
         "Bundle Identifier"},
        // A tag outside the categories searches everything.
        {7, "werkzeug", {"Tools"}, "Search", "All"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tag);
        // Tags repeat within the table, so the text is needed to tell the cases apart in a
        // failure.
        SCOPED_TRACE(c.text.toStdString());
        controller->filter().setSearchCategory(c.tag);
        controller->filter().setSearchString(c.text);
        EXPECT_EQ(sidebarNames(*controller), c.names);
        EXPECT_EQ(controller->filter().searchField()->placeholderText(), c.placeholder);
        EXPECT_EQ(checkedItems(menu), QStringList{c.checked});
    }
    // The search category is the only one; clearing the text shows all again.
    controller->filter().setSearchString(QString());
    EXPECT_EQ(sidebarNames(*controller), (QStringList{"Hammer Time", "Tools"}));
}

TEST_F(ComponentListAuditTest, ShowingAComponentResetsTheFilterMenu)
{
    const QString builtIn = addAction(builtInActionsFolder(), QStringLiteral("Built In"));
    addAction(m_folder, QStringLiteral("Mine"));
    auto controller = loadedController();
    controller->filter().setFilterCategory(QVZROrvelleFilter::FilterNotBuiltIn);
    QVZRPopoverButton *button = controller->filter().filterButton();
    ASSERT_TRUE(button);
    // The filter has to be seen on User Installed first, or the reset below would prove nothing.
    ASSERT_EQ(checkedFilter(*controller), QStringList{QStringLiteral("User Installed")});

    // A built-in action is hidden by the chosen category; selecting it therefore has to widen the
    // filter before its row can exist.
    ASSERT_TRUE(controller->selectComponentWithBundlePath(builtIn));
    EXPECT_EQ(controller->filter().filterCategory(), QVZROrvelleFilter::FilterAll);
    EXPECT_EQ(button->text(), QStringLiteral("All Actions"));
    EXPECT_EQ(checkedFilter(*controller), QStringList{QStringLiteral("All Actions")});
    EXPECT_EQ(selectedName(*controller), QStringLiteral("Built In"));
}

TEST_F(ComponentListAuditTest, SelectingByPath)
{
    const QString a = addAction(m_folder, QStringLiteral("A"));
    const QString b = addAction(m_folder, QStringLiteral("B"));
    auto controller = loadedController();
    ASSERT_TRUE(controller->selectComponentInSidebar(b));
    int changes = 0;
    // Connected after the first selection, so the count covers just the calls that must not change
    // anything.
    QObject::connect(controller.get(), &QVZROrvelleWindowController::selectionChanged, [&changes] { ++changes; });

    // The selected one again changes nothing; no path and an unlisted path
    // find nothing and leave the selection alone.
    EXPECT_TRUE(controller->selectComponentInSidebar(b));
    EXPECT_FALSE(controller->selectComponentInSidebar(QString()));
    EXPECT_FALSE(controller->selectComponentInSidebar(m_folder + QStringLiteral("/None.zraction")));
    EXPECT_EQ(pathOfComponent(controller->selectedComponent()), b);
    EXPECT_EQ(changes, 0);

    // With the fallback an unlisted path selects the first row.
    controller->selectComponentInSidebar(m_folder + QStringLiteral("/None.zraction"), true);
    EXPECT_EQ(pathOfComponent(controller->selectedComponent()), a);

    // An empty sidebar leaves nothing selected, fallback or not.
    controller->filter().setSearchString(QStringLiteral("no such action"));
    EXPECT_TRUE(controller->displayedComponents().isEmpty());
    // B is still a listed component, but the search text hides each row, so there is nothing to
    // fall back on and the earlier selection is cleared as well.
    EXPECT_FALSE(controller->selectComponentInSidebar(b, true));
    EXPECT_FALSE(controller->selectedComponent());
}

TEST_F(ComponentListAuditTest, DeletingTheSelectedBundleOnDiskSelectsTheNextRow)
{
    // The row that moves up into the gap is selected: B after A, C after B. With C, the last,
    // nothing moves up and B above it is taken.
    const struct
    {
        QString deleted;
        QStringList left;
        QString selected;
    } cases[] = {
        {"A", {"B", "C"}, "B"}, {"B", {"A", "C"}, "C"}, {"C", {"A", "B"}, "B"}, // the last row: the one above
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.deleted.toStdString());
        freshActionsFolder();
        for (const QString &name : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")})
            addAction(m_folder, name);
        auto controller = loadedController();
        const QString deleted = m_folder + u'/' + c.deleted + QStringLiteral(".zraction");
        ASSERT_TRUE(controller->selectComponentInSidebar(deleted));
        ASSERT_TRUE(QDir(deleted).removeRecursively());
        // The deletion is noticed through the event loop, so the sidebar changes some time later;
        // the selection is read once it has.
        ASSERT_TRUE(QVTest::waitUntil([&] { return sidebarNames(*controller) == c.left; }));
        EXPECT_EQ(selectedName(*controller), c.selected);
    }
}

TEST_F(ComponentListAuditTest, BundlesThatNoLongerReadOnDisk)
{
    const QString a = addAction(m_folder, QStringLiteral("A"));
    const QString b = addAction(m_folder, QStringLiteral("B"));
    auto controller = loadedController();
    ASSERT_TRUE(controller->selectComponentInSidebar(a));

    // A listed bundle, selected or not, that fails to reload is reported and
    // keeps what it had.
    for (const QString &bundle : {a, b}) {
        SCOPED_TRACE(bundle.toStdString());
        m_alerts.requests.clear();
        ASSERT_TRUE(QVTest::writeFile(bundle + QStringLiteral("/Contents/Info.plist"), "no property list"));
        // The update is called directly, so the test does not depend on when the change on disk is
        // noticed.
        controller->updateComponentWithBundlePath(bundle);
        EXPECT_EQ(m_alerts.requests.size(), 1);
        const auto component = controller->queryComponentsListWithBundlePath(bundle);
        ASSERT_TRUE(component);
        // The name is still the one read before the file was broken: A.zraction gives A.
        EXPECT_EQ(component->bundleName(), QFileInfo(bundle).completeBaseName());
    }
    EXPECT_EQ(controller->generalTab().fieldForKeyPath(QStringLiteral("bundleName"))->text(), QStringLiteral("A"));
    EXPECT_EQ(sidebarNames(*controller), (QStringList{"A", "B"}));

    // A new bundle that does not read is left out without a word.
    m_alerts.requests.clear();
    const QString broken = addBrokenBundle(m_folder, QStringLiteral("Broken"));
    // Same call as above, but the path is not listed, and that decides between an alert and
    // silence.
    controller->updateComponentWithBundlePath(broken);
    EXPECT_TRUE(m_alerts.requests.isEmpty());
    EXPECT_FALSE(controller->queryComponentsListWithBundlePath(broken));
}

TEST_F(ComponentListAuditTest, AddingListsABundleOnceAndAtTheEnd)
{
    const QString a = addAction(m_folder, QStringLiteral("A"));
    auto controller = loadedController();
    const QString z = addAction(QVTest::homePath() + QStringLiteral("/elsewhere"), QStringLiteral("Z"));
    const auto load = [](const QString &path) {
        // Each call reads the bundle anew, so the same path arrives as different objects.
        // QVZRComponentPointer takes over what the unique_ptr releases.
        return QVZRComponentPointer(QVZREditableAction::componentWithBundlePath(path).release());
    };
    // Three go in and one is added: A is listed already, and the second Z repeats the first.
    controller->updateComponentsListByAddingComponents({load(a), load(z), load(z)});
    ASSERT_EQ(controller->componentsList().size(), 2);
    EXPECT_EQ(controller->componentsList().last()->bundlePath(), z);
    // Removing goes by the bundle's path, whichever object stands for it.
    controller->updateComponentsListByRemovingComponents({load(a)});
    EXPECT_EQ(sidebarNames(*controller), QStringList{QStringLiteral("Z")});
}

TEST_F(ComponentListAuditTest, SavedRecentListKeepsOnlyListedBundlesInItsOrder)
{
    const QString a = addAction(m_folder, QStringLiteral("A"));
    const QString b = addAction(m_folder, QStringLiteral("B"));
    const QString gone = m_folder + QStringLiteral("/Gone.zraction");
    // The stored order B, Gone, A loses the path without a bundle and stays otherwise as it was,
    // so B comes before A although the sidebar would sort them the other way.
    QVZROrvelleUserDefaults().setObject(QVariantList{b, gone, a}, kRecent);
    auto controller = loadedController();
    controller->saveLRUComponentsList();
    EXPECT_EQ(QVZROrvelleUserDefaults().stringArrayForKey(kRecent), (QStringList{b, a}));
}

TEST_F(ComponentListAuditTest, NewActionOverABundleJustDeletedIsListedOnce)
{
    const QString old = addAction(m_folder, QStringLiteral("New Action"));
    auto controller = loadedController();
    // Deleted by another program; the event has not been handled yet when
    // the new action takes the free name.
    ASSERT_TRUE(QDir(old).removeRecursively());
    controller->bundleCommands().createNewAction();
    // The new action has taken the very path of the deleted one, the collision this test is about.
    ASSERT_TRUE(QFileInfo(old).isDir());
    const auto listed = [&controller, &old] {
        // Counting compares paths, since a double entry could be two objects for one bundle.
        return std::count_if(controller->componentsList().cbegin(), controller->componentsList().cend(),
                             [&old](const QVZRComponentPointer &c) { return c->bundlePath() == old; });
    };
    EXPECT_EQ(listed(), 1);
    EXPECT_EQ(pathOfComponent(controller->selectedComponent()), old);
    // Once the folder's events are handled it is still there once.
    const QString later = addAction(m_folder, QStringLiteral("Later"));
    // Later serves as a marker: once it is listed, the folder's events have been handled, the old
    // deletion among them.
    ASSERT_TRUE(QVTest::waitUntil([&] { return controller->queryComponentsListWithBundlePath(later) != nullptr; }));
    EXPECT_EQ(listed(), 1);
    EXPECT_EQ(sidebarNames(*controller), (QStringList{"Later", "New Action"}));
}

TEST_F(ComponentListAuditTest, MoveToTrashFromTheMenuTakesTheSelectedRowOut)
{
    const QString a = addAction(m_folder, QStringLiteral("A"));
    const QString b = addAction(m_folder, QStringLiteral("B"));
    const QString c = addAction(m_folder, QStringLiteral("C"));
    auto controller = loadedController();
    QAction *trash = nullptr;
    for (QAction *action : controller->window()->findChildren<QAction *>()) {
        // The text alone may fit more than one action, so the shortcut is what singles out the one
        // for the menu bar.
        if (action->text() == QStringLiteral("Move to Trash") && !action->shortcut().isEmpty())
            trash = action;
    }
    ASSERT_TRUE(trash);

    // The middle row, then the last: the trashed one leaves the list and
    // the row below (or above) stays selected.
    ASSERT_TRUE(controller->selectComponentInSidebar(b));
    // As when the menu opens or its key is pressed.
    controller->menus().validateMenuBarItems();
    trash->trigger();
    EXPECT_FALSE(QFileInfo::exists(b));
    EXPECT_FALSE(controller->queryComponentsListWithBundlePath(b));
    EXPECT_EQ(sidebarNames(*controller), (QStringList{"A", "C"}));
    EXPECT_EQ(pathOfComponent(controller->selectedComponent()), c);
    // The state of the item has to be brought up to date before each trigger, as a disabled
    // QAction ignores trigger().
    controller->menus().validateMenuBarItems();
    trash->trigger();
    EXPECT_EQ(sidebarNames(*controller), QStringList{QStringLiteral("A")});
    EXPECT_EQ(pathOfComponent(controller->selectedComponent()), a);
}

} // namespace

} // namespace zinnor
