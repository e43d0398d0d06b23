/*
 * Runs scripts in process, by name and through the remote interface, and expects a null result
 * with the same not-available error from each real attempt. That error reaches the caller in a
 * dictionary, a QVError or a callback. Callbacks come later, never during the call, so the tests
 * first check that none has arrived and then wait. The first tests cover how an error dictionary
 * becomes text, a QVError and an alert.
 */
#include "QVAppleScript.h"
#include "QVAppleScriptObject.h"
#include "QVModalAlert.h"
#include "QVRemoteAppleScript.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

const QString kNotAvailable = QStringLiteral("AppleScript is not available on this system");

// Both number and message must match. An empty dictionary reads as 0 and an empty string, so a run
// that reported nothing does not pass.
bool isNotAvailable(const QVariantMap &errorInfo)
{
    return errorInfo.value(QVAppleScriptErrorNumber).toLongLong() == QVAppleScriptNotAvailableErrorNumber
        && errorInfo.value(QVAppleScriptErrorMessage).toString() == kNotAvailable;
}

// Looks for the message anywhere in the description, which may hold more text around it, where the
// dictionary form needs an exact match.
bool isNotAvailable(const QVError &error)
{
    return error.domain() == QVAppleScriptErrorDomain && error.code() == QVAppleScriptNotAvailableErrorNumber
        && error.localizedDescription().contains(kNotAvailable);
}

} // namespace

TEST(AppleScriptErrors, TextOfAnErrorDictionary)
{
    // With no message in the dictionary, the text is derived from the number: -43 gives "File not
    // found".
    EXPECT_EQ(QVAppleScriptObject::errorStringFromErrorDictionary({{QVAppleScriptErrorNumber, qint64(-43)}}),
              QStringLiteral("Error -43: File not found"));
    // The full message wins over the brief one, and the range and application follow in
    // parentheses.
    EXPECT_EQ(QVAppleScriptObject::errorStringFromErrorDictionary({
                  {QVAppleScriptErrorNumber, qint64(-1728)},
                  {QVAppleScriptErrorMessage, QStringLiteral("Can’t get window 1.")},
                  {QVAppleScriptErrorBriefMessage, QStringLiteral("brief")},
                  {QVAppleScriptErrorRange, QVariantList{qint64(5), qint64(3)}},
                  {QVAppleScriptErrorAppName, QStringLiteral("Finder")},
              }),
              QStringLiteral("Error -1728: Can’t get window 1. (Range: 5, 3) (Application: Finder)"));
    // The brief message serves when there is no full one, and a missing number is written as
    // (null).
    EXPECT_EQ(
        QVAppleScriptObject::errorStringFromErrorDictionary({{QVAppleScriptErrorBriefMessage, QStringLiteral("b")}}),
        QStringLiteral("Error (null): b"));
    const QVError error = QVAppleScriptObject::errorFromErrorDictionary({{QVAppleScriptErrorNumber, qint64(-43)}});
    EXPECT_EQ(error.domain(), QVAppleScriptErrorDomain);
    EXPECT_EQ(error.code(), -43);
}

TEST(AppleScriptErrors, AlertNamesThePathWithTilde)
{
    QVAlertRequest shown;
    // Takes the request in place of a panel, so the test can read its texts afterwards.
    QVSetAlertPresenter([&](const QVAlertRequest &request) {
        shown = request;
        return 0;
    });
    QVAppleScriptObject::runAlertPanelForError(QVAppleScriptNotAvailableErrorInfo(),
                                               QDir::homePath() + QStringLiteral("/Scripts/a.scpt"));
    // The presenter refers to the local variable shown, so it must be removed before the test
    // returns.
    QVSetAlertPresenter(nullptr);
    EXPECT_EQ(shown.messageText, QStringLiteral("Unable to execute AppleScript at path ~/Scripts/a.scpt"));
    EXPECT_TRUE(shown.informativeText.contains(kNotAvailable));
    EXPECT_EQ(shown.buttonTitles, QStringList{QStringLiteral("OK")});
}

TEST(AppleScript, EveryInProcessRunReportsNotAvailable)
{
    QVTest::LogCapture log;
    QVAppleScriptObject script(QStringLiteral("return 1"));
    QVariantMap errorInfo;
    EXPECT_FALSE(script.compile(&errorInfo));
    EXPECT_TRUE(isNotAvailable(errorInfo));
    // No value at all, which is different from a list without handlers.
    EXPECT_FALSE(script.handlerNames().has_value());
    EXPECT_FALSE(script.acceptsStringArgument());

    QTemporaryDir dir;
    const QString present = dir.filePath(QStringLiteral("file"));
    // The path runs get a file that exists, so a missing path cannot be the reason they fail.
    QFile(present).open(QIODevice::WriteOnly);
    // Each entry calls one way of running the script. A null string still counts as a run and
    // reports the error, unlike the empty lists further down.
    const QList<std::function<QVAppleEventDescriptor(QVariantMap *)>> runs = {
        [&](QVariantMap *e) { return script.execute(e); },
        [&](QVariantMap *e) { return script.executeWithString(QStringLiteral("x"), e); },
        [&](QVariantMap *e) { return script.executeWithString(QString(), e); },
        [&](QVariantMap *e) { return script.executeWithStrings({QStringLiteral("x")}, e); },
        [&](QVariantMap *e) { return script.executeWithPaths({present}, e); },
        [&](QVariantMap *e) { return script.executeWithPaths({present}, {QStringLiteral("x")}, e); },
        [&](QVariantMap *e) { return script.executeHandler(QStringLiteral("h"), QStringLiteral("s"), {}, e); },
        [&](QVariantMap *e) { return script.executeHandlerWithString(QStringLiteral("h"), QString(), e); },
        [&](QVariantMap *e) { return script.executeHandlerWithDictionary(QStringLiteral("h"), {}, e); },
        [&](QVariantMap *e) {
            return script.executeHandlerWithPlistArguments(QStringLiteral("h"), {1, QStringLiteral("a")}, e);
        },
    };
    for (qsizetype i = 0; i < runs.size(); ++i) {
        // A fresh map for each run, so the error of an earlier one cannot satisfy the check.
        QVariantMap error;
        EXPECT_TRUE(runs[i](&error).isNull()) << i;
        EXPECT_TRUE(isNotAvailable(error)) << i;
    }
    EXPECT_FALSE(script.executeAndReturnStringArray(&errorInfo).has_value());

    // Refused before running: nothing and no error, as callers expect.
    QVariantMap none;
    EXPECT_TRUE(script.executeWithStrings({}, &none).isNull());
    EXPECT_TRUE(script.executeWithPaths(QStringList{}, &none).isNull());
    // A date has no descriptor form, so the arguments cannot be built and the handler is never
    // tried.
    EXPECT_TRUE(script.executeHandlerWithPlistArguments(QStringLiteral("h"), {QDateTime::currentDateTimeUtc()}, &none)
                    .isNull());
    // One map serves all three refused calls, so its being empty shows that none of them reported
    // an error.
    EXPECT_TRUE(none.isEmpty());

    // Drops what the earlier runs logged. The next run gets no error map, and its failure must
    // still appear once in the log.
    log.clear();
    script.executeWithString(QStringLiteral("logged"));
    EXPECT_EQ(log.count(QStringLiteral("AppleScript Error -1750: ") + kNotAvailable), 1);
}

TEST(AppleScript, ScriptFilesDoNotLoad)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("script.applescript"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("on handle_string(s)\nend handle_string\n");
    // Writes the buffered text to disk before the script is loaded from the path.
    file.close();

    QVariantMap errorInfo;
    // The file exists and holds a handler, so the error is about AppleScript itself. A missing
    // file is told apart by -43, and the reused map shows that each call replaces the error of the
    // one before.
    EXPECT_EQ(QVAppleScriptObject::scriptAtPath(path, &errorInfo), nullptr);
    EXPECT_TRUE(isNotAvailable(errorInfo));
    EXPECT_EQ(QVAppleScriptObject::scriptAtPath(dir.filePath(QStringLiteral("missing")), &errorInfo), nullptr);
    EXPECT_EQ(errorInfo.value(QVAppleScriptErrorNumber).toLongLong(), -43);
    EXPECT_TRUE(QVAppleScriptObject::executeScriptAtPath(path, QUrl(QStringLiteral("https://example.com/")), &errorInfo)
                    .isNull());
    EXPECT_TRUE(isNotAvailable(errorInfo));
}

TEST(AppleScript, NamedScriptsAreNotFoundAndNeverSucceed)
{
    QVTest::LogCapture log;
    EXPECT_EQ(QVAppleScript::appleScriptNamed(QStringLiteral("Finder-GetInfo")), nullptr);
    EXPECT_EQ(log.count(QStringLiteral("Couldn't find script named 'Finder-GetInfo'")), 1);
    log.clear();
    // Passing false keeps a failed lookup out of the log.
    EXPECT_EQ(QVAppleScript::appleScriptNamed(QStringLiteral("SendMailVia_x"), false), nullptr);
    EXPECT_TRUE(log.messages().isEmpty());

    QVError error;
    // scriptNamed hands back an object rather than null, so the failure shows only when the script
    // is run.
    EXPECT_TRUE(
        QVAppleScript::scriptNamed(QStringLiteral("RunShortcut"))->runWithString(QStringLiteral("x"), &error).isNull());
    EXPECT_TRUE(isNotAvailable(error));

    int calls = 0;
    QVError reported;
    bool nullResult = false;
    // The callback writes to local variables, so the test must see it arrive before it returns.
    auto background = QVAppleScript::backgroundScriptNamed(QStringLiteral("PathFinder-Reveal"),
                                                           [&](const QVAppleEventDescriptor &result, const QVError &e) {
                                                               ++calls;
                                                               nullResult = result.isNull();
                                                               reported = e;
                                                           });
    EXPECT_TRUE(background->runWithPaths({QStringLiteral("/")}).isNull());
    background.reset(); // the pending report keeps the object
    // The run has already returned its null result, but the callback must not have been called
    // from inside it.
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(QVTest::waitUntil([&] { return calls > 0; }));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(nullResult);
    EXPECT_TRUE(isNotAvailable(reported));
}

TEST(RemoteAppleScript, EveryCallReportsNotAvailable)
{
    // The file does not exist, yet the calls below report not available, where scriptAtPath gives
    // -43 for a missing file.
    QVRemoteAppleScript script(QUrl::fromLocalFile(QStringLiteral("/nonexistent.scpt")));
    EXPECT_FALSE(script.hasAppleScriptTask());
    EXPECT_TRUE(script.handlerNames().isEmpty());
    EXPECT_FALSE(script.acceptsStringArgument());

    int calls = 0;
    int notAvailable = 0;
    // Counts every report, and separately those with both a null result and the expected error.
    // Equal totals at the end mean that no call answered differently.
    const auto handler = [&](const QVAppleEventDescriptor &result, const QVError &error) {
        ++calls;
        if (result.isNull() && isNotAvailable(error))
            ++notAvailable;
    };
    script.execute(handler);
    script.executeWithString(QStringLiteral("x"), handler);
    script.executeWithStrings({QStringLiteral("x")}, handler);
    script.executeWithPaths({QStringLiteral("/")}, handler);
    script.executeWithURL(QUrl(QStringLiteral("https://example.com/")), handler);
    script.executeHandlerNamed(QStringLiteral("h"), QVariantMap{{QStringLiteral("k"), 1}}, handler);
    // The date that makes the in-process call return quietly still leads to a report here, so
    // callers always hear back.
    script.executeHandlerNamedWithPlistArguments(QStringLiteral("h"), {QDateTime::currentDateTimeUtc()}, handler);
    // Cancelling does not drop reports that are already pending: the seven calls above are still
    // counted below.
    script.cancelExecution();
    QVRemoteAppleScript::executeScriptAtURLWithString(script.scriptURL(), QStringLiteral("x"), handler);
    EXPECT_EQ(calls, 0);
    // Seven calls on the object and one through the static function make eight.
    ASSERT_TRUE(QVTest::waitUntil([&] { return calls == 8; }));
    EXPECT_EQ(notAvailable, 8);

    QVError error;
    // The form that takes an error pointer gives its answer on return, with no callback to wait
    // for.
    EXPECT_TRUE(script.executeWithString(QStringLiteral("x"), &error).isNull());
    EXPECT_TRUE(isNotAvailable(error));
    // Cleared so that the next check cannot pass on the error left by the previous call.
    error = QVError();
    // An empty path list reports the error here, while the in-process call returns null without
    // one.
    EXPECT_TRUE(script.executeWithPaths(QStringList{}, &error).isNull());
    EXPECT_TRUE(isNotAvailable(error));
}

} // namespace zinnor
