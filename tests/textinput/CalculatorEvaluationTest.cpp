/*
 * Checks the way from typed text to a displayed result, in parts and as a whole. Typed text is
 * prepared, rewritten into syntax bc accepts or refused, run by a real bc process, and its output
 * or error text is turned into a display string or an error code. The later tests cover the life
 * of that process: time limit, replacement by a new edit, a waiting Return and a handler that goes
 * first. The last ones cover the history file and the user's libraries. Evaluation is
 * asynchronous, so tests that use a handler directly run the event loop before they read a result.
 */
#include "CalculatorTestSupport.h"
#include "QVKeySynthesizer.h"
#include "QVZRApplicationSupport.h"
#include "QVZRCalculatorEvaluation.h"
#include "QVZRLargeType.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QTimer>

namespace zinnor {

TEST_F(CalculatorTest, EvaluatesNumberFormatsWithRealBc)
{
    // The decimal mark that was typed comes back in the answer: "12,5 + 1" gives "13,5". Numbers
    // side by side are added, so "2 3" gives 5. mod and rem differ for negative values: -7 is
    // -3*3+2, so mod gives 2, and also -2*3-1, so rem gives -1. Negative signs in results and
    // exponents are shown as U+2212, not as "-".
    const std::pair<const char16_t *, const char16_t *> cases[] = {
        {u"2 3", u"5"},
        {u"12,5 + 1", u"13,5"},
        {u"1.234,5", u"1.234,5"},
        {u"$1,000.50", u"1,000.5"},
        {u"1,234", u"1,234"},
        {u"0.00001*2", u"2e\u221205"},
        {u"pow(2|3)*(1+1)", u"16"},
        {u"sin(90)", u"1"},
        {u"mod(-7|3)", u"2"},
        {u"rem(-7|3)", u"\u22121"},
        {u"round(2.345|2)", u"2.35"},
        {u"1234567.5", u"1,234,567.5"},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(liveResult(QString::fromUtf16(text)), QString::fromUtf16(expected)) << QString::fromUtf16(text).toStdString();
}

TEST_F(CalculatorTest, PreparesImplicitMultiplicationAndPlainNumbersForBc)
{
    const std::pair<const char *, const char *> cases[] = {
        {"2(3+4)", "2*(3+4)"}, {"2pi", "2*pi"}, {"1e5", "100000"}, {"3x4", "3*4"}, {"2^3", "pow(2,3)"},
    };
    for (const auto &[text, expected] : cases) {
        // Preparation comes first and the rewrite works on its output, so the expected text is the
        // effect of both. A refusal is an empty optional, which value_or() turns into a readable
        // mismatch.
        const QString prepared = QVZRCalculatorPrepareExpression(QString::fromLatin1(text), false, nullptr);
        EXPECT_EQ(QVZRCalculatorRewriteExpression(prepared).value_or("<refused>"), QString::fromLatin1(expected)) << text;
    }
}

// bc reads neither exponents ("1e-05" is a syntax error) nor a failed "a="
// line (a silently stays 0), so small numbers must reach it written out.
TEST_F(CalculatorTest, SmallNumbersReachBcAsPlainDecimals)
{
    EXPECT_EQ(QVZRCalculatorNumberString(0.00001L), u"0.00001"_qs);
    EXPECT_EQ(QVZRCalculatorNumberString(-1234.5L), u"-1234.5"_qs);
    // Written out in full, with neither an exponent nor thousands separators, since bc has to read
    // it.
    EXPECT_EQ(QVZRCalculatorNumberString(1e20L), u"100000000000000000000"_qs);
    // Infinity has no decimal digits to write out, so the answer is a null string, which callers
    // can tell from a number.
    EXPECT_TRUE(QVZRCalculatorNumberString(HUGE_VALL).isNull());
    // 1e5000 lies beyond even an 80-bit or 128-bit long double, whose largest value is about
    // 1.19e4932.
    EXPECT_FALSE(QVZRCalculatorRewriteExpression(u"1e5000"_qs).has_value());

    // The stored result is in exponent form, ending in "e-05". It has to be converted before it is
    // assigned to "a"; otherwise "a" would stay 0 and a*2 would show 0.
    QVUserDefaults::standardUserDefaults().setString(QString::asprintf("%.19Le", 0.00001L), u"LastCalculatorResult"_qs);
    EXPECT_EQ(liveResult(u"a*2"_qs), u"2e\u221205"_qs);
}

// The greedy pattern would take "*(1+1)" into the exponent.
TEST_F(CalculatorTest, RewritesPowerCallsByMatchingBrackets)
{
    EXPECT_EQ(QVZRCalculatorRewriteExpression(u"pow(2|3)*(1+1)"_qs).value_or("<refused>"), u"pow(2,3)*(1+1)"_qs);
    // Each "|" belongs to the innermost open call: the first separates the arguments of the inner
    // pow, the second those of the outer one.
    EXPECT_EQ(QVZRCalculatorRewriteExpression(u"pow(pow(2|2)|3)"_qs).value_or("<refused>"), u"pow(pow(2,2),3)"_qs);
}

// "^" and "%" become the library's pow and rem with the usual precedence:
// "^" groups from the right and binds tighter than a unary minus, which binds
// tighter than "*", "/" and "%", which group from the left. A name standing
// alone must be a variable the program or its libraries define.
TEST_F(CalculatorTest, RewritesPowersAndRemaindersWithTheUsualPrecedence)
{
    // "2^-3^2" groups from the right, so the exponent is -(3^2) and the result is
    // pow(2,-pow(3,2)). "2*10%4*3" groups from the left: rem(20,4) is 0, and 0*3 is 0. A negative
    // operand after "-" gets brackets, as in "1-(-2)", because bc reads "--" as its decrement
    // operator; after "*" none are needed. "sin" is refused because a function name without a call
    // is no value.
    const std::pair<const char *, const char *> cases[] = {
        {"2^3^2", "pow(2,pow(3,2))"},
        {"-2^2", "-pow(2,2)"},
        {"-2^-2", "-pow(2,-2)"},
        {"2^-3^2", "pow(2,-pow(3,2))"},
        {"(-2)^2", "pow((-2),2)"},
        {"2*-3^2", "2*-pow(3,2)"},
        {"1- -2^2", "1-(-pow(2,2))"},
        {"-2^2%3", "rem(-pow(2,2),3)"},
        {"2^-1", "pow(2,-1)"},
        {"2*3^2", "2*pow(3,2)"},
        {"(1+2)^0.5", "pow((1+2),0.5)"},
        {"sqrt(2)^2", "pow(sqrt(2),2)"},
        {"10%3", "rem(10,3)"},
        {"2*10%4*3", "rem(2*10,4)*3"},
        {"1-10%3", "1-rem(10,3)"},
        {"2^3%5", "rem(pow(2,3),5)"},
        {"1- -2", "1-(-2)"},
        {"pi*a+phi-trig_mode", "pi*a+phi-trig_mode"},
        {"max(1|2)", "max(1,2)"},
        {"abc", "<refused>"},
        {"2*abc", "<refused>"},
        {"sin", "<refused>"},
        {"2+", "<refused>"},
        {"(2", "<refused>"},
        {"2)", "<refused>"},
        {"2 3", "<refused>"},
        {"1.2.3", "<refused>"},
        {"+2", "<refused>"},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(QVZRCalculatorRewriteExpression(QString::fromLatin1(text)).value_or("<refused>").toStdString(),
                  expected)
            << text;

    // A depth of exactly QVZRCalculatorMaximumNesting is already refused, so the 20 levels
    // accepted below have to stay under that limit.
    const QString deep = QString(QVZRCalculatorMaximumNesting, u'(') + u'1' + QString(QVZRCalculatorMaximumNesting, u')');
    EXPECT_FALSE(QVZRCalculatorRewriteExpression(deep).has_value());
    // Signs and powers nest without any brackets: each "-" applies to all that follows, and each
    // "2^" opens another exponent. Such chains must be refused as well. The spaces keep the signs
    // from forming "--".
    EXPECT_FALSE(QVZRCalculatorRewriteExpression(QStringLiteral("- ").repeated(100'000) + u'1').has_value());
    EXPECT_FALSE(QVZRCalculatorRewriteExpression(QStringLiteral("2^").repeated(100'000) + u'2').has_value());
    const QString nested = QString(20, u'(') + u'1' + QString(20, u')');
    EXPECT_EQ(QVZRCalculatorRewriteExpression(nested).value_or("<refused>"), nested);
}

TEST_F(CalculatorTest, FindsTheVariablesALibraryDefines)
{
    // Only assignments at the top level count. "e" stands in a "#" comment, "s" is local to a
    // function body, where "s == 1" is a comparison, and "g" is part of a printed string. "tau"
    // counts for its later real assignment, not for the one in the comment, and "pi" counts
    // although a comment precedes it on its line.
    const QString library = QStringLiteral("/* tau = 1 */ pi = 4*a(1)\n# e = 2\ntau=2*pi\n"
                                           "define f(x) {\n  auto s\n  s = x\n  return (s == 1)\n}\n"
                                           "print \"g = 1\"\nphi = (1+sqrt(5))/2\n");
    const QSet<QString> expected{QStringLiteral("pi"), QStringLiteral("tau"), QStringLiteral("phi")};
    EXPECT_EQ(QVZRCalculatorLibraryVariables(library), expected);
    // The library the application really uses must define "pi" in a form this scan finds, or the
    // rewrite would refuse "pi" as an unknown name.
    EXPECT_TRUE(QVZRCalculatorLibraryVariables(QVZRCalculatorLibraryText()).contains(QStringLiteral("pi")));
}

// Each with the real bc and the application's library: the value, or an
// error instead of a number that is not the answer.
TEST_F(CalculatorTest, EvaluatesPowersRemaindersAndLogarithmsWithRealBc)
{
    // Range matters as much as value here. 2^10000 is about 2e3010, far beyond a double, and still
    // has to be shown, while 10^5000 is an error. In "10^4000*10^4000" both factors are in range
    // and only the product, 10^8000, is not, so checking the powers alone would miss it. A result
    // that is too small, such as 0.5^(10^9), becomes 0 and no error. "10%4*3" is 2*3, so 6, but
    // "2*10%4*3" is (20%4)*3, so 0.
    const std::pair<const char16_t *, const char16_t *> cases[] = {
        {u"2^0.5", u"1.414213562"},
        {u"pow(2|0.5)", u"1.414213562"},
        {u"2^10", u"1,024"},
        {u"2^-1", u"0.5"},
        {u"2^3^2", u"512"},
        {u"(-2)^3", u"\u22128"},
        {u"-2^2", u"\u22124"},
        {u"(-2)^2", u"4"},
        {u"1-2^2", u"\u22123"},
        {u"-2^-1", u"\u22120.5"},
        {u"0^0.5", u"0"},
        {u"2^1000", u"1.071508607e301"},
        {u"2^10000", u"1.995063117e3010"},
        {u"pow(2|10000)", u"1.995063117e3010"},
        {u"1.0001^100000", u"22,015.45605"},
        {u"0.5^(10^9)", u"0"},
        {u"exp(1)", u"2.718281828"},
        {u"10^5000", u"Result too large"},
        {u"2^(10^9)", u"Result too large"},
        {u"exp(20000)", u"Result too large"},
        {u"10^4000*10^4000", u"Result too large"},
        {u"(-8)^(1/3)", u"Fractional power of negative number"},
        {u"0^-1", u"Division by zero"},
        {u"10%3", u"1"},
        {u"-7%3", u"\u22121"},
        {u"7.5%2", u"1.5"},
        {u"10%4*3", u"6"},
        {u"2*10%4*3", u"0"},
        {u"1%0", u"Modulo division by zero"},
        {u"ln(0)", u"Logarithm of zero or negative number"},
        {u"ln(-1)", u"Logarithm of zero or negative number"},
        {u"log(0)", u"Logarithm of zero or negative number"},
        {u"ld(-8)", u"Logarithm of zero or negative number"},
        {u"ln(1)", u"0"},
        {u"log(1000)", u"3"},
        {u"ld(8)", u"3"},
        {u"abc", u"Invalid Input"},
        {u"2*abc", u"Invalid Input"},
        {u"sin", u"Invalid Input"},
        {u"pi", u"3.141592654"},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(liveResult(QString::fromUtf16(text)).toStdString(), QString::fromUtf16(expected).toStdString())
            << QString::fromUtf16(text).toStdString();
}

TEST_F(CalculatorTest, MapsBcErrorsToCodes)
{
    // The code has to come from the message itself: the text before it, with line numbers,
    // function and address, varies from case to case.
    const std::pair<const char *, qint64> outputs[] = {
        {"(standard_in) 2: syntax error", QVZRCalculatorErrorInvalidInput},
        {"(standard_in) 1: illegal character: ;", QVZRCalculatorErrorInvalidInput},
        {"x: parse error", QVZRCalculatorErrorInvalidInput},
        {"Runtime error (func=(main), adr=3): Divide by zero", QVZRCalculatorErrorDivisionByZero},
        {"Runtime error (func=(main), adr=3): Modulo by zero", QVZRCalculatorErrorModuloByZero},
        {"Runtime error (func=(main), adr=5): Parameter number mismatch", QVZRCalculatorErrorWrongNumberOfParameters},
        {"Runtime error (func=(main), adr=4): Square root of a negative number", QVZRCalculatorErrorNegativeSquareRoot},
        {"Runtime error (func=(main), adr=3): Function f not defined.", QVZRCalculatorErrorFunctionNotDefined},
    };
    for (const auto &[output, code] : outputs)
        EXPECT_EQ(QVZRCalculatorErrorFromErrorData(output).code(), code) << output;
    // A message that matches no known error keeps its own words: the "f: " prefix and the "!" go,
    // and the first letter becomes a capital.
    const QVError other = QVZRCalculatorErrorFromErrorData("f: value out of range!");
    EXPECT_EQ(other.code(), QVZRCalculatorErrorOther);
    EXPECT_EQ(other.localizedDescription(), u"Value out of range"_qs);
}

TEST_F(CalculatorTest, ShowsBcErrorsOfRealEvaluations)
{
    // An unknown function has a message of its own, while an unknown variable such as "abc" is
    // reported as Invalid Input.
    const std::pair<const char *, const char *> cases[] = {
        {"2**3", "Invalid Input"},
        {"1/0", "Division by zero"},
        {"1%0", "Modulo division by zero"},
        {"sqrt(-1)", "Square root of negative number"},
        {"f(1)", "Function not defined"},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(liveResult(QString::fromLatin1(text)), QString::fromLatin1(expected)) << text;
}

TEST_F(CalculatorTest, FormatsResults)
{
    QVZRCalculatorSettings settings;
    // The settings are captured by reference, so a change made to them further down applies to
    // later calls.
    const auto format = [&settings](const char *output, QChar separator, const QString &resultFormat = QString()) {
        return QVZRCalculatorDisplayStringForResult(output, {}, settings, separator, resultFormat, nullptr, nullptr);
    };
    // The separator passed in is the decimal mark, and grouping takes the other one: with "," the
    // thousands are set apart by ".".
    EXPECT_EQ(format("1234567.5\n", u','), u"1.234.567,5"_qs);
    EXPECT_EQ(format("-1234\n", u'.'), u"-1,234"_qs);
    EXPECT_EQ(format("1000000000000000\n", u'.'), u"1e15"_qs);
    // The result takes the place of "%@", padded on the left with spaces so that it is aligned to
    // the right.
    EXPECT_EQ(format("5\n", u'.', u"= %@"_qs), u"=          5"_qs);
    // Blank output without error text counts as 0, not as a failure.
    EXPECT_EQ(format("   \n", u'.'), u"0"_qs);
    QVError error;
    // The display string is just "Error"; the cause is found only through the error argument.
    EXPECT_EQ(QVZRCalculatorDisplayStringForResult({}, "x: parse error", settings, u'.', {}, &error, nullptr), u"Error"_qs);
    EXPECT_EQ(error.code(), QVZRCalculatorErrorInvalidInput);
    settings.suppressThousandsSeparator = true;
    EXPECT_EQ(format("1234567.5\n", u'.'), u"1234567.5"_qs);
}

TEST_F(CalculatorTest, RefusesProgramTextWithoutStartingBc)
{
    // A bc that cannot start would leave the row without a result: the
    // refusal comes before it.
    QVZRCalculatorProcess::setBcPath(QDir::temp().filePath(u"no-such-bc"_qs));
    // These are statements, assignments or special names of bc, not expressions. "2--3" is among
    // them because of the decrement operator, while "1- -2" with a space is accepted as a
    // difference.
    for (const char *text : {"1);while(1){};(1", "quit", "2--3", "print(1)", "a=5", "ibase", "halt"})
        EXPECT_EQ(liveResult(QString::fromLatin1(text)), u"Invalid Input"_qs) << text;

    auto handler = QVZRCalculatorTextInputHandler::handlerWithString(QString(), true);
    handler->commitTextInputWithString(u"1);while(1){};(1"_qs, 0, nullptr);
    // The handler goes right after the commit, so "Error" has to appear without it. No process is
    // started, which is why a short spin of the event loop is enough.
    handler.reset();
    QVTest::spinEventLoop(10);
    EXPECT_EQ(QVZRLargeType::sharedInstance().lastDisplayedProperties().value(QVZRLargeType::stringKey()).toString(),
              u"Error"_qs);
}

// Instant Send and the "calculate" link commit without a window: Large Type
// shows the result, or "Error" when the evaluation fails, titled with the
// expression.
TEST_F(CalculatorTest, UnattachedCommitShowsTheResultOrErrorInLargeType)
{
    const struct
    {
        QString typed;
        QString title;
        QString shown;
    } cases[] = {
        {u"40+2"_qs, u"40+2 ="_qs, u"42"_qs},
        {u"7/0"_qs, u"7/0 ="_qs, u"Error"_qs},
        {u"sqrt(-4)"_qs, u"sqrt(\u22124) ="_qs, u"Error"_qs},
        {u"8*abc"_qs, u"8\u00D7abc ="_qs, u"Error"_qs},
    };
    for (const auto &c : cases) {
        auto handler = QVZRCalculatorTextInputHandler::handlerWithString(QString(), true);
        handler->commitTextInputWithString(c.typed, 0, nullptr);
        // Dropped while bc may still be working: the evaluation has to finish and show its result
        // without its handler.
        handler.reset();
        // This has to refer to the live map. A copy would keep the old title, and the wait below
        // would run into its time limit.
        const QVariantMap &shown = QVZRLargeType::sharedInstance().lastDisplayedProperties();
        // Waits for the title because it differs in each case. The text "Error" repeats, so a
        // leftover from the case before would pass for the new result.
        ASSERT_TRUE(QVTest::waitUntil(
            [&] { return shown.value(QVZRLargeType::titleKey()).toString() == c.title; }, 10000))
            << c.typed.toStdString();
        EXPECT_EQ(shown.value(QVZRLargeType::stringKey()).toString(), c.shown) << c.typed.toStdString();
        // Never a history entry.
        EXPECT_TRUE(QVZRCalculatorTextInputHandler::historyItems().isEmpty());
    }
}

TEST_F(CalculatorTest, EndsRunawayEvaluationWithoutBlockingTheMainThread)
{
    auto handler = attached(false);
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    // The ticks are delivered by the main thread's event loop. More than 5 of them at 50 ms each
    // mean that it kept running for about 300 ms or longer while bc worked; a blocking wait for bc
    // would hold them back.
    ticker.start(50);
    // bc's own e takes minutes over a large argument.
    handler->textInputDidChange(u"e(10^5)"_qs);
    ASSERT_TRUE(handler->isEvaluating());
    ASSERT_TRUE(settle(*handler));
    EXPECT_GT(ticks, 5);
    ASSERT_TRUE(firstRow());
    EXPECT_TRUE(firstRow()->isError());
    EXPECT_EQ(firstRow()->result(), u"Calculation took too long"_qs);
}

// Return while the answer is still being worked out acts on it once it is
// there; the keys typed after Return wait until then, and go on even when the
// calculator goes first.
TEST_F(CalculatorTest, KeysAfterAReturnThatWaitsGoOnOnceItActed)
{
    auto handler = attached(true);
    field->setText(u"6*7"_qs);
    handler->textInputDidChange(u"6*7"_qs);
    // Return has to arrive while bc is still at work; with the answer already there, the commit
    // would have nothing to wait for.
    ASSERT_TRUE(handler->isEvaluating());
    handler->commitTextInputWithString(u"6*7"_qs, 0, nullptr);
    EXPECT_TRUE(handler->isWaitingToCommit());
    QString seenByTheKeys;
    bool resumed = false;
    // The callback reads the field at the moment it runs, which shows whether the result was put
    // in before the keys went on.
    handler->whenCommitDone([&] {
        resumed = true;
        seenByTheKeys = field->text();
    });
    EXPECT_FALSE(resumed);
    ASSERT_TRUE(QVTest::waitUntil([&] { return resumed; }, 10000));
    EXPECT_EQ(seenByTheKeys, u"42"_qs) << "the keys after Return must see its answer";
    EXPECT_FALSE(handler->isWaitingToCommit());

    bool atOnce = false;
    handler->whenCommitDone([&] { atOnce = true; });
    EXPECT_TRUE(atOnce) << "nothing waits: the keys go on at once";

    // This evaluation is far from done when the handler is destroyed, so the callback can only
    // come from its destruction. Without that call, the keys held back after Return would be lost.
    handler->textInputDidChange(u"e(10^5)"_qs);
    handler->commitTextInputWithString(u"e(10^5)"_qs, 0, nullptr);
    ASSERT_TRUE(handler->isWaitingToCommit());
    bool resumedAtTheEnd = false;
    handler->whenCommitDone([&] { resumedAtTheEnd = true; });
    handler.reset();
    EXPECT_TRUE(resumedAtTheEnd);
}

TEST_F(CalculatorTest, NewEditKillsTheRunningBc)
{
    auto handler = attached(false);
    handler->textInputDidChange(u"e(10^5)"_qs);
    // Read before the next edit, since the process asked for further down is the one that edit
    // replaces.
    const qint64 pid = handler->evaluationProcessId();
    ASSERT_GT(pid, 0);
    QVTest::spinEventLoop(100);
    handler->textInputDidChange(u"1+1"_qs);
    // An entry in /proc lasts until the parent has collected the process, so this waits for bc to
    // be reaped and not merely killed.
    EXPECT_TRUE(QVTest::waitUntil([pid] { return !QFile::exists(QStringLiteral("/proc/%1").arg(pid)); }, 5000));
    ASSERT_TRUE(settle(*handler));
    EXPECT_EQ(firstRow()->result(), u"2"_qs);
}

// A calculator that goes while bc runs (the window closes, the program
// quits) leaves no bc behind, killed or not, whether or not the event loop
// runs again.
TEST_F(CalculatorTest, CalculatorThatGoesWhileBcRunsLeavesNoProcessBehind)
{
    for (const bool replacedFirst : {false, true}) {
        SCOPED_TRACE(replacedFirst ? "a killed evaluation before" : "the running evaluation");
        auto handler = attached(false);
        handler->textInputDidChange(u"e(10^5)"_qs);
        // Holds every process started in this round, so that a replaced one is checked as well as
        // its successor.
        QList<qint64> pids{handler->evaluationProcessId()};
        ASSERT_GT(pids.back(), 0);
        if (replacedFirst) {
            // Given up while bc still works on it (bc gets a moment to
            // finish before it is killed), the next one waiting.
            handler->textInputDidChange(u"e(10^5)+1"_qs);
            pids.append(handler->evaluationProcessId());
            ASSERT_GT(pids.back(), 0);
        }
        // The event loop does not run between this and the checks, so the destructor itself has to
        // end the processes and collect them before it returns.
        handler.reset();
        for (const qint64 pid : pids)
            EXPECT_FALSE(QFile::exists(QStringLiteral("/proc/%1").arg(pid))) << pid << ", not even as a zombie";
    }
}

TEST_F(CalculatorTest, KeepsHistoryWithinCapacity)
{
    // With room for 3, the fourth commit pushes out the oldest entry, "1+1". The newest comes
    // first, so the list runs from "4+4" to "2+2".
    QVUserDefaults::standardUserDefaults().setInteger(3, u"CalculatorHistoryCapacity"_qs);
    auto handler = attached(true);
    for (const char *text : {"1+1", "2+2", "3+3", "4+4"}) {
        field->setText(QString::fromLatin1(text));
        handler->textInputDidChange(field->text());
        ASSERT_TRUE(settle(*handler));
        handler->commitTextInputWithString(field->text(), 0, nullptr);
    }
    const auto &items = QVZRCalculatorHistory::historyItems();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items.first()->expression(), u"4+4"_qs);
    EXPECT_EQ(items.last()->expression(), u"2+2"_qs);

    // A capacity of zero or less is no usable limit and falls back to 7 rather than emptying the
    // history.
    for (int capacity : {0, -5}) {
        QVUserDefaults::standardUserDefaults().setInteger(capacity, u"CalculatorHistoryCapacity"_qs);
        EXPECT_EQ(QVZRCalculatorEffectiveHistoryCapacity(), 7);
    }
}

TEST_F(CalculatorTest, MovesDamagedHistoryAsideInsteadOfOverwritingIt)
{
    const QString path = QVZRCalculatorHistoryFilePath();
    ASSERT_TRUE(QVTest::writeFile(path, "this is not a property list"));
    // Drops what is held in memory, so that the next access has to read the damaged file.
    QVZRCalculatorHistory::reset();
    EXPECT_TRUE(QVZRCalculatorHistory::historyItems().isEmpty());
    QVZRCalculatorHistory::addItem(QVZRCalculatorHistoryItem::historyItem(u"1+1"_qs, u"2"_qs));
    // Saving writes to the same path, so the damaged file has to be moved away by now or its
    // contents would be lost.
    QVZRCalculatorHistory::save();
    const QStringList aside = QDir(QFileInfo(path).path()).entryList({u"history.plist.unreadable-*"_qs});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(QVTest::readFile(QFileInfo(path).path() + u'/' + aside.first()), QByteArray("this is not a property list"));

    // A second reset forces a read from disk, which shows that the new file is readable and holds
    // the added entry.
    QVZRCalculatorHistory::reset();
    ASSERT_EQ(QVZRCalculatorHistory::historyItems().size(), 1);
    EXPECT_EQ(QVZRCalculatorHistory::historyItems().first()->itemListTitleForDisplayContext(nullptr, 0), u"1+1 = 2"_qs);
}

// The user's calculator folder may hold anything: a file far larger than any
// library is skipped unread, and the libraries beside it still count.
TEST_F(CalculatorTest, LibrariesFarLargerThanAnyAreSkippedUnread)
{
    const QString folder = QVZRApplicationSupport::sharedInstance().calculatorFolder();
    ASSERT_FALSE(folder.isNull());
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString mine = folder + QStringLiteral("/mine.bc");
    ASSERT_TRUE(QVTest::writeFile(mine, "define twice(x) { return x*2 }\n"));
    // Sparse: it takes no room, but reads as 16 MiB and one byte of NULs.
    const QString huge = folder + QStringLiteral("/huge.bc");
    QFile large(huge);
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    ASSERT_TRUE(large.resize(16 * 1024 * 1024 + 1));
    // Closed before the libraries are gathered, so that the file has its full size on disk by
    // then.
    large.close();
    const QString library = QVZRCalculatorLibraryText();
    EXPECT_TRUE(library.contains(QStringLiteral("define twice(x)")));
    // Reading the large file would have brought its NULs into the text, so their absence shows
    // that it was left out.
    EXPECT_FALSE(library.contains(QChar(0)));
    QFile::remove(huge);
    QFile::remove(mine);
}

} // namespace zinnor
