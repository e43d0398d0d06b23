// The Scripts tab: retyping an edited script (keep it, or move it to the
// Trash, remembered or asked), the sections' collapse and expansion, their
// context menus, and the additional scripts in their 72-pixel rows.
#include "OrvelleTestSupport.h"
#include "QVBundle.h"
#include "QVDesktopApplications.h"
#include "QVUserDefaults.h"
#include "QVZRAdditionalScriptsTableRowView.h"
#include "QVZRComponentEditorFileItem.h"
#include "QVZRDefaultScriptsBackgroundView.h"
#include "QVZREditableAction.h"
#include "QVZRMenuWithAssociatedView.h"
#include "QVZRNewScriptTextField.h"
#include "QVZROrvelleEditing.h"
#include "QVZROrvelleFilter.h"
#include "QVZROrvelleLocations.h"
#include "QVZROrvelleScriptsTab.h"
#include "QVZROrvelleTabs.h"
#include "QVZROrvelleWindowController.h"
#include "TestSupport.h"
#include "widgets/QVZRConditionalIconButtonCell.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>
#include <gtest/gtest.h>

namespace zinnor {

using namespace EditorTest;
using namespace OrvelleTest;

namespace {

using W = QVZROrvelleWindowController;

// Gives each test a fresh editor home with one editable action, Alpha, one built-in action, and a
// visible window already on the Scripts tab. A test typically writes script files into Alpha's
// folder, calls selectAlpha() to bring them into the model and the list, then drives the tab's
// widgets. Results are compared in up to three places that have to agree: the action, the files on
// disk and the widgets.
class ScriptsTabTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = freshEditorHome();
        // The Trash lies under the test home and has to start empty: tests check both that a name
        // is there and that it is not, so a default.js or default.py left by an earlier test would
        // falsify either check.
        QDir(QVTest::homePath() + QStringLiteral("/.local/share/Trash")).removeRecursively();
        m_alpha = writeAction(m_folder, QStringLiteral("Alpha"), QStringLiteral("org.example.Alpha"));
        m_builtIn = writeAction(builtInActionsFolder(), QStringLiteral("Built In"), QStringLiteral("org.zinnor.BuiltIn"));
        // A failed ASSERT in SetUp keeps the test body from running, so the tests can rely on both
        // Scripts folders. No script is written for Alpha here; each test adds the ones it needs.
        ASSERT_TRUE(QDir().mkpath(scripts()));
        ASSERT_TRUE(QDir().mkpath(m_builtIn + QStringLiteral("/Contents/Scripts")));
        ASSERT_TRUE(writeBytes(m_builtIn + QStringLiteral("/Contents/Scripts/default.js"), "// built in\n"));
        // The controller is loaded after both actions are on disk, so its first load can find
        // them. Scripts a test writes later reach it through selectAlpha().
        m_controller = loadedController();
        // Some tests select the built-in action in the sidebar, so the filter is opened to every
        // category and to components that cannot be edited.
        m_controller->filter().setFilterCategory(QVZROrvelleFilter::FilterAll);
        m_controller->filter().setShowsNonEditableComponents(true);
        // The window is really shown: a child widget reports isVisible() only while its ancestors
        // are visible, and the tests also read laid-out heights and send mouse events by position.
        m_controller->window()->resize(900, 700);
        m_controller->window()->show();
        m_controller->tabs().selectTabAtIndex(W::ScriptsTab);
    }

    QString scripts() const { return m_alpha + QStringLiteral("/Contents/Scripts"); }
    QString script(const QString &name) const { return scripts() + u'/' + name; }
    // The place where a trashed file keeps its own name. A Trash that already holds the name has
    // to store the newcomer under another one, which is a further reason for SetUp to empty it.
    QString trashed(const QString &name) const
    {
        return QVTest::homePath() + QStringLiteral("/.local/share/Trash/files/") + name;
    }
    // Serves two ends: the expected content after a retype, and the content to write when a script
    // should count as not edited, since a script equal to its template is replaced without a
    // question.
    QByteArray templateBytes(const char *name) const
    {
        return fileBytes(QVZROrvelleBundle()->bundlePath() + QStringLiteral("/Script Templates/")
                         + QString::fromLatin1(name));
    }

    // Selects Alpha with the scripts written since the list was loaded.
    QVZREditableAction *selectAlpha()
    {
        // EXPECT is used here because ASSERT returns without a value and cannot stand in a
        // function that returns a pointer. Callers therefore have to check the result for null.
        EXPECT_TRUE(m_controller->selectComponentInSidebar(m_alpha));
        auto *action = qobject_cast<QVZREditableAction *>(m_controller->selectedComponent().get());
        if (!action)
            return nullptr;
        QStringList files = QDir(scripts()).entryList(QDir::Files);
        // The default script has its own section and no row in the list, so it is left out of the
        // expected count: default.js and helper.js on disk make one row. If the default script has
        // no file yet, removeAll() changes nothing.
        files.removeAll(action->defaultScriptInfo()->scriptName());
        EXPECT_TRUE(action->updateAdditionalScriptsFromDisk());
        // Waits until the table shows the rows as well, not just the action, so that callers may
        // use row indexes and heights at once.
        EXPECT_TRUE(QVTest::waitUntil([this, files] {
            return m_controller->scriptsTab().additionalScriptsView()->model()->rowCount() == files.size();
        }));
        return action;
    }

    // Reads the names from the action, not from the disk, in the order the action holds them. The
    // tests compare whole lists, so a changed order fails as well as a missing or extra script.
    QStringList additionalNames(QVZREditableAction *action) const
    {
        QStringList names;
        for (const QVZRComponentEditorFileItem *item : action->additionalScripts())
            names << item->fileName();
        return names;
    }

    // Chooses a language in a section's type pop-up, as a click on the item does.
    void chooseType(int section, const QString &language)
    {
        QComboBox *popUp = m_controller->scriptsTab().scriptTypePopUp(section);
        const int index = popUp->findText(language);
        // findText() gives -1 for a language the pop-up lacks. This ASSERT leaves only the helper:
        // the test goes on and fails at its later checks too.
        ASSERT_GE(index, 0) << language.toStdString();
        // setCurrentIndex() alone is not enough: Qt emits activated() only when the user picks an
        // item, so the signal is sent by hand after the index is set.
        popUp->setCurrentIndex(index);
        emit popUp->activated(index);
    }

    // Looks the sheet up by object name on each call and gives null when there is none. Don't keep
    // the pointer over a turn of the event loop, because a closed sheet may be deleted.
    QMessageBox *sheet() const
    {
        return m_controller->window()->findChild<QMessageBox *>(QStringLiteral("scriptPreservationSheet"));
    }

    // Answers the open keep-or-trash sheet.
    void answerSheet(const QString &button, bool remember)
    {
        QMessageBox *box = nullptr;
        // The lambda also stores the sheet it finds in box, so the pointer used below is the one
        // that was seen visible.
        ASSERT_TRUE(QVTest::waitUntil([&] { return (box = sheet()) && box->isVisible(); }));
        // The text names default.js, so this helper fits only a question about that script. The
        // test that retypes an edited default.py looks at the sheet directly instead.
        EXPECT_EQ(box->text(),
                  QStringLiteral("“default.js” has been modified. Do you want to keep your modifications by making it "
                                 "an additional script?"));
        ASSERT_TRUE(box->checkBox());
        EXPECT_EQ(box->checkBox()->text(), QStringLiteral("Remember my decision."));
        // The box has to be set before the button is clicked, as the click ends the sheet.
        box->checkBox()->setChecked(remember);
        QAbstractButton *chosen = nullptr;
        // Picks the button by its exact label and stays null if none matches, so a renamed button
        // fails with the wanted label in the message.
        for (QAbstractButton *candidate : box->buttons())
            chosen = candidate->text() == button ? candidate : chosen;
        ASSERT_TRUE(chosen) << button.toStdString();
        chosen->click();
        // A finished sheet may be deleted or just hidden, and both count as gone. The extra turn
        // of the event loop lets follow-up work finish before the caller checks files and rows.
        ASSERT_TRUE(QVTest::waitUntil([this] { return !sheet() || !sheet()->isVisible(); }));
        QVTest::spinEventLoop();
    }

    // Separators become "-", so one list comparison covers the items, their order and where the
    // dividers stand.
    QStringList menuTitles(QMenu *menu) const
    {
        QStringList titles;
        for (const QAction *action : menu->actions())
            titles << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return titles;
    }

    QString m_folder;
    QString m_alpha;
    QString m_builtIn;
    // Records alerts in requests, which grows over the whole test, so a count includes earlier
    // alerts. The entries in answers are button indexes, with 1 for the second button; once they
    // are used up the first button is taken. Declared before the controller, it is destroyed after
    // it and outlives whatever the controller still does while going away.
    AlertRecorder m_alerts;
    std::unique_ptr<W> m_controller;
};

TEST_F(ScriptsTabTest, KeepRememberedMakesTheEditedScriptAnAdditionalOne)
{
    // This content differs from the template, which is what makes the script count as edited and
    // brings up the question on a retype.
    ASSERT_TRUE(writeBytes(script(QStringLiteral("default.js")), "console.log('mine');\n"));
    QVZREditableAction *action = selectAlpha();
    ASSERT_TRUE(action);

    chooseType(W::DefaultScriptSection, QStringLiteral("Python"));
    answerSheet(QStringLiteral("Keep"), true);
    // Keeping means that both files exist afterwards: the new default script starts from the
    // Python template, while default.js stays under its name with its bytes untouched and becomes
    // an additional script.
    EXPECT_EQ(action->defaultScriptInfo()->scriptName(), QStringLiteral("default.py"));
    EXPECT_EQ(fileBytes(script(QStringLiteral("default.py"))), templateBytes("default.py"));
    EXPECT_EQ(fileBytes(script(QStringLiteral("default.js"))), QByteArray("console.log('mine');\n"));
    EXPECT_EQ(additionalNames(action), QStringList{QStringLiteral("default.js")});
    // The decision is stored in two keys: a flag that says whether to ask at all, and a number, 0
    // for keeping and -1 for the Trash. The number counts only while the flag is set.
    EXPECT_TRUE(QVZROrvelleUserDefaults().boolForKey(QStringLiteral("rememberScriptPreservationSetting")));
    EXPECT_EQ(QVZROrvelleUserDefaults().integerForKey(QStringLiteral("scriptPreservationSetting")), 0);
    QTableView *table = m_controller->scriptsTab().additionalScriptsView();
    ASSERT_TRUE(QVTest::waitUntil([table] { return table->model()->rowCount() == 1; }));
    EXPECT_EQ(table->rowHeight(0), 72);
    // The table is as high as its rows together, 1 × 72 here and 3 × 72 = 216 further down, so its
    // height can be used to check the row count.
    EXPECT_EQ(table->height(), 72);
    EXPECT_EQ(m_controller->scriptsTab().scriptTypePopUp(W::DefaultScriptSection)->currentText(),
              QStringLiteral("Python"));

    // The next retype of an edited script asks nothing and keeps it too.
    ASSERT_TRUE(writeBytes(script(QStringLiteral("default.py")), "print('mine')\n"));
    chooseType(W::DefaultScriptSection, QStringLiteral("Ruby"));
    // Gives a sheet that opens late the chance to appear. Without this turn of the event loop the
    // null check could pass merely because it came too early.
    QVTest::spinEventLoop();
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_EQ(action->defaultScriptInfo()->scriptName(), QStringLiteral("default.rb"));
    EXPECT_EQ(fileBytes(script(QStringLiteral("default.py"))), QByteArray("print('mine')\n"));
    // default.py was written from the template by the first retype and then changed on disk behind
    // the action's back, so it is kept only if the file itself is compared at the moment of the
    // retype.
    EXPECT_EQ(additionalNames(action), (QStringList{QStringLiteral("default.js"), QStringLiteral("default.py")}));

    // A third additional script: three rows make the list 216 high.
    action->createCustomScriptFile(QStringLiteral("helper.sh"));
    ASSERT_TRUE(QVTest::waitUntil([table] { return table->model()->rowCount() == 3; }));
    EXPECT_EQ(table->height(), 216);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(table->rowHeight(row), 72);
    // The list starts one pixel below the action-URL section.
    const QWidget *last = m_controller->scriptsTab().scriptSectionView(W::ActionURLScriptSection);
    // QRect::bottom() is y + height - 1, so + 1 is the first free pixel and + 2 leaves a gap of
    // one. A section at y 144 that is 72 high has its bottom at 215, which puts the list at 217.
    EXPECT_EQ(table->y(), last->geometry().bottom() + 2);
}

// The same edited script and the same retype as in the keep test, but with the other button and
// without remembering, so the two tests differ only in the answer.
TEST_F(ScriptsTabTest, MoveToTrashPutsTheEditedScriptInTheTrash)
{
    ASSERT_TRUE(writeBytes(script(QStringLiteral("default.js")), "console.log('mine');\n"));
    QVZREditableAction *action = selectAlpha();
    ASSERT_TRUE(action);

    chooseType(W::DefaultScriptSection, QStringLiteral("Python"));
    answerSheet(QStringLiteral("Move to trash"), false);
    EXPECT_EQ(action->defaultScriptInfo()->scriptName(), QStringLiteral("default.py"));
    EXPECT_FALSE(QFileInfo::exists(script(QStringLiteral("default.js"))));
    // The edited bytes have to arrive in the Trash, which shows that the user's file was moved
    // there before the template took over and not overwritten first.
    EXPECT_EQ(fileBytes(trashed(QStringLiteral("default.js"))), QByteArray("console.log('mine');\n"));
    EXPECT_EQ(fileBytes(script(QStringLiteral("default.py"))), templateBytes("default.py"));
    EXPECT_TRUE(additionalNames(action).isEmpty());
    // Nothing was remembered: the next edited script asks again.
    EXPECT_FALSE(QVZROrvelleUserDefaults().boolForKey(QStringLiteral("rememberScriptPreservationSetting")));
    ASSERT_TRUE(writeBytes(script(QStringLiteral("default.py")), "print('mine')\n"));
    chooseType(W::DefaultScriptSection, QStringLiteral("Ruby"));
    // Waits for the sheet without answerSheet(), since that helper expects the text for default.js
    // and always clicks a button.
    ASSERT_TRUE(QVTest::waitUntil([this] { return sheet() && sheet()->isVisible(); }));
    // Closed without an answer: nothing changes.
    sheet()->reject();
    // Waits until the sheet is gone altogether, not just hidden, so the checks below see the state
    // after its closing was handled.
    ASSERT_TRUE(QVTest::waitUntil([this] { return !sheet(); }));
    EXPECT_EQ(action->defaultScriptInfo()->scriptName(), QStringLiteral("default.py"));
    // chooseType() had already set the pop-up to Ruby, so a cancelled retype has to put it back to
    // the language of the script that stays.
    EXPECT_EQ(m_controller->scriptsTab().scriptTypePopUp(W::DefaultScriptSection)->currentText(),
              QStringLiteral("Python"));
}

// Covers the two changes that need no decision: nothing of the user's is lost when an untouched
// template is replaced, and a new name with the same extension simply takes the content along.
TEST_F(ScriptsTabTest, TemplateOrSameExtensionNeverAsks)
{
    QVZREditableAction *action = selectAlpha();
    ASSERT_TRUE(action);
    // Whatever is remembered, these changes ask nothing and trash nothing.
    QVZROrvelleUserDefaults().setBool(false, QStringLiteral("rememberScriptPreservationSetting"));

    // A script that is still its template is replaced by the new template.
    ASSERT_TRUE(writeBytes(script(QStringLiteral("default.js")), templateBytes("default.js")));
    chooseType(W::DefaultScriptSection, QStringLiteral("Python"));
    QVTest::spinEventLoop();
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_EQ(action->defaultScriptInfo()->scriptName(), QStringLiteral("default.py"));
    // The untouched script neither stays beside the new one nor turns into an additional script:
    // its content can be had again from the template.
    EXPECT_FALSE(QFileInfo::exists(script(QStringLiteral("default.js"))));
    EXPECT_TRUE(additionalNames(action).isEmpty());

    // An edited script given a new name with the same extension moves.
    QVZROrvelleUserDefaults().setBool(true, QStringLiteral("rememberScriptPreservationSetting"));
    // The Trash is remembered on purpose. If the rename were treated like a retype, the file would
    // go there without a question, and the check on trashed() below would catch it.
    QVZROrvelleUserDefaults().setInteger(-1, QStringLiteral("scriptPreservationSetting"));
    ASSERT_TRUE(writeBytes(script(QStringLiteral("default.py")), "print('mine')\n"));
    QLineEdit *name = m_controller->scriptsTab().scriptNameField(W::DefaultScriptSection);
    name->setText(QStringLiteral("main.py"));
    // setText() clears the modified flag that typing would set, so the flag is set by hand before
    // editingFinished() stands in for Return or leaving the field.
    name->setModified(true);
    emit name->editingFinished();
    QVTest::spinEventLoop();
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_EQ(action->defaultScriptInfo()->scriptName(), QStringLiteral("main.py"));
    EXPECT_EQ(fileBytes(script(QStringLiteral("main.py"))), QByteArray("print('mine')\n"));
    EXPECT_FALSE(QFileInfo::exists(trashed(QStringLiteral("default.py"))));
    EXPECT_TRUE(additionalNames(action).isEmpty());
}

// Both halves concern the name: a type without an extension of its own leaves "default." with its
// dot, and that name then has to survive a refused edit.
TEST_F(ScriptsTabTest, UnknownTypeLeavesTheExtensionEmptyAndBadNamesAreRefused)
{
    ASSERT_TRUE(writeBytes(script(QStringLiteral("default.js")), templateBytes("default.js")));
    QVZREditableAction *action = selectAlpha();
    ASSERT_TRUE(action);
    QComboBox *popUp = m_controller->scriptsTab().scriptTypePopUp(W::DefaultScriptSection);
    // The separator stands right before "Unknown", the last item.
    const int unknown = popUp->findText(QStringLiteral("Unknown"));
    ASSERT_EQ(unknown, popUp->count() - 1);
    // The separator is an entry of its own in the pop-up and carries -1 as its data, which tells
    // it from a language.
    EXPECT_EQ(popUp->itemData(unknown - 1).toInt(), -1);
    chooseType(W::DefaultScriptSection, QStringLiteral("Unknown"));
    EXPECT_EQ(action->defaultScriptInfo()->scriptName(), QStringLiteral("default."));

    QLineEdit *name = m_controller->scriptsTab().scriptNameField(W::DefaultScriptSection);
    name->setText(QStringLiteral("a/b.js"));
    name->setModified(true);
    emit name->editingFinished();
    // A slash would turn the name into a path, so the edit is refused with exactly one alert.
    ASSERT_EQ(m_alerts.requests.size(), 1);
    EXPECT_EQ(action->defaultScriptInfo()->scriptName(), QStringLiteral("default."));
    // The refused text does not stay in the field; it goes back to the name the action still has.
    EXPECT_EQ(name->text(), QStringLiteral("default."));
}

TEST_F(ScriptsTabTest, RememberedTrashMovesTheEditedScriptWithoutAsking)
{
    QVZROrvelleUserDefaults().setBool(true, QStringLiteral("rememberScriptPreservationSetting"));
    // With the flag set, -1 decides for the Trash, so this retype does the same as the "Move to
    // trash" button but without a sheet.
    QVZROrvelleUserDefaults().setInteger(-1, QStringLiteral("scriptPreservationSetting"));
    ASSERT_TRUE(writeBytes(script(QStringLiteral("default.js")), "console.log('mine');\n"));
    QVZREditableAction *action = selectAlpha();
    ASSERT_TRUE(action);
    chooseType(W::DefaultScriptSection, QStringLiteral("Shell Script"));
    QVTest::spinEventLoop();
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_EQ(action->defaultScriptInfo()->scriptName(), QStringLiteral("default.sh"));
    EXPECT_TRUE(QFileInfo::exists(trashed(QStringLiteral("default.js"))));
    // The trashed script must not turn up in the list as well; that would be the result of keeping
    // it.
    EXPECT_TRUE(additionalNames(action).isEmpty());
}

// One click has to reach the action, the property list on disk and the check box, and one undo has
// to take it back in all three.
TEST_F(ScriptsTabTest, ScriptOptionIsSavedAndUndone)
{
    QVZREditableAction *action = selectAlpha();
    ASSERT_TRUE(action);
    m_controller->scriptsTab().setScriptSectionExpanded(W::DefaultScriptSection, true);
    QCheckBox *background = nullptr;
    // The box is found by its label among the section's children, and the pointer stays null if no
    // label matches.
    for (QCheckBox *box :
         m_controller->scriptsTab().scriptSectionView(W::DefaultScriptSection)->findChildren<QCheckBox *>())
        background = box->text() == QStringLiteral("Run in background") ? box : background;
    ASSERT_TRUE(background);
    ASSERT_FALSE(background->isChecked());
    // Reads the file again on each call, so the checks see what was saved and not what the action
    // holds in memory. A missing key gives an invalid QVariant whose toBool() is false, so the
    // check after the undo holds whether the key is removed or stored as false.
    const auto stored = [this] {
        return readPlist(m_alpha + QStringLiteral("/Contents/Info.plist"))
            .value(QStringLiteral("ZRScripts"))
            .toMap()
            .value(QStringLiteral("ZRDefaultScript"))
            .toMap()
            .value(QStringLiteral("ZRRunInBackground"));
    };
    background->click();
    EXPECT_TRUE(action->defaultScriptInfo()->runInBackground());
    EXPECT_TRUE(stored().toBool());
    m_controller->editing().undoStack()->undo();
    EXPECT_FALSE(action->defaultScriptInfo()->runInBackground());
    EXPECT_FALSE(stored().toBool());
    EXPECT_FALSE(background->isChecked());
}

// While one toggle is animating, another click is dropped, not queued. A queued click would expand
// the section again and leave it as it was at the start.
TEST_F(ScriptsTabTest, TwoQuickAnimatedTogglesCollapseOnce)
{
    ASSERT_TRUE(selectAlpha());
    m_controller->scriptsTab().setScriptSectionExpanded(W::DefaultScriptSection, true);
    QWidget *section = m_controller->scriptsTab().scriptSectionView(W::DefaultScriptSection);
    // The full height is measured, not written down, because it depends on fonts and style. Only
    // the collapsed height is fixed, at 72.
    const int expanded = section->height();
    ASSERT_GT(expanded, 72);
    QWidget *details = section->findChild<QWidget *>(QStringLiteral("defaultScriptDetails"));
    ASSERT_TRUE(details && details->isVisible());
    const int scriptsHeight = m_controller->scriptsTab().scriptsView()->height();

    QToolButton *toggle = m_controller->scriptsTab().scriptSectionToggleButton(W::DefaultScriptSection);
    toggle->click();
    // The animation has to be running as soon as click() returns, for this flag is what the next
    // click is measured against.
    EXPECT_TRUE(m_controller->scriptsTab().isScriptSectionAnimating());
    toggle->click(); // ignored while the first one runs
    ASSERT_TRUE(QVTest::waitUntil([this] { return !m_controller->scriptsTab().isScriptSectionAnimating(); }));
    EXPECT_TRUE(m_controller->scriptsTab().isScriptSectionCollapsed(W::DefaultScriptSection));
    EXPECT_EQ(section->height(), 72);
    EXPECT_FALSE(details->isVisible());
    // The surrounding view shrinks by just what the section lost: a section going from 200 to 72
    // takes 128 off the total.
    EXPECT_EQ(m_controller->scriptsTab().scriptsView()->height(), scriptsHeight - (expanded - 72));
    EXPECT_EQ(toggle->toolTip(), QStringLiteral("Show more options"));
    // What follows moved up with it.
    EXPECT_EQ(m_controller->scriptsTab().scriptSectionView(W::SuggestionsScriptSection)->y(), 72);

    toggle->click();
    ASSERT_TRUE(QVTest::waitUntil([this] { return !m_controller->scriptsTab().isScriptSectionAnimating(); }));
    EXPECT_EQ(section->height(), expanded);
    EXPECT_TRUE(details->isVisible());
    EXPECT_EQ(toggle->toolTip(), QStringLiteral("Show fewer options"));
}

// Follows the suggestions section through on, off and on again. Switching off collapses it;
// switching on does not bring back the expansion it had before.
TEST_F(ScriptsTabTest, SuggestionsOffCollapsesAndOnStaysCollapsed)
{
    QVZREditableAction *action = selectAlpha();
    ASSERT_TRUE(action);
    QAbstractButton *enable = m_controller->scriptsTab().scriptEnableCheckBox(W::SuggestionsScriptSection);
    QToolButton *toggle = m_controller->scriptsTab().scriptSectionToggleButton(W::SuggestionsScriptSection);
    ASSERT_FALSE(enable->isChecked());
    EXPECT_TRUE(toggle->toolTip().isEmpty()); // no script, no tip
    enable->click();
    ASSERT_TRUE(action->isSuggestionsScriptEnabled());
    // Switching the script on also creates its file, so the action and the disk have to agree at
    // once.
    EXPECT_TRUE(QFileInfo::exists(script(QStringLiteral("suggestions.js"))));
    m_controller->scriptsTab().setScriptSectionExpanded(W::SuggestionsScriptSection, true);
    ASSERT_TRUE(m_controller->scriptsTab().isScriptSectionExpanded(W::SuggestionsScriptSection));

    enable->click();
    EXPECT_FALSE(action->isSuggestionsScriptEnabled());
    // The collapse caused by switching off is animated too, so the end of the animation is awaited
    // before the state is read.
    ASSERT_TRUE(QVTest::waitUntil([this] { return !m_controller->scriptsTab().isScriptSectionAnimating(); }));
    EXPECT_TRUE(m_controller->scriptsTab().isScriptSectionCollapsed(W::SuggestionsScriptSection));
    EXPECT_TRUE(toggle->toolTip().isEmpty());

    enable->click();
    EXPECT_TRUE(action->isSuggestionsScriptEnabled());
    // Lets an unwanted expansion begin, if there is one, so that the check for the collapsed state
    // is not made too early.
    QVTest::spinEventLoop();
    EXPECT_TRUE(m_controller->scriptsTab().isScriptSectionCollapsed(W::SuggestionsScriptSection));
    EXPECT_EQ(toggle->toolTip(), QStringLiteral("Show more options"));
}

// Goes through the menu for an editable script, for an executable one and for a built-in action:
// two items, one item, and no menu at all.
TEST_F(ScriptsTabTest, SectionMenuLeavesOutEditForExecutablesAndBuiltIns)
{
    ASSERT_TRUE(writeBytes(script(QStringLiteral("default.js")), "console.log('mine');\n"));
    ASSERT_TRUE(selectAlpha());
    {
        // The caller owns the menu it is given, so each one is held in a unique_ptr and ends with
        // its block, before the next is asked for.
        std::unique_ptr<QMenu> menu(m_controller->scriptsTab().menuForScriptSection(W::DefaultScriptSection));
        ASSERT_TRUE(menu);
        EXPECT_EQ(menuTitles(menu.get()),
                  (QStringList{QStringLiteral("Edit"), QStringLiteral("Show in File Manager")}));
        auto *withView = qobject_cast<QVZRMenuWithAssociatedView *>(menu.get());
        ASSERT_TRUE(withView);
        auto *section = qobject_cast<QVZRDefaultScriptsBackgroundView *>(
            m_controller->scriptsTab().scriptSectionView(W::DefaultScriptSection));
        EXPECT_EQ(withView->associatedView(), section);
        // The section is highlighted while its menu is open.
        menu->popup(section->mapToGlobal(QPoint(10, 10)));
        // popup() returns at once, where exec() would wait for the menu to close, so the highlight
        // can be checked while the menu is open.
        EXPECT_TRUE(section->drawsContextualHighlight());
        menu->close();
        EXPECT_FALSE(section->drawsContextualHighlight());
    }
    {
        // A right click on the section opens that menu.
        auto *section = qobject_cast<QVZRDefaultScriptsBackgroundView *>(
            m_controller->scriptsTab().scriptSectionView(W::DefaultScriptSection));
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), section->mapToGlobal(QPoint(10, 10)));
        QCoreApplication::sendEvent(section, &event);
        QMenu *shown = nullptr;
        // This time the tab opens the menu itself, so the test has to find it as the active popup.
        // It only closes that menu and does not take ownership.
        ASSERT_TRUE(
            QVTest::waitUntil([&] { return (shown = qobject_cast<QMenu *>(QApplication::activePopupWidget())); }));
        EXPECT_EQ(qobject_cast<QVZRMenuWithAssociatedView *>(shown)->associatedView(), section);
        EXPECT_TRUE(section->drawsContextualHighlight());
        shown->close();
        EXPECT_FALSE(section->drawsContextualHighlight());
    }
    // An executable default script cannot be edited from its menu.
    ASSERT_TRUE(writeBytes(script(QStringLiteral("run")), "#!/bin/sh\necho hi\n"));
    // The execute bit is added to the permissions the file already has, so it stays readable. It
    // is this bit that takes "Edit" out of the menu.
    QFile::setPermissions(script(QStringLiteral("run")),
                          QFile::permissions(script(QStringLiteral("run"))) | QFileDevice::ExeOwner);
    // (The edited script it replaces is kept without asking.)
    QVZROrvelleUserDefaults().setBool(true, QStringLiteral("rememberScriptPreservationSetting"));
    // Sets the name through the tab's key path, without the name field or the pop-up. The file was
    // written before, so the new default script is the executable just made.
    m_controller->scriptsTab().setValueForKeyPath(QStringLiteral("run"),
                                     QStringLiteral("selectedAction.defaultScriptInfo.scriptName"));
    // Makes sure the new name was taken. Otherwise the menu below would still be the one for
    // default.js.
    ASSERT_EQ(m_controller->scriptsTab().scriptNameField(W::DefaultScriptSection)->text(), QStringLiteral("run"));
    {
        std::unique_ptr<QMenu> menu(m_controller->scriptsTab().menuForScriptSection(W::DefaultScriptSection));
        ASSERT_TRUE(menu);
        EXPECT_EQ(menuTitles(menu.get()), QStringList{QStringLiteral("Show in File Manager")});
    }
    // A built-in action offers no script menus.
    ASSERT_TRUE(m_controller->selectComponentInSidebar(m_builtIn));
    // Here the result is null, not an empty menu as for a click below the rows of an editable
    // action, so callers have to handle both.
    EXPECT_EQ(m_controller->scriptsTab().menuForScriptSection(W::DefaultScriptSection), nullptr);
    EXPECT_EQ(m_controller->scriptsTab().menuForAdditionalScriptsAt(QPoint(5, 5)), nullptr);
}

TEST_F(ScriptsTabTest, SectionTogglesFadeForActionsThatCannotChange)
{
    // Each pair is "built-in" and "expected to fade". The editable action comes first and last, so
    // a fade that sticks after the built-in one was selected would be caught.
    const QList<std::pair<bool, bool>> cases = {{false, false}, {true, true}, {false, false}};
    for (const auto &[builtIn, faded] : cases) {
        if (builtIn)
            ASSERT_TRUE(m_controller->selectComponentInSidebar(m_builtIn));
        else
            ASSERT_TRUE(selectAlpha());
        for (int section : {W::DefaultScriptSection, W::SuggestionsScriptSection, W::ActionURLScriptSection}) {
            auto *toggle = qobject_cast<QVZRConditionalIconButton *>(
                m_controller->scriptsTab().scriptSectionToggleButton(section));
            ASSERT_TRUE(toggle) << section;
            EXPECT_EQ(toggle->drawsDisabledForegroundColor(), faded) << section << " built-in " << builtIn;
        }
    }
}

TEST_F(ScriptsTabTest, DoubleClickOnTheHeaderOpensTheScript)
{
    // A type no application opens here: opening it asks what to do instead.
    ASSERT_TRUE(writeBytes(script(QStringLiteral("default.zzunknown")), "\x01\x02"));
    // The two control bytes keep the file from being taken for plain text, a type that many
    // desktops do open.
    const QString type = QMimeDatabase().mimeTypeForFile(script(QStringLiteral("default.zzunknown"))).name();
    // If some application handles the type, the double click would start it and no alert would
    // come, so there would be nothing to check.
    if (!QVDesktopApplications::defaultApplicationPathForMimeType(type).isEmpty())
        GTEST_SKIP() << "this system opens " << type.toStdString();
    ASSERT_TRUE(selectAlpha());
    QVZROrvelleUserDefaults().setBool(true, QStringLiteral("rememberScriptPreservationSetting"));
    m_controller->scriptsTab().setValueForKeyPath(QStringLiteral("default.zzunknown"),
                                     QStringLiteral("selectedAction.defaultScriptInfo.scriptName"));
    m_controller->scriptsTab().setScriptSectionExpanded(W::DefaultScriptSection, true);
    QWidget *section = m_controller->scriptsTab().scriptSectionView(W::DefaultScriptSection);
    // The click at y 90 below must still hit the section, which needs the expanded height;
    // collapsed, it ends at 72.
    ASSERT_GT(section->height(), 100);
    m_alerts.answers = {1, 1};

    // Below the header strip: nothing.
    const auto doubleClick = [section](const QPoint &point) {
        QTest::mouseDClick(section, Qt::LeftButton, {}, point);
        QTest::mouseRelease(section, Qt::LeftButton, {}, point); // the second click's release decides
    };
    // y 90 lies under the 72-pixel header strip, among the options, where a double click must not
    // open anything. The click at y 10 falls inside the strip.
    doubleClick(QPoint(20, 90));
    EXPECT_TRUE(m_alerts.requests.isEmpty());
    doubleClick(QPoint(20, 10));
    ASSERT_EQ(m_alerts.requests.size(), 1);
    EXPECT_EQ(m_alerts.requests[0].messageText, QStringLiteral("Could not find an application to open the file"));
    EXPECT_TRUE(m_alerts.requests[0].informativeText.contains(QStringLiteral("default.zzunknown")));

    // An executable script is not opened.
    QFile::setPermissions(script(QStringLiteral("default.zzunknown")),
                          QFile::permissions(script(QStringLiteral("default.zzunknown"))) | QFileDevice::ExeOwner);
    doubleClick(QPoint(20, 10));
    // The requests add up over the test, so a count that is still 1 means the third double click
    // raised no alert.
    EXPECT_EQ(m_alerts.requests.size(), 1);
}

TEST_F(ScriptsTabTest, DoubleClickOnARowOpensItsScript)
{
    ASSERT_TRUE(writeBytes(script(QStringLiteral("data.zzunknown")), "\x01\x02"));
    const QString type = QMimeDatabase().mimeTypeForFile(script(QStringLiteral("data.zzunknown"))).name();
    if (!QVDesktopApplications::defaultApplicationPathForMimeType(type).isEmpty())
        GTEST_SKIP() << "this system opens " << type.toStdString();
    ASSERT_TRUE(selectAlpha());
    QTableView *table = m_controller->scriptsTab().additionalScriptsView();
    ASSERT_EQ(table->model()->rowCount(), 1);
    m_alerts.answers = {1};
    // visualRect() counts in viewport coordinates, so the mouse events go to the table's viewport
    // and not to the table itself.
    const QPoint row = table->visualRect(table->model()->index(0, 0)).center();
    // A real double click begins with a single click, so the row gets one first, with whatever
    // selection that brings.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, row);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, row);
    QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, row);
    ASSERT_EQ(m_alerts.requests.size(), 1);
    EXPECT_TRUE(m_alerts.requests[0].informativeText.contains(QStringLiteral("data.zzunknown")));
}

// Covers the menu of each kind of row and of the space below the rows, then uses the first row's
// last item to check both answers to the Trash question.
TEST_F(ScriptsTabTest, AdditionalScriptsMenuAndMoveToTrash)
{
    ASSERT_TRUE(writeBytes(script(QStringLiteral("helper.js")), "// helper\n"));
    ASSERT_TRUE(writeBytes(script(QStringLiteral("tool")), "#!/bin/sh\n"));
    QFile::setPermissions(script(QStringLiteral("tool")),
                          QFile::permissions(script(QStringLiteral("tool"))) | QFileDevice::ExeOwner);
    QVZREditableAction *action = selectAlpha();
    ASSERT_TRUE(action);
    QTableView *table = m_controller->scriptsTab().additionalScriptsView();
    ASSERT_EQ(table->model()->rowCount(), 2);
    // Two rows of 72 make 144. helper.js takes y 0 to 71 and tool y 72 to 143, which is what the
    // points passed for the menus below rely on.
    EXPECT_EQ(table->height(), 144);
    const QStringList all = {QStringLiteral("Edit in External Editor"), QStringLiteral("Show in File Manager"),
                             QStringLiteral("Rename"), QStringLiteral("-"), QStringLiteral("Move to Trash")};
    {
        std::unique_ptr<QMenu> menu(m_controller->scriptsTab().menuForAdditionalScriptsAt(QPoint(20, 10)));
        ASSERT_TRUE(menu);
        EXPECT_EQ(menuTitles(menu.get()), all);
        auto *row = qobject_cast<QVZRAdditionalScriptsTableRowView *>(table->indexWidget(table->model()->index(0, 0)));
        ASSERT_TRUE(row);
        // The row is highlighted as soon as its menu has been made, before it is shown, and stays
        // so until the menu is destroyed. A menu that is held on to would leave the row marked.
        EXPECT_TRUE(row->drawsContextualHighlight());
        menu.reset();
        EXPECT_FALSE(row->drawsContextualHighlight());
    }
    {
        // An executable has nothing to edit.
        std::unique_ptr<QMenu> menu(m_controller->scriptsTab().menuForAdditionalScriptsAt(QPoint(20, 72 + 10)));
        // y 82 falls into the second row. mid(1) drops only the first title, so the remaining
        // items have to be the same and in the same order.
        EXPECT_EQ(menuTitles(menu.get()), all.mid(1));
    }
    {
        // Below the rows: a menu without items.
        std::unique_ptr<QMenu> menu(m_controller->scriptsTab().menuForAdditionalScriptsAt(QPoint(20, 3 * 72)));
        // y 216 is below the last row, which ends at 143. The menu is not null there but has no
        // items, so a caller may use it without a check.
        ASSERT_TRUE(menu);
        EXPECT_TRUE(menu->actions().isEmpty());
    }

    // "Move to Trash" asks; Cancel keeps the script, the first button trashes it.
    std::unique_ptr<QMenu> menu(m_controller->scriptsTab().menuForAdditionalScriptsAt(QPoint(20, 10)));
    // The order checked above makes "Move to Trash" the last item. The menu stays alive because
    // the same item is triggered twice.
    QAction *trash = menu->actions().last();
    m_alerts.answers = {1};
    trash->trigger();
    EXPECT_TRUE(QFileInfo::exists(script(QStringLiteral("helper.js"))));
    ASSERT_EQ(m_alerts.requests.size(), 1);
    EXPECT_EQ(m_alerts.requests[0].messageText, QStringLiteral("Do you want to move “helper.js” to the Trash?"));
    EXPECT_EQ(m_alerts.requests[0].buttonTitles,
              (QStringList{QStringLiteral("Move to Trash"), QStringLiteral("Cancel")}));
    // The single answer was used up by the first question, so this second one gets the first
    // button, "Move to Trash".
    trash->trigger();
    EXPECT_TRUE(QFileInfo::exists(trashed(QStringLiteral("helper.js"))));
    EXPECT_EQ(additionalNames(action), QStringList{QStringLiteral("tool")});
    EXPECT_EQ(table->model()->rowCount(), 1);
    EXPECT_EQ(table->height(), 72);
}

// The menu item only starts the editing; the file is renamed when the row's field ends it. The
// field is read-only at all other times, so a plain click cannot change a name.
TEST_F(ScriptsTabTest, RenameFromTheRowMenuRenamesTheFile)
{
    ASSERT_TRUE(writeBytes(script(QStringLiteral("helper.js")), "// helper\n"));
    QVZREditableAction *action = selectAlpha();
    ASSERT_TRUE(action);
    std::unique_ptr<QMenu> menu(m_controller->scriptsTab().menuForAdditionalScriptsAt(QPoint(20, 10)));
    ASSERT_TRUE(menu);
    QAction *rename = nullptr;
    for (QAction *item : menu->actions())
        rename = item->text() == QStringLiteral("Rename") ? item : rename;
    ASSERT_TRUE(rename);
    rename->trigger();
    QTableView *table = m_controller->scriptsTab().additionalScriptsView();
    auto *field = table->indexWidget(table->model()->index(0, 0))->findChild<QLineEdit *>();
    ASSERT_TRUE(field);
    EXPECT_FALSE(field->isReadOnly());
    // The whole name is selected with its extension, so typing replaces all of it.
    EXPECT_EQ(field->selectedText(), QStringLiteral("helper.js"));
    field->setText(QStringLiteral("tools.js"));
    emit field->editingFinished();
    EXPECT_TRUE(field->isReadOnly());
    EXPECT_TRUE(QFileInfo::exists(script(QStringLiteral("tools.js"))));
    EXPECT_FALSE(QFileInfo::exists(script(QStringLiteral("helper.js"))));
    // One entry under the new name shows that the script was renamed in the model too, not added
    // beside the old one.
    EXPECT_EQ(additionalNames(action), QStringList{QStringLiteral("tools.js")});
}

TEST_F(ScriptsTabTest, NewScriptFieldMakesAnEmptyScript)
{
    QVZREditableAction *action = selectAlpha();
    ASSERT_TRUE(action);
    auto *field = qobject_cast<QVZRNewScriptTextField *>(m_controller->scriptsTab().newScriptField());
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), QStringLiteral("New script…"));
    EXPECT_TRUE(field->isVisible());

    // Ending with the label's text makes nothing.
    m_controller->scriptsTab().createNewCustomScript();
    ASSERT_TRUE(field->isEditing());
    EXPECT_EQ(field->fieldEditor()->selectedText(), QStringLiteral("New script…"));
    // The label's own text is not a name: Return on it ends the editing without making a file
    // called "New script…".
    QTest::keyClick(field->fieldEditor(), Qt::Key_Return);
    EXPECT_FALSE(field->isEditing());
    EXPECT_TRUE(additionalNames(action).isEmpty());

    m_controller->scriptsTab().createNewCustomScript();
    ASSERT_TRUE(field->isEditing());
    // The label is selected when editing starts, so the typed keys replace it and the name is just
    // notes.txt.
    QTest::keyClicks(field->fieldEditor(), QStringLiteral("notes.txt"));
    QTest::keyClick(field->fieldEditor(), Qt::Key_Return);
    EXPECT_TRUE(QFileInfo(script(QStringLiteral("notes.txt"))).isFile());
    EXPECT_EQ(fileBytes(script(QStringLiteral("notes.txt"))), QByteArray());
    // The field shows its label again after making a script, ready for the next one.
    EXPECT_EQ(field->text(), QStringLiteral("New script…"));
    EXPECT_EQ(additionalNames(action), QStringList{QStringLiteral("notes.txt")});
    EXPECT_EQ(m_controller->scriptsTab().additionalScriptsView()->height(), 72);
    // The row follows the list.
    EXPECT_EQ(field->parentWidget()->y(), m_controller->scriptsTab().additionalScriptsView()->geometry().bottom() + 1);

    // A built-in action has no new-script row.
    ASSERT_TRUE(m_controller->selectComponentInSidebar(m_builtIn));
    EXPECT_FALSE(field->isVisible());
}

TEST_F(ScriptsTabTest, AddedFilesAreCopiedAndTheTabSelected)
{
    QVZREditableAction *action = selectAlpha();
    ASSERT_TRUE(action);
    // Starts from another tab, since otherwise the switch to the Scripts tab after a successful
    // copy could not be seen.
    m_controller->tabs().selectTabAtIndex(W::GeneralTab);
    const QString outside = QVTest::homePath() + QStringLiteral("/outside.rb");
    ASSERT_TRUE(writeBytes(outside, "puts 1\n"));
    EXPECT_TRUE(m_controller->scriptsTab().addAdditionalScriptsFromPaths({outside}));
    EXPECT_EQ(fileBytes(script(QStringLiteral("outside.rb"))), QByteArray("puts 1\n"));
    EXPECT_EQ(additionalNames(action), QStringList{QStringLiteral("outside.rb")});
    EXPECT_EQ(m_controller->tabs().selectedTabIndex(), W::ScriptsTab);

    // A copy that fails shows its error and leaves the tab.
    m_controller->tabs().selectTabAtIndex(W::GeneralTab);
    // The source does not exist, so the copy fails. The tab changes only after a success, and the
    // General tab therefore stays selected.
    EXPECT_FALSE(
        m_controller->scriptsTab().addAdditionalScriptsFromPaths({QVTest::homePath() + QStringLiteral("/missing.rb")}));
    EXPECT_EQ(m_alerts.requests.size(), 1);
    EXPECT_EQ(m_controller->tabs().selectedTabIndex(), W::GeneralTab);
}

} // namespace

} // namespace zinnor
