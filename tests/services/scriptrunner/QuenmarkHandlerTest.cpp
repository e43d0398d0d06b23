#include "ScriptRunnerTestSupport.h"

#include <QFile>
#include <gtest/gtest.h>
#include <unistd.h>

namespace zinnor {

using namespace QVTest;

TEST(QuenmarkHandler, ATopLevelThrowIsReportedWithItsLineAndLoggedOnce)
{
    PreparedScript script("var a = 1;\nfunction run() {}\nthrow new Error('x');\n");
    EXPECT_FALSE(script.prepared.value.isValid());
    EXPECT_EQ(script.prepared.error, QStringLiteral("Error: x (line 3)"));
    const QStringList lines = script.sender->logLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("Unhandled Exception in script \"a.js\": Error: x ")))
        << lines.first().toStdString();
}

TEST(QuenmarkHandler, OnlyGlobalFunctionsAreListedAndOnlyTheFirstPrepareIsAnswered)
{
    PreparedScript script("function run() {}\nvar runWithString = 's';\n");
    EXPECT_TRUE(script.prepared.error.isEmpty());
    QStringList names = script.prepared.value.toMap().value(QStringLiteral("functionNames")).toStringList();
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("include"), QStringLiteral("run")}));
    script.handler->prepare(prepareDictionary(homePath() + QStringLiteral("/Actions/A.zraction")),
                            script.waiter.callback());
    // A call after the second prepare is answered; the second prepare never is.
    const Reply call = script.call(QStringLiteral("run"));
    EXPECT_TRUE(call.error.isEmpty());
    EXPECT_EQ(script.waiter.count(), 0);
}

TEST(QuenmarkHandler, AnUnreadableScriptIsReportedWithWhy)
{
    auto sender = std::make_shared<RecordingSender>();
    QVZRQuenmarkHandler handler(sender);
    ReplyWaiter waiter;
    QVariantMap dictionary = prepareDictionary(homePath() + QStringLiteral("/Actions/A.zraction"));
    dictionary.insert(QStringLiteral("scriptPath"), homePath() + QStringLiteral("/none.js"));
    handler.prepare(dictionary, waiter.callback());
    const Reply reply = waiter.next();
    EXPECT_FALSE(reply.value.isValid());
    EXPECT_FALSE(reply.error.isEmpty());
}

TEST(QuenmarkHandler, ReturnedValuesBecomeItemDictionaries)
{
    const QVariantList none;
    const struct {
        const char *body;
        const char *resultType;
        QVariantList expected;
    } cases[] = {
        {"return ['a', 2, true, null, undefined, {title: 'x', subtitle: 'y'}];", "string",
         QVariantList{QVariantMap{{"title", "a"}}, QVariantMap{{"title", "2"}}, QVariantMap{{"title", "true"}},
                      QVariantMap{{"title", "x"}, {"subtitle", "y"}}}},
        {"return 'a\\nb\\n';", "path", QVariantList{QVariantMap{{"path", "a"}}, QVariantMap{{"path", "b"}}}},
        {"return 'a\\r\\nb';", "paths", QVariantList{QVariantMap{{"title", "a"}}, QVariantMap{{"title", "b"}}}},
        {"return 42;", "string", none},
        {"return true;", "string", none},
        {"return undefined;", "string", none},
        {"return null;", "string", none},
        {"return {a: function() {}};", "string", QVariantList{QVariantMap{}}},
        {"return {title: 't', n: 1.5, list: [1, null, 'x'], nested: {f: function() {}}};", "string",
         QVariantList{QVariantMap{{"title", "t"},
                                  {"n", 1.5},
                                  {"list", QVariantList{qint64(1), "x"}},
                                  {"nested", QVariantMap{}}}}},
    };
    for (const auto &c : cases) {
        PreparedScript script(QByteArray("function run() { ") + c.body + " }", QString::fromLatin1(c.resultType));
        const Reply reply = script.call(QStringLiteral("run"));
        EXPECT_TRUE(reply.error.isEmpty()) << c.body;
        EXPECT_EQ(reply.value.toList(), c.expected) << c.body;
    }
}

TEST(QuenmarkHandler, CallsNameWhatIsWrongWithTheFunction)
{
    PreparedScript script("var f = 1;\nfunction g(a, b) { return [a + '/' + b.join('+')]; }\n"
                          "function h() { throw new TypeError('bad'); }\nvar calls = 0;\n"
                          "function counter() { calls++; return [String(calls)]; }\n");
    EXPECT_EQ(script.call(QStringLiteral("missing")).error,
              QStringLiteral("The script does not implement a function named “missing”."));
    EXPECT_EQ(script.call(QStringLiteral("f")).error, QStringLiteral("“f” is defined, but not a function."));
    EXPECT_EQ(script.call(QStringLiteral("h")).error, QStringLiteral("TypeError: bad (line 3)"));
    EXPECT_EQ(script.call(QStringLiteral("g"), {QStringLiteral("s"), QVariantList{1, 2}}).value.toList(),
              (QVariantList{QVariantMap{{"title", "s/1+2"}}}));
    // One context for every call of a connection.
    script.call(QStringLiteral("counter"));
    EXPECT_EQ(script.title(QStringLiteral("counter")), QStringLiteral("2"));
}

TEST(QuenmarkHandler, IncludeLoadsTheActionsOwnScriptsThenTheSharedOnes)
{
    const QString shared = homePath() + QStringLiteral("/zinnor/Actions/Shared Scripts/");
    writeFile(shared + QStringLiteral("both.js"), "var from = 'shared';");
    writeFile(shared + QStringLiteral("shared.js"), "function sharedOnly() { return 'shared only'; }");
    const QByteArray absolute = (homePath() + QStringLiteral("/Actions/A.zraction/Contents/Scripts/abs.js")).toUtf8();
    PreparedScript script("function t1() { include('both.js'); return [from]; }\n"
                          "function t2() { include('shared.js'); return [sharedOnly()]; }\n"
                          "function t3() { return [include('" + absolute + "') + absolute]; }\n"
                                "function t4() { try { include('none.js'); } catch (e) { return [e.message]; } }\n"
                                "function t5() { try { include(5); } catch (e) { return [e.message]; } }\n"
                                "function t6() { include('throws.js'); }\n",
                          QStringLiteral("string"),
                          {{QStringLiteral("Contents/Scripts/both.js"), "var from = 'own';"},
                           {QStringLiteral("Contents/Scripts/abs.js"), "var absolute = 'yes'; 7"},
                           {QStringLiteral("Contents/Scripts/throws.js"), "null.x;"}});
    EXPECT_EQ(script.title(QStringLiteral("t1")), QStringLiteral("own"));
    EXPECT_EQ(script.title(QStringLiteral("t2")), QStringLiteral("shared only"));
    EXPECT_EQ(script.title(QStringLiteral("t3")), QStringLiteral("7yes"));
    const QString missing = script.title(QStringLiteral("t4"));
    EXPECT_TRUE(missing.startsWith(QStringLiteral("Error loading script: "))) << missing.toStdString();
    EXPECT_TRUE(missing.endsWith(QStringLiteral(" ") + homePath()
                                 + QStringLiteral("/Actions/A.zraction/Contents/Scripts/none.js")))
        << missing.toStdString();
    EXPECT_EQ(script.title(QStringLiteral("t5")), QStringLiteral("Expected include(scriptName)"));
    EXPECT_TRUE(script.call(QStringLiteral("t6")).error.startsWith(QStringLiteral("TypeError")));
}

TEST(QuenmarkHandler, IncludeRunsNothingFromOutsideTheBundleAndTheSharedScripts)
{
    // The outside file sets a global when it runs.
    const QString outside = homePath() + QStringLiteral("/Actions/evil.js");
    writeFile(outside, "var evil = 'ran'; 'evil'");
    writeFile(homePath() + QStringLiteral("/zinnor/Actions/Shared Scripts/lib.js"), "'shared'");
    // Beside the shared scripts, not among them.
    writeFile(homePath() + QStringLiteral("/zinnor/Actions/escape.js"), "var evil = 'ran'; 'escape'");
    const QString bundle = homePath() + QStringLiteral("/Actions/A.zraction");
    PreparedScript script("function run(name) {\n"
                          "  try { return [String(include(name))]; }\n"
                          "  catch (e) { return ['error: ' + e.message + ' | ' + typeof evil]; }\n"
                          "}\n",
                          QStringLiteral("string"),
                          {{QStringLiteral("Contents/Scripts/own.js"), "'own'"},
                           {QStringLiteral("Contents/Resources/res.js"), "'resource'"},
                           {QStringLiteral("Contents/Info.js"), "var evil = 'ran'; 'contents'"}});
    const QString scripts = bundle + QStringLiteral("/Contents/Scripts/");
    const auto link = [&](const QString &target, const QString &name) {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(scripts + name).constData()), 0)
            << name.toStdString();
    };
    link(outside, QStringLiteral("link.js"));
    link(QStringLiteral("own.js"), QStringLiteral("alias.js"));
    // Each link of the chain alone leads to a folder inside the bundle.
    link(QStringLiteral(".."), QStringLiteral("up1"));
    link(QStringLiteral("up1/.."), QStringLiteral("up2"));
    link(QStringLiteral("up2/.."), QStringLiteral("up3"));
    const struct {
        QString name;
        QString expected; // the result, or the start of the error
    } cases[] = {
        {QStringLiteral("own.js"), QStringLiteral("own")},
        {QStringLiteral("alias.js"), QStringLiteral("own")},
        {scripts + QStringLiteral("own.js"), QStringLiteral("own")},
        {QStringLiteral("../Resources/res.js"), QStringLiteral("resource")},
        {QStringLiteral("lib.js"), QStringLiteral("shared")},
        {QStringLiteral("link.js"), QStringLiteral("error: Error loading script: ")},
        {QStringLiteral("up3/evil.js"), QStringLiteral("error: Error loading script: ")},
        {QStringLiteral("../../../evil.js"), QStringLiteral("error: Error loading script: ")},
        {QStringLiteral("../Info.js"), QStringLiteral("error: Error loading script: ")},
        {outside, QStringLiteral("error: Error loading script: ")},
        {QStringLiteral("~/Actions/evil.js"), QStringLiteral("error: Error loading script: ")},
        {QStringLiteral("../escape.js"), QStringLiteral("error: Error loading script: ")},
    };
    for (const auto &c : cases) {
        const Reply reply = script.call(QStringLiteral("run"), {c.name});
        const QString title = reply.value.toList().value(0).toMap().value(QStringLiteral("title")).toString();
        EXPECT_TRUE(title.startsWith(c.expected)) << c.name.toStdString() << ": " << title.toStdString();
        // Refused code never ran.
        if (c.expected.startsWith(QStringLiteral("error"))) {
            EXPECT_TRUE(title.endsWith(QStringLiteral("| undefined")))
                << c.name.toStdString() << ": " << title.toStdString();
        }
    }
}

TEST(QuenmarkHandler, LocalizeReadsTheActionsStringTables)
{
    PreparedScript script(
        "function t1() { return ['Hello'.localize()]; }\n"
        "function t2() { return ['Missing'.localize()]; }\n"
        "function t3() { return ['Hello'.localize('Other')]; }\n"
        "function t4() { try { 'Hello'.localize('X'); } catch (e) { return [e.message]; } }\n"
        "function t5() { try { 'Hello'.localize(5); } catch (e) { return [e.message]; } }\n"
        "function t6() { String.prototype.localizationTable = 'Other'; return ['Hello'.localize()]; }\n"
        "function t7() {\n  return ['Hello'.localize('Y')];\n}\n",
        QStringLiteral("string"),
        {{QStringLiteral("Contents/Resources/en.lproj/a.strings"), "\"Hello\" = \"Hallo\";\n"},
         {QStringLiteral("Contents/Resources/en.lproj/Other.strings"), "\"Hello\" = \"Servus\";\n"}});
    EXPECT_EQ(script.title(QStringLiteral("t1")), QStringLiteral("Hallo"));
    EXPECT_EQ(script.title(QStringLiteral("t2")), QStringLiteral("Missing"));
    EXPECT_EQ(script.title(QStringLiteral("t3")), QStringLiteral("Servus"));
    EXPECT_EQ(script.title(QStringLiteral("t4")), QStringLiteral("No localization table named \"X\" found."));
    EXPECT_EQ(script.title(QStringLiteral("t5")), QStringLiteral("Expected String.localize(tableName)"));
    EXPECT_EQ(script.title(QStringLiteral("t6")), QStringLiteral("Servus"));
    // Uncaught, the error names the script's line, not the helper's.
    EXPECT_EQ(script.call(QStringLiteral("t7")).error,
              QStringLiteral("Error: No localization table named \"Y\" found. (line 8)"));
}

TEST(QuenmarkHandler, InvalidatingEndsALoopingScriptAndAWaitForZinnor)
{
    PreparedScript script("function loop() { while (true) {} }\n");
    script.handler->callFunctionNamed(QStringLiteral("loop"), {}, script.waiter.callback());
    script.handler->invalidate();
    EXPECT_TRUE(script.handler->waitForCleanUp(30'000));
    EXPECT_EQ(script.waiter.count(), 0);
}

namespace {

// A script global of the tests that asks Zinnor through the handler.
class AskingGlobal : public QVZRJavaScriptExportedObject
{
    Q_OBJECT
public:
    using QVZRJavaScriptExportedObject::QVZRJavaScriptExportedObject;
    Q_INVOKABLE double alert()
    {
        return double(handler()->alertWithMessage(QStringLiteral("m"), QString(), {QStringLiteral("OK")}));
    }
    Q_INVOKABLE QString clipboard() { return handler()->clipboardString(); }
    void cleanUp() override { ++cleanedUp; }
    static inline std::atomic<int> cleanedUp{0};
};

struct AskingGlobalInstalled {
    AskingGlobalInstalled()
    {
        QVZRQuenmarkHandler::setGlobalMakers(
            {{QStringLiteral("Asking"), [](QVZRQuenmarkHandler *handler) { return new AskingGlobal(handler); }}});
    }
    ~AskingGlobalInstalled() { QVZRQuenmarkHandler::setGlobalMakers({}); }
};

} // namespace

TEST(QuenmarkHandler, ScriptsWaitForZinnorsAnswersUntilTheConnectionEnds)
{
    AskingGlobalInstalled installed;
    PreparedScript script("function ask() { return [String(Asking.alert()), Asking.clipboard()]; }\n");
    script.sender->answers.insert(QStringLiteral("alertWithMessage:info:buttonTitles:reply:"), 1);
    script.sender->answers.insert(QStringLiteral("fetchClipboardStringWithReply:"), QStringLiteral("copied"));
    EXPECT_EQ(script.call(QStringLiteral("ask")).value.toList(),
              (QVariantList{QVariantMap{{"title", "1"}}, QVariantMap{{"title", "copied"}}}));

    // No answer comes: the wait ends with the connection, and the globals
    // are cleaned up.
    script.sender->answers.clear();
    const int cleanedBefore = AskingGlobal::cleanedUp;
    script.handler->callFunctionNamed(QStringLiteral("ask"), {}, script.waiter.callback());
    ASSERT_TRUE(waitUntil([&] {
        QMutexLocker locker(&script.sender->mutex);
        return bool(script.sender->pending);
    }));
    script.handler->invalidate();
    EXPECT_TRUE(script.handler->waitForCleanUp(30'000));
    EXPECT_EQ(AskingGlobal::cleanedUp, cleanedBefore + 1);
    EXPECT_EQ(script.waiter.count(), 0);
}

} // namespace zinnor

#include "QuenmarkHandlerTest.moc"
