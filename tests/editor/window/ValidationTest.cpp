// Which menu commands the editor window enables in each state, the bottom
// bar of each tab, the identifier's completion and uniqueness, and the
// localizations sheet's lists.
#include "OrvelleTestSupport.h"
#include "QVUserDefaults.h"
#include "QVZRComponentEditorError.h"
#include "QVZREditableComponent.h"
#include "QVZREditableComponentLocalization.h"
#include "QVZROrvelleBundleCommands.h"
#include "QVZROrvelleComponentValidator.h"
#include "QVZROrvelleEditing.h"
#include "QVZROrvelleFilter.h"
#include "QVZROrvelleGeneralTab.h"
#include "QVZROrvelleLocalizationsSheet.h"
#include "QVZROrvelleLocations.h"
#include "QVZROrvelleMenus.h"
#include "QVZROrvelleTabs.h"
#include "QVZROrvelleWindowController.h"
#include "TestSupport.h"
#include "widgets/QVZRComponentEditorSegmentedCell.h"
#include "widgets/QVZREditorColors.h"
#include "widgets/QVZRFieldPopover.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <unicode/locid.h>

namespace zinnor {

using namespace EditorTest;
using namespace OrvelleTest;

namespace {

// Drives the editor window's controller through its parts (menus, tabs, identifier validator,
// editing and localizations sheet) and compares what they show with what is selected, stored or on
// disk. SetUp writes two user actions and one built-in but no controller: each test makes its own,
// so it can first add more actions or look at a controller that is still loading. A usual test
// selects an action by its path, triggers a command or calls validation, and then reads widget
// state, recorded alerts or the action's Info.plist. Where layout or dialogs are involved it shows
// the window and waits on the event loop.
class ValidationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = freshEditorHome();
        m_alpha = writeAction(m_folder, QStringLiteral("Alpha"), QStringLiteral("org.example.Alpha"));
        m_beta = writeAction(m_folder, QStringLiteral("Beta"), QStringLiteral("org.example.Beta"));
        m_builtIn = writeAction(builtInActionsFolder(), QStringLiteral("Built In"), QStringLiteral("org.zinnor.BuiltIn"));
    }

    // Built on request rather than in SetUp, so that actions a test writes beforehand are there
    // when the controller loads. The wide filter keeps both the built-in and the user's actions
    // selectable.
    std::unique_ptr<QVZROrvelleWindowController> controllerShowingAll()
    {
        auto controller = loadedController();
        controller->filter().setFilterCategory(QVZROrvelleFilter::FilterAll);
        controller->filter().setShowsNonEditableComponents(true);
        return controller;
    }

    QString m_folder;
    QString m_alpha;
    QString m_beta;
    QString m_builtIn;
    // Belongs to the fixture, so it outlives the controllers, which are locals of the tests.
    AlertRecorder m_alerts;
};

// A menu item that sends the command, as the window's menus carry them.
std::unique_ptr<QAction> item(const QString &command, int tag = 0)
{
    auto action = std::make_unique<QAction>();
    // Qt shows a check mark only on checkable actions. Without this the tab and filter items could
    // never report being checked, whatever validation sets.
    action->setCheckable(command == QLatin1String("switchTab:") || command == QLatin1String("updateFilter:"));
    QVZROrvelleMenus::setMenuCommand(action.get(), command, tag);
    return action;
}

// The order matches the four flags of CommandCase, and the number is what a failure message prints
// as the state.
enum class Selection { Loading, Nothing, BuiltIn, UserAction };

// One row of the table below. The tag tells apart items that share a command, such as one
// switchTab: item for each tab.
struct CommandCase
{
    const char *command;
    int tag;
    // Enabled while loading, with nothing, a built-in or a user action selected.
    bool loading, nothing, builtIn, userAction;
};

TEST_F(ValidationTest, CommandsFollowTheSelectionAndLoading)
{
    // Read a row as command, tag, then loading, nothing, built-in, user action. The first row says
    // that a built-in can be duplicated just like a user's action, while the second says that only
    // a user's action can go to the trash.
    const QList<CommandCase> cases = {
        {"duplicateSelectedComponent:", 0, false, false, true, true},
        {"moveToTrash:", 0, false, false, false, true},
        {"addResource:", 0, false, false, false, true},
        {"addAdditionalScript:", 0, false, false, false, true},
        {"manageLocalizations:", 0, false, false, false, true},
        {"switchTab:", 1, false, false, true, true},
        {"updateFilter:", 0, false, true, true, true},
        {"updateFilter:", 3, false, true, true, true},
        // Without the user's prefix "My Actions" picks nothing of theirs.
        {"updateFilter:", 2, false, false, false, false},
        // The resources table does not have the focus.
        {"delete:", 0, false, false, false, false},
        {"createNewAction:", 0, true, true, true, true},
        {"findAction:", 0, true, true, true, true},
        {"undo:", 0, false, false, false, false},
    };
    // Every state gets a new controller, so no selection or search text carries over from the
    // state before.
    for (const Selection state : {Selection::Loading, Selection::Nothing, Selection::BuiltIn, Selection::UserAction}) {
        std::unique_ptr<QVZROrvelleWindowController> controller;
        if (state == Selection::Loading) {
            // The list is handed over by the event loop, which has not run yet.
            controller = std::make_unique<QVZROrvelleWindowController>();
            ASSERT_FALSE(controller->isLoaded());
        } else {
            controller = controllerShowingAll();
            if (state == Selection::Nothing) {
                // Filtering out every row also clears the selection, which the next line confirms
                // before the cases rely on it.
                controller->filter().setSearchString(QStringLiteral("matches nothing at all"));
                ASSERT_FALSE(controller->selectedComponent());
            } else {
                ASSERT_TRUE(controller->selectComponentInSidebar(state == Selection::BuiltIn ? m_builtIn : m_alpha));
            }
        }
        for (const CommandCase &c : cases) {
            const bool expected = state == Selection::Loading ? c.loading
                : state == Selection::Nothing                 ? c.nothing
                : state == Selection::BuiltIn                 ? c.builtIn
                                                              : c.userAction;
            auto action = item(QString::fromLatin1(c.command), c.tag);
            EXPECT_EQ(controller->menus().validateMenuItem(action.get()), expected)
                << c.command << " tag " << c.tag << " in state " << int(state);
        }
        // The loading finishes before the controller goes.
        if (state == Selection::Loading) {
            // Runs the event loop until the list has arrived.
            ASSERT_TRUE(QVTest::waitUntil([&] { return controller->isLoaded(); }));
        }
    }
}

TEST_F(ValidationTest, MyActionsNeedThePrefixAndCheckMarksFollowTheState)
{
    auto controller = controllerShowingAll();
    ASSERT_TRUE(controller->selectComponentInSidebar(m_alpha));
    // The same item is validated again after each change below, which shows that validation reads
    // the current state on every call.
    auto mine = item(QStringLiteral("updateFilter:"), QVZROrvelleFilter::FilterMine);
    EXPECT_FALSE(controller->menus().validateMenuItem(mine.get()));
    QVZROrvelleUserDefaults().setString(QStringLiteral("org.example"), QStringLiteral("myBundleIdentifier"));
    EXPECT_TRUE(controller->menus().validateMenuItem(mine.get()));
    EXPECT_FALSE(mine->isChecked());
    controller->filter().setFilterCategory(QVZROrvelleFilter::FilterMine);
    // Called for its side effect: validation also sets the item's check mark, so a changed filter
    // shows on the item only after this.
    controller->menus().validateMenuItem(mine.get());
    EXPECT_TRUE(mine->isChecked());

    auto scripts = item(QStringLiteral("switchTab:"), QVZROrvelleWindowController::ScriptsTab);
    controller->menus().validateMenuItem(scripts.get());
    // The window does not start on the Scripts tab, so the mark seen later comes from the switch.
    EXPECT_FALSE(scripts->isChecked());
    controller->tabs().switchTab(QVZROrvelleWindowController::ScriptsTab);
    controller->menus().validateMenuItem(scripts.get());
    EXPECT_TRUE(scripts->isChecked());

    // The window's own View menu carries the same commands.
    controller->menus().validateMenuBarItems();
    // The count catches two faults the tag check alone would let through: no tab marked at all,
    // and the right one marked twice.
    int checkedTabs = 0;
    for (QAction *action : controller->menus().viewMenu()->actions()) {
        if (QVZROrvelleMenus::menuCommand(action) == QLatin1String("switchTab:") && action->isChecked()) {
            ++checkedTabs;
            EXPECT_EQ(QVZROrvelleMenus::menuCommandTag(action), QVZROrvelleWindowController::ScriptsTab);
        }
    }
    EXPECT_EQ(checkedTabs, 1);
}

TEST_F(ValidationTest, ActionMenuAddsResourcesAndScriptsToUserActions)
{
    auto controller = controllerShowingAll();
    QWidget *window = controller->window();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // The return type is spelled out because one return gives a QAction pointer and the other
    // nullptr, which cannot be deduced together.
    const auto itemFor = [&](const char *command) -> QAction * {
        for (QAction *action : controller->menus().actionMenu()->actions()) {
            if (QVZROrvelleMenus::menuCommand(action) == QLatin1String(command))
                return action;
        }
        return nullptr;
    };
    QAction *addResource = itemFor("addResource:");
    QAction *addScript = itemFor("addAdditionalScript:");
    ASSERT_TRUE(addResource);
    ASSERT_TRUE(addScript);
    EXPECT_EQ(addResource->text(), QStringLiteral("Add Resource…"));
    EXPECT_EQ(addScript->text(), QStringLiteral("Add Script…"));

    ASSERT_TRUE(controller->selectComponentInSidebar(m_builtIn));
    // Selecting alone is not relied on to refresh the items; validation is run by hand after each
    // selection, as no menu is opened here.
    controller->menus().validateMenuBarItems();
    EXPECT_FALSE(addResource->isEnabled());
    EXPECT_FALSE(addScript->isEnabled());
    ASSERT_TRUE(controller->selectComponentInSidebar(m_alpha));
    controller->menus().validateMenuBarItems();
    EXPECT_TRUE(addResource->isEnabled());
    EXPECT_TRUE(addScript->isEnabled());

    // Each opens its own dialog on the window.
    for (QAction *item : {addResource, addScript}) {
        item->trigger();
        QFileDialog *dialog = nullptr;
        // The dialog does not block trigger(), so the test goes on and polls for it among the
        // window's children.
        ASSERT_TRUE(QVTest::waitUntil([&] {
            dialog = window->findChild<QFileDialog *>();
            return dialog && dialog->isVisible();
        })) << item->text().toStdString();
        EXPECT_EQ(dialog->labelText(QFileDialog::Accept), QStringLiteral("Add"));
        // Compares two truths: the object name has to be the script panel's for the script item
        // and must not be for the resource item.
        EXPECT_EQ(dialog->objectName() == QLatin1String("addAdditionalScriptPanel"), item == addScript);
        dialog->reject();
        // The old dialog has to be gone before the next turn, or findChild could return it instead
        // of the new one.
        ASSERT_TRUE(QVTest::waitUntil([&] { return !window->findChild<QFileDialog *>(); }));
    }
    window->close();
}

TEST_F(ValidationTest, ClickedComponentCommandsNeedAnEditableRow)
{
    auto controller = controllerShowingAll();
    // Each pair holds a path and whether the commands on the clicked row should be enabled for it.
    for (const auto &[path, editable] : {std::pair{m_builtIn, false}, std::pair{m_alpha, true}}) {
        std::unique_ptr<QMenu> menu(controller->bundleCommands().contextMenuForComponent(
            controller->queryComponentsListWithBundlePath(path), nullptr));
        int validated = 0;
        for (QAction *action : menu->actions()) {
            const QString command = QVZROrvelleMenus::menuCommand(action);
            // Duplicating is left out because it does not depend on the row being editable; the
            // remaining "Clicked" commands do.
            if (!command.contains(QLatin1String("Clicked")) || command.startsWith(QLatin1String("duplicate")))
                continue;
            ++validated;
            EXPECT_EQ(controller->menus().validateMenuItem(action), editable) << command.toStdString();
        }
        // Makes sure the loop really met the three commands. If their names changed, it would
        // otherwise skip everything and pass.
        EXPECT_EQ(validated, 3);
    }
}

TEST_F(ValidationTest, BottomBarShowsOnlyOnTheGeneralAndResourcesTabs)
{
    // Names the action and tab to show, then whether the bar itself, the General controls and the
    // resource controls are visible.
    struct Case
    {
        bool builtIn;
        int tab;
        bool bar, general, resources;
    };
    const QList<Case> cases = {
        {false, QVZROrvelleWindowController::GeneralTab, true, true, false},
        {false, QVZROrvelleWindowController::ScriptsTab, false, false, false},
        {false, QVZROrvelleWindowController::ResourcesTab, true, false, true},
        // A built-in's resources cannot be changed: no controls for them.
        {true, QVZROrvelleWindowController::ResourcesTab, true, false, false},
    };
    auto controller = controllerShowingAll();
    QWidget *window = controller->window();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // The tab view's parent is the area it fills, so its bottom edge is the measure when the bar
    // is hidden.
    QWidget *detail = controller->tabs().tabView()->parentWidget();
    for (const Case &c : cases) {
        // The selection is made before the tab is switched, and the cases share one controller, so
        // each also tests the change from the case before it.
        ASSERT_TRUE(controller->selectComponentInSidebar(c.builtIn ? m_builtIn : m_alpha));
        controller->tabs().switchTab(c.tab);
        EXPECT_EQ(controller->tabs().tabView()->currentIndex(), c.tab);
        EXPECT_EQ(controller->tabs().bottomBar()->isVisible(), c.bar) << c.tab;
        EXPECT_EQ(controller->generalTab().bottomView()->isVisible(), c.general) << c.tab;
        EXPECT_EQ(controller->tabs().resourcesBottomView()->isVisible(), c.resources) << c.tab;
        // Without the bar the tabs reach the bottom of the detail area.
        ASSERT_TRUE(QVTest::waitUntil([&] {
            const int bottom = controller->tabs().tabView()->geometry().bottom();
            return c.bar ? bottom < controller->tabs().bottomBar()->geometry().top()
                         : bottom == detail->contentsRect().bottom();
        })) << c.tab;
    }
    window->close();
}

TEST_F(ValidationTest, TabsAreChosenInTheFlatSegmentedControl)
{
    auto controller = controllerShowingAll();
    // The tab bar itself has to be the custom control, as the pixel check below uses its geometry.
    auto *segments = qobject_cast<QVZRComponentEditorSegmentedCell *>(controller->tabs().tabView()->tabBar());
    ASSERT_TRUE(segments);
    QWidget *window = controller->window();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_TRUE(controller->selectComponentInSidebar(m_alpha));
    // Going to Scripts and back to General shows each of the two both selected and unselected.
    for (int shown : {QVZROrvelleWindowController::ScriptsTab, QVZROrvelleWindowController::GeneralTab}) {
        controller->tabs().switchTab(shown);
        const QImage image = segments->grab().toImage();
        for (int tab = 0; tab < segments->count(); ++tab) {
            // The colour is sampled at the centre of where the selection bar would be drawn for
            // this tab, whether or not it is selected.
            const QPoint bar = QVZRComponentEditorSegmentedCell::selectionBarRect(segments->tabRect(tab)).center();
            // Rectangles are in logical pixels and the image in device pixels: at a ratio of 2 the
            // point (40, 3) is read at (80, 6). The accent colour must appear under the shown tab
            // and under no other.
            EXPECT_EQ(image.pixelColor(bar * image.devicePixelRatio()) == QVZREditorAccentColor(), tab == shown)
                << "tab " << tab << " while " << shown << " is shown";
        }
    }
    window->close();
}

TEST_F(ValidationTest, IdentifierCompletesTheUsersPrefix)
{
    auto controller = controllerShowingAll();
    ASSERT_TRUE(controller->selectComponentInSidebar(m_alpha));
    QLineEdit *identifier = controller->generalTab().fieldForKeyPath(QStringLiteral("displayBundleIdentifier"));
    QLineEdit *author = controller->generalTab().fieldForKeyPath(QStringLiteral("author"));
    // Nothing can be completed until the user has stored a prefix, so this has to run before the
    // default is set.
    EXPECT_TRUE(controller->validator().completionsForField(identifier, QStringLiteral("org")).isEmpty())
        << "no prefix yet";
    QVZROrvelleUserDefaults().setString(QStringLiteral("org.example"), QStringLiteral("myBundleIdentifier"));
    // The completion is the stored prefix followed by ".Zinnor.action.".
    const QStringList full = {QStringLiteral("org.example.Zinnor.action.")};
    // Text is completed while it is a beginning of the prefix, up to the whole of it.
    // "org.example.Z" already goes past the prefix and gets nothing, although the full completion
    // begins with it. The author field gets nothing even for text that works in the identifier
    // field.
    const QList<std::tuple<QLineEdit *, QString, QStringList>> cases = {
        {identifier, QStringLiteral("org.ex"), full},
        {identifier, QStringLiteral("org.example"), full},
        {identifier, QStringLiteral("Org.ex"), {}}, // the case counts
        {identifier, QStringLiteral("org.example.Z"), {}},
        {identifier, QString(), {}},
        {author, QStringLiteral("org.ex"), {}},
    };
    for (const auto &[field, text, expected] : cases)
        EXPECT_EQ(controller->validator().completionsForField(field, text), expected) << text.toStdString();
}

TEST_F(ValidationTest, AnotherUserActionsIdentifierIsRefusedABuiltInsIsNot)
{
    auto controller = controllerShowingAll();
    ASSERT_TRUE(controller->selectComponentInSidebar(m_alpha));
    // Window hidden: no field is being edited, the error comes as an alert.
    EXPECT_FALSE(controller->editing().editSelectedComponent(QStringLiteral("displayBundleIdentifier"),
                                                             QStringLiteral("org.example.Beta")));
    // Asserted rather than expected, because the next check reads the first request.
    ASSERT_EQ(m_alerts.requests.size(), 1);
    EXPECT_EQ(m_alerts.requests[0].messageText,
              QVZRComponentEditorError::errorWithCode(QVZRComponentEditorErrorBundleIdentifierNotUnique)
                  .localizedDescription());
    // Read from disk: a refused edit must leave the stored identifier as it was.
    EXPECT_EQ(readPlist(m_alpha + QStringLiteral("/Contents/Info.plist")).value(QStringLiteral("CFBundleIdentifier")),
              QStringLiteral("org.example.Alpha"));

    EXPECT_TRUE(controller->editing().editSelectedComponent(QStringLiteral("displayBundleIdentifier"),
                                                            QStringLiteral("org.zinnor.BuiltIn")));
    // The count is still the one from the refusal, so the accepted edit raised no alert of its
    // own.
    EXPECT_EQ(m_alerts.requests.size(), 1);
    EXPECT_EQ(readPlist(m_alpha + QStringLiteral("/Contents/Info.plist")).value(QStringLiteral("CFBundleIdentifier")),
              QStringLiteral("org.zinnor.BuiltIn"));
}

TEST_F(ValidationTest, LocalizationsSheetListsEveryLanguageSortedByName)
{
    // ICU's default locale belongs to the whole process. It is kept here and put back at the end,
    // so that other tests do not inherit English.
    const icu::Locale previous = icu::Locale::getDefault();
    UErrorCode status = U_ZERO_ERROR;
    // Fixes the language names and so their order; the name expected first below depends on it.
    icu::Locale::setDefault(icu::Locale::getEnglish(), status);
    auto controller = controllerShowingAll();
    ASSERT_TRUE(controller->selectComponentInSidebar(m_alpha));
    ASSERT_TRUE(QDir().mkpath(m_alpha + QStringLiteral("/Contents/Resources/de.lproj")));
    // The folder was made after the controller had loaded the action, so the component has to read
    // its bundle again to know about German.
    ASSERT_TRUE(controller->selectedComponent()->reload());

    controller->localizationsSheet().manageLocalizations();
    ASSERT_TRUE(controller->localizationsSheet().manageLocalizationsSheet());
    EXPECT_TRUE(controller->localizationsSheet().manageLocalizationsSheet()->isVisible());
    EXPECT_EQ(controller->localizationsSheet().manageLocalizationsSheet()->windowModality(), Qt::WindowModal);
    const QList<QVZROrvelleLocalizationsSheet::LocalizationEntry> &list
        = controller->localizationsSheet().manageLocalizationsList();
    // The sheet lists every supported language, not just those the action has.
    ASSERT_EQ(list.size(), QVZROrvelleLocalizationsSheet::supportedLanguages().size());
    // Strictly less, so this also rules out two entries whose names differ only in case.
    for (qsizetype i = 1; i < list.size(); ++i)
        EXPECT_LT(list[i - 1].language.compare(list[i].language, Qt::CaseInsensitive), 0);
    // An entry is enabled when the action already has that language; here that is only the folder
    // made above.
    for (const auto &entry : list)
        EXPECT_EQ(entry.enabled, entry.designation == QLatin1String("de")) << entry.designation.toStdString();
    EXPECT_EQ(list.first().language, QStringLiteral("Danish"));
    // isVisibleTo asks about the warning relative to the sheet, so the answer does not depend on
    // whether the sheet's own window is on screen.
    EXPECT_FALSE(controller->localizationsSheet().manageLocalizationsWarning()->isVisibleTo(
        controller->localizationsSheet().manageLocalizationsSheet()));
    controller->localizationsSheet().manageLocalizationsSheetCancelButton();
    EXPECT_FALSE(controller->localizationsSheet().manageLocalizationsSheet()->isVisible());

    // A language the locale cannot name is listed under its designation.
    EXPECT_EQ(QVZREditableComponentLocalization::languageNameForDesignation(QStringLiteral("qqq")),
              QStringLiteral("qqq"));
    // Puts back the locale kept at the start.
    icu::Locale::setDefault(previous, status);
}

TEST_F(ValidationTest, EachFailedLanguageIsPresentedAndTheOthersStillTried)
{
    // A file where the languages' folder belongs: no language can be added.
    const QString blocked = writeAction(m_folder, QStringLiteral("Blocked"), QStringLiteral("org.example.B"));
    // A plain file named Resources keeps a folder of that name from being created, so every
    // attempt to add a language inside it fails.
    ASSERT_TRUE(writeBytes(blocked + QStringLiteral("/Contents/Resources"), "not a folder"));
    auto controller = controllerShowingAll();
    ASSERT_TRUE(controller->selectComponentInSidebar(blocked));
    controller->localizationsSheet().manageLocalizations();
    QListWidget *list = controller->localizationsSheet().manageLocalizationsListView();
    ASSERT_TRUE(list);
    int checked = 0;
    // Ticks the first two rows. Which languages they are does not matter, since all would fail
    // alike.
    for (int row = 0; row < list->count() && checked < 2; ++row) {
        list->item(row)->setCheckState(Qt::Checked);
        ++checked;
    }
    // Confirms that both ticks count as additions, so two failures are to be expected.
    EXPECT_EQ(controller->localizationsSheet().localizationsToAdd().size(), 2);
    controller->localizationsSheet().manageLocalizationsSheetOKButton();
    // One alert for each language: had the first failure ended the work, there would be a single
    // request.
    EXPECT_EQ(m_alerts.requests.size(), 2);
    EXPECT_EQ(controller->selectedComponent()->localizations().size(), 1);
    // The blocking file must survive untouched, not be replaced by a folder to make room.
    EXPECT_EQ(fileBytes(blocked + QStringLiteral("/Contents/Resources")), QByteArray("not a folder"));
}

TEST_F(ValidationTest, BuiltInsLanguagesAreNotManaged)
{
    auto controller = controllerShowingAll();
    ASSERT_TRUE(controller->selectComponentInSidebar(m_builtIn));
    controller->localizationsSheet().manageLocalizations();
    // Both outcomes are accepted: the sheet was never created, or it exists and is hidden. The
    // null check comes first so that isVisible is not called on nothing.
    EXPECT_TRUE(!controller->localizationsSheet().manageLocalizationsSheet()
                || !controller->localizationsSheet().manageLocalizationsSheet()->isVisible());
}

TEST_F(ValidationTest, IdentifierWarningExplainsItselfAndRecommendsAPrefix)
{
    // Written before the controller is made, so that it is in the list to be selected.
    const QString unset = writeAction(
        m_folder, QStringLiteral("Template"), QStringLiteral("com.yourcompany.Zinnor.action.Template"));
    auto controller = controllerShowingAll();
    QWidget *window = controller->window();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QAction *warning = controller->validator().bundleIdentifierWarningAction();
    ASSERT_TRUE(warning);
    ASSERT_TRUE(controller->selectComponentInSidebar(m_alpha));
    // Alpha's identifier gives no cause for a warning, so the action is hidden until the other one
    // is selected.
    EXPECT_FALSE(warning->isVisible());

    ASSERT_TRUE(controller->selectComponentInSidebar(unset));
    // Taken from the component, so the tool tip and the popover are compared with the same source
    // rather than with a fixed text.
    const QString message = controller->selectedComponent()->bundleIdentifierValidationMessage();
    ASSERT_FALSE(message.isEmpty());
    EXPECT_TRUE(warning->isVisible());
    EXPECT_EQ(warning->toolTip(), message);

    // No prefix of the user's at all: the recommendation and its control.
    warning->trigger();
    QVZRFieldPopover *popover = controller->validator().infoPopover();
    ASSERT_TRUE(QVTest::waitUntil([popover] { return popover->isVisible(); }));
    // Only the start is compared: the message, an empty line and the opening of the
    // recommendation.
    EXPECT_TRUE(popover->text().startsWith(message + QStringLiteral("\n\nIt is recommended to set your own")));
    EXPECT_TRUE(popover->isExtraControlVisible());
    // While the popover shows the message the tool tip is emptied; closing the popover brings it
    // back.
    EXPECT_TRUE(warning->toolTip().isEmpty());
    controller->validator().closeInfoPopover();
    EXPECT_FALSE(popover->isVisible());
    EXPECT_EQ(warning->toolTip(), message);

    // A prefix stored, even an empty one: the message alone.
    QVZROrvelleUserDefaults().setString(QString(), QStringLiteral("myBundleIdentifier"));
    warning->trigger();
    // The same popover is used again, so its text and extra control must be updated at each
    // showing and not keep what the first one had.
    ASSERT_TRUE(QVTest::waitUntil([popover] { return popover->isVisible(); }));
    EXPECT_EQ(popover->text(), message);
    EXPECT_FALSE(popover->isExtraControlVisible());
    // Showing it again leaves it shown.
    warning->trigger();
    // Triggering is not a toggle: a second trigger must not close the popover.
    EXPECT_TRUE(popover->isVisible());
    window->close();
    // Closing the window takes the popover with it, without a call to closeInfoPopover here.
    EXPECT_FALSE(popover->isVisible());
}

} // namespace

} // namespace zinnor
