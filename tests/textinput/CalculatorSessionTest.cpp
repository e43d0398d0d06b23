// The one bc of the run answers every evaluation as a bc of its own that ran
// the whole program did: the same standard output byte for byte, the same
// error, the same display string, whatever the evaluations before it did.
#include "CalculatorTestSupport.h"
#include "QVZRApplicationSupport.h"
#include "QVZRCalculatorEvaluation.h"
#include "QVZRCalculatorSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <csignal>
#include <unistd.h>

namespace zinnor {

namespace {

using Program = QVZRCalculatorSession::Program;
using Outcome = QVZRCalculatorSession::Outcome;

// What an evaluation gave before bc was kept: a bc of its own ran the whole
// program to its end, within the time and output limits.
Outcome wholeProgramOutcome(const Program &program)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("BC_ENV_ARGS"));
    environment.remove(QStringLiteral("POSIXLY_CORRECT"));
    environment.insert(QStringLiteral("BC_LINE_LENGTH"), QStringLiteral("0"));
    process.setProcessEnvironment(environment);
    process.start(QVZRCalculatorSession::bcPath(), {QStringLiteral("-l")});
    if (!process.waitForStarted())
        return Outcome{};
    process.write((program.setup + program.library + u'\n' + program.statement + u'\n').toLatin1());
    process.closeWriteChannel();
    if (!process.waitForFinished(int(QVZRCalculatorSession::timeLimit.count()))) {
        process.kill();
        process.waitForFinished();
        return Outcome{true, {}, {}, QVZRCalculatorMakeError(QVZRCalculatorErrorOther, u"Calculation took too long"_qs)};
    }
    Outcome outcome{true, process.readAllStandardOutput(), process.readAllStandardError(), {}};
    if (outcome.standardOutput.size() + outcome.standardError.size() > QVZRCalculatorSession::outputLimit)
        return Outcome{true, {}, {}, QVZRCalculatorMakeError(QVZRCalculatorErrorOther, u"Result too large"_qs)};
    return outcome;
}

std::optional<Outcome> sessionOutcome(QVZRCalculatorSession &session, const Program &program)
{
    std::optional<Outcome> answer;
    session.evaluate(program, [&answer](const Outcome &outcome) { answer = outcome; });
    if (!QVTest::waitUntil([&answer] { return answer.has_value(); }, 20000))
        return std::nullopt;
    return answer;
}

// What the user sees of an outcome: the display string, or the error.
QString shown(const Outcome &outcome)
{
    if (!outcome.started)
        return u"<no result>"_qs;
    if (outcome.error)
        return u"error: "_qs + outcome.error.localizedDescription();
    QVError error;
    std::optional<long double> value;
    const QString text = QVZRCalculatorDisplayStringForResult(outcome.standardOutput, outcome.standardError,
                                                              QVZRCalculatorSettings(), u'.', QString(), &error, &value);
    if (error)
        return text + QStringLiteral(" %1 %2").arg(error.code()).arg(error.localizedDescription());
    return text;
}

Program programFor(const QString &typed, const QString &library, long double lastResult = 0)
{
    const QString prepared = QVZRCalculatorPrepareExpression(typed, false, nullptr);
    const std::optional<QString> rewritten
        = QVZRCalculatorRewriteExpression(prepared, QVZRCalculatorLibraryVariables(library));
    EXPECT_TRUE(rewritten.has_value()) << typed.toStdString();
    return Program{QVZRCalculatorSettingsLines(QVZRCalculatorSettings(), lastResult), library,
                   QVZRCalculatorResultStatement(rewritten.value_or(u"0"_qs))};
}

// The bc processes that are children of this program.
QList<qint64> bcChildren()
{
    QList<qint64> children;
    const QString self = QString::number(QCoreApplication::applicationPid());
    for (const QString &entry : QDir(u"/proc"_qs).entryList(QDir::Dirs)) {
        QFile stat(u"/proc/"_qs + entry + u"/stat"_qs);
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QString line = QString::fromLatin1(stat.readAll());
        const qsizetype close = line.lastIndexOf(u')');
        const QStringList fields = line.mid(close + 2).split(u' ');
        if (line.contains(u"(bc)"_qs) && fields.size() > 1 && fields.at(0) != u"Z"_qs && fields.at(1) == self)
            children.append(entry.toLongLong());
    }
    return children;
}

bool processGone(qint64 pid)
{
    return !QFile::exists(QStringLiteral("/proc/%1").arg(pid));
}

class CalculatorSessionTest : public CalculatorTest
{ };

// Libraries that print as they load and as they run, that a function
// changes, that bc cannot read, that end bc, and a bc that breaks long
// numbers over lines.
TEST_F(CalculatorSessionTest, AnswersAsABcOfItsOwnRunningTheWholeProgram)
{
    const QString shipped = QVZRCalculatorLibraryText();
    ASSERT_TRUE(shipped.contains(u"define pow"_qs));
    const QString printing = shipped + u"\nprint \"loaded\\n\"\n41+1\ndefine shout(x) { print \"x is \", x, \"\\n\"; return (x) }\n"_qs;
    const QString counting = shipped + u"\ndefine count() { n = n + 1; return (n) }\n"_qs;
    const QString broken = shipped + u"\ndefine broken(x) { return (x +* 2) }\nzz = (1\n"_qs;
    const QString halting = shipped + u"\nhalt\n"_qs;
    const QStringList expressions{
        u"1+1"_qs,         u"10/3"_qs,       u"2^1000"_qs,    u"1/0"_qs,       u"10%0"_qs,
        u"sqrt(-1)"_qs,    u"f(1)"_qs,       u"pow(2|3|4)"_qs, u"(-8)^0.5"_qs, u"10^6000"_qs,
        u"ln(0)"_qs,       u"sin(30)"_qs,    u"a*2"_qs,       u"pi"_qs,        u"rem(7.5|2)"_qs,
        u"1/3*3"_qs,       u"2^-1074"_qs,    u"int(-2.5)"_qs, u"gcd(12|18)"_qs, u"123456789*987654321"_qs,
    };
    const std::pair<const char *, QString> libraries[] = {
        {"shipped", shipped}, {"printing", printing}, {"counting", counting}, {"broken", broken}, {"halting", halting},
    };
    QVZRCalculatorSession session;
    for (const auto &[name, library] : libraries) {
        QStringList typed = expressions;
        if (library == printing)
            typed += {u"shout(2)+1"_qs, u"shout(-1)/0"_qs};
        if (library == counting)
            typed += {u"count()"_qs, u"count()+count()"_qs, u"count()"_qs};
        // Twice, the second time backwards: no evaluation changes the next.
        QStringList order = typed;
        for (auto it = typed.crbegin(); it != typed.crend(); ++it)
            order.append(*it);
        for (const QString &text : order) {
            SCOPED_TRACE(std::string(name) + ": " + text.toStdString());
            const Program program = programFor(text, library, 2.5L);
            const Outcome expected = wholeProgramOutcome(program);
            const std::optional<Outcome> actual = sessionOutcome(session, program);
            ASSERT_TRUE(actual.has_value());
            EXPECT_EQ(actual->started, expected.started);
            EXPECT_EQ(actual->standardOutput, expected.standardOutput);
            EXPECT_EQ(QVZRCalculatorErrorFromErrorData(actual->standardError).localizedDescription(),
                      QVZRCalculatorErrorFromErrorData(expected.standardError).localizedDescription());
            EXPECT_EQ(shown(*actual), shown(expected));
        }
    }
    // A bc that breaks long numbers over lines (a backslash at the end of
    // each) answers the same as well.
    QTemporaryDir folder;
    const QString wrapper = folder.filePath(u"bc"_qs);
    ASSERT_TRUE(QVTest::writeFile(wrapper, "#!/bin/sh\nBC_LINE_LENGTH=70 exec /usr/bin/bc \"$@\"\n"));
    ASSERT_TRUE(QFile::setPermissions(wrapper, QFile::ReadOwner | QFile::ExeOwner));
    QVZRCalculatorSession::setBcPath(wrapper);
    for (const QString &text : {u"2^1000"_qs, u"1/7"_qs, u"-(3^300)"_qs}) {
        SCOPED_TRACE(text.toStdString());
        const Program program = programFor(text, printing);
        const std::optional<Outcome> actual = sessionOutcome(session, program);
        ASSERT_TRUE(actual.has_value());
        const Outcome expected = wholeProgramOutcome(program);
        EXPECT_EQ(actual->standardOutput, expected.standardOutput);
        EXPECT_EQ(shown(*actual), shown(expected));
    }
    EXPECT_TRUE(wholeProgramOutcome(programFor(u"2^1000"_qs, shipped)).standardOutput.contains("\\\n"));
}

TEST_F(CalculatorSessionTest, KeepsOnlyLibrariesWhoseFunctionsLeaveNothingBehind)
{
    const std::pair<const char *, bool> cases[] = {
        {"define f(x) { auto s; s = scale; scale = 0; x = x/1; scale = s; return (x) }", true},
        {"pi = 4*a(1)\ndefine g(x[], y) { x[0] = 1; y += 2; ++y; return (y) }", true},
        {"define f() { n = n + 1; return (n) }", false},
        {"define f() { ++n; return (n) }", false},
        {"define f() { n++; return (n) }", false},
        {"define f() { n += 1; return (n) }", false},
        {"define f(x) { list[x] = 1; return (x) }", false},
        {"define f() { obase = 16; return (1) }", false},
        {"define f() { return (read()) }", false},
        {"define f() { return (last) }", false},
        {"define f() { return (.) }", false},
        {"define f(*x[]) { x[0] = 1; return (1) }", false},
        {"quit", false},
        {"/* not closed", false},
        {"print \"not closed", false},
        {"define f() { return (1)", false},
        {"x = 1 + \\", false},
        {"define f(x) { if (x == 1) return (2); return (x != 3) }", true},
    };
    for (const auto &[library, keepable] : cases)
        EXPECT_EQ(QVZRCalculatorSession::canKeepLibraryLoaded(QString::fromLatin1(library)), keepable) << library;
    EXPECT_TRUE(QVZRCalculatorSession::canKeepLibraryLoaded(QVZRCalculatorLibraryText()));
}

// Typing "2+3*4" letter by letter with a 100 KB library: one bc, started
// once, answers every keystroke.
TEST_F(CalculatorSessionTest, OneBcAnswersEveryKeystroke)
{
    const QString folder = QVZRApplicationSupport::sharedInstance().calculatorFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    // Names of letters alone: typed, a digit before a letter or "(" is a
    // multiplication.
    const auto letters = [](int i) {
        QString name;
        do {
            name += QChar(u'a' + i % 26);
            i /= 26;
        } while (i > 0);
        return name;
    };
    QByteArray library;
    for (int i = 0; library.size() < 100 * 1024; ++i)
        library += QStringLiteral("define userfn%1(x) { return (x*%2 + 1) }\n").arg(letters(i)).arg(i).toLatin1();
    const QString path = folder + u"/large.bc"_qs;
    ASSERT_TRUE(QVTest::writeFile(path, library));
    auto handler = attached(true);
    QSet<qint64> processes;
    const QString typed = u"2+3*4"_qs;
    for (qsizetype length = 1; length <= typed.size(); ++length) {
        field->setText(typed.left(length));
        field->setCursorPosition(int(length));
        handler->textInputDidChange(field->text());
        ASSERT_TRUE(settle(*handler));
        processes.insert(QVZRCalculatorSession::shared().processId());
        EXPECT_EQ(bcChildren().size(), 1);
    }
    EXPECT_EQ(processes.size(), 1);
    EXPECT_NE(*processes.cbegin(), 0);
    EXPECT_EQ(firstRow()->result(), u"14"_qs);
    EXPECT_EQ(liveResult(u"userfnh(2)"_qs), u"15"_qs);
    QFile::remove(path);
}

// bc killed from outside between two evaluations, before or after Zinnor
// saw it end: the next evaluation still answers, in a new bc.
TEST_F(CalculatorSessionTest, AnswersAfterBcWasKilledFromOutside)
{
    for (const bool seenEnding : {false, true}) {
        SCOPED_TRACE(seenEnding ? "its end seen" : "its end not seen yet");
        EXPECT_EQ(liveResult(u"1+1"_qs), u"2"_qs);
        const qint64 pid = QVZRCalculatorSession::shared().processId();
        ASSERT_NE(pid, 0);
        ASSERT_EQ(::kill(pid_t(pid), SIGKILL), 0);
        if (seenEnding)
            ASSERT_TRUE(QVTest::waitUntil([] { return QVZRCalculatorSession::shared().processId() == 0; }, 10000));
        else
            ASSERT_TRUE(QVTest::waitUntil([pid] {
                QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
                return !stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z ");
            }, 10000));
        EXPECT_EQ(liveResult(u"2+2"_qs), u"4"_qs);
        EXPECT_NE(QVZRCalculatorSession::shared().processId(), pid);
    }
}

// bc killed from outside while it loads the libraries (here: the first bc
// started, before it read a line): the evaluation still answers, and the
// libraries stay loaded in the bc started next.
TEST_F(CalculatorSessionTest, KeepsTheLibrariesLoadedAfterBcWasKilledWhileLoading)
{
    QTemporaryDir folder;
    const QString wrapper = folder.filePath(u"bc"_qs);
    const QString killedOnce = folder.filePath(u"killed"_qs);
    ASSERT_TRUE(QVTest::writeFile(wrapper, QStringLiteral("#!/bin/sh\nif [ ! -e '%1' ]; then : > '%1'; kill -9 $$; fi\n"
                                                          "exec /usr/bin/bc \"$@\"\n")
                                               .arg(killedOnce)
                                               .toLocal8Bit()));
    ASSERT_TRUE(QFile::setPermissions(wrapper, QFile::ReadOwner | QFile::ExeOwner));
    QVZRCalculatorSession::setBcPath(wrapper);
    const QString library = QVZRCalculatorLibraryText();
    QVZRCalculatorSession session;
    for (const bool prepared : {true, false}) {
        SCOPED_TRACE(prepared ? "killed while loading ahead" : "killed while loading for an evaluation");
        QFile::remove(killedOnce);
        // Other settings lines: a new bc.
        const Program program = programFor(u"6*7"_qs, library, prepared ? 1 : 2);
        if (prepared) {
            session.prepare(program);
            ASSERT_TRUE(QVTest::waitUntil([&] { return QFile::exists(killedOnce) && session.processId() == 0; }, 10000));
        }
        std::optional<Outcome> answer = sessionOutcome(session, program);
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(shown(*answer), u"42"_qs);
        EXPECT_TRUE(QFile::exists(killedOnce));
        const qint64 pid = session.processId();
        EXPECT_NE(pid, 0);
        answer = sessionOutcome(session, programFor(u"6*8"_qs, library, prepared ? 1 : 2));
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(shown(*answer), u"48"_qs);
        EXPECT_EQ(session.processId(), pid);
    }
    // A bc that is killed every time answers as it did when the whole
    // program ran, instead of being started again and again.
    ASSERT_TRUE(QVTest::writeFile(wrapper, "#!/bin/sh\nkill -9 $$\n"));
    const Program program = programFor(u"6*9"_qs, library, 3);
    const std::optional<Outcome> answer = sessionOutcome(session, program);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(shown(*answer), shown(wholeProgramOutcome(program)));
}

TEST_F(CalculatorSessionTest, StartsBcAgainAfterAnEvaluationThatTookTooLong)
{
    EXPECT_EQ(liveResult(u"1+1"_qs), u"2"_qs);
    const qint64 pid = QVZRCalculatorSession::shared().processId();
    EXPECT_EQ(liveResult(u"e(10^5)"_qs), u"Calculation took too long"_qs);
    EXPECT_TRUE(processGone(pid));
    EXPECT_EQ(liveResult(u"2+2"_qs), u"4"_qs);
}

// Typed text that bc answers with an error (or that never reaches bc) shows
// what it showed before and leaves nothing behind for the next expression;
// bc goes on answering, unless the library ended it ("halt" after its own
// error).
TEST_F(CalculatorSessionTest, ErrorsLeaveTheNextExpressionRight)
{
    struct Case
    {
        const char *typed;
        const char *shown;
        bool endsBc = false;
    };
    const Case cases[] = {
        {"1+1", "2"},
        {"1/0", "Division by zero"},
        {"10/4", "2.5"},
        {"1%0", "Modulo division by zero"},
        {"a+3", "3"},
        {"sqrt(-1)", "Square root of negative number"},
        {"sqrt(16)", "4"},
        {"f(1)", "Function not defined"},
        {"2^10", "1,024"},
        {"pow(2|3|4)", "Wrong number of function parameters"},
        {"pow(2|3)", "8"},
        {"ln(0)", "Logarithm of zero or negative number", true},
        {"ln(1)", "0"},
        {"2**3", "Invalid Input"},
        {"2*3", "6"},
        {"sin(30)/0", "Division by zero"},
        {"sin(30)", "0.5"},
    };
    EXPECT_EQ(liveResult(u"0+0"_qs), u"0"_qs);
    qint64 pid = QVZRCalculatorSession::shared().processId();
    ASSERT_NE(pid, 0);
    bool ended = false;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(liveResult(QString::fromLatin1(c.typed)), QString::fromLatin1(c.shown));
        const qint64 now = QVZRCalculatorSession::shared().processId();
        if (c.endsBc) {
            EXPECT_EQ(now, 0);
        } else if (ended) {
            EXPECT_NE(now, 0);
            EXPECT_NE(now, pid);
            pid = now;
        } else {
            EXPECT_EQ(now, pid);
        }
        ended = c.endsBc;
    }
    EXPECT_EQ(bcChildren(), QList<qint64>{pid});
}

// Statements that bc cannot read to the end of their line (typed text never
// gives one: the rewriting refuses it) answer as the whole program did, and
// the statement after them still answers right.
TEST_F(CalculatorSessionTest, StatementsBcCannotReadAnswerAsTheWholeProgram)
{
    const QString library = QVZRCalculatorLibraryText();
    const Program next = programFor(u"6*7"_qs, library);
    const QStringList statements{
        u"1+"_qs, u"(1"_qs, u"1)"_qs, u"rnd(1+,1)"_qs, u"\"open"_qs, u"{1"_qs, u"/* open"_qs, u"1\\"_qs,
        u"1;2"_qs, u"1\n2"_qs, u"#1"_qs, u"x[1"_qs, u"1}"_qs, u"\"\"1"_qs,
    };
    QVZRCalculatorSession session;
    for (const QString &statement : statements) {
        SCOPED_TRACE(statement.toStdString());
        Program program = next;
        program.statement = statement;
        const Outcome expected = wholeProgramOutcome(program);
        const std::optional<Outcome> actual = sessionOutcome(session, program);
        ASSERT_TRUE(actual.has_value());
        EXPECT_EQ(actual->standardOutput, expected.standardOutput);
        EXPECT_EQ(actual->standardError.isEmpty(), expected.standardError.isEmpty());
        EXPECT_EQ(shown(*actual), shown(expected));
        const std::optional<Outcome> after = sessionOutcome(session, next);
        ASSERT_TRUE(after.has_value());
        EXPECT_EQ(shown(*after), u"42"_qs);
    }
}

// The child of the next test: it keeps bc and waits to be killed.
TEST_F(CalculatorSessionTest, DISABLED_HoldsBcUntilKilled)
{
    EXPECT_EQ(liveResult(u"1+1"_qs), u"2"_qs);
    std::printf("bc %lld\n", QVZRCalculatorSession::shared().processId());
    std::fflush(stdout);
    QVTest::waitUntil([] { return false; }, 60000);
}

TEST_F(CalculatorSessionTest, BcEndsWhenZinnorIsKilled)
{
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({u"--gtest_also_run_disabled_tests"_qs,
                        u"--gtest_filter=CalculatorSessionTest.DISABLED_HoldsBcUntilKilled"_qs});
    child.start();
    ASSERT_TRUE(child.waitForStarted());
    qint64 bc = 0;
    ASSERT_TRUE(QVTest::waitUntil([&child, &bc] {
        child.waitForReadyRead(10);
        while (child.canReadLine()) {
            const QByteArray line = child.readLine().trimmed();
            if (line.startsWith("bc "))
                bc = line.mid(3).toLongLong();
        }
        return bc != 0;
    }, 30000));
    ASSERT_FALSE(processGone(bc));
    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished());
    EXPECT_TRUE(QVTest::waitUntil([bc] { return processGone(bc); }, 10000));
}

} // namespace

} // namespace zinnor
