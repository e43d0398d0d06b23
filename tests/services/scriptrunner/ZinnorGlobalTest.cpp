/*
 * Evaluates short pieces of script against the Zinnor object and checks what they return and which
 * callbacks they send. The tests work on a handler in their own process: GlobalsScript prepares it
 * with a script whose run(code) evaluates the text and turns a thrown error into "error: ...", so
 * results and failures alike are compared as strings. Callbacks end up in the RecordingSender,
 * which also answers those that want a reply from its table; sentBy() cuts out what one evaluation
 * added. Files and answers that a piece of code depends on have to be in place before it is
 * evaluated.
 */
#include "ScriptRunnerTestSupport.h"

#include "QVBundle.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace zinnor {

using namespace QVTest;

namespace {

// The callbacks sent while the code ran.
QList<std::pair<QString, QVariantList>> sentBy(GlobalsScript &script, const QString &code, QString *result = nullptr)
{
    // The sender's list only grows, so its length before the call marks where the new entries
    // begin: with 3 recorded, mid(3) gives the fourth onward, or an empty list if none came.
    // eval() returns only after the reply, so what the code sent before returning is included.
    const qsizetype before = script.sender->sentCopy().size();
    const QString value = script.eval(code);
    if (result)
        *result = value;
    return script.sender->sentCopy().mid(before);
}

bool writeExecutable(const QString &path, const QByteArray &content)
{
    if (!writeFile(path, content))
        return false;
    // The owner's execute bit is what lets the file be started as a program.
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

TEST(ZinnorGlobal, FactsComeFromTheRunAndZinnorsBundle)
{
    // prepareDictionary() names this folder as zinnorBundlePath, and the facts about the version
    // are expected from this file. It is written before the script is prepared.
    writeFile(homePath() + QStringLiteral("/zinnor/Info.plist"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
              "<key>CFBundleVersion</key><string>812</string>"
              "<key>CFBundleShortVersionString</key><string>1.4</string>"
              "<key>CFBundleIdentifier</key><string>org.example.zinnor</string></dict></plist>\n");
    // 3 sets the two lowest flags. The options below show them as commandKey and as alternateKey,
    // which is expected to read the same as optionKey: hence three ones and five zeros.
    GlobalsScript script({{QStringLiteral("optionFlags"), 3}});
    // Values that depend on the machine, such as the user's id, the computer's name and the
    // system's version, are checked by type, length or pattern only.
    const struct {
        const char *code;
        QString expected;
    } cases[] = {
        {"Zinnor.optionFlags", QStringLiteral("3")},
        {"var o = Zinnor.options; [o.commandKey, o.alternateKey, o.optionKey, o.shiftKey, o.controlKey, o.spaceKey, "
         "o.runInBackground, o.liveFeedback].join(',')",
         QStringLiteral("1,1,1,0,0,0,0,0")},
        {"Zinnor.path", homePath() + QStringLiteral("/zinnor")},
        {"[Zinnor.version, Zinnor.shortVersion, Zinnor.bundleIdentifier].join(' ')",
         QStringLiteral("812 1.4 org.example.zinnor")},
        {"Zinnor.homeDirectory", homePath()},
        {"typeof Zinnor.userID + ' ' + (Zinnor.userName.length > 0)", QStringLiteral("number true")},
        {"/^\\d+\\.\\d+(\\.\\d+)?$/.test(Zinnor.systemVersion)", QStringLiteral("true")},
        {"Zinnor.computerName.length > 0", QStringLiteral("true")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(script.eval(QString::fromUtf8(c.code)), c.expected) << c.code;

    // The language of Zinnor's own resources that the user prefers.
    QDir().mkpath(homePath() + QStringLiteral("/zinnor/de.lproj"));
    // The folders appear after the script was prepared and still count, so the locale must not be
    // fixed at that point.
    QDir().mkpath(homePath() + QStringLiteral("/zinnor/en.lproj"));
    // There is no "fr" folder, so the first wish fails; "de-AT" has none of its own either and
    // falls back to "de". English is there but not asked for.
    QVBundle::setPreferredLanguages({QStringLiteral("fr-FR"), QStringLiteral("de-AT")});
    EXPECT_EQ(script.eval(QStringLiteral("Zinnor.currentLocale")), QStringLiteral("de"));
    // The setting is static and would otherwise carry over into later tests of the same process.
    QVBundle::setPreferredLanguages({});
}

TEST(ZinnorGlobal, WrongArgumentsRaiseTheirUsageAndSendNothing)
{
    GlobalsScript script;
    const struct {
        const char *code;
        const char *expected;
    } cases[] = {
        {"Zinnor.alert()", "Expected alert(message, [info, buttonTitle1, ...])"},
        {"Zinnor.openURL()", "Expected openURL(url, [appName, hideOthers])"},
        {"Zinnor.openURL(5)", "Expected openURL(url, [appName, hideOthers])"},
        {"Zinnor.openURL('not a url')", "String is not a valid URL: not a url"},
        {"Zinnor.displayNotification('x')",
         "Expected displayNotification({ 'string' : '', 'title' : '', 'subtitle' : '', 'url' : '', 'delay' : '' })"},
        {"Zinnor.displayInLargeType('x')",
         "Expected displayInLargeType({ 'string' : '', 'title' : '', 'font' : '', 'sound' : '', 'delay' : '' })"},
        {"Zinnor.performAction()", "Expected performAction(actionName, [argument])"},
        {"Zinnor.performService()", "Expected performService(actionName, [argument])"},
        {"Zinnor.openCommandURL(3)", "Expected openCommandURL(commandURL)"},
        {"Zinnor.paste(undefined)", "Expected paste(object)"},
        {"Zinnor.setClipboardString()", "Expected setClipboardString(object)"},
        {"Zinnor.execute()", "Expected execute(launchPath, [...]) or execute(argumentArray)"},
        {"Zinnor.execute([])", "Expected execute(launchPath, [...]) or execute(argumentArray)"},
        {"Zinnor.execute(['/bin/echo', 'a', 5])",
         "All arguments must be of type String, but argument at index 2 is not: 5"},
        {"Zinnor.executeAppleScript()", "Expected executeAppleScript(script, ...)"},
        {"Zinnor.executeAppleScript('beep')", "AppleScript is not available on this system"},
        {"Zinnor.executeAppleScriptFile()", "Expected executeAppleScriptFile(path, [argument1, ...])"},
        {"Zinnor.openQuickLook(['file:///a', 5])", "Argument is not a String: file:///a,5"},
        {"Zinnor.openQuickLook('a b')", "Argument is not a valid URL: a b"},
        {"Zinnor.formatDate('today')", "Expected formatDate(date, [options])"},
        {"Zinnor.formatDate(new Date(0), { timeZone: 'Mars/Olympus' })",
         "Invalid time zone identifier: Mars/Olympus"},
        {"Zinnor.formatDate(new Date(0), { calendar: 'martian' })", "Invalid calendar identifier: martian"},
    };
    for (const auto &c : cases) {
        QString result;
        // An empty list shows that the arguments are checked before anything is sent. This call
        // also fills in the result, so it has to come before the comparison below.
        EXPECT_TRUE(sentBy(script, QString::fromUtf8(c.code), &result).isEmpty()) << c.code;
        EXPECT_EQ(result, QStringLiteral("error: ") + QString::fromUtf8(c.expected)) << c.code;
    }
}

TEST(ZinnorGlobal, CallsSendTheirCallbacksWithConvertedArguments)
{
    GlobalsScript script;
    // An invalid QVariant stands for an argument that was left out or is not of a usable type, as
    // with the 5 given for an application's name.
    const QVariant nil;
    // The expected lists pin down the conversions: numbers become text (a delay of 2 is sent as
    // "2"), the 1 for hiding others becomes true, and a command URL gets its "x-zinnor:" only if
    // it lacks it. Quick Look with an unusable argument sends an empty list, but with no argument
    // sends nothing.
    const struct {
        const char *code;
        QList<std::pair<QString, QVariantList>> expected;
    } cases[] = {
        {"Zinnor.log('a', 1, {})", {{"log", {"a 1 [object Object]"}}}},
        {"Zinnor.log()", {}},
        // The debug log is off for this run.
        {"Zinnor.debugLog('x')", {}},
        {"Zinnor.openCommandURL('calculate?x')", {{"openZinnorCommandURLString:", {"x-zinnor:calculate?x"}}}},
        {"Zinnor.openCommandURL('x-zinnor:calculate?x')",
         {{"openZinnorCommandURLString:", {"x-zinnor:calculate?x"}}}},
        {"Zinnor.openURL('https://example.org/', 5, 1)",
         {{"openURL:withApplication:hideOtherApplications:", {"https://example.org/", nil, true}}}},
        {"Zinnor.openURL('https://example.org/', 'Files')",
         {{"openURL:withApplication:hideOtherApplications:", {"https://example.org/", "Files", false}}}},
        {"Zinnor.displayNotification({ string: 's', delay: 2 })",
         {{"displayInNotificationCenter:withTitle:subtitle:andURL:afterDelay:", {"s", nil, nil, nil, "2"}}}},
        {"Zinnor.displayInLargeType({ string: 'big', font: 'Serif' })",
         {{"displayInLargeType:withTitle:usingFontNamed:playSoundNamed:afterDelay:", {"big", nil, "Serif", nil, nil}}}},
        {"Zinnor.performAction('A')", {{"performAction:withString:", {"A", nil}}}},
        {"Zinnor.performService('S', 4)", {{"performService:withString:", {"S", "4"}}}},
        {"Zinnor.paste(12)", {{"paste:", {"12"}}}},
        {"Zinnor.setClipboardString(null)", {{"setClipboardString:", {"null"}}}},
        {"Zinnor.clearClipboard(); Zinnor.hide(); Zinnor.closeQuickLook()",
         {{"clearClipboard", {}}, {"hide", {}}, {"closeQuickLook", {}}}},
        {"Zinnor.openQuickLook(['file:///a', 'file:///b'])",
         {{"openQuickLookForURLs:", {QVariantList{"file:///a", "file:///b"}}}}},
        {"Zinnor.openQuickLook(7)", {{"openQuickLookForURLs:", {QVariantList{}}}}},
        {"Zinnor.openQuickLook()", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sentBy(script, QString::fromUtf8(c.code)), c.expected) << c.code;
}

TEST(ZinnorGlobal, AlertsAndTheClipboardWaitForZinnorsAnswer)
{
    GlobalsScript script;
    // The answer has to be there before the code runs. Without an entry the sender only stores the
    // reply function, and the script would wait for an answer that does not come.
    script.sender->answers.insert(QStringLiteral("alertWithMessage:info:buttonTitles:reply:"), 1);
    const auto sent = sentBy(script, QStringLiteral("Zinnor.alert('m', 'i', 'OK', 'Cancel')"));
    ASSERT_EQ(sent.size(), 1);
    // The titles after the message and the info arrive gathered in one list, so the callback has
    // three arguments however many buttons there are.
    EXPECT_EQ(sent.first().second, (QVariantList{"m", "i", QStringList{"OK", "Cancel"}}));
    EXPECT_EQ(script.eval(QStringLiteral("Zinnor.alert('m', 'i', 'OK', 'Cancel')")), QStringLiteral("1"));

    // No text on the clipboard.
    script.sender->answers.insert(QStringLiteral("fetchClipboardStringWithReply:"), QVariant());
    EXPECT_EQ(script.eval(QStringLiteral("Zinnor.getClipboardString()")), QStringLiteral("undefined"));
    script.sender->answers.insert(QStringLiteral("fetchClipboardStringWithReply:"), QStringLiteral("copied"));
    EXPECT_EQ(script.eval(QStringLiteral("Zinnor.getClipboardString()")), QStringLiteral("copied"));
}

TEST(ZinnorGlobal, ExecuteRunsProgramsAndReturnsTheirOutput)
{
    // Flag 4 is the shift key, which the environment check below expects as 1 while the command
    // key stays 0.
    GlobalsScript script({{QStringLiteral("optionFlags"), 4}},
                         {{QStringLiteral("Contents/Scripts/ls"), QByteArray()}});
    const QString scripts = script.bundle + QStringLiteral("/Contents/Scripts");
    // Written after the script was prepared, because writeScriptBundle() empties the bundle first.
    // The name is that of a common system program, so the word "own" in the output proves which of
    // the two ran, and $PWD shows that it ran in the scripts folder.
    ASSERT_TRUE(writeExecutable(scripts + QStringLiteral("/ls"), "#!/bin/sh\nprintf 'own %s in %s' \"$1\" \"$PWD\"\n"));
    // The backslashes are read three times: C++ leaves \\377, JavaScript leaves \377, and the
    // shell's printf makes that the single byte 255, which cannot occur in UTF-8. "cat" ends only
    // because its input is empty, and "yes" would print forever, so it ends only through the limit
    // on output.
    const struct {
        const char *code;
        QString expected;
    } cases[] = {
        // A bare name is a program of the action's own.
        {"Zinnor.execute('ls', '-l')", QStringLiteral("own -l in ") + scripts},
        {"Zinnor.execute(['ls', '-a'])", QStringLiteral("own -a in ") + scripts},
        {"Zinnor.execute('/bin/sh', '-c', 'printf %s,%s,%s \"$ZR_ACTION_PATH\" \"$ZR_OPTION_SHIFT_KEY\" "
         "\"$ZR_OPTION_COMMAND_KEY\"')",
         script.bundle + QStringLiteral(",1,0")},
        // The exit status does not matter; bytes that are not UTF-8 give
        // nothing; the standard input is empty and errors are dropped.
        {"Zinnor.execute('/bin/sh', '-c', 'echo out; echo err >&2; exit 3')", QStringLiteral("out\n")},
        {"Zinnor.execute('/bin/sh', '-c', 'printf \"\\\\377\"')", QStringLiteral("undefined")},
        {"Zinnor.execute('/bin/cat')", QString()},
        {"Zinnor.execute('/usr/bin/yes').length", QStringLiteral("error: Executing command failed: output too large")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(script.eval(QString::fromUtf8(c.code)), c.expected) << c.code;
    // Just the start is compared, as the rest of the message is left to the cause of the failure.
    EXPECT_TRUE(script.eval(QStringLiteral("Zinnor.execute('/no/such/program')"))
                    .startsWith(QStringLiteral("error: Executing command failed: ")));
}

TEST(ZinnorGlobal, AProgramStillRunningWhenTheConnectionEndsIsStopped)
{
    GlobalsScript script;
    const QString pidFile = homePath() + QStringLiteral("/sleeper.pid");
    // A file left by an earlier run would satisfy the wait below with the id of some other
    // process.
    QFile::remove(pidFile);
    // Called directly and not through eval(), which would block until the reply while the program
    // sleeps. Since the shell uses exec, the sleeper keeps the process id that $$ wrote.
    script.handler->callFunctionNamed(
        QStringLiteral("run"),
        {QStringLiteral("Zinnor.execute('/bin/sh', '-c', 'echo $$ > \"%1\"; exec /bin/sleep 100')").arg(pidFile)},
        script.waiter.callback());
    // The shell creates the file before it writes to it, so the file's existence is not enough;
    // the newline at the end shows that the whole number is there.
    ASSERT_TRUE(waitUntil([&] { return readFile(pidFile).endsWith('\n'); }));
    const pid_t pid = pid_t(readFile(pidFile).trimmed().toLongLong());
    // Zero or a negative number would make kill() below address a whole group of processes.
    ASSERT_GT(pid, 0);
    script.handler->invalidate();
    // Signal 0 sends nothing and only asks whether the process exists. One that has ended but was
    // not yet waited for still exists, so it must have been both stopped and reaped. The 6 seconds
    // are far below the 100 of the sleep, which therefore cannot have ended by itself.
    EXPECT_TRUE(waitUntil([pid] { return ::kill(pid, 0) != 0; }, 6000));
    EXPECT_TRUE(script.handler->waitForCleanUp(30'000));
}

TEST(ZinnorGlobal, FormatDateFollowsStylesLocaleZoneAndCalendar)
{
    GlobalsScript script;
    // Months count from 0 in JavaScript, so this is noon UTC on 15 January 2024.
    const QString date = QStringLiteral("new Date(Date.UTC(2024, 0, 15, 12, 0))");
    // Tokyo is nine hours ahead, which makes it 21:00 on the same day, so its short date is still
    // the 15th. In the Japanese calendar 2019 is the first year of Reiwa and 2024 the sixth. With
    // both styles "none" nothing is left to print.
    const struct {
        const char *options;
        QString expected;
    } cases[] = {
        {"{ dateStyle: 'full', timeStyle: 'none', locale: 'en_US', timeZone: 'UTC' }",
         QStringLiteral("Monday, January 15, 2024")},
        {"{ dateStyle: 'full', timeStyle: 'none', locale: 'de_DE', timeZone: 'UTC' }",
         QStringLiteral("Montag, 15. Januar 2024")},
        {"{ dateStyle: 'short', timeStyle: 'none', locale: 'en_US', timeZone: 'Asia/Tokyo' }",
         QStringLiteral("1/15/24")},
        {"{ dateStyle: 'long', timeStyle: 'none', locale: 'en_US', timeZone: 'UTC', calendar: 'japanese' }",
         QStringLiteral("January 15, 6 Reiwa")},
        {"{ dateStyle: 'none', timeStyle: 'none' }", QString()},
    };
    for (const auto &c : cases) {
        // Both texts go into one arg() call, which fills the two places in a single pass, so a
        // percent sign in the first could not be taken for a place of the second.
        EXPECT_EQ(script.eval(QStringLiteral("Zinnor.formatDate(%1, %2)").arg(date, QString::fromUtf8(c.options))),
                  c.expected)
            << c.options;
    }
    // The time alone, in the zone given.
    const QString time = script.eval(
        QStringLiteral("Zinnor.formatDate(%1, { dateStyle: 'none', timeStyle: 'short', locale: 'en_GB', "
                       "timeZone: 'Asia/Tokyo' })")
            .arg(date));
    // 12:00 UTC plus nine hours, in the 24-hour form of British English.
    EXPECT_EQ(time, QStringLiteral("21:00"));
}

} // namespace zinnor
