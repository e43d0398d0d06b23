// The built-in actions of the other system that have no counterpart here:
// what is made of them and how they answer.
#include "ActionsTestSupport.h"
#include "QVZRActionStoredClassNames.h"
#include "QVZRAsynchronousSpotlightSearchAction.h"
#include "QVZRWorkflowItem.h"

namespace zinnor {

namespace {

using UnavailableActions = ActionsTest;

TEST_F(UnavailableActions, LiveFileSearchIsMadeByNameButNotListedAndBeeps)
{
    const auto action = QVZRActionFactory::create(QVZRAsynchronousSpotlightSearchAction::staticClassName(), rule);
    // Stops here when nothing was made, since the checks below dereference the action.
    ASSERT_TRUE(action);
    EXPECT_EQ(action->displayName(), QStringLiteral("Search in Spotlight"));
    EXPECT_FALSE(QVZRActionScanner::builtInActionClassNames().contains(action->className()));
    EXPECT_EQ(action->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseFailed);
}

TEST_F(UnavailableActions, ToDoManagerActionsAreNotMade)
{
    for (const QString &name : {QString(QVZRStoredClassNames::ThingsListAction),
                                QString(QVZRStoredClassNames::AddToThingsAction)})
        EXPECT_FALSE(QVZRActionFactory::create(name, rule)) << qPrintable(name);
}

TEST_F(UnavailableActions, RunningAWorkflowFileSaysItIsNotAvailable)
{
    // Static because a message handler is a plain function pointer: the lambda may not capture,
    // and a static local can be used without a capture.
    static QStringList messages;
    // The list outlives the test body, so a repeated run in the same process would otherwise count
    // the earlier run's messages too.
    messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &message) { messages.append(message); });
    QVZRWorkflowItem::runWorkflowAtPath(QStringLiteral("/home/user/Rename.workflow"));
    // Put back before the checks, so that an ASSERT that leaves the test early cannot leave the
    // recording handler installed.
    qInstallMessageHandler(previous);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("not available")));
    EXPECT_TRUE(messages.first().contains(QStringLiteral("Rename.workflow")));
}

} // namespace

} // namespace zinnor
