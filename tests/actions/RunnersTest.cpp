// The runners' parts that stand alone: choosing an interpreter, the two
// values of a URL argument, the AppleScript and workflow stand-ins, and the
// environment every script gets.
#include "ActionsTestSupport.h"
#include "QVDispatchQueue.h"
#include "QVZRItemFactories.h"
#include "QVZRQuenmarkConnection.h"
#include "QVZRScriptActionResultItem.h"
#include "QVZRScriptEnvironment.h"
#include "QVZRScriptInterpreter.h"
#include "QVZRTextInputSuggestionItem.h"
#include "QVZRWorkflowRunner.h"

#include <QStandardPaths>

namespace zinnor {

namespace {

using Runners = ActionsTest;

// Checks how a script runner is chosen, what it passes to the script and how the output becomes
// items. Plain functions, such as those that read a hash-bang line, split a URL or build the
// environment, are called directly; where a runner needs an action, a bundle is written to the
// user folder and loaded first. Runners report through a completion handler, so this helper starts
// one, waits for the handler and returns its error, which is null on success. The JavaScript test
// replaces the helper connection with one that records the calls.
QVError runOnce(const std::shared_ptr<QVZRScriptRunner> &runner, const std::shared_ptr<QVZRItem> &argument)
{
    QVError error;
    bool done = false;
    runner->runWithArgument(argument, 0,
                            [&](QVZRScriptRunner *, const std::optional<QVZRItemList> &, const QVError &e) {
                                // The handler may be called away from the main thread, so the
                                // result is moved to the main queue, and both variables are
                                // written there. The error is captured by value because the
                                // handler's reference needn't outlast the call, and it is stored
                                // before the flag that ends the wait.
                                QVDispatchQueue::performAsyncOnMainQueue([&, e] {
                                    error = e;
                                    done = true;
                                });
                            });
    EXPECT_TRUE(QVTest::waitUntil([&] { return done; }));
    return error;
}

} // namespace

TEST(ScriptInterpreter, ReadsTheHashBangLineOrTheTypeTable)
{
    // Whether a plain "python" exists depends on the machine, so the expected answer for it is
    // worked out at run time.
    const bool hasPython = !QStandardPaths::findExecutable(QStringLiteral("python")).isEmpty();
    const struct
    {
        // The first bytes of a script. A hash-bang line counts when it is ended by a line break:
        // "#!/bin/sh" without one is passed over, so with type "rb" the answer is ruby and with no
        // type there is none.
        QByteArray head;
        // The file name extension, used when the head gives no interpreter. A hash-bang followed
        // by blanks alone counts as giving none, so type "php" decides there.
        const char *type;
        // No value means that neither the line nor the type names an interpreter. A bare name such
        // as "ruby" has no path, so it is run through /usr/bin/env.
        std::optional<QVZRScriptInterpreter> expected;
    } cases[] = {
        {"#!/usr/bin/perl -w\nprint 1;\n", "pl", QVZRScriptInterpreter{"/usr/bin/perl", {"-w"}, false}},
        {"#!  /bin/sh  \n", "", QVZRScriptInterpreter{"/bin/sh", {}, false}},
        {"#!ruby\n", "", QVZRScriptInterpreter{"/usr/bin/env", {"ruby"}, false}},
        {"print(1)\n", "py", QVZRScriptInterpreter{"/usr/bin/env", {"python3"}, false}},
        {"#!/bin/sh", "rb", QVZRScriptInterpreter{"/usr/bin/env", {"ruby"}, false}},
        {"#! \t \n", "php", QVZRScriptInterpreter{"/usr/bin/env", {"php"}, false}},
        {"plain text\n", "txt", std::nullopt},
        {"#!/bin/sh", "", std::nullopt},
    };
    for (const auto &c : cases) {
        // Two steps: the first cuts the interpreter line out of the data, the second splits it
        // into program and arguments or falls back on the type.
        const auto interpreter = QVZRScriptInterpreter::interpreterForLine(
            QVZRScriptInterpreter::interpreterLineOfData(c.head), QString::fromLatin1(c.type));
        EXPECT_EQ(interpreter, c.expected) << c.head.constData();
    }
    // A "python" that is missing runs as python3.
    const auto python = QVZRScriptInterpreter::interpreterForLine(QStringLiteral("/usr/bin/env python"), QString());
    ASSERT_TRUE(python);
    EXPECT_EQ(python->arguments.first(), hasPython ? QStringLiteral("python") : QStringLiteral("python3"));
    // A path to a python that doesn't exist is replaced as a whole: the program becomes env,
    // python3 is put in front, and the "-u" of the line is kept behind it.
    const auto absolute
        = QVZRScriptInterpreter::interpreterForLine(QStringLiteral("/nonexistent/bin/python -u"), QString());
    ASSERT_TRUE(absolute);
    EXPECT_EQ(absolute->program, QStringLiteral("/usr/bin/env"));
    EXPECT_EQ(absolute->arguments, (QStringList{"python3", "-u"}));
    // The flag tells a caller that python3 was put in place of what the script asked for.
    EXPECT_TRUE(absolute->substitutesPython3);
}

TEST(ScriptRunnerArguments, URLPartsKeepOnlyNameValuePieces)
{
    // The first value is the URL text unchanged and the second a map of its parts, which is why
    // two are expected.
    const QVariantList values
        = QVZRScriptRunner::argumentsForURLString(QStringLiteral("x-test://user@host:8080/p/a;v=1?a=1&b&c=2=3#k=v"));
    ASSERT_EQ(values.size(), 2);
    EXPECT_EQ(values.at(0).toString(), QStringLiteral("x-test://user@host:8080/p/a;v=1?a=1&b&c=2=3#k=v"));
    const QVariantMap parts = values.at(1).toMap();
    // Split at "&", the query gives "a=1", "b" and "c=2=3". The second has no equals sign and the
    // third has two, so neither is a name and a value, and just a remains.
    EXPECT_EQ(parts.value(QStringLiteral("queryParameters")).toMap(), (QVariantMap{{"a", "1"}}));
    EXPECT_EQ(parts.value(QStringLiteral("fragmentParameters")).toMap(), (QVariantMap{{"k", "v"}}));
    // The raw query keeps the pieces that the parameter map leaves out, so a script can still read
    // them itself.
    EXPECT_EQ(parts.value(QStringLiteral("query")).toString(), QStringLiteral("a=1&b&c=2=3"));
    EXPECT_EQ(parts.value(QStringLiteral("port")).toLongLong(), 8080);
    EXPECT_EQ(parts.value(QStringLiteral("user")).toString(), QStringLiteral("user"));
    EXPECT_EQ(parts.value(QStringLiteral("parameterString")).toString(), QStringLiteral("v=1"));

    const QVariantMap plain
        = QVZRScriptRunner::argumentsForURLString(QStringLiteral("https://example.org/")).at(1).toMap();
    // A part the URL doesn't have is left out of the map instead of being stored empty, so a
    // script can tell the two apart by asking for the key.
    EXPECT_FALSE(plain.contains(QStringLiteral("query")));
    EXPECT_FALSE(plain.contains(QStringLiteral("queryParameters")));
    EXPECT_FALSE(plain.contains(QStringLiteral("port")));
}

TEST(ScriptEnvironment, OptionFlagsAreSpelledOut)
{
    // 96 | 2 is 98, and the variable holds that sum as decimal text. No action is given here,
    // which the empty action path at the end reflects.
    const QMap<QString, QString> variables = QVZRScriptEnvironmentVariables(nullptr, QVZRScriptTypeSuggestions, 96 | 2);
    EXPECT_EQ(variables.value(QStringLiteral("ZR_OPTION_FLAGS")), QStringLiteral("98"));
    EXPECT_EQ(variables.value(QStringLiteral("ZR_OPTION_ALTERNATE_KEY")), QStringLiteral("1"));
    EXPECT_EQ(variables.value(QStringLiteral("ZR_OPTION_OPTION_KEY")), QStringLiteral("1"));
    // A flag that isn't set is spelled "0", not left out: value() would give an empty string for a
    // missing variable.
    EXPECT_EQ(variables.value(QStringLiteral("ZR_OPTION_SHIFT_KEY")), QStringLiteral("0"));
    EXPECT_EQ(variables.value(QStringLiteral("ZR_OPTION_RUN_IN_BACKGROUND")), QStringLiteral("1"));
    EXPECT_EQ(variables.value(QStringLiteral("ZR_OPTION_LIVE_FEEDBACK")), QStringLiteral("1"));
    EXPECT_EQ(variables.value(QStringLiteral("ZR_SCRIPT_TYPE")), QStringLiteral("suggestions"));
    EXPECT_EQ(variables.value(QStringLiteral("ZR_ACTION_PATH")), QString());
}

TEST_F(Runners, AppleScriptActionsSayTheyAreNotAvailable)
{
    const QString path
        = writeBundle(userFolder + QStringLiteral("/As.zraction"),
                      {{"ZRScripts", defaultScript(QStringLiteral("run.scpt"), {{"ZRReturnsResult", true}})}},
                      {{"run.scpt", "compiled"}});
    const auto action = load(path);
    ASSERT_TRUE(action);
    QVError error;
    const auto runner = QVZRScriptRunner::scriptRunnerWithScriptAction(action, QVZRScriptTypeDefault, &error);
    // Making the runner succeeds; the refusal comes when it is run, through the same completion
    // handler as any other error.
    ASSERT_TRUE(runner);
    EXPECT_EQ(runner->className(), QStringLiteral("QVZRAppleScriptRunner"));
    EXPECT_TRUE(runOnce(runner, QVZRItemFactories::itemWithString(QStringLiteral("x")))
                    .localizedDescription()
                    .contains(QStringLiteral("AppleScript is not available on this system")));

    // Through the action, the alert says so.
    open(action, nullptr);
    // The alert arrives some time after open() returns, so the test waits for it before looking at
    // its text.
    ASSERT_TRUE(QVTest::waitUntil([this] { return !alerts.isEmpty(); }));
    EXPECT_TRUE(alerts.last().informativeText.contains(QStringLiteral("AppleScript is not available on this system")));
}

TEST_F(Runners, WorkflowsSayTheyAreNotAvailable)
{
    const QString path = writeBundle(userFolder + QStringLiteral("/Wf.zraction"),
                                     {{"ZRScripts", defaultScript(QStringLiteral("Run.workflow"))}});
    // A workflow is a folder, not a single file, so its document is written separately at the
    // place inside the bundle where the script name points.
    ASSERT_TRUE(QVTest::writeFile(path + QStringLiteral("/Contents/Scripts/Run.workflow/Contents/document.wflow")));
    QVError error;
    // The runner is made without complaint here as well, and running it reports the error even
    // with no argument.
    const auto runner = QVZRScriptRunner::scriptRunnerWithScriptAction(load(path), QVZRScriptTypeDefault, &error);
    ASSERT_TRUE(runner);
    EXPECT_EQ(runOnce(runner, nullptr).localizedDescription(),
              QStringLiteral("Automator workflows are not available on this system"));
}

TEST(WorkflowOutput, GathersDictionariesTextsAndURLsFlat)
{
    QVariantList properties;
    // The nested list is flattened in place, so "word" and the URL keep their position between the
    // file and the dictionary. Text starting with "/" or "~" becomes a path and is not expanded,
    // other text a title, and a dictionary passes unchanged. The number 42 and the invalid value
    // give nothing, so seven values, counting those in the nested list, yield five entries.
    QVZRWorkflowRunner::addResultItemPropertiesOfOutput(
        QVariantList{QStringLiteral("/tmp/file"),
                     QVariantList{QStringLiteral("word"), QUrl(QStringLiteral("https://x.org/"))},
                     QVariantMap{{"title", "given"}}, QStringLiteral("~/home"), 42, QVariant()},
        properties);
    EXPECT_EQ(properties,
              (QVariantList{QVariantMap{{"path", "/tmp/file"}}, QVariantMap{{"title", "word"}},
                            QVariantMap{{"url", "https://x.org/"}}, QVariantMap{{"title", "given"}},
                            QVariantMap{{"path", "~/home"}}}));
}

namespace {

// A helper connection that knows the functions given and records the calls.
class FakeQuenmark : public QVZRQuenmarkConnection
{
public:
    // Replies before returning, with the list of functions the script is said to define and an
    // empty error text. The runner picks the function to call from that list.
    void prepare(const QVariantMap &dictionary, PrepareReply reply) override
    {
        prepared->append(dictionary);
        reply({{QStringLiteral("functionNames"), functions}}, QString());
    }
    // Records the name and arguments, then replies with one result titled after the function, so a
    // run that expects results ends without an error.
    void callFunctionNamed(const QString &name, const QVariantList &arguments, CallReply reply) override
    {
        calls->append({name, arguments});
        reply(QVariantList{QVariantMap{{QStringLiteral("title"), name}}}, QString());
    }
    // A copy of its own, taken when the connection is made; it doesn't follow later changes to the
    // test's list.
    QVariantList functions;
    // This list and the one below are shared with the test, so what was recorded can be read after
    // the connection is gone.
    std::shared_ptr<QVariantList> prepared;
    std::shared_ptr<QList<std::pair<QString, QVariantList>>> calls;
};

} // namespace

TEST_F(Runners, JavaScriptRunsTheFunctionTheArgumentAsksForOrTheGeneralOne)
{
    const auto prepared = std::make_shared<QVariantList>();
    const auto calls = std::make_shared<QList<std::pair<QString, QVariantList>>>();
    QVariantList functions;
    // The list of functions is captured by reference and read whenever a connection is made. That
    // lets the loop below change it between runs while this maker stays installed.
    QVZRQuenmarkConnection::setConnectionMaker([&](std::shared_ptr<QVZRQuenmarkCallbacks>) {
        auto connection = std::make_shared<FakeQuenmark>();
        connection->functions = functions;
        connection->prepared = prepared;
        connection->calls = calls;
        return connection;
    });
    const QString path
        = writeBundle(userFolder + QStringLiteral("/Js.zraction"),
                      {{"ZRScripts", defaultScript(QStringLiteral("main.js"), {{"ZRReturnsResult", true}})},
                       {"CFBundleIdentifier", "org.example.js"}},
                      {{"main.js", "function run() {}"}});
    const auto action = load(path);
    QVError error;
    const auto runner = QVZRScriptRunner::scriptRunnerWithScriptAction(action, QVZRScriptTypeDefault, &error);
    ASSERT_TRUE(runner);
    const QString url = QStringLiteral("https://example.org/?q=1");
    const QStringList files{userFolder + QStringLiteral("/a"), userFolder + QStringLiteral("/b")};
    // Made for the same action that will receive it and naming a function, so the function is
    // called directly with "arg" as its argument.
    const auto sameActionItem = QVZRScriptActionResultItem::itemWithProperties(
        {{"title", "r"}, {"action", "missingFunction"}, {"actionArgument", "arg"}}, action);
    // Names no function, so it goes to runWithItem if that is defined and otherwise to run, in
    // both cases as its dictionary. Held as the base type to fit the table below.
    const std::shared_ptr<QVZRItem> plainResultItem
        = QVZRScriptActionResultItem::scriptActionResultItemWithProperties({{"title", "r"}}, action);
    const struct {
        // The functions the script defines in this case. A function made for the kind of argument
        // is preferred, and run takes what is left: text goes to runWithString when that is
        // listed, else to run.
        QStringList defined;
        std::shared_ptr<QVZRItem> argument;
        QString function;
        // The arguments the call must carry. Several paths travel as one argument that is itself a
        // list, hence the QVariant around them; a URL gives two arguments to runWithURL but a
        // single text to runWithString; no argument gives an empty list.
        QVariantList arguments;
    } cases[] = {
        {{"run"}, QVZRItemFactories::itemWithString(QStringLiteral("t")), "run", {"t"}},
        {{"run"}, QVZRItemFactories::itemWithPaths(files), "run", {QVariant(files)}},
        {{"run"}, nullptr, "run", {}},
        {{"run", "runWithString"}, QVZRItemFactories::itemWithString(QStringLiteral("t")), "runWithString", {"t"}},
        {{"run", "runWithPaths"}, QVZRItemFactories::itemWithPaths(files), "runWithPaths", {QVariant(files)}},
        // Without runWithURL a URL arrives as text.
        {{"run", "runWithString"}, QVZRItemFactories::itemWithURLString(url), "runWithString", {url}},
        {{"run", "runWithURL"}, QVZRItemFactories::itemWithURLString(url), "runWithURL",
         QVZRScriptRunner::argumentsForURLString(url)},
        // A result item of this action calls the function it names, defined or not.
        {{"run"}, sameActionItem, "missingFunction", {"arg"}},
        {{"run", "runWithItem"}, plainResultItem, "runWithItem", {QVariantMap{{"title", "r"}}}},
        {{"run"}, plainResultItem, "run", {QVariantMap{{"title", "r"}}}},
    };
    for (const auto &c : cases) {
        // Has to be filled before the run, as the connection takes its copy when it is made.
        functions.clear();
        for (const QString &name : c.defined)
            functions.append(name);
        // Cleared through the shared pointer, so the connection of the next run writes into the
        // same, now empty, list.
        calls->clear();
        // Guards the table itself: a null argument is allowed just where run is expected, so an
        // item that failed to be made can't pass as "no argument".
        ASSERT_TRUE(c.argument || c.function == QLatin1String("run")) << c.function.toStdString();
        EXPECT_TRUE(runOnce(runner, c.argument).isNull()) << c.function.toStdString();
        // Exactly one call: the general function must not run in addition to the special one. The
        // check stops the test here because the next lines read the first entry.
        ASSERT_EQ(calls->size(), 1) << c.function.toStdString();
        EXPECT_EQ(calls->at(0).first, c.function);
        EXPECT_EQ(calls->at(0).second, c.arguments) << c.function.toStdString();
    }
    // The maker refers to local variables of this test, so it has to be taken out before they go.
    QVZRQuenmarkConnection::setConnectionMaker(nullptr);

    ASSERT_FALSE(prepared->isEmpty());
    const QVariantMap dictionary = prepared->first().toMap();
    // Compares the complete set of keys. A QVariantMap returns its keys sorted, so a key added to
    // the dictionary has to be entered here at its alphabetical place.
    EXPECT_EQ(dictionary.keys(),
              (QStringList{"actionBundlePath", "actionCachePath", "actionSupportPath", "debugLogEnabled", "optionFlags",
                           "resultType", "scriptPath", "scriptType", "zinnorBundlePath"}));
    EXPECT_EQ(dictionary.value(QStringLiteral("scriptPath")).toString(),
              path + QStringLiteral("/Contents/Scripts/main.js"));
    EXPECT_EQ(dictionary.value(QStringLiteral("scriptType")).toString(), QStringLiteral("default"));
    EXPECT_EQ(dictionary.value(QStringLiteral("actionBundlePath")).toString(), path);
}

TEST_F(Runners, SuggestionsCarryEveryPresentationValueOfTheirDictionary)
{
    // The action has a suggestions script and no default one. The script isn't run: the test hands
    // its own dictionaries to the runner, as if the script had returned them.
    const QString path
        = writeBundle(userFolder + QStringLiteral("/Suggest.zraction"),
                      {{"ZRScripts", QVariantMap{{"ZRSuggestionsScript", QVariantMap{{"ZRScriptName", "s.sh"}}}}}},
                      {{"s.sh", "#!/bin/sh\n"}});
    const auto action = load(path);
    ASSERT_TRUE(action);
    QVError error;
    const auto runner = QVZRScriptRunner::scriptRunnerWithScriptAction(action, QVZRScriptTypeSuggestions, &error);
    ASSERT_TRUE(runner) << error.localizedDescription().toStdString();

    const struct
    {
        const char *label;
        QVariantMap dictionary;
        // Expected after conversion. The number 1 counts as true, while the text "yes" is no flag
        // and leaves the value false.
        bool alwaysShowsSubtitle;
        QString badge;
        QUrl quickLookURL;
    } cases[] = {
        {"every value",
         {{"title", "one"},
          {"subtitle", "sub"},
          {"label", "lab"},
          {"badge", "3 new"},
          {"alwaysShowsSubtitle", true},
          {"quickLookURL", "file:///tmp/preview.png"}},
         true,
         QStringLiteral("3 new"),
         QUrl(QStringLiteral("file:///tmp/preview.png"))},
        {"a number as the flag", {{"title", "two"}, {"alwaysShowsSubtitle", 1}}, true, QString(), QUrl()},
        {"nothing set", {{"title", "three"}}, false, QString(), QUrl()},
        {"values of other types count as missing",
         {{"title", "four"}, {"alwaysShowsSubtitle", "yes"}, {"quickLookURL", 5}},
         false,
         QString(),
         QUrl()},
        {"a string that makes no URL",
         {{"title", "five"}, {"quickLookURL", "http://[broken"}},
         false,
         QString(),
         QUrl()},
    };
    QVariantList properties;
    for (const auto &c : cases)
        properties.append(c.dictionary);
    // All dictionaries go through in one call, so an unusable value in one of them must not make
    // the whole list fail.
    const std::optional<QVZRItemList> items = runner->resultItemsWithProperties(properties, &error);
    ASSERT_TRUE(items) << error.localizedDescription().toStdString();
    // A dictionary with a bad value still gives an item and just loses that value. Equal sizes are
    // also what lets the loop pair item and case by index.
    ASSERT_EQ(items->size(), qsizetype(std::size(cases)));
    for (qsizetype index = 0; index < items->size(); ++index) {
        const auto &c = cases[index];
        SCOPED_TRACE(c.label);
        // The script type decides the class of the items: the runner was made for suggestions, so
        // anything else gives null here and stops the test.
        const auto suggestion = std::dynamic_pointer_cast<QVZRTextInputSuggestionItem>(items->at(index));
        ASSERT_TRUE(suggestion);
        EXPECT_EQ(suggestion->displayName(), c.dictionary.value(QStringLiteral("title")).toString());
        EXPECT_EQ(suggestion->alwaysShowsSubtitle(), c.alwaysShowsSubtitle);
        EXPECT_EQ(suggestion->badge(), c.badge);
        EXPECT_EQ(suggestion->quickLookURL(), c.quickLookURL);
        // Checked in both directions: the list holds the URL when there is one, and holds no empty
        // URL when there isn't.
        EXPECT_EQ(suggestion->quickLookURLs().contains(c.quickLookURL), !c.quickLookURL.isEmpty());
        EXPECT_EQ(suggestion->itemListSubtitleLineBreakMode(), Qt::ElideRight);
    }
    // Checked outside the loop because the first case alone sets a subtitle and a label.
    EXPECT_EQ(std::dynamic_pointer_cast<QVZRTextInputSuggestionItem>(items->at(0))->subtitle(), QStringLiteral("sub"));
    EXPECT_EQ(std::dynamic_pointer_cast<QVZRTextInputSuggestionItem>(items->at(0))->label(), QStringLiteral("lab"));
}

} // namespace zinnor
