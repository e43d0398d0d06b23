/*
 * Sends key events to the fixture's field and checks what the attached calculator handler makes of
 * them: completed brackets, rewritten signs, steps between arguments and finished results. Each
 * test keeps the handler from attached() in a local while it types. Edits take effect during the
 * key event, so text and selection are read straight after it, while results come from bc later
 * and need settle() first. A range is a start index and a length, and length 0 is a bare caret.
 */
#include "CalculatorTestSupport.h"
#include "QVKeySynthesizer.h"
#include "QVZRLargeType.h"

#include <QTest>

namespace zinnor {

namespace {

void type(QWidget *widget, const QString &text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // toLatin1() gives 0 for a character outside Latin-1, which then goes out as a space; such
    // characters need typeText().
    for (QChar c : text)
        QTest::keyClick(widget, c.toLatin1() ? c.toLatin1() : ' ', modifiers);
}

// Types characters that have no Latin-1 key: the event carries the text.
void typeText(QWidget *widget, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
}

} // namespace

TEST_F(CalculatorTest, CompletesAndStepsOverBrackets)
{
    auto handler = attached(true);
    type(field.get(), u"2*("_qs);
    EXPECT_EQ(field->text(), u"2×()"_qs);
    EXPECT_EQ(field->selectedRange(), (QVRange{3, 0}));
    // The ")" is already there, so typing it only moves the caret from 4 to 5 and adds no second
    // bracket.
    type(field.get(), u"1)"_qs);
    EXPECT_EQ(field->text(), u"2×(1)"_qs);
    EXPECT_EQ(field->selectedRange(), (QVRange{5, 0}));
}

TEST_F(CalculatorTest, ShortcutsWrapTheSelection)
{
    auto handler = attached(true);
    field->setText(u"5"_qs);
    field->selectAll();
    type(field.get(), u"S"_qs);
    EXPECT_EQ(field->text(), u"sin(5)"_qs);
    // "sin(" takes indexes 0 to 3, so the wrapped 5 sits at index 4 and stays selected.
    EXPECT_EQ(field->selectedRange(), (QVRange{4, 1}));
}

TEST_F(CalculatorTest, RewritesTypedSigns)
{
    auto handler = attached(true);
    type(field.get(), u"1="_qs);
    EXPECT_EQ(field->text(), u"1+"_qs);
    // Only the keypad modifier differs from the "=" above, and it keeps the sign from becoming
    // "+".
    QTest::keyClick(field.get(), '=', Qt::KeypadModifier);
    EXPECT_EQ(field->text(), u"1+="_qs);

    field->clear();
    typeText(field.get(), u"\uFF11"_qs);
    EXPECT_EQ(field->text(), u"1"_qs);
    type(field.get(), u"x-"_qs);
    EXPECT_EQ(field->text(), u"1×\u2212"_qs);

    field->clear();
    // The same "x" that became "×" after a digit must stay a letter inside a name.
    type(field.get(), u"max"_qs);
    EXPECT_EQ(field->text(), u"max"_qs);
}

TEST_F(CalculatorTest, CompletesFunctionNamesWithSmartBrackets)
{
    auto handler = attached(true);
    type(field.get(), u"sqr"_qs);
    EXPECT_EQ(field->text(), u"sqr"_qs);
    type(field.get(), u"t"_qs);
    EXPECT_EQ(field->text(), u"sqrt()"_qs);
    EXPECT_EQ(field->selectedRange(), (QVRange{5, 0}));

    // Changed while the handler is attached, so the setting has to be looked up during editing,
    // not just once at the start.
    QVUserDefaults::standardUserDefaults().setBool(false, u"CalculatorSmartBrackets"_qs);
    field->clear();
    type(field.get(), u"sqrt("_qs);
    EXPECT_EQ(field->text(), u"sqrt("_qs);
}

TEST_F(CalculatorTest, TabAddsOrStepsToTheNextArgument)
{
    auto handler = attached(true);
    field->setText(u"sqrt(2)"_qs);
    field->setSelectedRange(QVRange{6, 0});
    EXPECT_EQ(handler->handleTabKeyEvent(), nullptr);
    EXPECT_EQ(field->text(), u"sqrt(2|)"_qs);
    EXPECT_EQ(field->selectedRange(), (QVRange{7, 0}));

    field->setText(u"pow(2|3)"_qs);
    // The caret stands before an existing "|", so Tab steps over it from 5 to 6 instead of adding
    // another.
    field->setSelectedRange(QVRange{5, 0});
    handler->handleTabKeyEvent();
    EXPECT_EQ(field->text(), u"pow(2|3)"_qs);
    EXPECT_EQ(field->selectedRange(), (QVRange{6, 0}));
}

TEST_F(CalculatorTest, ShowsLiveResultWithoutTheIncompleteTail)
{
    EXPECT_EQ(QVZRCalculatorTextInputHandler::erroneousRangeInExpression(u"2+3*"_qs, {4, 0}), (QVRange{3, 1}));
    // An unfinished name takes its operator with it: "+p" is cut, which leaves "2". An empty call
    // with nothing before it, as in "sin()", is cut whole.
    EXPECT_EQ(QVZRCalculatorTextInputHandler::erroneousRangeInExpression(u"2+p"_qs, {3, 0}), (QVRange{1, 2}));
    EXPECT_EQ(QVZRCalculatorTextInputHandler::erroneousRangeInExpression(u"2*()"_qs, {3, 0}), (QVRange{1, 3}));
    EXPECT_EQ(QVZRCalculatorTextInputHandler::erroneousRangeInExpression(u"sin()"_qs, {4, 0}), (QVRange{0, 5}));
    EXPECT_EQ(QVZRCalculatorTextInputHandler::erroneousRangeInExpression(u"2+pi"_qs, {4, 0}), std::nullopt);
    // "a" is a complete name, the variable for the last result, so nothing is cut.
    EXPECT_EQ(QVZRCalculatorTextInputHandler::erroneousRangeInExpression(u"2+a"_qs, {3, 0}), std::nullopt);

    auto handler = attached(true);
    type(field.get(), u"2+3*"_qs);
    ASSERT_TRUE(settle(*handler));
    ASSERT_TRUE(firstRow());
    EXPECT_EQ(firstRow()->result(), u"5"_qs);
}

TEST_F(CalculatorTest, ReturnShowsResultThenLargeType)
{
    auto handler = attached(true);
    type(field.get(), u"2+3"_qs);
    // Return while bc is still working acts when it ends.
    handler->commitTextInputWithString(field->text(), 0, nullptr);
    ASSERT_TRUE(settle(*handler));
    EXPECT_EQ(field->text(), u"5"_qs);
    EXPECT_EQ(field->selectedRange(), (QVRange{0, 1}));
    ASSERT_EQ(QVZRCalculatorHistory::historyItems().size(), 1);
    EXPECT_EQ(QVZRCalculatorHistory::historyItems().first()->itemListTitleForDisplayContext(nullptr, 0), u"2+3 = 5"_qs);

    // The field now holds a result, so this Return shows it in Large Type, titled with its
    // expression, and adds no second history entry.
    handler->commitTextInputWithString(field->text(), 0, nullptr);
    ASSERT_TRUE(settle(*handler));
    const QVariantMap shown = QVZRLargeType::sharedInstance().lastDisplayedProperties();
    EXPECT_EQ(shown.value(QVZRLargeType::stringKey()).toString(), u"5"_qs);
    EXPECT_EQ(shown.value(QVZRLargeType::titleKey()).toString(), u"2+3 ="_qs);
    EXPECT_EQ(QVZRCalculatorHistory::historyItems().size(), 1);

    // An operator after a commit is appended to the result.
    type(field.get(), u"+"_qs);
    EXPECT_EQ(field->text(), u"5+"_qs);
}

TEST_F(CalculatorTest, ReturnOnAnErrorRowBeeps)
{
    int beeps = 0;
    const auto previous = QVSetBeepHandler([&beeps] { ++beeps; });
    auto handler = attached(true);
    type(field.get(), u"1/0"_qs);
    ASSERT_TRUE(settle(*handler));
    handler->commitTextInputWithString(field->text(), 0, nullptr);
    // The counting handler refers to a local of this test, so the previous one goes back in before
    // that local ends.
    QVSetBeepHandler(previous);
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(QVZRCalculatorHistory::historyItems().isEmpty());
}

} // namespace zinnor
