// The entrances to text inputs: the Calculator with its history, Open
// Location, Search in Spotlight and Add Reminder.
#include "ActionsTestSupport.h"
#include "QVEventStore.h"
#include "QVZRBuiltInActions.h"
#include "QVZRCalculatorAction.h"
#include "QVZRCalculatorHistory.h"
#include "QVZRCalculatorHistoryItem.h"
#include "QVZRCalculatorTextInputHandler.h"
#include "QVZRCalendarTextInputHandler.h"
#include "QVZRCharacterTextInputHandler.h"
#include "QVZRColorTextInputHandler.h"
#include "QVZRGenericTextInputHandler.h"
#include "QVZRItemFactories.h"
#include "QVZRStoredClassNames.h"
#include "QVZRTextEntryActions.h"
#include "QVZRTextInputActions.h"
#include "QVZRTextInputHandlers.h"

namespace zinnor {

namespace {

// Opens each action that leads to a text input and checks which handler it starts and with what
// earlier text. An action asks the shared factory for its handler: with none installed it fails,
// after QVZRInstallTextInputHandlers it gets the program's own, and one test puts in a small
// factory instead. The factory and the calculator history are shared by all tests, so both are
// cleared around them, and tests that expect a failure check it before they install anything.
class TextInputActions : public ActionsTest
{
protected:
    void SetUp() override
    {
        // The history is emptied before the test as well as after it, so the first calculator
        // checks do not depend on what ran earlier.
        ActionsTest::SetUp();
        QVZRCalculatorHistory::reset();
    }
    void TearDown() override
    {
        QVZRTextInputHandlerFactory::setSharedFactory(nullptr);
        QVZRCalculatorHistory::reset();
        ActionsTest::TearDown();
    }
};

TEST_F(TextInputActions, EqualsSignFindsTheCalculator)
{
    const auto calculator = QVZRAction::actionWithParent<QVZRBuiltInCalculatorAction>(rule);
    // The action reports the class name of QVZRCalculatorAction although its own type is
    // QVZRBuiltInCalculatorAction, so the name cannot be used to tell the two apart.
    EXPECT_EQ(calculator->className(), QVZRCalculatorAction::staticClassName());
    EXPECT_TRUE(calculator->searchString().startsWith(u'='));
    EXPECT_EQ(calculator->displayName(), QStringLiteral("Calculator"));
}

TEST_F(TextInputActions, CalculatorBrowsesItsHistoryOnceItHasOne)
{
    const auto calculator = QVZRAction::actionWithParent<QVZRBuiltInCalculatorAction>(rule);
    EXPECT_FALSE(calculator->hasChildrenForDisplayContext(nullptr, 0));
    EXPECT_TRUE(calculator->children().isEmpty());
    QVZRCalculatorHistory::addItem(QVZRCalculatorHistoryItem::historyItem(QStringLiteral("1+2"), QStringLiteral("3")));
    // The action was made before the item was added, so it must look at the history at each call
    // and not only when it is created.
    EXPECT_TRUE(calculator->hasChildrenForDisplayContext(nullptr, 0));
    ASSERT_EQ(calculator->children().size(), 1);
}

TEST_F(TextInputActions, SentTextBecomesTheCalculatorsLastExpression)
{
    // Without the installed handlers the calculator would have no input to start and could not
    // answer with EnterText.
    QVZRInstallTextInputHandlers();
    const auto calculator = QVZRAction::actionWithParent<QVZRBuiltInCalculatorAction>(rule);
    EXPECT_EQ(
        calculator->openInDisplayContext(nullptr, QVZRItemFactories::itemWithString(QStringLiteral("6*7")), 0, nullptr),
        QVZRActionResponseEnterText);
    // A sent text is stored as the last entry, not calculated: the string is still "6*7", not 42.
    EXPECT_EQ(calculator->defaultTextInputHandler()->textInputHistoryString(), QStringLiteral("6*7"));
    // A file is no expression: the calculator starts without it.
    EXPECT_EQ(
        calculator->openInDisplayContext(nullptr, QVZRItemFactories::itemWithPaths({QDir::homePath()}), 0, nullptr),
        QVZRActionResponseEnterText);
    // The file was sent after the text, and the last expression is still "6*7": a file neither
    // becomes an entry nor clears the one before.
    EXPECT_EQ(calculator->defaultTextInputHandler()->textInputHistoryString(), QStringLiteral("6*7"));
    EXPECT_EQ(calculator->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseEnterText);
}

TEST_F(TextInputActions, HistoryRowsMakeTheCalculatorAction)
{
    // Registration comes first, because the call below goes through the general calculator class
    // and has to find the built-in type behind it.
    QVZRBuiltInActions::registerClasses();
    const std::shared_ptr<QVZRItem> made = QVZRCalculatorAction::actionWithParent(nullptr);
    ASSERT_TRUE(made);
    // The cast checks the real type, which the class name would not reveal.
    EXPECT_TRUE(std::dynamic_pointer_cast<QVZRBuiltInCalculatorAction>(made));
}

TEST_F(TextInputActions, HandlersThatDoNotExistYetBeepAndSaySo)
{
    QVTest::LogCapture log;
    // This part has to come before the handlers are installed, since it needs the factory to have
    // no answer.
    const auto spotlight = QVZRAction::actionWithParent<QVZRSearchInSpotlightAction>(rule);
    EXPECT_EQ(spotlight->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseFailed);
    EXPECT_EQ(log.count(QStringLiteral("no text input for QVZRSpotlightTextInputHandler")), 1);

    QVZRInstallTextInputHandlers();
    const auto location = QVZRAction::actionWithParent<QVZROpenLocationAction>(rule);
    EXPECT_EQ(location->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseEnterText);
}

TEST_F(TextInputActions, TheValueAndFileSearchInputsStartWithTheInstalledHandlers)
{
    QVZRInstallTextInputHandlers();
    // Pairs each action with the handler class it must start. A null string means that any handler
    // will do.
    const QList<std::pair<std::shared_ptr<QVZRAction>, QString>> actions{
        {QVZRAction::actionWithParent<QVZREnterTextAction>(rule), QVZRGenericTextInputHandler::staticClassName()},
        {QVZRAction::actionWithParent<QVZREnterCharacterAction>(rule), QVZRCharacterTextInputHandler::staticClassName()},
        {QVZRAction::actionWithParent<QVZREnterColorAction>(rule), QVZRColorTextInputHandler::staticClassName()},
        {QVZRAction::actionWithParent<QVZRSearchInSpotlightAction>(rule), QString()},
    };
    for (const auto &[action, handlerClass] : actions) {
        EXPECT_EQ(action->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseEnterText)
            << action->className().toStdString();
        const auto handler = action->defaultTextInputHandler();
        // Stops the test before the handler is used below, as an action without one would give a
        // null pointer.
        ASSERT_TRUE(handler);
        // Without a desktop search window the live file search stands in.
        if (!handlerClass.isNull()) {
            EXPECT_EQ(handler->className(), handlerClass);
        }
    }
}

TEST_F(TextInputActions, AddReminderTakesItsListsNameAndStartsWithoutTheSentText)
{
    // Here the action's parent is a reminder list and not a rule. Its name, search title and
    // locator are all taken from that list.
    const auto list = QVZRItemFactories::itemWithString(QStringLiteral("Errands"));
    const auto add = QVZRAddReminderAction::actionWithParent(list);
    EXPECT_EQ(add->displayName(), QStringLiteral("Errands"));
    EXPECT_EQ(add->textSearchTitle(), QStringLiteral("Errands"));
    EXPECT_EQ(add->resourceLocator(), list->resourceLocator());
    EXPECT_FALSE(add->isCodeSignatureRequired());
    // Compares only whether the two icons exist: both may be null or both present, but not one of
    // each.
    EXPECT_TRUE(add->iconWithSize(QSizeF(32, 32), false).isNull()
                == list->iconWithSize(QSizeF(32, 32), false).isNull());

    // The calendar input does not exist yet: beep.
    EXPECT_EQ(add->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseFailed);

    // With a calendar input, a sent text is not used.
    class Calendar : public QVZRTextInputHandlerFactory
    {
    public:
        // Hands the item it receives to the handler, which would then show a sent text in its
        // history. That makes the empty history below a sign that the action did not pass "milk"
        // on.
        std::shared_ptr<QVZRTextInputHandler> handlerWithClassName(const QString &className,
                                                                   const std::shared_ptr<QVZRItem> &item) override
        {
            if (className == QVZRStoredClassNames::CalendarTextInputHandler)
                return std::make_shared<QVZRItemTextInputHandler>(item);
            return nullptr;
        }
    };
    QVZRTextInputHandlerFactory::setSharedFactory(std::make_shared<Calendar>());
    EXPECT_EQ(add->openInDisplayContext(nullptr, QVZRItemFactories::itemWithString(QStringLiteral("milk")), 0, nullptr),
              QVZRActionResponseEnterText);
    EXPECT_TRUE(add->defaultTextInputHandler()->textInputHistory().isEmpty());
    EXPECT_TRUE(add->defaultTextInputHandler()->textInputHistoryString().isEmpty());
}

TEST_F(TextInputActions, AddReminderTypesIntoTheServicesOwnListElseTheFirstWritableOne)
{
    // The list is looked for on disk below, but its input still needs the program's calendar
    // handler, which the cast in handlerOf expects.
    QVZRInstallTextInputHandlers();
    // A calendar here is a folder of .ics files, with its title in a file called displayname. Its
    // only entry is a VTODO, the to-do kind of the iCalendar format.
    const QString folder = QDir::homePath() + QStringLiteral("/.calendars/shopping");
    ASSERT_TRUE(QVTest::writeFile(folder + QStringLiteral("/1.ics"),
                                  "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTODO\r\nUID:1\r\nEND:VTODO\r\n"
                                  "END:VCALENDAR\r\n"));
    ASSERT_TRUE(QVTest::writeFile(folder + QStringLiteral("/displayname"), "Shopping"));
    // Makes a new action for each call, so the list is chosen again from what is on disk at that
    // moment. The result is null if the input is of another type.
    const auto handlerOf = [this] {
        const auto add = QVZRAction::actionWithParent<QVZRAddReminderAction>(rule);
        EXPECT_EQ(add->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseEnterText);
        return std::dynamic_pointer_cast<QVZRCalendarTextInputHandler>(add->defaultTextInputHandler());
    };
    const auto first = handlerOf();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isParsingReminderInput());
    // A list found this way is identified by its folder path, while the title shown to the user
    // comes from the displayname file.
    EXPECT_EQ(first->calendarUID(), folder);
    EXPECT_EQ(first->textInputTitle(), QStringLiteral("New Reminder in “Shopping”"));

    // The calendar service's own list comes first.
    const QString tasks = QVEventStore::serviceDataFolder() + QStringLiteral("/tasks/system/tasks.ics");
    ASSERT_TRUE(QVTest::writeFile(tasks, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n"));
    const auto builtIn = handlerOf();
    ASSERT_TRUE(builtIn);
    // The service's list has a fixed identifier and is not named by its path. It is chosen
    // although its file holds no entry yet.
    EXPECT_EQ(builtIn->calendarUID(), QStringLiteral("system-task-list"));
    // Both places lie outside the fixture's members, so the test removes them itself; a list left
    // behind would be found by later lookups.
    QDir(folder).removeRecursively();
    QDir(QVEventStore::serviceDataFolder()).removeRecursively();
}

} // namespace

} // namespace zinnor
