// JavaScript actions run by the helper program of this build, and the
// callbacks their scripts make.
#include "ActionsTestSupport.h"
#include "QVDispatchQueue.h"
#include "QVPasteboard.h"
#include "QVPasteboardType.h"
#include "QVServiceConnection.h"
#include "QVUserAgent.h"
#include "QVZRItemFactories.h"
#include "QVZRJavaScriptRunner.h"
#include "QVZRQuenmarkCallbackHandler.h"
#include "QVZRQuenmarkServiceConnection.h"
#include "QVZRScriptEnvironment.h"
#include "QVZRScriptRunnerError.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <csignal>

namespace zinnor {

namespace {

// Takes JavaScript actions from a bundle on disk to the reports their runs deliver, with the
// script running in a separate helper process. runnerFor writes the bundle and makes the runner,
// start begins a run and collects what it reports, and the tests spin the event loop until a
// report is there. The connection maker is shared state: SetUp installs the one that reaches the
// helper, a test may replace it, and TearDown clears it. The last two tests need no helper and
// call the callback handler directly.
class JavaScriptRunner : public ActionsTest
{
protected:
    void SetUp() override
    {
        ActionsTest::SetUp();
        QVZRQuenmarkConnection::setConnectionMaker(&QVZRQuenmarkServiceConnection::make);
    }
    void TearDown() override
    {
        QVZRQuenmarkConnection::setConnectionMaker(nullptr);
        ActionsTest::TearDown();
    }

    // The runner of an action whose default script is the script; the
    // entry's flags besides "ZRReturnsResult" may be given.
    std::shared_ptr<QVZRScriptRunner> runnerFor(const QByteArray &script, QVariantMap flags = {})
    {
        // Inserted after the caller's flags, so it also replaces a value the caller gave for this
        // key.
        flags.insert(QStringLiteral("ZRReturnsResult"), true);
        // The path is the same for every call, so a test that loops over cases writes to one
        // bundle again and again, and only the newest script counts.
        const QString path = writeBundle(userFolder + QStringLiteral("/Js.zraction"),
                                         {{"ZRScripts", defaultScript(QStringLiteral("main.js"), flags)},
                                          {"CFBundleIdentifier", "org.example.js"}},
                                         {{"main.js", script}});
        QVError error;
        // The error is dropped here. Callers that care check the returned runner for null.
        return QVZRScriptRunner::scriptRunnerWithScriptAction(load(path), QVZRScriptTypeDefault, &error);
    }

    // Every report of the runner's runs, in order.
    struct Report {
        QStringList titles;
        QVError error;
    };
    // Returns without waiting for the run; the result arrives later in reports. Scripts run
    // without an argument define run() in these tests, those given a text item define
    // runWithString().
    void start(const std::shared_ptr<QVZRScriptRunner> &runner, const std::shared_ptr<QVZRItem> &argument = nullptr)
    {
        runner->runWithArgument(argument, 0,
                                [this](QVZRScriptRunner *, const std::optional<QVZRItemList> &items, const QVError &e) {
                                    Report report;
                                    // A run that fails may deliver no list at all. That is treated
                                    // as an empty one, so the report then has an error and no
                                    // titles.
                                    for (const auto &item : items.value_or(QVZRItemList()))
                                        report.titles.append(item->displayName());
                                    report.error = e;
                                    reports.append(report);
                                });
    }
    // A list rather than a single value, so that tests can tell one report from two.
    QList<Report> reports;
};

} // namespace

TEST_F(JavaScriptRunner, RunsTheScriptInTheHelperAndReportsItsItems)
{
    // Returns a plain string and an object with a title, since both forms must become items: "a"
    // comes back as "A", and the object shows its title "b".
    const auto runner = runnerFor("function runWithString(s) { return [s.toUpperCase(), {title: 'b'}]; }");
    ASSERT_TRUE(runner);
    start(runner, QVZRItemFactories::itemWithString(QStringLiteral("a")));
    ASSERT_TRUE(QVTest::waitUntil([&] { return !reports.isEmpty(); }));
    EXPECT_TRUE(reports.first().error.isNull()) << reports.first().error.localizedDescription().toStdString();
    EXPECT_EQ(reports.first().titles, (QStringList{QStringLiteral("A"), QStringLiteral("b")}));
}

TEST_F(JavaScriptRunner, AScriptsRequestsSendTheApplicationsUserAgent)
{
    // A server that answers every request with the User-Agent it was sent.
    QTcpServer server;
    // No port is given, so the system picks a free one. The script's address is built from
    // serverPort() further down.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server] {
        QTcpSocket *socket = server.nextPendingConnection();
        // A request may arrive in several pieces. The buffer is shared with the read handler, so
        // it outlives this function and collects them.
        auto head = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, head] {
            head->append(socket->readAll());
            // An empty line ends the head of an HTTP request. Until it has arrived the header may
            // be incomplete, so nothing is answered yet.
            if (!head->contains("\r\n\r\n"))
                return;
            QByteArray userAgent = "(none)";
            for (const QByteArray &line : head->split('\n')) {
                // Header names ignore case, so a lowercased copy is compared while the value is
                // cut from the original line. "user-agent:" has 11 characters, and trimming
                // removes the space after it and the carriage return that splitting at the newline
                // leaves.
                if (line.toLower().startsWith("user-agent:"))
                    userAgent = line.mid(11).trimmed();
            }
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: "
                          + QByteArray::number(userAgent.size()) + "\r\nConnection: close\r\n\r\n" + userAgent);
            // Closes only after the pending bytes are written, so the answer is not cut off. The
            // disconnected signal then deletes the socket.
            socket->disconnectFromHost();
        });
    });
    // If the request fails, its error text becomes the item's title, so the comparison below shows
    // the reason instead of an empty value.
    const auto runner = runnerFor("function runWithString(s) { var r = HTTP.get(s); return [r.data || r.error]; }");
    ASSERT_TRUE(runner);
    start(runner, QVZRItemFactories::itemWithString(QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort())));
    ASSERT_TRUE(QVTest::waitUntil([&] { return !reports.isEmpty(); }));
    EXPECT_TRUE(reports.first().error.isNull()) << reports.first().error.localizedDescription().toStdString();
    EXPECT_EQ(reports.first().titles, QStringList{defaultUserAgentStringIncludingModelIdentifier()});
}

TEST_F(JavaScriptRunner, ScriptErrorsAreReportedAsTheHelperWordsThem)
{
    const auto runner = runnerFor("var x = 1;\nthrow new Error('x');\n");
    start(runner);
    ASSERT_TRUE(QVTest::waitUntil([&] { return !reports.isEmpty(); }));
    EXPECT_EQ(reports.first().error.code(), QVZRScriptRunnerErrorScriptError);
    EXPECT_EQ(reports.first().error.localizedDescription(), QStringLiteral("Error: x (line 2)"));
}

TEST_F(JavaScriptRunner, ACancelledLoopReportsNothingAndTheNextRunWorks)
{
    // Loops only for the text "loop", so the same runner can be given runs that never end and one
    // that does.
    const auto runner = runnerFor("function runWithString(s) { if (s === 'loop') while (true) {} return [s]; }");
    start(runner, QVZRItemFactories::itemWithString(QStringLiteral("loop")));
    // Two runs in a row: only the second may report; then it is cancelled.
    start(runner, QVZRItemFactories::itemWithString(QStringLiteral("loop")));
    // Cancels the second loop. The runner must stay usable afterwards, because the next line
    // starts another run on it.
    runner->cleanUp();
    start(runner, QVZRItemFactories::itemWithString(QStringLiteral("ok")));
    ASSERT_TRUE(QVTest::waitUntil([&] { return !reports.isEmpty(); }));
    // Leaves time for late reports of the two cancelled runs. Without the wait the count of 1
    // could be taken before a wrong second report arrived.
    QVTest::spinEventLoop(100);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports.first().error.isNull()) << reports.first().error.localizedDescription().toStdString();
    EXPECT_EQ(reports.first().titles, QStringList{QStringLiteral("ok")});
}

TEST_F(JavaScriptRunner, AKilledHelperFailsTheRunOnce)
{
    const auto runner = runnerFor("function run() { while (true) {} }");
    start(runner);
    QVServiceConnection &service = QVServiceConnection::shared(QStringLiteral("quenmark"));
    // The helper starts in its own time, and only a running one has a process to kill.
    ASSERT_TRUE(QVTest::waitUntil([&] { return service.isRunning(); }));
    ::kill(pid_t(service.processId()), SIGKILL);
    ASSERT_TRUE(QVTest::waitUntil([&] { return !reports.isEmpty(); }));
    QVTest::spinEventLoop(100);
    // The helper's death must end the run with one report, so the count is taken after a further
    // wait.
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports.first().error.code(), QVZRScriptRunnerErrorXPCConnectionInterrupted);
}

TEST_F(JavaScriptRunner, ARunLongerThanItsTimeLimitIsStoppedWithItsProgram)
{
    const QString pidFile = QVTest::homePath() + QStringLiteral("/sleeper.pid");
    const struct {
        const char *name;
        QByteArray script;
        // Set for the case whose script starts a program. Its shell writes its own process number
        // to the file and then uses exec, so sleep takes over that same process and the number
        // stays valid for it.
        bool startsProgram;
    } cases[] = {
        {"a loop", "function run() { while (true) {} }", false},
        {"a program that never ends",
         "function run() { Zinnor.execute('/bin/sh', '-c', 'echo $$ > \"" + pidFile.toUtf8()
             + "\"; exec sleep 1000'); return ['ended']; }",
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        reports.clear();
        // A number left from an earlier case must not be taken for this one's program.
        QFile::remove(pidFile);
        const auto runner = runnerFor(c.script, {{QStringLiteral("ZRTimeLimit"), 2}});
        start(runner);
        ASSERT_TRUE(QVTest::waitUntil([&] { return !reports.isEmpty(); }));
        EXPECT_EQ(reports.first().error.code(), QVZRScriptRunnerErrorScriptError);
        EXPECT_EQ(reports.first().error.localizedDescription(),
                  QStringLiteral("The script was stopped: it ran longer than its time limit of 2 seconds"));
        if (c.startsProgram) {
            // The program was killed with the run.
            const pid_t program = pid_t(QVTest::readFile(pidFile).trimmed().toLongLong());
            // A missing or unreadable number gives 0, and kill with 0 addresses the test's own
            // process group, which always exists. The wait below would then run out for the wrong
            // reason.
            ASSERT_GT(program, 0);
            // Signal 0 is not delivered and only asks whether the process exists. The question is
            // repeated because a killed process can remain for a moment.
            EXPECT_TRUE(QVTest::waitUntil([&] { return ::kill(program, 0) != 0; }));
        }
        QVTest::spinEventLoop(50);
        EXPECT_EQ(reports.size(), 1);
    }
}

TEST_F(JavaScriptRunner, TheTimeLimitComesFromTheScriptsEntry)
{
    // Positive numbers are taken as they are, up to the maximum: 3600.5 stays, 1e12 is cut down.
    // Zero and negative numbers give the default, and so do the text "10" and true, although
    // QVariant could convert both to a number.
    const struct {
        QVariant given;
        double expected;
    } cases[] = {
        {QVariant(), QVZRJavaScriptRunner::DefaultTimeLimit},
        {QVariant(5), 5},
        {QVariant(3600.5), 3600.5},
        {QVariant(1e12), QVZRJavaScriptRunner::MaximumTimeLimit},
        {QVariant(0), QVZRJavaScriptRunner::DefaultTimeLimit},
        {QVariant(-5), QVZRJavaScriptRunner::DefaultTimeLimit},
        {QVariant(QStringLiteral("10")), QVZRJavaScriptRunner::DefaultTimeLimit},
        {QVariant(true), QVZRJavaScriptRunner::DefaultTimeLimit},
    };
    for (const auto &c : cases) {
        QVariantMap flags;
        // The invalid value stands for an entry without the key, which is not the same as a key
        // with an empty value.
        if (c.given.isValid())
            flags.insert(QStringLiteral("ZRTimeLimit"), c.given);
        const auto runner = std::dynamic_pointer_cast<QVZRJavaScriptRunner>(runnerFor("function run() {}", flags));
        ASSERT_TRUE(runner) << c.given.toString().toStdString();
        // Compared exactly, which works because 3600.5 has an exact binary form.
        EXPECT_EQ(runner->timeLimit(), c.expected) << c.given.toString().toStdString();
    }
}

TEST_F(JavaScriptRunner, AMissingHelperIsNamedInTheError)
{
    // Points at a program that does not exist. The maker below keeps a share of this connection,
    // because the object it makes is given only a reference to it.
    auto missing = std::make_shared<QVServiceConnection>(QVTest::homePath() + QStringLiteral("/none/quenmark"));
    // Takes the place of the maker from SetUp, and must do so before the run starts. TearDown
    // clears it like the usual one.
    QVZRQuenmarkConnection::setConnectionMaker([missing](std::shared_ptr<QVZRQuenmarkCallbacks> callbacks) {
        return std::make_shared<QVZRQuenmarkServiceConnection>(*missing, std::move(callbacks));
    });
    const auto runner = runnerFor("function run() {}");
    start(runner);
    ASSERT_TRUE(QVTest::waitUntil([&] { return !reports.isEmpty(); }));
    EXPECT_EQ(reports.first().error.code(), QVZRScriptRunnerErrorScriptError);
    EXPECT_EQ(reports.first().error.localizedDescription(),
              QStringLiteral("The JavaScript helper could not be started: %1/none/quenmark is missing")
                  .arg(QVTest::homePath()));
}

TEST_F(JavaScriptRunner, ProgramsOfScriptsSeeTheVariablesOfExecutableScripts)
{
    // What a JavaScript action's program sees and what an executable
    // script runs with name the same install tree and language.
    const auto runner = runnerFor("function run() { return Zinnor.execute('/bin/sh', '-c', "
                                  "'echo \"$ZR_ZINNOR_PATH\"; echo \"$ZR_CURRENT_LOCALE\"'); }");
    start(runner);
    ASSERT_TRUE(QVTest::waitUntil([&] { return !reports.isEmpty(); }));
    ASSERT_TRUE(reports.first().error.isNull()) << reports.first().error.localizedDescription().toStdString();
    const QMap<QString, QString> executable = QVZRScriptEnvironmentVariables(nullptr, QVZRScriptTypeDefault, 0);
    // Two empty values would also be equal, so the comparison below would prove nothing if this
    // one were empty.
    EXPECT_FALSE(executable.value(QStringLiteral("ZR_ZINNOR_PATH")).isEmpty());
    // The program prints one variable per line, and each line of its output becomes an item, in
    // the same order.
    EXPECT_EQ(reports.first().titles, (QStringList{executable.value(QStringLiteral("ZR_ZINNOR_PATH")),
                                                   executable.value(QStringLiteral("ZR_CURRENT_LOCALE"))}));
}

namespace {

// Finds the alert among the application's top-level windows, since the handler does not hand it
// out. Hidden boxes are skipped because a closed one can exist for a while before it is deleted.
// Null means that no alert is showing.
QMessageBox *openAlert()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
            return box;
    }
    return nullptr;
}

} // namespace

TEST_F(JavaScriptRunner, AlertsAnswerTheChosenButtonAndCloseWithTheirRun)
{
    // The answer is the position of the button in the titles: with OK and Cancel, Cancel gives 1
    // and OK gives 0. Without titles the box still has an OK button, and that one answers 1000.
    const struct {
        QStringList titles;
        QString click;
        qint64 expected;
    } cases[] = {
        {{"OK", "Cancel"}, "Cancel", 1},
        {{"OK", "Cancel"}, "OK", 0},
        {{}, "OK", 1000},
    };
    for (const auto &c : cases) {
        QVZRQuenmarkCallbackHandler handler({});
        // Optional because 0 is a real answer, the one for the first button, and must differ from
        // no answer yet.
        std::optional<qint64> answer;
        handler.alertWithMessage(QStringLiteral("Message"), QStringLiteral("Info"), c.titles,
                                 [&](qint64 button) { answer = button; });
        QMessageBox *box = nullptr;
        ASSERT_TRUE(QVTest::waitUntil([&] { return (box = openAlert()) != nullptr; }));
        EXPECT_EQ(box->text(), QStringLiteral("Message"));
        QAbstractButton *button = nullptr;
        for (QAbstractButton *candidate : box->buttons()) {
            // Button texts can contain an ampersand that marks the shortcut letter, so "&OK" has
            // to match "OK". The text is a copy, and the button keeps its own.
            if (candidate->text().remove(u'&') == c.click)
                button = candidate;
        }
        ASSERT_TRUE(button) << c.click.toStdString();
        button->click();
        ASSERT_TRUE(QVTest::waitUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, c.expected);
        // The next case must not start while this box is still visible, or openAlert would return
        // the old one.
        QVTest::waitUntil([&] { return !openAlert(); });
    }

    // The run ends while its alert is open: the alert goes, unanswered.
    QVZRQuenmarkCallbackHandler handler({});
    bool answered = false;
    handler.alertWithMessage(QStringLiteral("Open"), QString(), {QStringLiteral("OK")}, [&](qint64) { answered = true; });
    ASSERT_TRUE(QVTest::waitUntil([&] { return openAlert() != nullptr; }));
    // Ends the run with the alert still open. The box has to close, but its callback must not be
    // called, as there is no script left to take an answer.
    handler.endRun();
    EXPECT_TRUE(QVTest::waitUntil([&] { return !openAlert(); }));
    EXPECT_FALSE(answered);
}

TEST_F(JavaScriptRunner, ClipboardCallbacksSetReadAndClearTheText)
{
    QVZRQuenmarkCallbackHandler handler({});
    handler.perform(QStringLiteral("setClipboardString:"), {QStringLiteral("from a script")});
    QString text;
    handler.fetchClipboardString([&](const QString &value) { text = value; });
    // Read right after the call without waiting, so the handler must call back before
    // fetchClipboardString returns.
    EXPECT_EQ(text, QStringLiteral("from a script"));
    handler.perform(QStringLiteral("clearClipboard"), {});
    // The variable still holds the earlier text, so finding it empty shows both that the callback
    // ran and that the clipboard was cleared.
    handler.fetchClipboardString([&](const QString &value) { text = value; });
    EXPECT_TRUE(text.isEmpty());
}

} // namespace zinnor
