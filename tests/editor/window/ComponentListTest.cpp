// Loading the component list, the first run, the filter, the search and the
// sidebar's selection.
#include "OrvelleTestSupport.h"
#include "QVBundle.h"
#include "QVUserDefaults.h"
#include "QVZREditableComponent.h"
#include "QVZROrvelleBundleCommands.h"
#include "QVZROrvelleContentViews.h"
#include "QVZROrvelleFilter.h"
#include "QVZROrvelleLocalizationsSheet.h"
#include "QVZROrvelleLocations.h"
#include "QVZROrvelleScriptsTab.h"
#include "QVZROrvelleWindowController.h"
#include "TestPaths.h"
#include "TestSupport.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QIcon>
#include <QTreeView>
#include <QLineEdit>
#include <QStackedWidget>
#include <QToolButton>
#include <QScreen>
#include <gtest/gtest.h>

namespace zinnor {

using namespace EditorTest;
using namespace OrvelleTest;

namespace {

// Top-level Info.plist key. SearchFoldsCaseAndDiacritics hands addAction a map under this key with
// the author nested inside it, so the search has to look one level down.
const QString kDescription = QStringLiteral("ZRDescription");

// Each test runs on its own fixture object, so the folder and the recorded alerts start afresh.
// Tests write their bundles first and call loadedController afterwards; what is written later
// reaches the list only by way of the disk watching that FollowsBundlesChangedOnDisk exercises.
class ComponentListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = freshEditorHome();
    }

    // Writes a small action bundle and returns its path, which tests later pass to the select
    // methods or delete. The identifier is built from the name, so two actions in one test need
    // different names to stay apart. A missing "extra" changes nothing.
    QString addAction(const QString &folder, const QString &name, const QVariantMap &extra = {})
    {
        // The shared "org.example." beginning matters to
        // MyActionsMatchTheTemplatePrefixWhenNoneIsSet, where that prefix must match "Other" but
        // not "Template".
        QVariantMap info = minimalActionInfo(name, QStringLiteral("org.example.") + QVZRNormalizedBundleName(name));
        // Inserting a map replaces keys that are already there, so "extra" wins over the minimal
        // entries and has to come after them.
        info.insert(extra);
        return writeBundle(folder, name, info);
    }

    QString m_folder;
    // Belongs to the fixture, so it outlives the controllers that the test bodies create and still
    // holds their alerts when the last checks run.
    AlertRecorder m_alerts;
};

TEST_F(ComponentListTest, EmptyFolderWithoutZinnorShowsTheFixedNoContentView)
{
    // The folders must be arranged before the controller loads, because the whole test depends on
    // the walk finding no bundle at all.
    makeResourceTree(false);
    freshActionsFolder();
    auto controller = loadedController();
    EXPECT_TRUE(controller->componentsList().isEmpty());
    // The list is compared whole: with nothing to read, progress goes straight from start to end
    // without a value between them.
    EXPECT_EQ(controller->views().reportedProgress(), (QList<double>{0.0, 1.0}));
    EXPECT_EQ(controller->views().contentStack()->currentWidget(), controller->views().noContentView());
    EXPECT_FALSE(controller->isContentAvailable());
    QWidget *window = controller->window();
    // Equal minimum and maximum sizes are how a Qt window is kept from being resized. The same
    // comparison is turned round below, once there is content.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    // A load that finds nothing leaves the date unset. FirstRunWithBuiltInsOnlyShowsAll finds it
    // set after a load with one bundle.
    EXPECT_TRUE(QVZROrvelleUserDefaults().objectForKey(QStringLiteral("lastRunDate")).isNull());

    // Taken while the window is still small, as creating the action below changes its geometry.
    const QPoint centre = window->geometry().center();

    // The first new action brings the content view back, resizable again,
    // around the same centre.
    controller->bundleCommands().createNewAction();
    EXPECT_TRUE(controller->isContentAvailable());
    EXPECT_NE(window->minimumSize(), window->maximumSize());
    // Centres are whole pixels, so halving an odd size can shift each axis by one. One pixel
    // across plus one down gives the two that are allowed.
    EXPECT_LE((window->geometry().center() - centre).manhattanLength(), 2);
    EXPECT_GT(window->width(), 480);
    EXPECT_EQ(controller->componentsList().size(), 1);
}

// Near the top of the screen the grown window keeps its top edge on the
// screen instead of its centre (its title bar would be out of reach).
TEST_F(ComponentListTest, GrowingNearTheScreensTopKeepsTheWindowOnTheScreen)
{
    makeResourceTree(false);
    freshActionsFolder();
    auto controller = loadedController();
    QWidget *window = controller->window();
    const QRect available = window->screen()->availableGeometry();
    // In the corner the small window's centre lies close to both edges. A window 300 high at the
    // top has its centre at 150; grown to 600 around that point, its top would be at -150. The
    // same holds for the left edge.
    window->move(available.topLeft());
    controller->bundleCommands().createNewAction();
    ASSERT_TRUE(controller->isContentAvailable());
    // frameGeometry counts the title bar and borders, while geometry leaves them out, so this
    // checks the part the user needs for moving the window.
    EXPECT_GE(window->frameGeometry().top(), available.top());
    EXPECT_GE(window->frameGeometry().left(), available.left());
    EXPECT_GT(window->width(), 480);
}

// A stored length is brought into the range 5 to 100: 500 becomes 100, 2 becomes 5 and 20 stays.
// With no value stored the length is 5.
TEST_F(ComponentListTest, RecentlyModifiedLengthIsKeptBetweenFiveAndAHundred)
{
    const struct
    {
        QVariant stored;
        quint64 length;
    } cases[] = {{QVariant(), 5}, {qint64(500), 100}, {qint64(2), 5}, {qint64(20), 20}};
    for (const auto &c : cases) {
        // Must be stored before the controller is constructed, since the length is read right
        // after construction, without waiting for the load. The first case passes an invalid
        // QVariant, standing for nothing stored.
        QVZROrvelleUserDefaults().setObject(c.stored, QStringLiteral("RMCMaximumCount"));
        QVZROrvelleWindowController controller;
        EXPECT_EQ(controller.recentlyModifiedList().listLength(), c.length) << c.stored.toString().toStdString();
        // Lets the load finish before the controller goes out of scope at the end of this pass.
        QVTest::waitUntil([&controller] { return controller.isLoaded(); });
    }
}

// Additional languages are appended to a fixed list and duplicates are dropped. Of "ja", "de",
// "ja", "fi", the second "ja" and the "de" that is already listed fall away, so 12 + 2 gives 14.
TEST_F(ComponentListTest, SupportedLanguagesAddTheStoredOnesOnce)
{
    // The equality check below covers the order too, so reordering the built-in list fails the
    // test.
    const QStringList twelve = {"en", "de", "fr", "it", "es", "pt", "nl", "da", "sv", "no", "pl", "ru"};
    EXPECT_EQ(QVZROrvelleLocalizationsSheet::supportedLanguagesWithAdditional({}), twelve);
    const QStringList extended
        = QVZROrvelleLocalizationsSheet::supportedLanguagesWithAdditional({"ja", "de", "ja", "fi"});
    EXPECT_EQ(extended.size(), 14);
    EXPECT_EQ(extended.count(QStringLiteral("ja")), 1);
    EXPECT_EQ(extended.count(QStringLiteral("de")), 1);
    EXPECT_TRUE(extended.contains(QStringLiteral("fi")));

    // The list a controller builds holds at least the twelve.
    freshActionsFolder();
    // The static list is read after a controller has been built. Only the presence of the twelve
    // is asked for, as stored languages may make the list longer.
    auto controller = loadedController();
    for (const QString &designation : twelve)
        EXPECT_TRUE(QVZROrvelleLocalizationsSheet::supportedLanguages().contains(designation))
            << designation.toStdString();
}

// The choices are 5, 10 and 15 plus the current value when it is none of these. Choosing 20 adds
// it; going back to 10 makes it disappear, because the extra choice follows the current value and
// is not remembered.
TEST_F(ComponentListTest, CountChoicesAddTheStoredValue)
{
    QVZROrvelleWindowController controller;
    QVTest::waitUntil([&controller] { return controller.isLoaded(); });
    EXPECT_EQ(controller.filter().recentlyModifiedCountValues(), (QStringList{"5", "10", "15"}));
    EXPECT_EQ(controller.filter().selectedRecentlyModifiedCountValue(), QStringLiteral("5"));
    controller.filter().setSelectedRecentlyModifiedCountValue(QStringLiteral("20"));
    EXPECT_EQ(controller.filter().recentlyModifiedCountValues(), (QStringList{"5", "10", "15", "20"}));
    // The choice takes effect at once on the list's length and needs no restart.
    EXPECT_EQ(controller.recentlyModifiedList().listLength(), 20u);
    controller.filter().setSelectedRecentlyModifiedCountValue(QStringLiteral("10"));
    EXPECT_EQ(controller.filter().recentlyModifiedCountValues(), (QStringList{"5", "10", "15"}));
}

TEST_F(ComponentListTest, AFreshHomeListsTheActionsThatComeWithZinnorLocked)
{
    // Zinnor's own resources as the built program has them, and no action of
    // the user's yet.
    QVBundle::setResourceBundle(QVBundle::bundleWithPath(QVTest::resourceFolder(), true));
    // Has to stand between setting the resource bundle and loading, so that the controller's
    // locations are worked out with the bundle just set.
    QVZRResetOrvelleLocationsForTesting();
    auto controller = loadedController();
    EXPECT_TRUE(controller->isContentAvailable());
    EXPECT_EQ(controller->views().contentStack()->currentWidget(), controller->views().contentView());
    const QStringList names = sidebarNames(*controller);
    EXPECT_TRUE(names.contains(QStringLiteral("Count Characters"))) << qPrintable(names.join(u','));
    EXPECT_TRUE(names.contains(QStringLiteral("Unix Time"))) << qPrintable(names.join(u','));
    const QAbstractItemModel *model = controller->sidebar()->model();
    // Fatal on a mismatch, because the loop uses each row number as an index into
    // displayedComponents, which has to follow the model's order.
    ASSERT_EQ(model->rowCount(), names.size());
    for (int row = 0; row < model->rowCount(); ++row) {
        const QString name = model->index(row, 0).data().toString();
        const auto component = controller->displayedComponents().at(row);
        EXPECT_TRUE(component->isBundledComponent()) << qPrintable(name);
        EXPECT_FALSE(component->isEditable()) << qPrintable(name);
        // The lock beside the name.
        EXPECT_FALSE(model->index(row, 1).data(Qt::DecorationRole).value<QIcon>().isNull()) << qPrintable(name);
    }
}

// On a first run the filter depends on what was found. With only built-in actions it must show
// everything, non-editable ones included, or the sidebar would start out empty.
TEST_F(ComponentListTest, FirstRunWithBuiltInsOnlyShowsAll)
{
    addAction(builtInActionsFolder(), QStringLiteral("Built In"));
    auto controller = loadedController();
    EXPECT_EQ(controller->filter().filterCategory(), QVZROrvelleFilter::FilterAll);
    EXPECT_TRUE(controller->filter().showsNonEditableComponents());
    EXPECT_EQ(sidebarNames(*controller), QStringList{QStringLiteral("Built In")});
    EXPECT_TRUE(controller->scriptsTab().isScriptSectionExpanded(QVZROrvelleWindowController::DefaultScriptSection));
    EXPECT_FALSE(QVZROrvelleUserDefaults().objectForKey(QStringLiteral("lastRunDate")).isNull());
}

// Covers two starts. In the first, one action of the user's is enough to hide the built-in ones;
// in the second, the run date is already stored and the first-run choice is not made again.
TEST_F(ComponentListTest, FirstRunWithAUserActionShowsTheUsersOwn)
{
    addAction(builtInActionsFolder(), QStringLiteral("Built In"));
    addAction(m_folder, QStringLiteral("Mine"));
    auto controller = loadedController();
    EXPECT_EQ(controller->filter().filterCategory(), QVZROrvelleFilter::FilterNotBuiltIn);
    EXPECT_EQ(sidebarNames(*controller), QStringList{QStringLiteral("Mine")});

    // A later start leaves the filter to the session.
    controller.reset();
    // Removed after the first controller is gone, so that nothing it saves while closing can come
    // back, and before the next load, which then has no session to restore and shows all.
    QVZROrvelleUserDefaults().removeObjectForKey(QStringLiteral("sessionsRestoration"));
    controller = loadedController();
    EXPECT_EQ(controller->filter().filterCategory(), QVZROrvelleFilter::FilterAll);
}

// The walk goes down into ordinary folders, which finds "Gamma" in "Sub", but not into a bundle,
// so "Nested" stays out. Hidden folders are passed over. Neither a plain file with the bundle
// extension nor the folder with the extension in capitals is listed.
TEST_F(ComponentListTest, ListsBundlesAsTheWalkFindsThem)
{
    addAction(builtInActionsFolder(), QStringLiteral("Built In"));
    addAction(m_folder, QStringLiteral("beta"));
    addAction(m_folder, QStringLiteral("Alpha"));
    ASSERT_TRUE(QVTest::writeFile(m_folder + QStringLiteral("/x.zraction"), "not a folder"));
    ASSERT_TRUE(QDir().mkpath(m_folder + QStringLiteral("/X.ZRACTION/Contents")));
    const QString sub = m_folder + QStringLiteral("/Sub");
    const QString outer = addAction(sub, QStringLiteral("Gamma"));
    addAction(outer + QStringLiteral("/Contents/Resources"), QStringLiteral("Nested"));
    addAction(m_folder + QStringLiteral("/.hidden"), QStringLiteral("Hidden"));

    auto controller = loadedController();
    // With user actions present the first run would pick the filter that hides built-in ones, so
    // both settings are made by hand to see the whole walk.
    controller->filter().setFilterCategory(QVZROrvelleFilter::FilterAll);
    controller->filter().setShowsNonEditableComponents(true);
    // Sorted by name without regard to case.
    EXPECT_EQ(sidebarNames(*controller), (QStringList{"Alpha", "beta", "Built In", "Gamma"}));
    // Built-ins first, in the order their folder lists them.
    EXPECT_EQ(controller->componentsList().first()->bundleName(), QStringLiteral("Built In"));
}

// Search text and author are compared without case and accents: "José Núñez" folds to "jose
// nunez", which contains "jose nun". Part of the text is enough for a match.
TEST_F(ComponentListTest, SearchFoldsCaseAndDiacritics)
{
    addAction(m_folder, QStringLiteral("One"),
              {{kDescription, QVariantMap{{QStringLiteral("ZRAuthor"), QStringLiteral("José Núñez")}}}});
    addAction(m_folder, QStringLiteral("Two"),
              {{kDescription, QVariantMap{{QStringLiteral("ZRAuthor"), QStringLiteral("Ada")}}}});
    auto controller = loadedController();
    controller->filter().setSearchCategory(QVZROrvelleFilter::SearchAuthor);
    controller->filter().setSearchString(QStringLiteral("jose nun"));
    EXPECT_EQ(sidebarNames(*controller), QStringList{QStringLiteral("One")});
    controller->filter().setSearchString(QStringLiteral("ADA"));
    EXPECT_EQ(sidebarNames(*controller), QStringList{QStringLiteral("Two")});
    // The name category does not look at the author.
    controller->filter().setSearchCategory(QVZROrvelleFilter::SearchBundleName);
    // The search string is still "ADA"; changing the category alone filters again, and neither
    // name contains it.
    EXPECT_TRUE(sidebarNames(*controller).isEmpty());
}

// "mail" and "mai" both match the two mail actions. The selected row survives both searches, and
// nobody is told of a change that did not happen.
TEST_F(ComponentListTest, TheSameResultSetKeepsTheSelection)
{
    addAction(m_folder, QStringLiteral("Mail Tools"));
    addAction(m_folder, QStringLiteral("Mail Merge"));
    addAction(m_folder, QStringLiteral("Notes"));
    auto controller = loadedController();
    ASSERT_TRUE(controller->selectComponentInSidebar(m_folder + QStringLiteral("/Mail Tools.zraction")));
    int changes = 0;
    // Connected after the selection was made, so the counter sees only what the searches cause.
    QObject::connect(controller.get(), &QVZROrvelleWindowController::selectionChanged, [&changes] { ++changes; });
    controller->filter().setSearchString(QStringLiteral("mail"));
    controller->filter().setSearchString(QStringLiteral("mai"));
    EXPECT_EQ(selectedName(*controller), QStringLiteral("Mail Tools"));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(sidebarNames(*controller), (QStringList{"Mail Merge", "Mail Tools"}));
}

TEST_F(ComponentListTest, HidingNonEditableWithABuiltInSelectedSelectsTheFirstRow)
{
    // The name sorts first on purpose: the selected action takes row 0 with it when hidden, and
    // "Kappa" moves up into that row.
    const QString builtIn = addAction(builtInActionsFolder(), QStringLiteral("Aaa Built In"));
    addAction(m_folder, QStringLiteral("Zeta"));
    addAction(m_folder, QStringLiteral("Kappa"));
    auto controller = loadedController();
    controller->filter().setFilterCategory(QVZROrvelleFilter::FilterAll);
    controller->filter().setShowsNonEditableComponents(true);
    ASSERT_TRUE(controller->selectComponentInSidebar(builtIn));
    // The tool tip names what the next click will do, not the present state, so it changes with
    // each toggle.
    EXPECT_EQ(controller->filter().toggleNonEditableButton()->toolTip(), QStringLiteral("Hide non-editable actions"));
    controller->filter().toggleHideNonEditableComponents();
    EXPECT_EQ(sidebarNames(*controller), (QStringList{"Kappa", "Zeta"}));
    EXPECT_EQ(selectedName(*controller), QStringLiteral("Kappa"));
    EXPECT_EQ(controller->filter().toggleNonEditableButton()->toolTip(), QStringLiteral("Show non-editable actions"));
}

// selectComponentWithBundlePath gives up whatever hides the wanted bundle. Here three things do:
// the first-run filter for the user's own actions, the hidden non-editable actions, and a search
// that "Built In" does not match.
TEST_F(ComponentListTest, ShowingABuiltInResetsFilterAndSearch)
{
    const QString builtIn = addAction(builtInActionsFolder(), QStringLiteral("Built In"));
    addAction(m_folder, QStringLiteral("Mine"));
    auto controller = loadedController();
    controller->filter().setShowsNonEditableComponents(false);
    controller->filter().setSearchString(QStringLiteral("mine"));
    ASSERT_TRUE(controller->selectComponentWithBundlePath(builtIn));
    EXPECT_TRUE(controller->filter().showsNonEditableComponents());
    EXPECT_EQ(controller->filter().filterCategory(), QVZROrvelleFilter::FilterAll);
    EXPECT_TRUE(controller->filter().searchString().isEmpty());
    EXPECT_EQ(selectedName(*controller), QStringLiteral("Built In"));
    // A path with no bundle behind it is answered with false and nothing worse.
    EXPECT_FALSE(controller->selectComponentWithBundlePath(m_folder + QStringLiteral("/None.zraction")));
}

// Nothing here asks the controller to reload; the changes must arrive through its own watching.
// That takes time, so each step waits for the exact list before the next change is made.
TEST_F(ComponentListTest, FollowsBundlesChangedOnDisk)
{
    const QString a = addAction(m_folder, QStringLiteral("A"));
    const QString b = addAction(m_folder, QStringLiteral("B"));
    auto controller = loadedController();
    ASSERT_TRUE(controller->selectComponentInSidebar(b));
    // A bundle made by another program shows up; one deleted goes, and the
    // selection moves to the row above when it was the last.
    addAction(m_folder, QStringLiteral("C"));
    ASSERT_TRUE(QVTest::waitUntil([&controller] { return sidebarNames(*controller) == QStringList{"A", "B", "C"}; }));
    ASSERT_TRUE(QDir(m_folder + QStringLiteral("/C.zraction")).removeRecursively());
    ASSERT_TRUE(QVTest::waitUntil([&controller] { return sidebarNames(*controller) == QStringList{"A", "B"}; }));
    // "C" was not selected, so its removal must leave the selection alone.
    EXPECT_EQ(selectedName(*controller), QStringLiteral("B"));
    ASSERT_TRUE(QDir(b).removeRecursively());
    ASSERT_TRUE(QVTest::waitUntil([&controller] { return sidebarNames(*controller) == QStringList{"A"}; }));
    EXPECT_EQ(selectedName(*controller), QStringLiteral("A"));
    // A changed Info.plist is read again.
    writeAction(m_folder, QStringLiteral("A"), QStringLiteral("org.example.Changed"));
    // The selected component is fetched again on every poll, because reading the bundle again may
    // put a new object in its place.
    EXPECT_TRUE(QVTest::waitUntil([&controller] {
        return controller->selectedComponent()->bundleIdentifier() == QStringLiteral("org.example.Changed");
    }));
    Q_UNUSED(a);
}

// "My Actions" goes by the beginning of the identifier. With no prefix stored, "com.yourcompany"
// identifiers count as the user's; a stored prefix takes their place.
TEST_F(ComponentListTest, MyActionsMatchTheTemplatePrefixWhenNoneIsSet)
{
    writeAction(
        m_folder, QStringLiteral("Template"), QStringLiteral("com.yourcompany.Zinnor.action.Template"));
    addAction(m_folder, QStringLiteral("Other"));
    auto controller = loadedController();
    controller->filter().setFilterCategory(QVZROrvelleFilter::FilterMine);
    EXPECT_EQ(sidebarNames(*controller), QStringList{QStringLiteral("Template")});
    // Storing the prefix is enough: the sidebar and the prefix field follow without a call to the
    // filter.
    QVZROrvelleUserDefaults().setString(QStringLiteral("org.example"), QStringLiteral("myBundleIdentifier"));
    EXPECT_EQ(sidebarNames(*controller), QStringList{QStringLiteral("Other")});
    EXPECT_EQ(controller->filter().filterPrefixField()->text(), QStringLiteral("org.example"));

    // Typing in the filter's prefix field picks "My Actions" and stores the prefix.
    controller->filter().setFilterCategory(QVZROrvelleFilter::FilterAll);
    QLineEdit *field = controller->filter().filterPrefixField();
    // Surrounding spaces and dots are dropped before storing, so " .org.other. " is kept as
    // "org.other".
    field->setText(QStringLiteral(" .org.other. "));
    // setText emits neither textEdited nor editingFinished, so both are emitted here to stand for
    // real typing.
    emit field->textEdited(field->text());
    emit field->editingFinished();
    EXPECT_EQ(controller->filter().filterCategory(), QVZROrvelleFilter::FilterMine);
    EXPECT_EQ(QVZROrvelleUserDefaults().stringForKey(QStringLiteral("myBundleIdentifier")),
              QStringLiteral("org.other"));
    EXPECT_TRUE(sidebarNames(*controller).isEmpty());
    // The template's prefix is not accepted as the user's own: one alert is raised and "org.other"
    // stays stored.
    field->setText(QStringLiteral("com.yourcompany"));
    emit field->editingFinished();
    EXPECT_EQ(m_alerts.requests.size(), 1);
    EXPECT_EQ(QVZROrvelleUserDefaults().stringForKey(QStringLiteral("myBundleIdentifier")),
              QStringLiteral("org.other"));
}

} // namespace

} // namespace zinnor
