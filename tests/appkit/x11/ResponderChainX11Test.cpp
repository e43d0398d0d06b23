// The responder chain: its order, actions with and without the sender,
// responders that go away, and the validation of items that send actions.
#include "QVResponderChain.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace zinnor {

namespace {

// Records what the chain calls on it. The slot with a sender and the slot without one have
// separate counters, so a test can tell which form was invoked. The chain gets actions as names,
// so these must be slots in the meta-object, which needs Q_OBJECT and the moc file included at the
// end.
class Responder : public QObject
{
    Q_OBJECT
public:
    explicit Responder(const QString &name) { setObjectName(name); }
    QObject *lastSender = nullptr;
    int performed = 0;
    int plainPerformed = 0;

public slots:
    void toggleSelectedCheckboxes(QObject *sender)
    {
        lastSender = sender;
        ++performed;
    }
    void refresh() { ++plainPerformed; }
};

// Gives opposite answers to the two questions, so the result shows which of them was asked. The
// inherited refresh() makes it a target that performs the action, which leaves the validators to
// decide.
class ValidatingResponder : public Responder
{
    Q_OBJECT
public:
    using Responder::Responder;
    Q_INVOKABLE bool validateToolbarItem(QObject *) { return false; }
    Q_INVOKABLE bool validateUserInterfaceItem(QObject *) { return true; }
};

// Has the general question only and answers no. A toolbar item disabled by this target therefore
// proves that the general question is asked when the toolbar one is absent.
class ItemValidatingResponder : public Responder
{
    Q_OBJECT
public:
    using Responder::Responder;
    Q_INVOKABLE bool validateUserInterfaceItem(QObject *) { return false; }
};

QStringList names(const QList<QObject *> &chain)
{
    QStringList result;
    for (QObject *object : chain)
        result.append(object->objectName());
    return result;
}

} // namespace

TEST(ResponderChain, RunsFromTheWidgetThroughInsertedRespondersAndAncestorsToTheWindowController)
{
    QWidget window;
    window.setObjectName(QStringLiteral("window"));
    auto *box = new QWidget(&window);
    box->setObjectName(QStringLiteral("box"));
    auto *table = new QWidget(box);
    table->setObjectName(QStringLiteral("table"));
    Responder tableController(QStringLiteral("tableController"));
    Responder boxController(QStringLiteral("boxController"));
    Responder windowController(QStringLiteral("windowController"));
    // An inserted responder stands directly behind its widget and ahead of the widget's parent,
    // which is why tableController comes before box in the expected list.
    QVResponderChain::insertResponderAfter(table, &tableController);
    QVResponderChain::insertResponderAfter(box, &boxController);
    QVResponderChain::setWindowController(&window, &windowController);

    EXPECT_EQ(names(QVResponderChain::responders(table)),
              QStringList({"table", "tableController", "box", "boxController", "window", "windowController"}));
    // The table is a plain QWidget without such a slot, so the search passes over it. All three
    // controllers have the slot, and the nearest one wins.
    EXPECT_EQ(QVResponderChain::targetForAction("toggleSelectedCheckboxes", table), &tableController);
    EXPECT_TRUE(QVResponderChain::tryToPerform("toggleSelectedCheckboxes", table, table));
    EXPECT_EQ(tableController.performed, 1);
    EXPECT_EQ(tableController.lastSender, table);
    EXPECT_EQ(windowController.performed, 0) << "only the first responder performs";

    // With tableController gone, the same call from the same widget must reach the next responder
    // that has the slot, boxController, and not the window's controller.
    QVResponderChain::removeResponder(table, &tableController);
    EXPECT_TRUE(QVResponderChain::tryToPerform("toggleSelectedCheckboxes", table, table));
    EXPECT_EQ(boxController.performed, 1);
}

TEST(ResponderChain, PerformsMethodsWithoutASenderAndReportsActionsNobodyPerforms)
{
    QWidget window;
    Responder controller(QStringLiteral("controller"));
    QVResponderChain::setWindowController(&window, &controller);
    EXPECT_TRUE(QVResponderChain::tryToPerform("refresh", &window, &window));
    EXPECT_EQ(controller.plainPerformed, 1);
    EXPECT_FALSE(QVResponderChain::tryToPerform("rightArrowNavigation", &window, &window));
    // Every QObject has a method named destroyed, so a look-up by name alone would find it. The
    // kind of method has to count too.
    EXPECT_FALSE(QVResponderChain::tryToPerform("destroyed", &window, &window)) << "signals are no actions";
    // The controller behind the window does perform refresh, as shown above, but a named target is
    // not a starting point for a search: the window itself lacks the method, so the call fails.
    EXPECT_FALSE(QVResponderChain::sendAction("refresh", &window, &window)) << "a given target must perform it";
}

TEST(ResponderChain, ForgetsRespondersAndControllersThatAreDestroyed)
{
    QWidget window;
    auto *table = new QWidget(&window);
    auto inserted = std::make_unique<Responder>(QStringLiteral("inserted"));
    auto controller = std::make_unique<Responder>(QStringLiteral("controller"));
    QVResponderChain::insertResponderAfter(table, inserted.get());
    QVResponderChain::setWindowController(&window, controller.get());
    // Both responders die without removeResponder() or a cleared controller, so the chain itself
    // has to drop them; a stale pointer would show up in the list read next.
    inserted.reset();
    controller.reset();
    EXPECT_EQ(QVResponderChain::responders(table).size(), 2) << "the table and the window alone";
    EXPECT_FALSE(QVResponderChain::tryToPerform("toggleSelectedCheckboxes", table, table));
    EXPECT_EQ(QVResponderChain::windowController(&window), nullptr);
}

TEST(ResponderChain, ValidationNeedsATargetAndAsksTheToolbarQuestionFirst)
{
    Responder plain(QStringLiteral("plain"));
    ValidatingResponder validating(QStringLiteral("validating"));
    ItemValidatingResponder itemValidating(QStringLiteral("itemValidating"));
    QObject item;
    struct Case
    {
        const char *what;
        QObject *target;
        QByteArray action;
        bool toolbar;
        bool enabled;
    };
    // The two rows for validating differ only in the toolbar flag, and the result flips from false
    // to true with it. The rightArrowNavigation rows are disabled before any question matters,
    // because nobody performs that action.
    const Case cases[] = {
        {"a target without validation", &plain, "refresh", true, true},
        {"a target that performs nothing of that name", &plain, "rightArrowNavigation", true, false},
        {"no target anywhere", nullptr, "rightArrowNavigation", true, false},
        {"the toolbar question decides for toolbar items", &validating, "refresh", true, false},
        {"other items get the general question", &validating, "refresh", false, true},
        {"the general question for toolbar items without the other", &itemValidating, "refresh", true, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QVResponderChain::validateAction(c.action, c.target, &item, c.toolbar), c.enabled) << c.what;
}

} // namespace zinnor

#include "ResponderChainX11Test.moc"
