// Executable scripts as the actions run them: the command line, the
// environment, the working folder, standard input, the output and its
// errors, and stopping runs. The fixtures are real scripts run by real
// processes.
#include "ActionsTestSupport.h"
#include "QVDispatchQueue.h"
#include "QVZRItemFactories.h"
#include "QVZRQuenmarkConnection.h"
#include "QVZRScriptActionResultItem.h"
#include "QVZRShellScriptRunner.h"
#include "TestPaths.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <csignal>
#include <sys/types.h>

namespace zinnor {

namespace {

// Runs action scripts as real processes and checks the items, errors, environment and side effects
// that come back. Tests go one of two ways: open() yields a response and its items, while
// runDirectly() and run() yield the error of the run itself. A run reports through a handler,
// which run() forwards to the main queue while it waits there. The Echo fixture prints back what
// it was given, and the Lines fixture picks its behaviour from the text argument, so that text is
// a mode name. Scripts that must not run would touch a mark file, and its absence is the evidence.
class ShellRunner : public ActionsTest
{
protected:
    // The echo fixture's output: kind -> values, in order.
    static QMultiMap<QString, QString> echoed(const QVZRItemList &items)
    {
        QMultiMap<QString, QString> values;
        for (const auto &item : items)
            values.insert(item->subtitleForDisplayContext(nullptr), item->displayName());
        return values;
    }
    // Walks the item list itself, so the arguments come back in the order the script printed them;
    // tests compare whole lists and depend on that.
    QStringList arguments(const QVZRItemList &items)
    {
        QStringList list;
        for (const auto &item : items) {
            if (item->subtitleForDisplayContext(nullptr) == QLatin1String("argument"))
                list.append(item->displayName());
        }
        return list;
    }

    // Loads a copy placed in the user folder, so files that a script or a test adds to the bundle
    // do not land in the fixture's source.
    std::shared_ptr<QVZRScriptAction> echo() { return load(copyFixture(QStringLiteral("Echo.zraction"), userFolder)); }
    std::shared_ptr<QVZRScriptAction> lines()
    {
        return load(copyFixture(QStringLiteral("Lines.zraction"), userFolder));
    }
    static std::shared_ptr<QVZRItem> text(const QString &string) { return QVZRItemFactories::itemWithString(string); }

    // Runs the action's default script through its runner; the error of the run.
    static QVError runDirectly(const std::shared_ptr<QVZRScriptAction> &action,
                               const std::shared_ptr<QVZRItem> &argument, QVZRItemList *items = nullptr)
    {
        // A refusal can come from the factory, when no runner is made, or later from the run. Both
        // are returned the same way, so a test that uses this helper does not show at which of the
        // two stages the script was refused.
        QVError error;
        const auto runner = QVZRScriptRunner::scriptRunnerWithScriptAction(action, QVZRScriptTypeDefault, &error);
        if (!runner)
            return error;
        return run(runner, argument, items);
    }

    // One run of the runner; the error of the run.
    static QVError run(const std::shared_ptr<QVZRScriptRunner> &runner, const std::shared_ptr<QVZRItem> &argument,
                       QVZRItemList *items = nullptr)
    {
        QVError error;
        bool done = false;
        runner->runWithArgument(argument, 0,
                                [&](QVZRScriptRunner *, const std::optional<QVZRItemList> &result, const QVError &e) {
                                    // The result and the error are captured by value because the
                                    // handler's references need not outlive its call, while the
                                    // block runs later. The locals are captured by reference,
                                    // which works because this function is still waiting on done
                                    // when the block runs.
                                    QVDispatchQueue::performAsyncOnMainQueue([&, result, e] {
                                        error = e;
                                        // A run without a result leaves an empty list here, not
                                        // the caller's earlier contents, so tests can check that a
                                        // failed run hands over no items.
                                        if (items)
                                            *items = result.value_or(QVZRItemList());
                                        // Set last, after the error and the items are stored,
                                        // since it is what ends the wait below.
                                        done = true;
                                    });
                                });
        EXPECT_TRUE(QVTest::waitUntil([&] { return done; }, 20000));
        return error;
    }
};

} // namespace

TEST_F(ShellRunner, SelectedFilesAreOneArgumentEach)
{
    ASSERT_TRUE(QVTest::writeFile(QVTest::homePath() + QStringLiteral("/a b.txt")));
    ASSERT_TRUE(QVTest::writeFile(QVTest::homePath() + QStringLiteral("/c.txt")));
    const auto action = echo();
    ASSERT_TRUE(action);
    // One item carries both paths. The space in the first name would split it in two if the
    // command line were joined and read by a shell, giving three arguments instead of two.
    const auto files = QVZRItemFactories::itemWithPaths(
        {QVTest::homePath() + QStringLiteral("/a b.txt"), QVTest::homePath() + QStringLiteral("/c.txt")});
    const Opened opened = open(action, files);
    EXPECT_EQ(opened.response, QVZRActionResponseShowResultItems);
    EXPECT_EQ(
        arguments(opened.items),
        (QStringList{QVTest::homePath() + QStringLiteral("/a b.txt"), QVTest::homePath() + QStringLiteral("/c.txt")}));
}

TEST_F(ShellRunner, TextReachesTheScriptAsOneArgumentThatNoShellReads)
{
    const auto action = echo();
    ASSERT_TRUE(action);
    // Each part would create a different file if a shell expanded it: command substitution in both
    // spellings, a command after a semicolon, and a redirection behind a pipe.
    const QString hostile = QStringLiteral("$(touch made); `touch made2` ; touch made3 | id > made4");
    const Opened opened = open(action, text(hostile));
    EXPECT_EQ(arguments(opened.items), QStringList{hostile});
    // Scripts run with this folder as their working folder, so a relative touch or redirection
    // would leave its file here.
    const QString scripts = action->scriptActionInfo()->scriptsFolder();
    for (const char *name : {"made", "made2", "made3", "made4"})
        EXPECT_FALSE(QFileInfo::exists(scripts + u'/' + QString::fromLatin1(name)));
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(ShellRunner, TheScriptRunsInItsFolderWithItsVariablesAndNoInput)
{
    const auto action = echo();
    ASSERT_TRUE(action);
    // A process argument ends at its first NUL, so the character between the letters cannot be
    // passed on. The expected value is "ab": the NUL is dropped and the text after it is kept,
    // where cutting at the NUL would give "a".
    const Opened opened = open(action, text(QStringLiteral("a\u0000b")), QVZRLaunchOptionCommand);
    const QMultiMap<QString, QString> values = echoed(opened.items);
    EXPECT_EQ(values.values(QStringLiteral("argument")), QStringList{"ab"});
    // The script reports its working folder with links resolved, so the expected path is made
    // canonical too; otherwise the test would fail wherever the home folder is reached through a
    // link.
    EXPECT_EQ(values.value(QStringLiteral("folder")),
              QFileInfo(action->scriptActionInfo()->scriptsFolder()).canonicalFilePath());
    EXPECT_EQ(values.value(QStringLiteral("stdin")), QString());
    EXPECT_EQ(values.value(QStringLiteral("LC_CTYPE")), QStringLiteral("C.UTF-8"));
    EXPECT_EQ(values.value(QStringLiteral("ZR_ACTION_PATH")), action->scriptActionInfo()->bundlePath());
    EXPECT_EQ(values.value(QStringLiteral("ZR_SUPPORT_PATH")), action->scriptActionInfo()->actionSupportPath());
    // The folders must exist by the time the script runs, so a script can write to them without
    // creating them first.
    EXPECT_TRUE(QFileInfo(values.value(QStringLiteral("ZR_CACHE_PATH"))).isDir());
    EXPECT_TRUE(QFileInfo(values.value(QStringLiteral("ZR_SUPPORT_PATH"))).isDir());
    // The command option passed to open() shows up twice: as the number in the flags variable and
    // as a 1 in the variable for that key.
    EXPECT_EQ(values.value(QStringLiteral("ZR_OPTION_FLAGS")), QStringLiteral("1"));
    EXPECT_EQ(values.value(QStringLiteral("ZR_OPTION_COMMAND_KEY")), QStringLiteral("1"));
    EXPECT_EQ(values.value(QStringLiteral("ZR_OPTION_ALTERNATE_KEY")),
              values.value(QStringLiteral("ZR_OPTION_OPTION_KEY")));
    EXPECT_EQ(values.value(QStringLiteral("ZR_OPTION_LIVE_FEEDBACK")), QStringLiteral("0"));
    EXPECT_EQ(values.value(QStringLiteral("ZR_SCRIPT_TYPE")), QStringLiteral("default"));
    EXPECT_EQ(values.value(QStringLiteral("ZR_DEBUG_LOG_ENABLED")), QStringLiteral("0"));
    EXPECT_FALSE(values.value(QStringLiteral("ZR_ZINNOR_PATH")).isEmpty());
}

TEST_F(ShellRunner, ADictionaryArgumentIsOnePrettyJSONArgument)
{
    const auto action = echo();
    ASSERT_TRUE(action);
    // The item names the script to run and an argument of its own. The nested map is what reaches
    // the script, not the item's whole dictionary. The quote inside the value checks that it is
    // escaped as JSON and survives the command line unchanged.
    const auto item = QVZRScriptActionResultItem::scriptActionResultItemWithProperties(
        {{"title", "again"}, {"action", "echo.sh"}, {"actionArgument", QVariantMap{{"key", "va\"lue"}}}}, action);
    const Opened opened = open(action, item);
    const QStringList passed = arguments(opened.items);
    ASSERT_EQ(passed.size(), 1);
    // Titles show the lines of a multi-line text joined by " | ".
    EXPECT_TRUE(passed.first().contains(QStringLiteral(" | "))) << qPrintable(passed.first());
    // Turns the title back into the printed lines. Line breaks between JSON tokens are plain
    // whitespace, so the parser accepts the result; the value under test contains no " | " that
    // this replacement could damage.
    const QByteArray json = QString(passed.first()).replace(QStringLiteral(" | "), QStringLiteral("\n")).toUtf8();
    EXPECT_EQ(QJsonDocument::fromJson(json).object().value(QStringLiteral("key")).toString(),
              QStringLiteral("va\"lue"));
}

TEST_F(ShellRunner, OutputFormatsBecomeItems)
{
    const auto action = lines();
    ASSERT_TRUE(action);
    // The argument selects the fixture's output format, so the same script and the same action are
    // used for each case.
    EXPECT_EQ(open(action, text(QStringLiteral("lines"))).titles(), (QStringList{"one", "two", "three"}));
    EXPECT_EQ(open(action, text(QStringLiteral("json"))).titles(), (QStringList{"kept", "second"}));
    const Opened xml = open(action, text(QStringLiteral("xml")));
    EXPECT_EQ(xml.titles(), (QStringList{"first", "parent"}));
    ASSERT_EQ(xml.items.size(), 2);
    // The nested element becomes a child of "parent" and not a third item at the top level, which
    // is why the list above holds two titles.
    EXPECT_EQ(xml.items.at(1)->children(0, nullptr).size(), 1);
    // Text on standard error neither fails the run nor mixes with the result: only "done" from
    // standard output becomes an item, and no alert is shown.
    EXPECT_EQ(open(action, text(QStringLiteral("stderr"))).titles(), QStringList{"done"});
    EXPECT_EQ(open(action, text(QStringLiteral("bigstderr"))).titles(), QStringList{"done"});
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(ShellRunner, ItemsNameAnotherScriptOfTheirAction)
{
    const auto action = lines();
    ASSERT_TRUE(action);
    const Opened listed = open(action, text(QStringLiteral("items")));
    ASSERT_EQ(listed.items.size(), 2);
    QVZRItemList items;
    // Opening a result item runs the script that the item names, here a second one of the same
    // action. Its output starts with "second: ", which shows which script ran, followed by the
    // argument it received.
    EXPECT_EQ(listed.items.at(0)->openInDisplayContext(nullptr, nullptr, 0, &items), QVZRActionResponseShowResultItems);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first()->displayName(), QStringLiteral("second: handed over"));
    // Without an argument of its own the item's dictionary is handed over.
    // (pretty JSON, so the script prints several lines).
    listed.items.at(1)->openInDisplayContext(nullptr, nullptr, 0, &items);
    ASSERT_FALSE(items.isEmpty());
    // The pretty JSON starts with a line holding only the opening brace, so the first printed line
    // is "second: {". The list is not cleared between the two calls, so this title, not the count,
    // tells the second result from the first.
    EXPECT_EQ(items.first()->displayName(), QStringLiteral("second: {"));
}

TEST_F(ShellRunner, FailuresAreErrorsNotEmptySuccesses)
{
    const auto action = lines();
    ASSERT_TRUE(action);
    const struct
    {
        const char *mode;
        const char *message;
    } cases[] = {
        {"fail", "The script ended with an error; its messages are in the log"},
        {"badutf8", "The script printed text that is not UTF-8"},
    };
    for (const auto &c : cases) {
        QVZRItemList items;
        // Run directly because the domain, code and message of the error are what matter here;
        // open() would give only the response and the items.
        const QVError error = runDirectly(action, text(QString::fromLatin1(c.mode)), &items);
        EXPECT_EQ(error.domain(), QVZRScriptRunnerErrorDomain) << c.mode;
        EXPECT_EQ(error.code(), QVZRScriptRunnerErrorScriptError) << c.mode;
        EXPECT_EQ(error.localizedDescription(), QString::fromLatin1(c.message)) << c.mode;
        EXPECT_TRUE(items.isEmpty()) << c.mode;
    }
}

TEST_F(ShellRunner, FailedStartsAndSignalDeathsAreErrors)
{
    const struct
    {
        const char *name;
        // A byte array with an explicit length lets a case hold bytes that are not text. The
        // literal is split after \x7f because the E that follows is a hex digit and would be read
        // as part of the escape. The 26 bytes are that byte, 24 characters and the closing NUL.
        QByteArray script;
        // Only the start is compared, since the message for a failed start goes on after the colon
        // with a reason that may differ between systems.
        const char *prefix;
    } cases[] = {
        {"garbage",
         QByteArray("\x7f"
                    "ELF not really a program",
                    26),
         "The script could not be started: "},
        {"killed", "#!/bin/sh\necho partial\nkill -9 $$\n", "The script was stopped by signal 9"},
    };
    for (const auto &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        const QString path
            = writeBundle(userFolder + u'/' + name + QStringLiteral(".zraction"),
                          {{"ZRScripts", defaultScript(name, {{"ZRReturnsResult", true}})}}, {{name, c.script}});
        const QString script = path + QStringLiteral("/Contents/Scripts/") + name;
        // With the execute permission set, the "garbage" case fails because of its content and not
        // because the file may not be executed.
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The "killed" script prints a line before its shell kills itself through $$, its own
        // process id. The run still has to end in an error, so output that came before the signal
        // does not count as success.
        const QVError error = runDirectly(load(path), nullptr);
        EXPECT_EQ(error.code(), QVZRScriptRunnerErrorScriptError) << c.name;
        EXPECT_TRUE(error.localizedDescription().startsWith(QString::fromLatin1(c.prefix)))
            << qPrintable(error.localizedDescription());
    }
}

TEST_F(ShellRunner, ScriptsAreFoundOnlyInsideTheScriptsFolder)
{
    const auto action = lines();
    ASSERT_TRUE(action);
    const QString scripts = action->scriptActionInfo()->scriptsFolder();
    ASSERT_TRUE(QVTest::writeFile(QVTest::homePath() + QStringLiteral("/outside.sh"),
                                  "#!/bin/sh\ntouch \"$HOME/outside-ran\"\necho ran\n"));
    // The target is readable and executable, so it would really run if the link were followed;
    // without that the missing mark file would prove nothing.
    QFile::setPermissions(QVTest::homePath() + QStringLiteral("/outside.sh"), QFile::ReadOwner | QFile::ExeOwner);
    ASSERT_TRUE(QFile::link(QVTest::homePath() + QStringLiteral("/outside.sh"), scripts + QStringLiteral("/link.sh")));
    // The names cover a path climbing out of the folder, a link whose target lies outside, a file
    // that belongs to the bundle but not to its scripts folder, and a name that does not exist.
    // All four give the same message, with the name as it was written.
    for (const char *name : {"../../bin/sh", "link.sh", "../Info.plist", "missing.py"}) {
        const auto item = QVZRScriptActionResultItem::scriptActionResultItemWithProperties(
            {{"title", "x"}, {"action", QString::fromLatin1(name)}}, action);
        const QVError error = runDirectly(action, item);
        EXPECT_EQ(error.code(), QVZRScriptRunnerErrorScriptError) << name;
        EXPECT_EQ(error.localizedDescription(),
                  QStringLiteral("The action has no script named “%1”").arg(QString::fromLatin1(name)));
    }
    EXPECT_FALSE(QFileInfo::exists(QVTest::homePath() + QStringLiteral("/outside-ran")));

    // The entry's own script behind a link out of the folder: no script.
    const QString linked
        = writeBundle(userFolder + QStringLiteral("/Linked.zraction"),
                      {{"ZRScripts", defaultScript(QStringLiteral("link.sh"), {{"ZRReturnsResult", true}})}});
    ASSERT_TRUE(QFile::link(QVTest::homePath() + QStringLiteral("/outside.sh"),
                            linked + QStringLiteral("/Contents/Scripts/link.sh")));
    // A script named by the action's own entry gives the file-not-found code, unlike one named by
    // an item, which gives a script error above. Keep the two apart when changing either path.
    EXPECT_EQ(runDirectly(load(linked), nullptr).code(), QVZRScriptRunnerErrorFileNotFound);
    EXPECT_FALSE(QFileInfo::exists(QVTest::homePath() + QStringLiteral("/outside-ran")));
}

TEST_F(ShellRunner, NothingOutsideTheBundleRunsWhateverTheNameOrLinksSay)
{
    // One script outside every bundle; it leaves a mark when it runs.
    const QString outside = QVTest::homePath() + QStringLiteral("/outside");
    const QByteArray marker = "#!/bin/sh\ntouch \"$HOME/outside-ran\"\necho ran\n";
    // Makes the file executable as well, so that a case would leave the mark if its script were
    // started.
    const auto writeOutside = [&](const QString &file) {
        EXPECT_TRUE(QVTest::writeFile(file, marker));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    writeOutside(outside + QStringLiteral("/run.sh"));
    const auto entry = [](const char *name) {
        return QVariantMap{{"ZRScripts", defaultScript(QString::fromLatin1(name), {{"ZRReturnsResult", true}})}};
    };

    struct Case
    {
        const char *name;
        // Makes the bundle; its path.
        std::function<QString(const QString &path)> make;
    } cases[] = {
        {"a name climbing out of the scripts folder",
         [&](const QString &path) {
             writeBundle(path, entry("../../../../../../outside.sh"));
             // The six steps up lead from Scripts through Contents, the bundle and the user folder
             // to the third folder above the user folder. The path is cleaned as text first, so
             // the script is put exactly where the entry's name points and the refusal is not just
             // due to a missing file.
             writeOutside(QDir::cleanPath(path + QStringLiteral("/Contents/Scripts/../../../../../../outside.sh")));
             return path;
         }},
        {"a scripts folder that is a link out of the bundle",
         [&](const QString &path) {
             writeBundle(path, entry("run.sh"));
             // The real folder has to go first, because QFile::link does not replace something
             // that already exists under the link's name.
             QDir(path + QStringLiteral("/Contents/Scripts")).removeRecursively();
             EXPECT_TRUE(QFile::link(outside, path + QStringLiteral("/Contents/Scripts")));
             return path;
         }},
        {"a contents folder that is a link out of the bundle",
         [&](const QString &path) {
             // The linked contents come from a complete, valid bundle with a script that would
             // run, so the only thing wrong with this case is where the link leads.
             const QString elsewhere = writeBundle(QVTest::homePath() + QStringLiteral("/elsewhere.zraction"),
                                                   entry("run.sh"), {{"run.sh", marker}});
             // Creates just the bundle folder, leaving the name Contents free for the link.
             QDir().mkpath(path);
             EXPECT_TRUE(QFile::link(elsewhere + QStringLiteral("/Contents"), path + QStringLiteral("/Contents")));
             return path;
         }},
        {"a script that is a link out of the bundle",
         [&](const QString &path) {
             writeBundle(path, entry("run.sh"));
             EXPECT_TRUE(
                 QFile::link(outside + QStringLiteral("/run.sh"), path + QStringLiteral("/Contents/Scripts/run.sh")));
             return path;
         }},
        {"an interpreter line naming a link out of the bundle",
         [&](const QString &path) {
             // Here run.sh is an ordinary file inside the bundle. Only the program named by its
             // "#!" line leads outside, so checking the script's own path would not be enough.
             writeBundle(path, entry("run.sh"), {{"run.sh", "#!./helper\n"}});
             EXPECT_TRUE(
                 QFile::link(outside + QStringLiteral("/run.sh"), path + QStringLiteral("/Contents/Scripts/helper")));
             return path;
         }},
    };
    int index = 0;
    for (const Case &c : cases) {
        // Removes a mark left by an earlier case, so one failure does not make the later cases
        // fail too.
        QFile::remove(QVTest::homePath() + QStringLiteral("/outside-ran"));
        // The counter gives each case its own bundle, Out1 to Out5, so links and files made for
        // one case cannot affect the next.
        const QString path = c.make(userFolder + QStringLiteral("/Out%1.zraction").arg(++index));
        const auto action = load(path);
        // Loading must succeed in each case: the refusal belongs to making or running the runner,
        // not to reading the action.
        ASSERT_TRUE(action) << c.name;
        QVZRItemList items;
        EXPECT_EQ(runDirectly(action, text(QStringLiteral("x")), &items).code(), QVZRScriptRunnerErrorFileNotFound)
            << c.name;
        EXPECT_TRUE(items.isEmpty()) << c.name;
        EXPECT_FALSE(QFileInfo::exists(QVTest::homePath() + QStringLiteral("/outside-ran"))) << c.name;
    }
}

TEST_F(ShellRunner, LinksThatStayInsideTheBundleRun)
{
    const QByteArray impl = "#!/bin/sh\necho inside\n";
    // A script that is a link to another script of the folder, and a program
    // that a "#!" line names by a relative path.
    const QString linked = writeBundle(
        userFolder + QStringLiteral("/Linked.zraction"),
        {{"ZRScripts", defaultScript(QStringLiteral("run.sh"), {{"ZRReturnsResult", true}})}}, {{"lib/impl.sh", impl}});
    // The link target is relative, so it is resolved from the folder that holds the link,
    // Contents/Scripts, and stays in the bundle. The bundle is written without a run.sh to leave
    // that name free.
    ASSERT_TRUE(QFile::link(QStringLiteral("lib/impl.sh"), linked + QStringLiteral("/Contents/Scripts/run.sh")));
    const QString helped
        = writeBundle(userFolder + QStringLiteral("/Helped.zraction"),
                      {{"ZRScripts", defaultScript(QStringLiteral("run.sh"), {{"ZRReturnsResult", true}})}},
                      {{"run.sh", "#!./lib/helper\n"}, {"lib/helper", impl}});
    for (const QString &path : {linked, helped}) {
        QVZRItemList items;
        // The counterpart of the refusals above: a link or a relative interpreter is accepted as
        // long as the file it leads to lies inside the bundle.
        EXPECT_TRUE(runDirectly(load(path), text(QStringLiteral("x")), &items).isNull()) << qPrintable(path);
        ASSERT_EQ(items.size(), 1) << qPrintable(path);
        EXPECT_EQ(items.at(0)->displayName(), QStringLiteral("inside"));
    }
}

TEST_F(ShellRunner, AScriptSwappedForALinkOutAfterTheRunnerWasMadeDoesNotRun)
{
    const QString path
        = writeBundle(userFolder + QStringLiteral("/Swapped.zraction"),
                      {{"ZRScripts", defaultScript(QStringLiteral("run.sh"), {{"ZRReturnsResult", true}})}},
                      {{"run.sh", "#!/bin/sh\necho inside\n"}});
    ASSERT_TRUE(QVTest::writeFile(QVTest::homePath() + QStringLiteral("/outside.sh"),
                                  "#!/bin/sh\ntouch \"$HOME/outside-ran\"\necho ran\n"));
    QFile::setPermissions(QVTest::homePath() + QStringLiteral("/outside.sh"), QFile::ReadOwner | QFile::ExeOwner);
    QVError error;
    // The runner is made while run.sh is still a regular file, so the checks at this stage pass.
    // The swap comes afterwards, which means only a check made again at the start of the run can
    // refuse it.
    const auto runner = QVZRScriptRunner::scriptRunnerWithScriptAction(load(path), QVZRScriptTypeDefault, &error);
    ASSERT_TRUE(runner);
    const QString script = path + QStringLiteral("/Contents/Scripts/run.sh");
    ASSERT_TRUE(QFile::remove(script));
    ASSERT_TRUE(QFile::link(QVTest::homePath() + QStringLiteral("/outside.sh"), script));
    EXPECT_EQ(run(runner, text(QStringLiteral("x"))).code(), QVZRScriptRunnerErrorFileNotFound);
    EXPECT_FALSE(QFileInfo::exists(QVTest::homePath() + QStringLiteral("/outside-ran")));
}

TEST_F(ShellRunner, AnInterpreterLineRunsTheInterpreterItsSwitchesTheScriptThenTheArguments)
{
    if (!QFileInfo(QStringLiteral("/usr/bin/perl")).isExecutable())
        GTEST_SKIP() << "perl is not installed";
    const QString path
        = writeBundle(userFolder + QStringLiteral("/Perl.zraction"),
                      {{"ZRScripts", defaultScript(QStringLiteral("args.pl"), {{"ZRReturnsResult", true}})}},
                      {{"args.pl", "#!/usr/bin/perl -w\nprint \"$0\\n\";\nprint \"$_\\n\" for @ARGV;\n"}});
    // Not executable itself: its "#!" line says what runs it.
    const QString script = path + QStringLiteral("/Contents/Scripts/args.pl");
    // Takes away the execute permission, so the run can succeed only by starting the interpreter
    // with the script as an argument, not by executing the script file.
    ASSERT_TRUE(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser));
    ASSERT_TRUE(QVTest::writeFile(QVTest::homePath() + QStringLiteral("/a b.txt")));
    ASSERT_TRUE(QVTest::writeFile(QVTest::homePath() + QStringLiteral("/c.txt")));
    const QStringList files{QVTest::homePath() + QStringLiteral("/a b.txt"),
                            QVTest::homePath() + QStringLiteral("/c.txt")};
    const auto action = load(path);
    ASSERT_TRUE(action);

    QVError error;
    // The command line can be inspected through the shell runner without starting a process. The
    // cast also checks that an action with a Perl script gets this kind of runner.
    const auto runner = std::dynamic_pointer_cast<QVZRShellScriptRunner>(
        QVZRScriptRunner::scriptRunnerWithScriptAction(action, QVZRScriptTypeDefault, &error));
    ASSERT_TRUE(runner) << error.localizedDescription().toStdString();
    const auto task = runner->taskWithArgument(QVZRItemFactories::itemWithPaths(files), 0, &error);
    ASSERT_TRUE(task) << error.localizedDescription().toStdString();
    const QString canonicalScript = QFileInfo(script).canonicalFilePath();
    EXPECT_EQ(task->program, QStringLiteral("/usr/bin/perl"));
    // The four are the switch from the "#!" line, the script and the two files. The order matters:
    // perl takes switches before the script for itself and passes everything after it to the
    // script.
    ASSERT_EQ(task->arguments.size(), 4);
    EXPECT_EQ(task->arguments.at(0), QStringLiteral("-w"));
    // Both sides are made canonical, because the task may name the script by a different path to
    // the same file.
    EXPECT_EQ(QFileInfo(task->arguments.at(1)).canonicalFilePath(), canonicalScript);
    EXPECT_EQ(task->arguments.mid(2), files);

    // Run, the script sees itself as the script and the files in order.
    QVZRItemList items;
    EXPECT_TRUE(runDirectly(action, QVZRItemFactories::itemWithPaths(files), &items).isNull());
    QStringList printed;
    for (const auto &item : std::as_const(items))
        printed.append(item->displayName());
    // The script prints $0 and then one line per argument, so two files give three lines. A switch
    // or script path passed on as an extra argument would show up as a fourth.
    ASSERT_EQ(printed.size(), 3) << printed.join(u'|').toStdString();
    EXPECT_EQ(QFileInfo(printed.at(0)).canonicalFilePath(), canonicalScript);
    EXPECT_EQ(printed.mid(1), files);
}

TEST_F(ShellRunner, ExecutableJavaScriptFilesAreNeverExecuted)
{
    const QString path
        = writeBundle(userFolder + QStringLiteral("/Js.zraction"),
                      {{"ZRScripts", defaultScript(QStringLiteral("x.js"), {{"ZRReturnsResult", true}})}},
                      {{"x.js", "#!/bin/sh\ntouch \"$HOME/js-ran\"\n"}});
    // The file has a valid shell "#!" line and would leave a mark, yet its .js name decides: the
    // run ends with the text that the JavaScript side gives when it is not available.
    const QVError error = runDirectly(load(path), nullptr);
    EXPECT_EQ(error.code(), QVZRScriptRunnerErrorScriptError);
    EXPECT_EQ(error.localizedDescription(), QVZRQuenmarkConnection::notAvailableText());
    EXPECT_FALSE(QFileInfo::exists(QVTest::homePath() + QStringLiteral("/js-ran")));
}

TEST_F(ShellRunner, ResultTypesMakeTextAndPathItems)
{
    ASSERT_TRUE(QVTest::writeFile(QVTest::homePath() + QStringLiteral("/p1")));
    ASSERT_TRUE(QVTest::writeFile(QVTest::homePath() + QStringLiteral("/p2")));
    const QByteArray script = "#!/bin/sh\necho \"$HOME/p1\"\necho \"$HOME/p2\"\n";
    // This local name hides the fixture's run() for the rest of the test. The type is also part of
    // the bundle's name, so each result type gets its own bundle around the same script.
    const auto run = [&](const char *type) {
        const QString path = writeBundle(
            userFolder + QStringLiteral("/T%1.zraction").arg(QString::fromLatin1(type)),
            {{"ZRScripts", defaultScript(QStringLiteral("p.sh"), {{"ZRReturnsResult", true}, {"ZRResultType", type}})}},
            {{"p.sh", script}});
        return open(load(path), nullptr).items;
    };
    const QVZRItemList paths = run("paths");
    // The same two printed lines are grouped by type: "paths" makes one item holding both, "path"
    // makes one item per line, and "string" makes two text items that carry no paths although the
    // lines look like them.
    ASSERT_EQ(paths.size(), 1);
    EXPECT_EQ(paths.first()->paths().size(), 2);
    const QVZRItemList path = run("path");
    ASSERT_EQ(path.size(), 2);
    EXPECT_EQ(path.first()->path(), QVTest::homePath() + QStringLiteral("/p1"));
    const QVZRItemList strings = run("string");
    ASSERT_EQ(strings.size(), 2);
    EXPECT_TRUE(strings.first()->paths().isEmpty());
}

TEST_F(ShellRunner, ANewRunStopsTheWholeProcessGroupOfTheOldOne)
{
    const auto action = lines();
    ASSERT_TRUE(action);
    QVError error;
    const auto runner = QVZRScriptRunner::scriptRunnerWithScriptAction(action, QVZRScriptTypeDefault, &error);
    ASSERT_TRUE(runner);
    QStringList reports;
    // Each run holds a copy of the handler, and with it the token, until the
    // run has ended: reported or not.
    const auto token = std::make_shared<int>();
    // An empty or missing result is recorded as "-", so a report from the stopped run would appear
    // in the list instead of going unnoticed. The inner block does not hold the token, so a
    // released token does not mean that its report has been recorded yet.
    const auto record = [&reports, token](QVZRScriptRunner *, const std::optional<QVZRItemList> &items,
                                          const QVError &) {
        const QString title = items && !items->isEmpty() ? items->first()->displayName() : QStringLiteral("-");
        QVDispatchQueue::performAsyncOnMainQueue([&reports, title] { reports.append(title); });
    };
    // The count is 2 here, one for the variable and one for the copy inside the handler. Runs
    // raise it while they hold their copies, and a return to 2 means that both have let go.
    const long idle = token.use_count();
    const QString pidsFile = action->scriptActionInfo()->actionSupportPath() + QStringLiteral("/pids");
    runner->runWithArgument(text(QStringLiteral("sleep")), 0, record);
    // Waits for the script to write its process ids, so that the second run really meets a running
    // first one and the test knows which processes to look for.
    ASSERT_TRUE(QVTest::waitUntil([&] { return QFileInfo(pidsFile).size() > 0; }, 20000));
    const QStringList pids = QString::fromUtf8(QVTest::readFile(pidsFile)).trimmed().split(u' ');
    ASSERT_EQ(pids.size(), 2);

    runner->runWithArgument(text(QStringLiteral("after")), 0, record);
    ASSERT_TRUE(QVTest::waitUntil([&] { return !reports.isEmpty(); }, 20000));
    // Signal 0 delivers nothing and only asks whether the process can be signalled; the call fails
    // once it is gone. Both ids are checked because stopping just the script would leave the
    // process it started behind.
    EXPECT_TRUE(QVTest::waitUntil([&] {
        return ::kill(pid_t(pids.at(0).toLongLong()), 0) != 0 && ::kill(pid_t(pids.at(1).toLongLong()), 0) != 0;
    }));
    // Both runs have ended; a report the old one made is on the main queue
    // before the next block.
    ASSERT_TRUE(QVTest::waitUntil([&] { return token.use_count() == idle; }));
    // Blocks on the main queue run in order, so once this one has run, any report queued before it
    // is in the list. Without this step, a late report from the old run could be missed by the
    // final comparison.
    bool drained = false;
    QVDispatchQueue::performAsyncOnMainQueue([&drained] { drained = true; });
    ASSERT_TRUE(QVTest::waitUntil([&] { return drained; }));
    EXPECT_EQ(reports, QStringList{"after"});
}

TEST_F(ShellRunner, AScriptThatLeavesAProgramRunningReportsWhatItPrinted)
{
    const auto action = lines();
    ASSERT_TRUE(action);
    QVZRItemList items;
    // The run has to finish although a process started by the script is still alive, and what the
    // script printed is still its result.
    EXPECT_TRUE(runDirectly(action, text(QStringLiteral("background")), &items).isNull());
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first()->displayName(), QStringLiteral("left running"));
    const QString pidsFile = action->scriptActionInfo()->actionSupportPath() + QStringLiteral("/pids");
    const qint64 child = QString::fromUtf8(QVTest::readFile(pidsFile)).trimmed().toLongLong();
    // Unreadable text converts to 0, and kill with 0 would signal the test's own process group.
    // The check ends the test before that can happen.
    ASSERT_GT(child, 0);
    ::kill(pid_t(child), SIGKILL);
}

TEST_F(ShellRunner, TheActionsThatComeWithZinnorCountTextAndConvertUnixTimes)
{
    const QString actions = QVTest::resourceFolder() + QStringLiteral("/Actions/");
    const auto count = load(actions + QStringLiteral("Count Characters.zraction"));
    const auto unixTime = load(actions + QStringLiteral("Unix Time.zraction"));
    ASSERT_TRUE(count);
    ASSERT_TRUE(unixTime);
    // In "a b\nc\n" the spaces and line breaks count as characters, which makes 6, and the final
    // break does not open a third line. The accented word counts 5 characters although it takes 6
    // bytes in UTF-8. For times, noon on 2030-01-01 is 1893456000 + 43200 = 1893499200, and -86400
    // is one day before the epoch.
    const struct
    {
        std::shared_ptr<QVZRScriptAction> action;
        QString text;
        QStringList titles;
    } cases[] = {
        {count, QStringLiteral("hello world"), {"11 characters", "2 words", "1 line"}},
        {count, QStringLiteral("a b\nc\n"), {"6 characters", "3 words", "2 lines"}},
        {count, QStringLiteral("h\u00e9llo"), {"5 characters", "1 word", "1 line"}},
        // Text is data, never a command.
        {count, QStringLiteral("$(touch made)"), {"13 characters", "2 words", "1 line"}},
        {unixTime, QStringLiteral("2030-01-01 12:00 UTC"), {"1893499200"}},
        {unixTime, QStringLiteral("-86400"), {"1969-12-31 00:00:00 UTC"}},
    };
    for (const auto &c : cases) {
        const Opened opened = open(c.action, text(c.text));
        QStringList titles = opened.titles();
        // The local time before the UTC one depends on the machine's zone.
        if (c.action == unixTime && titles.size() == 2)
            titles.removeFirst();
        EXPECT_EQ(titles, c.titles) << qPrintable(c.text);
    }
    // The substitution was only counted as text; had a shell run it, the file would be in the
    // scripts folder, the working folder of the script.
    EXPECT_FALSE(QFileInfo::exists(count->scriptActionInfo()->scriptsFolder() + QStringLiteral("/made")));

    // Without text: now.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    const Opened now = open(unixTime, nullptr);
    ASSERT_EQ(now.titles().size(), 1);
    EXPECT_GE(now.titles().first().toLongLong(), before);
    EXPECT_LE(now.titles().first().toLongLong(), QDateTime::currentSecsSinceEpoch());
    EXPECT_TRUE(alerts.isEmpty());
}

} // namespace zinnor
