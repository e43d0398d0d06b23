// The Scripts tab on a virtual X11 display, driven by the pointer: a script
// retyped through its pop-up and the keep-or-trash sheet, and the clicks of
// the new-script field.
#include "OrvelleTestSupport.h"
#include "QVBundle.h"
#include "QVUserDefaults.h"
#include "QVZRComponentEditorFileItem.h"
#include "QVZREditableAction.h"
#include "QVZRNewScriptTextField.h"
#include "QVZROrvelleLocations.h"
#include "QVZROrvelleScriptsTab.h"
#include "QVZROrvelleTabs.h"
#include "QVZROrvelleWindowController.h"
#include "TestSupport.h"
#include "X11TestDisplay.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace zinnor {

using namespace EditorTest;
using namespace OrvelleTest;

namespace {

using W = QVZROrvelleWindowController;

// Every test here begins with a new editor home that holds one action, Alpha, whose default.js has
// been edited, and with the Scripts tab of that action showing in an active window. The helpers
// send real X events through xdotool. These reach the application through its event loop some time
// after xdotool has returned, so each step waits for a visible effect before the next one starts.
class ScriptsX11Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_X11_DISPLAY();
        const QString folder = freshEditorHome();
        // A default.js left in the Trash by an earlier test would spoil the checks on what is in
        // there.
        QDir(QVTest::homePath() + QStringLiteral("/.local/share/Trash")).removeRecursively();
        m_alpha = writeAction(folder, QStringLiteral("Alpha"), QStringLiteral("org.example.Alpha"));
        // With an empty name script() gives the Scripts folder itself, and mkpath also creates its
        // missing parents.
        ASSERT_TRUE(QDir().mkpath(script(QString())));
        // Written before the controller loads, so the action is read with an edited script already
        // in place.
        ASSERT_TRUE(writeBytes(script(QStringLiteral("default.js")), "console.log('mine');\n"));
        m_controller = loadedController();
        // The selection must hold for the whole test: action() casts the selected component and
        // its callers use the result directly.
        ASSERT_TRUE(m_controller->selectComponentInSidebar(m_alpha));
        m_controller->tabs().selectTabAtIndex(W::ScriptsTab);
        QWidget *window = m_controller->window();
        // Within the virtual screen, where the pointer can reach it.
        window->setGeometry(QGuiApplication::primaryScreen()->availableGeometry().adjusted(0, 0, -20, -20));
        window->show();
        window->activateWindow();
        // xdotool clicks on whatever lies under the pointer, so the window has to be up before a
        // test moves it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    void TearDown() override
    {
        // TearDown also runs when an ASSERT has ended SetUp early, and then there may be no
        // controller yet.
        if (m_controller)
            m_controller->window()->close();
    }

    QString script(const QString &name) const { return m_alpha + QStringLiteral("/Contents/Scripts/") + name; }
    QVZREditableAction *action() const
    {
        return qobject_cast<QVZREditableAction *>(m_controller->selectedComponent().get());
    }
    // The names come in the order of the action's list, and the tests compare that order too.
    QStringList additionalNames() const
    {
        QStringList names;
        for (const QVZRComponentEditorFileItem *item : action()->additionalScripts())
            names << item->fileName();
        return names;
    }

    // Opens the default script's type pop-up and clicks the language.
    void chooseTypeWithThePointer(const QString &language)
    {
        QComboBox *popUp = m_controller->scriptsTab().scriptTypePopUp(W::DefaultScriptSection);
        ASSERT_TRUE(popUp->isVisible() && popUp->isEnabled());
        ASSERT_EQ(pointerTo(popUp->mapToGlobal(popUp->rect().center())), 0);
        ASSERT_EQ(xdotool({QStringLiteral("click"), QStringLiteral("1")}), 0);
        QAbstractItemView *list = popUp->view();
        // The list opens when the event loop handles the click, not when xdotool ends.
        ASSERT_TRUE(QVTest::waitUntil([list] { return list->isVisible(); }));
        // findText gives -1 for a language that is not offered.
        const int row = popUp->findText(language);
        ASSERT_GE(row, 0);
        // visualRect is in viewport coordinates, hence the mapping through the viewport below and
        // not through the list.
        const QRect item = list->visualRect(list->model()->index(row, 0));
        ASSERT_TRUE(item.isValid());
        ASSERT_EQ(pointerTo(list->viewport()->mapToGlobal(item.center())), 0);
        ASSERT_EQ(xdotool({QStringLiteral("click"), QStringLiteral("1")}), 0);
        // Once the list has closed, the click on the row has been handled.
        ASSERT_TRUE(QVTest::waitUntil([list] { return !list->isVisible(); }));
    }

    static int xdotool(const QStringList &arguments)
    {
        return X11TestDisplay::run(QStringLiteral("xdotool"), arguments);
    }
    // Moves the pointer and waits until the application sees it there.
    static int pointerTo(const QPoint &global)
    {
        // This is the value returned. Callers expect 0, and the wait below does not change it.
        const int result
            = xdotool({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
        QVTest::waitUntil([global] { return QCursor::pos() == global; });
        return result;
    }

    // Looked up by object name on each call, so null means that the window has no such sheet,
    // either not yet or no longer.
    QMessageBox *sheet() const
    {
        return m_controller->window()->findChild<QMessageBox *>(QStringLiteral("scriptPreservationSheet"));
    }

    QString m_alpha;
    // Declared before the controller and therefore destroyed after it.
    AlertRecorder m_alerts;
    std::unique_ptr<W> m_controller;
};

// The order of the answers matters. The first pass trashes default.js without remembering, so the
// second is asked again. The second keeps the script and ticks the box, and the last part relies
// on that stored answer.
TEST_F(ScriptsX11Test, RetypedEditedScriptIsKeptOrTrashedAsTheSheetIsAnswered)
{
    struct Case
    {
        const char *button;
        bool remember;
    };
    // Read from the bundle, so the expected text follows the template when that is changed.
    const QByteArray pythonTemplate
        = fileBytes(QVZROrvelleBundle()->bundlePath() + QStringLiteral("/Script Templates/default.py"));
    for (const Case &answer : {Case{"Move to trash", false}, Case{"Keep", true}}) {
        SCOPED_TRACE(answer.button);
        // Skipped in the first pass, where default.js is still in place. In the second the script
        // is default.py and has to be turned back.
        if (action()->defaultScriptInfo()->scriptName() != QStringLiteral("default.js")) {
            // Back to an edited JavaScript script for the next answer.
            QVZROrvelleUserDefaults().setBool(true, QStringLiteral("rememberScriptPreservationSetting"));
            QVZROrvelleUserDefaults().setInteger(-1, QStringLiteral("scriptPreservationSetting"));
            chooseTypeWithThePointer(QStringLiteral("JavaScript"));
            // Both settings served just the way back to JavaScript. Left in place, they would
            // answer for the user and the sheet awaited below would not come.
            QVZROrvelleUserDefaults().removeObjectForKey(QStringLiteral("rememberScriptPreservationSetting"));
            QVZROrvelleUserDefaults().removeObjectForKey(QStringLiteral("scriptPreservationSetting"));
            // Replaces whatever the change back put into default.js, so that there is an edited
            // script to ask about again.
            ASSERT_TRUE(writeBytes(script(QStringLiteral("default.js")), "console.log('mine');\n"));
            // The first pass left default.js in the Trash, and the Keep pass checks that none is
            // there.
            QDir(QVTest::homePath() + QStringLiteral("/.local/share/Trash")).removeRecursively();
        }
        chooseTypeWithThePointer(QStringLiteral("Python"));
        QMessageBox *box = nullptr;
        // The predicate stores the sheet in box as it polls, so box is set once the wait succeeds.
        ASSERT_TRUE(QVTest::waitUntil([&] { return (box = sheet()) && box->isVisible(); }));
        // A check box takes clicks on its indicator and label, and the middle of a wide one can
        // lie beyond both. The click therefore goes near the left edge.
        if (answer.remember)
            QTest::mouseClick(box->checkBox(), Qt::LeftButton, {}, QPoint(6, box->checkBox()->height() / 2));
        EXPECT_EQ(box->checkBox()->isChecked(), answer.remember);
        QAbstractButton *button = nullptr;
        // The whole text has to match. Without a match button stays null and the ASSERT below
        // stops the test.
        for (QAbstractButton *candidate : box->buttons())
            button = candidate->text() == QLatin1String(answer.button) ? candidate : button;
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
        // Waits until the sheet is gone from the window's children, not just hidden. From here on
        // box and button must not be used.
        ASSERT_TRUE(QVTest::waitUntil([this] { return !sheet(); }));

        EXPECT_EQ(action()->defaultScriptInfo()->scriptName(), QStringLiteral("default.py"));
        // The new script is the plain template; nothing of the old text is carried over.
        EXPECT_EQ(fileBytes(script(QStringLiteral("default.py"))), pythonTemplate);
        const QString inTrash = QVTest::homePath() + QStringLiteral("/.local/share/Trash/files/default.js");
        if (QLatin1String(answer.button) == QLatin1String("Keep")) {
            EXPECT_TRUE(QFileInfo::exists(script(QStringLiteral("default.js"))));
            EXPECT_FALSE(QFileInfo::exists(inTrash));
            // A kept script stays in the folder and is listed as an additional one, now that
            // default.py is the default.
            EXPECT_EQ(additionalNames(), QStringList{QStringLiteral("default.js")});
        } else {
            EXPECT_FALSE(QFileInfo::exists(script(QStringLiteral("default.js"))));
            EXPECT_TRUE(QFileInfo::exists(inTrash));
            EXPECT_TRUE(additionalNames().isEmpty());
        }
    }

    // Kept and remembered: the next edited script changes type without a
    // question and joins the additional scripts, each row 72 high.
    ASSERT_TRUE(writeBytes(script(QStringLiteral("default.py")), "print('mine')\n"));
    chooseTypeWithThePointer(QStringLiteral("Ruby"));
    // Gives a sheet the chance to open before the check that there is none.
    QVTest::spinEventLoop();
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_EQ(action()->defaultScriptInfo()->scriptName(), QStringLiteral("default.rb"));
    // The third additional script, after the kept default.js and default.py.
    action()->createCustomScriptFile(QStringLiteral("helper.sh"));
    QTableView *table = m_controller->scriptsTab().additionalScriptsView();
    ASSERT_TRUE(QVTest::waitUntil([table] { return table->model()->rowCount() == 3; }));
    // The parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(additionalNames(),
              (QStringList{QStringLiteral("default.js"), QStringLiteral("default.py"), QStringLiteral("helper.sh")}));
    // Three rows of 72 make 216, so the table is as high as its rows and nothing more.
    EXPECT_EQ(table->height(), 216);
    EXPECT_EQ(table->rowHeight(2), 72);
}

// A press on the text leaves editing pending until the double-click interval is over. The steps
// cover what can happen in that time: the pointer moves, it rests, or a second press comes. After
// them come clicks beside the text and the right button.
TEST_F(ScriptsX11Test, NewScriptFieldTakesOnlyClicksOnItsText)
{
    auto *field = qobject_cast<QVZRNewScriptTextField *>(m_controller->scriptsTab().newScriptField());
    ASSERT_TRUE(field);
    ASSERT_TRUE(QVTest::waitUntil([field] { return field->isVisible(); }));
    const QPoint onText = field->mapToGlobal(field->textRect().center());
    const QPoint beside = field->mapToGlobal(QPoint(field->textRect().right() + 30, field->textRect().center().y()));
    // The point lies 30 pixels right of the text but still inside the field, so a refusal there is
    // the field's own doing.
    ASSERT_TRUE(field->rect().contains(field->mapFromGlobal(beside)));

    // Counts the presses that reach the field.
    struct PressCounter : QObject
    {
        int count = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            // The second press of a double click arrives as MouseButtonDblClick and is not
            // counted.
            count += event->type() == QEvent::MouseButtonPress ? 1 : 0;
            // False passes the event on, so the field behaves as if nobody were watching.
            return false;
        }
    } presses;
    field->installEventFilter(&presses);

    // Moved after the click: nothing.
    // (One xdotool run: the pointer has moved before the application can
    // look, however slow it is.)
    ASSERT_EQ(pointerTo(onText), 0);
    ASSERT_EQ(xdotool({QStringLiteral("click"), QStringLiteral("1"), QStringLiteral("mousemove_relative"),
                       QStringLiteral("--"), QStringLiteral("4"), QStringLiteral("0")}),
              0);
    // The count is needed because nothing is pending before the press arrives either; without it
    // the wait could end too early.
    ASSERT_TRUE(QVTest::waitUntil([&] { return presses.count == 1 && !field->hasPendingEditing(); }));
    EXPECT_FALSE(field->isEditing());

    // Still: editing starts once the double-click interval has passed.
    ASSERT_EQ(pointerTo(onText), 0);
    ASSERT_EQ(xdotool({QStringLiteral("click"), QStringLiteral("1")}), 0);
    ASSERT_TRUE(QVTest::waitUntil([field] { return field->isEditing(); }));
    // Escape ends the editing, so the next step starts from an idle field.
    QTest::keyClick(field->fieldEditor(), Qt::Key_Escape);
    ASSERT_FALSE(field->isEditing());

    // A double click edits at the second press, without the wait.
    ASSERT_EQ(xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                       QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("1")}),
              0);
    // The presses are 60 ms apart, close enough to count as one double click.
    ASSERT_TRUE(QVTest::waitUntil([field] { return field->isEditing(); }));
    // Nothing may stay pending, or editing would start a second time when the interval ends.
    EXPECT_FALSE(field->hasPendingEditing());
    QTest::keyClick(field->fieldEditor(), Qt::Key_Escape);

    // Beside the text: not the field's, whatever the clicks.
    ASSERT_EQ(pointerTo(beside), 0);
    ASSERT_EQ(xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                       QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("1")}),
              0);
    // Waits 300 ms longer than a pending edit would need, so an edit started by mistake would show
    // by now.
    QVTest::spinEventLoop(QApplication::doubleClickInterval() + 300);
    EXPECT_FALSE(field->isEditing());

    // A right click on the text opens the row's menu.
    ASSERT_EQ(pointerTo(onText), 0);
    // Button 3 is the right one in X11.
    ASSERT_EQ(xdotool({QStringLiteral("click"), QStringLiteral("3")}), 0);
    QMenu *menu = nullptr;
    ASSERT_TRUE(QVTest::waitUntil([&] {
        // The cast gives null for no popup as well as for one that is not a menu, and the wait
        // goes on.
        menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        return menu != nullptr;
    }));
    EXPECT_EQ(menu->objectName(), QStringLiteral("newScriptRowMenu"));
    EXPECT_FALSE(field->hasPendingEditing());
    // An open popup holds the mouse and keyboard, so it is closed before the window is.
    menu->close();
}

} // namespace

} // namespace zinnor
