// Instant send and instant calculate, with the calculator's own parser of
// arithmetic: what goes to the calculator, what stays text.
#include "QVPasteboard.h"
#include "QVUserDefaults.h"
#include "QVZRInstantSend.h"
#include "QVZRTextInputHandlers.h"
#include "QVZRUserDefaults.h"
#include "ShellTestSupport.h"

#include <gtest/gtest.h>

namespace zinnor {

namespace {

// Takes the place of the calculator's handler: the fixture's makeCalculator builds one with the
// expression and the selected flag the sender passes, and the tests read both back, so nothing is
// evaluated here.
class Calculator : public QVZRItemTextInputHandler
{
public:
    Calculator(QString string, bool selected)
        : QVZRItemTextInputHandler(nullptr)
        , string(std::move(string))
        , selected(selected)
    { }
    // Keeps the text and returns 0; the launch options and the item list are ignored. The large
    // type test reads what was committed.
    quint64 commitTextInputWithString(const QString &text, QVZRLaunchOptions, QVZRItemList *) override
    {
        committed = text;
        return 0;
    }
    QString string;
    bool selected;
    QString committed;
};

// Runs the sender against a recording target and services that answer from the fixture's members.
// A test sets copied or mouseDown, calls the sender, then looks at calculators, features, copies
// and the target.
class InstantSend : public ::testing::Test
{
protected:
    // The defaults are registered first, then large type is written as off, so a test starts on
    // the path that attaches the calculator unless it switches large type on itself.
    void SetUp() override
    {
        QVZRUserDefaults::registerDefaults();
        QVZRTextInputHandlerFactory::setSharedFactory(std::make_shared<QVZRTextInputHandlers>());
        setLargeType(false);
        // The lambda captures this and reads mouseDown when called, so a test may change it after
        // the services have been set up.
        services.leftMouseButtonIsDown = [this] { return std::optional<bool>(mouseDown); };
        // The copy completes inside the call: done runs before triggerCopy returns, with a
        // temporary pasteboard holding copied. No waiting for a pasteboard is needed.
        services.triggerCopy = [this](std::function<void(std::shared_ptr<QVPasteboard>)> done) {
            ++copies;
            done(QVPasteboard::temporaryPasteboardWithString(copied));
        };
        // The list shares ownership with the sender, so a calculator can still be inspected once
        // the sender is done with it.
        services.makeCalculator = [this](const QString &string, bool selected) {
            calculators.append(std::make_shared<Calculator>(string, selected));
            return calculators.last();
        };
        services.countFeature = [this](const QString &feature) { features.append(feature); };
    }
    // The factory and the user defaults are shared by the whole process and outlive the fixture,
    // so both are put back here for the tests that follow.
    void TearDown() override
    {
        QVZRTextInputHandlerFactory::setSharedFactory(nullptr);
        QVUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("InstantCalculateDisplayInLargeType"));
    }
    static void setLargeType(bool on)
    {
        QVUserDefaults::standardUserDefaults().setBool(on, QStringLiteral("InstantCalculateDisplayInLargeType"));
    }

    std::shared_ptr<PlainItemListManager> manager = std::make_shared<PlainItemListManager>();
    // Built from manager, which therefore has to be declared above it: members are initialized in
    // the order of declaration.
    RecordingTarget target{manager};
    QVZRInstantSend::Services services;
    QList<std::shared_ptr<Calculator>> calculators;
    QStringList features;
    QString copied;
    bool mouseDown = false;
    int copies = 0;
};

} // namespace

TEST_F(InstantSend, CalculationsGoToTheCalculatorAndDatesPhonesAndAddressesStayText)
{
    // A column of numbers is joined with plus signs, except where a line brings its own sign:
    // "10\n20\n-5" becomes "10+20-5". Blank lines and outer spaces drop out, so " 7\n\n+3 \n2"
    // becomes "7+3+2". A bare number such as "42" is passed as selected, an expression is not.
    const struct
    {
        const char *text;
        bool calculated;
        QString expression;
        bool selected;
    } cases[] = {
        {"12 + 30", true, QStringLiteral("12 + 30"), false},
        {"10\n20\n-5", true, QStringLiteral("10+20-5"), false},
        {" 7\n\n+3 \n2", true, QStringLiteral("7+3+2"), false},
        {"1+0", true, QStringLiteral("1+0"), false},
        {"10-20", true, QStringLiteral("10-20"), false},
        {"42", true, QStringLiteral("42"), true},
        {"1,234.5", true, QStringLiteral("1,234.5"), true},
        // Four dotted groups that make a number: an address when every group
        // is at most 255 without a leading zero, otherwise the number.
        {"1.000.000.000", true, QStringLiteral("1.000.000.000"), true},
        {"192.168.100.200", false, QString(), false},
        // Dotted groups that make no number stay text.
        {"10.0.0.1", false, QString(), false},
        {"192.168.1.10", false, QString(), false},
        // A leading 0 is no number before an operator.
        {"0+1", false, QString(), false},
        {"1-0+2", false, QString(), false},
        // Telephone numbers, alone and in columns, and dates.
        {"555-123-4567", false, QString(), false},
        {"555-1234", false, QString(), false},
        {"1-800-555-1234", false, QString(), false},
        {"555.123.4567", false, QString(), false},
        {"555-1234\n555-9876\n555-4321", false, QString(), false},
        {"555-123-4567\n(555) 987-6543", false, QString(), false},
        {"+49 30 1234567", false, QString(), false},
        {"2024-03-12", false, QString(), false},
        {"2024-03-12\n+49 30 1234567", false, QString(), false},
        {"hello", false, QString(), false},
        {"   ", false, QString(), false},
    };
    for (const auto &c : cases) {
        // One fixture serves the whole table, so both lists are emptied for a row; leftovers would
        // break the size checks of 1 below.
        calculators.clear();
        target.attached.clear();
        QVZRInstantSend send(target, services);
        EXPECT_EQ(send.instantCalculate(QString::fromUtf8(c.text)), c.calculated) << c.text;
        if (!c.calculated) {
            EXPECT_TRUE(target.attached.isEmpty()) << c.text;
            continue;
        }
        // An assertion that ends the test, because first() on an empty list is not allowed.
        ASSERT_EQ(calculators.size(), 1) << c.text;
        EXPECT_EQ(calculators.first()->string, c.expression) << c.text;
        EXPECT_EQ(calculators.first()->selected, c.selected) << c.text;
        ASSERT_EQ(target.attached.size(), 1) << c.text;
    }
}

TEST_F(InstantSend, LargeTypeShowsTheResultWithoutTheWindow)
{
    setLargeType(true);
    QVZRInstantSend send(target, services);
    EXPECT_TRUE(send.instantCalculate(QStringLiteral("12 + 30")));
    ASSERT_EQ(calculators.size(), 1);
    // With large type on, the expression is committed to the calculator at once instead of the
    // calculator being attached to the window.
    EXPECT_EQ(calculators.first()->committed, QStringLiteral("12 + 30"));
    EXPECT_TRUE(target.attached.isEmpty());
    EXPECT_TRUE(target.calls.contains(QStringLiteral("preventShowOnHotKeyUp")));
}

TEST_F(InstantSend, SwitchedOffNothingIsCalculated)
{
    QVUserDefaults::standardUserDefaults().setBool(false, QStringLiteral("InstantCalculate"));
    QVZRInstantSend send(target, services);
    EXPECT_FALSE(send.instantCalculate(QStringLiteral("12 + 30")));
    // TearDown does not remove this key, so the test does it. The check above does not end the
    // test on failure, so this line is reached either way.
    QVUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("InstantCalculate"));
}

TEST_F(InstantSend, CopiedTextBecomesTheSelectedItemUnlessCalculated)
{
    QVZRInstantSend send(target, services);
    copied = QStringLiteral("some words");
    send.performInstantSend();
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(features, QStringList{QStringLiteral("InstantSendText")});
    EXPECT_EQ(target.calls, (QStringList{QStringLiteral("selectFromPasteboard"), QStringLiteral("showWindow")}));

    // The same sender is used again. "1\n2" counts as a column to add, so the calculator is
    // attached and the pasteboard is not selected as an item.
    target.calls.clear();
    copied = QStringLiteral("1\n2");
    send.performInstantSend();
    EXPECT_EQ(target.calls, QStringList{QStringLiteral("attach")});
}

TEST_F(InstantSend, HeldMouseButtonDoesNothing)
{
    mouseDown = true;
    // No copy and no counted feature show that the sender gives up before it asks for the
    // selection.
    QVZRInstantSend(target, services).performInstantSend();
    EXPECT_EQ(copies, 0);
    EXPECT_TRUE(features.isEmpty());
}

} // namespace zinnor
