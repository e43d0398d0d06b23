// The editor window on a virtual X11 display, driven by real key presses and
// clicks: a refused identifier held at its field, the identifier's
// completion, "Delete" outside the resources, and the localizations sheet.
#include "OrvelleTestSupport.h"
#include "QVUserDefaults.h"
#include "QVZRComponentEditorError.h"
#include "QVZRCustomMenuAndDrawingTableView.h"
#include "QVZREditableComponent.h"
#include "QVZREditableComponentLocalization.h"
#include "QVZROrvelleComponentValidator.h"
#include "QVZROrvelleFilter.h"
#include "QVZROrvelleGeneralTab.h"
#include "QVZROrvelleLocalizationsSheet.h"
#include "QVZROrvelleLocations.h"
#include "QVZROrvelleMenus.h"
#include "QVZROrvelleResourcesTab.h"
#include "QVZROrvelleScriptsTab.h"
#include "QVZROrvelleTabs.h"
#include "QVZROrvelleWindowController.h"
#include "TestSupport.h"
#include "widgets/QVZRFieldPopover.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <unicode/locid.h>

namespace zinnor {

using namespace EditorTest;
using namespace OrvelleTest;

namespace {

// The tests work on a whole editor window over a freshly prepared home and compare what the
// widgets show, what the bundle on disk holds and which alerts were recorded. Input goes through
// QTest, either to one widget or to the window's handle, where Qt picks the receiver itself;
// effects that need the event loop are polled for. The base fixture writes two actions and selects
// Alpha, so typing Beta's identifier yields a duplicate that is refused. The sheet's fixture
// builds on it, sets ICU's default locale to English and gives Alpha two languages.
class EditorValidationX11Test : public ::testing::Test
{
protected:
    // Both actions are on disk before the controller loads them. The window has to be active
    // before a test starts, because a widget gets the keyboard focus only in the active window.
    void SetUp() override
    {
        m_folder = freshEditorHome();
        m_alpha = writeAction(m_folder, QStringLiteral("Alpha"), QStringLiteral("org.example.Alpha"));
        writeAction(m_folder, QStringLiteral("Beta"), QStringLiteral("org.example.Beta"));
        m_controller = loadedController();
        // With all actions listed, Alpha and Beta are rows 0 and 1 of the sidebar; a later click
        // on row 1 relies on that.
        m_controller->filter().setFilterCategory(QVZROrvelleFilter::FilterAll);
        ASSERT_TRUE(m_controller->selectComponentInSidebar(m_alpha));
        QWidget *window = m_controller->window();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    void TearDown() override
    {
        // Null when SetUp ended before the controller was loaded. A test may also have closed the
        // window itself, and closing it again does no harm.
        if (m_controller)
            m_controller->window()->close();
    }

    // Focuses the field and types into it with the keyboard.
    void focusAndType(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        // An assertion in a helper returns from the helper only; the failure is recorded, but the
        // calling test goes on.
        ASSERT_TRUE(QVTest::waitUntil([field] { return field->hasFocus(); }));
        // The typed text replaces the old value instead of being added to it.
        field->selectAll();
        // Sends one key at a time, so the field reacts after each letter, which the identifier's
        // completion depends on.
        QTest::keyClicks(field, text);
    }

    // The window's menu bar items that send the command.
    QList<QAction *> menuBarItems(const QString &command)
    {
        // A list, because one command can stand behind several items, as switching tabs does.
        QList<QAction *> found;
        // A lambda cannot name itself, so it gets itself as its first argument to go down into
        // submenus. The written return type is needed for that call to compile.
        const auto walk = [&](const auto &self, const QList<QAction *> &actions) -> void {
            for (QAction *action : actions) {
                // An item that opens a submenu is only walked through; its own command is not
                // compared.
                if (action->menu())
                    self(self, action->menu()->actions());
                else if (QVZROrvelleMenus::menuCommand(action) == command)
                    found << action;
            }
        };
        walk(walk, m_controller->window()->menuBar()->actions());
        return found;
    }

    // Reads the file anew on each call, so it tells what has been saved and not what a field
    // shows. The path is the one from SetUp and holds only while the bundle keeps its folder name.
    QString storedIdentifier() const
    {
        return readPlist(m_alpha + QStringLiteral("/Contents/Info.plist"))
            .value(QStringLiteral("CFBundleIdentifier"))
            .toString();
    }

    QString m_folder;
    QString m_alpha;
    // Declared before the controller and therefore destroyed after it, so the recorder outlives
    // the object whose alerts it records.
    AlertRecorder m_alerts;
    std::unique_ptr<QVZROrvelleWindowController> m_controller;
};

TEST_F(EditorValidationX11Test, RefusedIdentifierHoldsTheFieldUntilEscape)
{
    QLineEdit *identifier = m_controller->generalTab().fieldForKeyPath(QStringLiteral("displayBundleIdentifier"));
    focusAndType(identifier, QStringLiteral("org.example.Beta"));
    // Return commits the value; until then the duplicate is just text in the field.
    QTest::keyClick(identifier, Qt::Key_Return);

    // The error shows at the field, which keeps what was typed.
    QVZRFieldPopover *popover = m_controller->validator().errorPopover();
    ASSERT_TRUE(QVTest::waitUntil([popover] { return popover->isVisible(); }));
    // The refusal is shown at the field alone and raises no alert.
    EXPECT_TRUE(m_alerts.requests.isEmpty());
    // The text is the error's own description followed by a blank line and the hint about Escape.
    EXPECT_EQ(popover->text(),
              QVZRComponentEditorError::errorWithCode(QVZRComponentEditorErrorBundleIdentifierNotUnique)
                      .localizedDescription()
                  + QStringLiteral("\n\nPress the “Escape” key to discard changes."));
    EXPECT_EQ(popover->anchor(), identifier);
    EXPECT_EQ(identifier->text(), QStringLiteral("org.example.Beta"));
    EXPECT_TRUE(identifier->hasFocus());
    // The file still has the old identifier: a refused value is not written.
    EXPECT_EQ(storedIdentifier(), QStringLiteral("org.example.Alpha"));

    // Meanwhile every menu command is off, a tab click stays on its tab and
    // a click elsewhere leaves the field being edited.
    for (const QString &command : {QStringLiteral("switchTab:"), QStringLiteral("createNewAction:"),
                                   QStringLiteral("duplicateSelectedComponent:"), QStringLiteral("findAction:")}) {
        const QList<QAction *> items = menuBarItems(command);
        // Without this check an unknown command would give an empty list, and the loop below would
        // pass without testing anything.
        ASSERT_FALSE(items.isEmpty()) << command.toStdString();
        for (QAction *item : items) {
            // Two separate answers are checked: the state the item has now, and what the menu's
            // validation says when asked afresh.
            EXPECT_FALSE(item->isEnabled()) << command.toStdString();
            EXPECT_FALSE(m_controller->menus().validateMenuItem(item)) << command.toStdString();
        }
    }
    // Their keys do nothing either, nor do they type into the field.
    QTest::keyClick(identifier, Qt::Key_2, Qt::MetaModifier);
    // Would create a new action if it got through; the missing "New Action" folder below shows
    // that it did not.
    QTest::keyClick(identifier, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(m_controller->tabs().tabView()->currentIndex(), QVZROrvelleWindowController::GeneralTab);
    EXPECT_EQ(identifier->text(), QStringLiteral("org.example.Beta"));
    EXPECT_FALSE(QFileInfo::exists(m_folder + QStringLiteral("/New Action.zraction")));
    QTabBar *tabs = m_controller->tabs().tabView()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(QVZROrvelleWindowController::ScriptsTab).center());
    // Once sent to the row itself, once through the window as the display does.
    QTreeView *sidebar = m_controller->sidebar();
    // Row 1 is Beta, the action that a successful click would select.
    const QPoint beta = sidebar->visualRect(sidebar->model()->index(1, 0)).center();
    QTest::mouseClick(sidebar->viewport(), Qt::LeftButton, {}, beta);
    QWidget *window = m_controller->window();
    // Sent to the window's handle, the click passes through Qt's own search for the widget under
    // the point, which a click sent straight to the viewport skips. The point therefore has to be
    // in window coordinates.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, sidebar->viewport()->mapTo(window, beta));
    // Nothing is expected to change, so there is no condition to wait for; running the event loop
    // gives an unwanted change time to show.
    QVTest::spinEventLoop();
    EXPECT_EQ(m_controller->tabs().tabView()->currentIndex(), QVZROrvelleWindowController::GeneralTab);
    // The tab bar is checked beside the tab view, so a bar that had moved on without its page
    // would be noticed.
    EXPECT_EQ(tabs->currentIndex(), QVZROrvelleWindowController::GeneralTab);
    EXPECT_EQ(selectedName(*m_controller), QStringLiteral("Alpha"));
    EXPECT_TRUE(popover->isVisible());
    EXPECT_TRUE(identifier->hasFocus());

    // Escape puts the identifier back and closes the popover.
    QTest::keyClick(identifier, Qt::Key_Escape);
    EXPECT_TRUE(QVTest::waitUntil([popover] { return !popover->isVisible(); }));
    EXPECT_EQ(identifier->text(), QStringLiteral("org.example.Alpha"));
    // Escape also ends the editing, not only the error.
    EXPECT_FALSE(identifier->hasFocus());
    EXPECT_EQ(storedIdentifier(), QStringLiteral("org.example.Alpha"));
    EXPECT_TRUE(m_alerts.requests.isEmpty());
    // The same items validate again, which ties their being off to the refused value.
    for (QAction *item : menuBarItems(QStringLiteral("switchTab:")))
        EXPECT_TRUE(m_controller->menus().validateMenuItem(item));
    QTest::keyClick(window, Qt::Key_3, Qt::MetaModifier);
    EXPECT_TRUE(QVTest::waitUntil(
        [&] { return m_controller->tabs().tabView()->currentIndex() == QVZROrvelleWindowController::ResourcesTab; }));
    // The very click that was ignored above now switches the tab.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(QVZROrvelleWindowController::ScriptsTab).center());
    EXPECT_TRUE(QVTest::waitUntil(
        [&] { return m_controller->tabs().tabView()->currentIndex() == QVZROrvelleWindowController::ScriptsTab; }));
    // On the Scripts tab the bottom bar is gone.
    EXPECT_FALSE(m_controller->tabs().bottomBar()->isVisible());
}

TEST_F(EditorValidationX11Test, MendedValueClosesThePopoverAndIsStored)
{
    // An empty name is the refused value here: everything is selected, Delete clears it and Return
    // commits the empty text.
    QLineEdit *name = m_controller->generalTab().fieldForKeyPath(QStringLiteral("bundleName"));
    name->setFocus();
    ASSERT_TRUE(QVTest::waitUntil([name] { return name->hasFocus(); }));
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Delete);
    QTest::keyClick(name, Qt::Key_Return);
    QVZRFieldPopover *popover = m_controller->validator().errorPopover();
    ASSERT_TRUE(QVTest::waitUntil([popover] { return popover->isVisible(); }));
    // Tab does not leave the refused value behind.
    QTest::keyClick(name, Qt::Key_Tab);
    EXPECT_TRUE(name->hasFocus());
    // The field is still empty, so the typed letters make up the whole new name.
    QTest::keyClicks(name, QStringLiteral("Gamma"));
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_TRUE(QVTest::waitUntil([popover] { return !popover->isVisible(); }));
    // Storing the name also renames the bundle's folder, from Alpha.zraction to Gamma.zraction.
    // The check therefore starts from m_folder, as m_alpha now names a folder that has moved.
    EXPECT_TRUE(QVTest::waitUntil([this] { return QFileInfo(m_folder + QStringLiteral("/Gamma.zraction")).isDir(); }));
    EXPECT_TRUE(m_alerts.requests.isEmpty());
}

TEST_F(EditorValidationX11Test, RefusedValueKeepsTheWindowOpen)
{
    QLineEdit *identifier = m_controller->generalTab().fieldForKeyPath(QStringLiteral("displayBundleIdentifier"));
    // No Return follows, so the value is still uncommitted when the window is asked to close.
    focusAndType(identifier, QStringLiteral("org.example.Beta"));
    QWidget *window = m_controller->window();
    QVZRFieldPopover *popover = m_controller->validator().errorPopover();

    // Closing commits the typed value, which is refused: the window stays,
    // the error shows at the field and what was typed is kept.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    ASSERT_TRUE(QVTest::waitUntil([popover] { return popover->isVisible(); }));
    EXPECT_EQ(identifier->text(), QStringLiteral("org.example.Beta"));
    // The field has the focus again after the attempt, so the value can be corrected or dropped
    // right away.
    EXPECT_TRUE(QVTest::waitUntil([identifier] { return identifier->hasFocus(); }));
    EXPECT_TRUE(m_alerts.requests.isEmpty());
    // Again, with the error already shown, and as quitting asks.
    EXPECT_FALSE(window->close());
    // Asks the controller directly, without a close event, and gets the same refusal.
    EXPECT_FALSE(m_controller->windowShouldClose(window));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(popover->isVisible());
    EXPECT_EQ(storedIdentifier(), QStringLiteral("org.example.Alpha"));

    // Escape discards the value; then the window closes.
    QTest::keyClick(identifier, Qt::Key_Escape);
    ASSERT_TRUE(QVTest::waitUntil([popover] { return !popover->isVisible(); }));
    // With the old identifier back in the field there is nothing left to refuse, and the same call
    // now succeeds.
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(storedIdentifier(), QStringLiteral("org.example.Alpha"));
}

TEST_F(EditorValidationX11Test, ContextMenusAreOffWhileAValueIsRefused)
{
    // One additional script, so that its row has a menu.
    const QString script = QVTest::homePath() + QStringLiteral("/extra.sh");
    // The script has to exist on disk before its path is added.
    ASSERT_TRUE(writeBytes(script, "echo extra\n"));
    ASSERT_TRUE(m_controller->scriptsTab().addAdditionalScriptsFromPaths({script}));
    m_controller->tabs().switchTab(QVZROrvelleWindowController::ScriptsTab);
    QTableView *scripts = m_controller->scriptsTab().additionalScriptsView();
    // The row's rectangle is taken only once the table is on show and has its one row; before that
    // there is no laid-out row to measure.
    ASSERT_TRUE(QVTest::waitUntil([scripts] { return scripts->isVisible() && scripts->model()->rowCount() == 1; }));
    // Kept for later, since the next step goes back to the General tab, where the identifier is
    // edited.
    const QPoint row = scripts->visualRect(scripts->model()->index(0, 0)).center();
    m_controller->tabs().switchTab(QVZROrvelleWindowController::GeneralTab);

    QLineEdit *identifier = m_controller->generalTab().fieldForKeyPath(QStringLiteral("displayBundleIdentifier"));
    focusAndType(identifier, QStringLiteral("org.example.Beta"));
    QTest::keyClick(identifier, Qt::Key_Return);
    ASSERT_TRUE(QVTest::waitUntil([this] { return m_controller->validator().isErrorPopoverShown(); }));

    QWidget *newScriptRow = m_controller->window()->findChild<QWidget *>(QStringLiteral("newScriptRow"));
    ASSERT_TRUE(newScriptRow);
    // Pairs a name for failure messages with a function that opens or returns the menu. The
    // functions are stored and not called yet, so each menu is made while the error is showing.
    // They capture locals by reference, which holds because they run inside this test.
    const QList<std::pair<const char *, std::function<QMenu *()>>> menus = {
        {"script section",
         [&] {
             return m_controller->scriptsTab().menuForScriptSection(QVZROrvelleWindowController::DefaultScriptSection);
         }},
        {"additional script", [&] { return m_controller->scriptsTab().menuForAdditionalScriptsAt(row); }},
        {"resources", [&] { return m_controller->resourcesTab().resourcesTableView()->menuForPoint(QPoint(2, 2)); }},
        {"new script row",
         [&]() -> QMenu * {
             // Emitting the signal stands in for a right click on the row. It returns no menu, so
             // the one it opened is picked up as the application's active popup.
             emit newScriptRow->customContextMenuRequested(QPoint(2, 2));
             return qobject_cast<QMenu *>(QApplication::activePopupWidget());
         }},
    };
    for (const auto &[name, open] : menus) {
        // A guarded pointer, because a menu may delete itself on closing; the waits and the
        // deletion below test it for null first.
        QPointer<QMenu> menu = open();
        ASSERT_TRUE(menu) << name;
        // Menus that were only returned are shown here; the one opened by the signal is already
        // visible.
        if (!menu->isVisible())
            menu->popup(m_controller->window()->mapToGlobal(QPoint(40, 40)));
        ASSERT_TRUE(QVTest::waitUntil([&] { return menu && menu->isVisible(); })) << name;
        int items = 0;
        for (QAction *action : menu->actions()) {
            if (action->isSeparator())
                continue;
            // Separators do not count, so the check after the loop fails for a menu that holds
            // nothing but separators.
            ++items;
            // An item without a command is reported too, as every entry of these menus is expected
            // to carry one.
            EXPECT_FALSE(QVZROrvelleMenus::menuCommand(action).isEmpty())
                << name << ": " << action->text().toStdString();
            EXPECT_FALSE(action->isEnabled()) << name << ": " << action->text().toStdString();
        }
        EXPECT_GT(items, 0) << name;
        menu->close();
        // Closed means either hidden or already deleted.
        ASSERT_TRUE(QVTest::waitUntil([&] { return !menu || !menu->isVisible(); })) << name;
        // A menu with this attribute is deleted by Qt once closed, and deleting it here as well
        // would free it twice. The others outlive their closing and are deleted by the test.
        if (menu && !menu->testAttribute(Qt::WA_DeleteOnClose))
            delete menu.data();
    }
    // Opening and closing the menus has not dismissed the error.
    EXPECT_TRUE(m_controller->validator().isErrorPopoverShown());
    QTest::keyClick(identifier, Qt::Key_Escape);
    ASSERT_TRUE(QVTest::waitUntil([this] { return !m_controller->validator().isErrorPopoverShown(); }));
}

TEST_F(EditorValidationX11Test, IdentifierCompletesExceptRightAfterDeleting)
{
    // The value comes first and the key second. The completion builds on this prefix.
    QVZROrvelleUserDefaults().setString(QStringLiteral("org.example"), QStringLiteral("myBundleIdentifier"));
    QLineEdit *identifier = m_controller->generalTab().fieldForKeyPath(QStringLiteral("displayBundleIdentifier"));
    focusAndType(identifier, QStringLiteral("org.ex"));
    // Six letters were typed, "org.ex"; the field adds the rest and selects it, so the selection
    // starts right after the typed part.
    EXPECT_EQ(identifier->text(), QStringLiteral("org.example.Zinnor.action."));
    EXPECT_EQ(identifier->selectedText(), QStringLiteral("ample.Zinnor.action."));

    // Backspace takes the offered rest away and nothing is offered again.
    QTest::keyClick(identifier, Qt::Key_Backspace);
    // The first Backspace removes just the selected rest, the second one the typed "x".
    EXPECT_EQ(identifier->text(), QStringLiteral("org.ex"));
    QTest::keyClick(identifier, Qt::Key_Backspace);
    EXPECT_EQ(identifier->text(), QStringLiteral("org.e"));
    // Typing on offers it again; typing over the selection goes on with it.
    QTest::keyClicks(identifier, QStringLiteral("xa"));
    // After "x" the rest is offered again; "a" replaces that selection, giving "org.exa", and the
    // remainder from "mple" on is offered once more.
    EXPECT_EQ(identifier->text(), QStringLiteral("org.example.Zinnor.action."));
    QTest::keyClicks(identifier, QStringLiteral("mple.Zinnor.action.Tool"));
    // Each typed letter replaces the selection and matches the offer, so the text does not double.
    // Once the final dot is typed the offer is used up and "Tool" is simply added.
    EXPECT_EQ(identifier->text(), QStringLiteral("org.example.Zinnor.action.Tool"));
    QTest::keyClick(identifier, Qt::Key_Return);
    EXPECT_TRUE(QVTest::waitUntil([this] { return storedIdentifier() == "org.example.Zinnor.action.Tool"; }));
}

TEST_F(EditorValidationX11Test, ClickOnTheBackgroundEndsEditingAndEscapeTheInfo)
{
    QLineEdit *author = m_controller->generalTab().fieldForKeyPath(QStringLiteral("author"));
    focusAndType(author, QStringLiteral("Ada"));
    // The field's label takes no focus: the click lands on the background.
    auto *form = qobject_cast<QFormLayout *>(author->parentWidget()->layout());
    // The author field is expected to sit in a form layout, through which its label is found; with
    // another layout the cast gives null and the test stops here.
    ASSERT_TRUE(form);
    QWidget *label = form->labelForField(author);
    ASSERT_TRUE(label);
    QWidget *window = m_controller->window();
    // Goes through the window's handle, so that Qt decides which widget under the point receives
    // the click.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, label->mapTo(window, label->rect().center()));
    EXPECT_TRUE(QVTest::waitUntil([&] { return !author->hasFocus(); }));
    // No Return was pressed: losing the focus is what commits the author, which is stored inside
    // the nested description map.
    EXPECT_TRUE(QVTest::waitUntil([&] {
        return readPlist(m_alpha + QStringLiteral("/Contents/Info.plist"))
                   .value(QStringLiteral("ZRDescription"))
                   .toMap()
                   .value(QStringLiteral("ZRAuthor"))
            == QStringLiteral("Ada");
    }));

    // Escape in a field closes the identifier's info.
    m_controller->selectedComponent()->setBundleIdentifier(QStringLiteral("com.yourcompany.Zinnor.action.Alpha"));
    // Selected again after the identifier was changed on the component directly, past the field.
    ASSERT_TRUE(m_controller->selectComponentInSidebar(m_alpha));
    m_controller->validator().showInfoPopover();
    QVZRFieldPopover *info = m_controller->validator().infoPopover();
    ASSERT_TRUE(QVTest::waitUntil([info] { return info->isVisible(); }));
    author->setFocus();
    ASSERT_TRUE(QVTest::waitUntil([author] { return author->hasFocus(); }));
    // The key goes to the author field, not to the popover, and yet closes it; the field gives up
    // the focus as well.
    QTest::keyClick(author, Qt::Key_Escape);
    EXPECT_TRUE(QVTest::waitUntil([info] { return !info->isVisible(); }));
    EXPECT_FALSE(author->hasFocus());
}

TEST_F(EditorValidationX11Test, DeleteWithTheSidebarFocusKeepsTheResources)
{
    const QString picture = m_alpha + QStringLiteral("/Contents/Resources/picture.png");
    // The content does not matter here; the file only has to exist among the resources so that a
    // wrong deletion could be seen.
    ASSERT_TRUE(writeBytes(picture, "not really a picture"));
    QAbstractItemView *table = m_controller->resourcesTab().resourcesTableView();
    ASSERT_TRUE(table);
    // Records requests to remove resources, so a wrongly routed Delete is noticed even if no file
    // has gone yet.
    QSignalSpy removals(m_controller.get(), &QVZROrvelleWindowController::removeSelectedResourcesRequested);

    QTreeView *sidebar = m_controller->sidebar();
    sidebar->setFocus();
    ASSERT_TRUE(QVTest::waitUntil([sidebar] { return sidebar->hasFocus(); }));
    QTest::keyClick(sidebar, Qt::Key_Delete);
    // Delete has no effect to wait for here, so the event loop just gets a chance to run before
    // the checks.
    QVTest::spinEventLoop();
    EXPECT_EQ(removals.count(), 0);
    EXPECT_TRUE(QFileInfo::exists(picture));
    // Delete in the sidebar does not remove the action itself either.
    EXPECT_TRUE(QFileInfo(m_alpha).isDir());
    EXPECT_EQ(selectedName(*m_controller), QStringLiteral("Alpha"));

    // With the table's focus Delete is the table's: it asks before the
    // selected file goes.
    m_controller->updateComponentWithBundlePath(m_alpha);
    m_controller->tabs().switchTab(QVZROrvelleWindowController::ResourcesTab);
    // The test sets no focus itself: switching to the tab is expected to give it to the table.
    ASSERT_TRUE(QVTest::waitUntil([table] { return table->hasFocus(); }));
    m_controller->resourcesTab().setSelectedResources({picture});
    // Makes sure the path was found in the table, since with an empty selection the next step
    // would prove nothing.
    ASSERT_EQ(m_controller->resourcesTab().selectedResources().size(), 1);
    QTest::keyClick(table, Qt::Key_Delete);
    EXPECT_TRUE(QVTest::waitUntil([&] { return removals.count() == 1; }));
    // One request leads to one question. The alert is what is checked; the test does not go on to
    // the file's removal.
    EXPECT_TRUE(QVTest::waitUntil([&] { return m_alerts.requests.size() == 1; }));
}

class LocalizationsSheetX11Test : public EditorValidationX11Test
{
protected:
    // The locale is changed before the controller is built, so that languages are listed under the
    // English names the tests look up, such as "German" for "de".
    void SetUp() override
    {
        // ICU calls do nothing when handed a status that already holds a failure, so it has to
        // start at this value.
        UErrorCode status = U_ZERO_ERROR;
        // Read before the next line replaces it; TearDown puts it back, as the default is shared
        // by the whole process.
        m_previousLocale = icu::Locale::getDefault();
        icu::Locale::setDefault(icu::Locale::getEnglish(), status);
        EditorValidationX11Test::SetUp();
        for (const char *language : {"de", "fr"}) {
            ASSERT_TRUE(writeBytes(
                m_alpha + QStringLiteral("/Contents/Resources/%1.lproj/InfoPlist.strings").arg(QLatin1String(language)),
                "\"CFBundleName\" = \"Alpha\";\n"));
        }
        // The component was loaded by the base SetUp, before these language folders were written,
        // and learns of them only by reading the bundle again.
        ASSERT_TRUE(m_controller->selectedComponent()->reload());
    }

    void TearDown() override
    {
        // The window closes while the locale is still English, and the old default returns last.
        EditorValidationX11Test::TearDown();
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(m_previousLocale, status);
    }

    QDialog *openSheet()
    {
        m_controller->localizationsSheet().manageLocalizations();
        QDialog *sheet = m_controller->localizationsSheet().manageLocalizationsSheet();
        // An ASSERT cannot be used in a function that returns a value, so this one only records
        // the failure. The sheet pointer is tested first, as the wait needs a window.
        EXPECT_TRUE(sheet && QTest::qWaitForWindowExposed(sheet));
        return sheet;
    }

    // Toggles a language's check box with the space bar.
    void toggle(const QString &language)
    {
        QListWidget *list = m_controller->localizationsSheet().manageLocalizationsListView();
        const QList<QListWidgetItem *> items = list->findItems(language, Qt::MatchExactly);
        // Exactly one match also covers a name that is missing, in which case taking the first
        // item would be invalid.
        ASSERT_EQ(items.size(), 1) << language.toStdString();
        // The space bar acts on the list's current item, so the language has to be made current
        // first.
        list->setCurrentItem(items.first());
        const Qt::CheckState before = items.first()->checkState();
        QTest::keyClick(list, Qt::Key_Space);
        // Compared with the earlier state rather than with a fixed one, so the helper serves for
        // checking and for unchecking.
        EXPECT_NE(items.first()->checkState(), before) << language.toStdString();
    }

    void press(const char *button)
    {
        // Buttons are found by object name, which does not depend on their labels.
        auto *widget = m_controller->localizationsSheet().manageLocalizationsSheet()->findChild<QPushButton *>(
            QLatin1String(button));
        ASSERT_TRUE(widget);
        QTest::mouseClick(widget, Qt::LeftButton);
        // Both OK and Cancel close the sheet, so its disappearing marks the end of the step.
        EXPECT_TRUE(QVTest::waitUntil(
            [this] { return !m_controller->localizationsSheet().manageLocalizationsSheet()->isVisible(); }));
    }

    // The languages as the component in memory knows them; the tests check the folders on disk
    // separately.
    QStringList designations() const
    {
        QStringList list;
        for (const auto *localization : m_controller->selectedComponent()->localizations())
            list << localization->languageDesignation();
        return list;
    }

    // Only builds the path: "it" gives Contents/Resources/it.lproj inside Alpha, whether or not
    // the folder exists.
    QString lproj(const QString &designation) const
    {
        return m_alpha + QStringLiteral("/Contents/Resources/") + designation + QStringLiteral(".lproj");
    }

    icu::Locale m_previousLocale;
};

TEST_F(LocalizationsSheetX11Test, CancelledChoicesAreForgotten)
{
    const QStringList before = designations();
    openSheet();
    toggle(QStringLiteral("Italian"));
    // The list shows the language's name while the pending choice holds its designation, here
    // "Italian" and "it".
    EXPECT_EQ(m_controller->localizationsSheet().localizationsToAdd(), QStringList{QStringLiteral("it")});
    press("manageLocalizationsCancelButton");

    openSheet();
    EXPECT_TRUE(m_controller->localizationsSheet().localizationsToAdd().isEmpty());
    EXPECT_EQ(m_controller->localizationsSheet().manageLocalizationsListView()
                  ->findItems(QStringLiteral("Italian"), Qt::MatchExactly)
                  .first()
                  ->checkState(),
              Qt::Unchecked);
    // Accepting the reopened sheet untouched shows that the cancelled choice does not come back
    // through OK.
    press("manageLocalizationsOKButton");
    EXPECT_EQ(designations(), before);
    EXPECT_FALSE(QFileInfo::exists(lproj(QStringLiteral("it"))));
    EXPECT_TRUE(QFileInfo::exists(lproj(QStringLiteral("de"))));
    EXPECT_TRUE(QFileInfo::exists(lproj(QStringLiteral("fr"))));
}

TEST_F(LocalizationsSheetX11Test, RemovalsAreWarnedAboutAndAdditionsSelected)
{
    QDialog *sheet = openSheet();
    QLabel *warning = m_controller->localizationsSheet().manageLocalizationsWarning();
    // Asks whether the label would show within the sheet, so the answer depends on the label being
    // hidden and not on the sheet's own state.
    EXPECT_FALSE(warning->isVisibleTo(sheet));
    toggle(QStringLiteral("German"));
    toggle(QStringLiteral("French"));
    EXPECT_TRUE(warning->isVisibleTo(sheet));
    // German and French start out checked, as Alpha has both, so the two toggles mark two removals
    // and the text gives their number.
    EXPECT_EQ(warning->text(), QStringLiteral("Files of 2 localizations will be moved to the trash."));
    // Checking French again takes it off the removals; with one left, the text names the language
    // instead of counting.
    toggle(QStringLiteral("French"));
    EXPECT_EQ(warning->text(), QStringLiteral("Files of German localization will be moved to the trash."));
    // Two additions: Spanish comes after Italian in the sheet.
    toggle(QStringLiteral("Spanish"));
    toggle(QStringLiteral("Italian"));
    // Spanish was ticked first, yet "it" stands before "es": the additions follow the sheet's
    // order and not the order of the clicks.
    EXPECT_EQ(m_controller->localizationsSheet().localizationsToAdd(),
              (QStringList{QStringLiteral("it"), QStringLiteral("es")}));
    EXPECT_EQ(m_controller->localizationsSheet().localizationsToRemove(), QStringList{QStringLiteral("de")});
    press("manageLocalizationsOKButton");

    // Of several additions the first in that order becomes the selected language of the General
    // tab.
    EXPECT_EQ(m_controller->generalTab().selectedLocalizationDesignation(), QStringLiteral("it"));
    // Each added language gets its folder along with a strings file.
    EXPECT_TRUE(QFileInfo::exists(lproj(QStringLiteral("it")) + QStringLiteral("/InfoPlist.strings")));
    EXPECT_TRUE(QFileInfo::exists(lproj(QStringLiteral("es")) + QStringLiteral("/InfoPlist.strings")));
    EXPECT_TRUE(QFileInfo::exists(lproj(QStringLiteral("fr"))));
    EXPECT_FALSE(QFileInfo::exists(lproj(QStringLiteral("de"))));
    // The removed folder is found in the Trash with its content, so it was moved and not erased.
    EXPECT_TRUE(QFileInfo::exists(qEnvironmentVariable("XDG_DATA_HOME")
                                  + QStringLiteral("/Trash/files/de.lproj/InfoPlist.strings")));
    EXPECT_FALSE(designations().contains(QStringLiteral("de")));
    // The warning inside the sheet is the only notice; accepting the sheet asks no further
    // question.
    EXPECT_TRUE(m_alerts.requests.isEmpty());
}

} // namespace

} // namespace zinnor
