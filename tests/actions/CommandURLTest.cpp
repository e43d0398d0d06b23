// Command URLs: what the program's own URLs may do and what URLs from outside
// may not, the plus sign of calculations, delays and Large Type titles, the
// argument vector of "execute", and action URLs with their switch, consent,
// confirmation and remembered approval; the scripting commands of the
// session bus and the consent they ask for.
#include "ActionsTestSupport.h"
#include "QVBundleDigest.h"
#include "QVUserDefaults.h"
#include "QVZRActions.h"
#include "QVZRCommandURLScripting.h"
#include "QVZRExecuteArguments.h"
#include "QVZRLargeType.h"
#include "QVZRScriptingBusService.h"
#include "QVZRScriptingOperations.h"
#include "QVZRScriptingWindow.h"

#include "PrivateBus.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QTest>

namespace zinnor {

namespace {

// Keeps the property maps in order of arrival instead of showing them, so tests can count displays
// and read the title and text of each.
class RecordingLargeType : public QVZRLargeType
{
public:
    QList<QVariantMap> shown;
    void displayLargeTypeProperties(const QVariantMap &properties) override { shown.append(properties); }
};

// Turns calls on the window into short texts such as "string a b", so that tests can compare both
// kind and order. Opened items are kept in their own fields and leave no entry in calls.
class RecordingWindow : public QVZRScriptingWindow
{
public:
    QStringList calls;
    QVZRItemList listed;
    std::shared_ptr<QVZRItem> opened;
    std::shared_ptr<QVZRItem> openedArgument;
    void performAbbreviationSearch(const QString &abbreviation) override
    {
        calls.append(QStringLiteral("search ") + abbreviation);
    }
    void pastePaths(const QStringList &paths) override { calls.append(QStringLiteral("paths ") + paths.join(u'|')); }
    void pasteURLString(const QString &url, const QString &name) override
    {
        calls.append(QStringLiteral("url ") + url + u' ' + name);
    }
    void pasteString(const QString &string) override { calls.append(QStringLiteral("string ") + string); }
    // The unnamed number is not recorded, so tests can check the items and the open flag but not
    // that value.
    void setItemListContent(const QVZRItemList &items, qsizetype, bool open) override
    {
        listed = items;
        calls.append(open ? QStringLiteral("list open") : QStringLiteral("list closed"));
    }
    // Only the latest pair is kept. A test that wants to see a second opening has to reset opened
    // in between.
    void openItem(const std::shared_ptr<QVZRItem> &item, const std::shared_ptr<QVZRItem> &argument) override
    {
        opened = item;
        openedArgument = argument;
    }
};

// Installs the recorders as shared instances and works on the program-wide actions rule, since
// command URLs reach both through shared state and not through parameters. That state outlives a
// test, so SetUp puts it in a known condition and TearDown undoes it.
class CommandURLs : public ActionsTest
{
protected:
    void SetUp() override
    {
        ActionsTest::SetUp();
        // The calculator's bc library.
        QFile::link(QVTest::resourceFolder() + QStringLiteral("/Calculator.bc"),
                    mainFolder.filePath(QStringLiteral("Calculator.bc")));
        // The locale is fixed so that number formats do not depend on the machine running the
        // tests.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVUserDefaults::standardUserDefaults().registerDefaults({{"CalculatorPrecision", 10}});
        QVZRLargeType::setSharedInstance(largeType);
        QVZRScriptingWindow::setSharedInstance(window);
        // Without this key the first action URL asks for consent. Clearing it gives each test that
        // starting point; tests about other alerts set it themselves.
        QVUserDefaults::standardUserDefaults().removeObjectForKey(
            QVZRCommandURLScripting::didShowOpeningFirstActionURLAlertKey());
        // Fetched before the rule is looked up, because a new rule needs this configuration as its
        // parent.
        QVZRConfiguration &shared = QVZRConfiguration::configurationWithInitialConfiguration();
        sharedRule = QVZRIndexingRule::firstExistingRule<QVZRActionsRule>();
        // An actions rule that already exists is reused. One created here is noted in
        // addedSharedRule, so that TearDown deletes nothing it did not add.
        if (!sharedRule) {
            sharedRule = QVZRModelObject::create<QVZRActionsRule>(
                std::dynamic_pointer_cast<QVZRConfiguration>(shared.shared_from_this()));
            shared.addIndexingRules({sharedRule});
            addedSharedRule = true;
        }
        // Both switches are set each time, because a reused rule may carry values from an earlier
        // test; denying consent, for instance, turns action URLs off.
        sharedRule->setAllowsActionURLs(true);
        sharedRule->setIsCodeSignatureRequired(false);
    }
    // Undoes SetUp in reverse order: rule, window, Large Type, then the base class. Clearing the
    // shared instances keeps later tests from recording into objects of this one.
    void TearDown() override
    {
        sharedRule->takeItemsFromScanner(nullptr);
        if (addedSharedRule)
            QVZRConfiguration::sharedConfiguration().deleteIndexingRules({sharedRule});
        QVZRScriptingWindow::setSharedInstance(nullptr);
        QVZRLargeType::setSharedInstance(nullptr);
        ActionsTest::TearDown();
    }

    // The flag local is true for the program's own URLs and false for URLs from outside. A false
    // result means the command was refused or not carried out.
    bool open(const QString &url, bool local) { return scripting.openZinnorCommandURLString(url, local); }

    // Scans the user's actions into the program's actions rule.
    void scanActions()
    {
        const auto scanner = QVZRIndexScannerBase::make<QVZRActionScanner>(sharedRule);
        // A fatal assertion needs a void function and leaves just this helper, not the calling
        // test. Bundles must be written before the scan, or the rule will not know them.
        ASSERT_TRUE(scanner->scanItems(nullptr, false, nullptr, nullptr));
        sharedRule->takeItemsFromScanner(scanner.get());
    }

    // An action whose URL script appends the URL it got to a file.
    QString urlAction(const QString &marker)
    {
        QVariantMap scripts{{QStringLiteral("ZRActionURLScript"),
                             QVariantMap{{QStringLiteral("ZRScriptName"), QStringLiteral("url.sh")}}}};
        // The marker path is placed between single quotes in the script, so it must not contain
        // one. "$1" is quoted to keep the URL in one piece, and >> adds one line per run, which
        // lets tests count runs by counting lines.
        return writeBundle(userFolder + QStringLiteral("/Linked.zraction"),
                           {{QStringLiteral("CFBundleIdentifier"), QStringLiteral("test.linked")},
                            {QStringLiteral("ZRScripts"), scripts}},
                           {{QStringLiteral("url.sh"), "#!/bin/sh\necho \"$1\" >> '" + marker.toUtf8() + "'\n"}});
    }

    // A file that cannot be opened gives an empty list, the same as an empty file. Skipping empty
    // parts drops the piece after the final newline.
    static QStringList lines(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    QVZRCommandURLScripting scripting;
    std::shared_ptr<RecordingLargeType> largeType = std::make_shared<RecordingLargeType>();
    std::shared_ptr<RecordingWindow> window = std::make_shared<RecordingWindow>();
    std::shared_ptr<QVZRActionsRule> sharedRule;
    bool addedSharedRule = false;
    QTemporaryDir scratch;
};

} // namespace

// The rows show "+" surviving, so 1+2 gives 3, and the argument 21 taking the place of "@", so @*2
// becomes 21*2 = 42. "%40" is the encoded "@" and must behave alike.
TEST_F(CommandURLs, CalculateKeepsPlusWithoutSlashesAndReplacesTheArgument)
{
    const struct
    {
        const char *url;
        const char *result;
    } cases[] = {
        {"x-zinnor:calculate?expression=1+2", "3"},
        {"x-zinnor:calculate?expression=%40*2&argument=21", "42"},
        {"x-zinnor:calculate?expression=@*2&argument=21", "42"},
    };
    for (const auto &c : cases) {
        // Cleared for each row, since the wait below expects exactly one display.
        largeType->shown.clear();
        EXPECT_TRUE(open(QString::fromUtf8(c.url), false)) << c.url;
        // The result arrives after open has returned, so the event loop has to run until it is
        // there. A true from open just says that the calculation was accepted.
        QTRY_COMPARE_WITH_TIMEOUT(largeType->shown.size(), 1, 30000);
        EXPECT_EQ(largeType->shown.first().value(QVZRLargeType::stringKey()).toString(), QString::fromUtf8(c.result))
            << c.url;
    }
    // With slashes "+" is a space, as in every other command URL.
    EXPECT_TRUE(open(QStringLiteral("x-zinnor://select?string=a+b"), false));
    // Without slashes select still reads "+" as a space, so the exception belongs to calculate and
    // not to the short form.
    EXPECT_TRUE(open(QStringLiteral("x-zinnor:select?string=a+b"), false));
    EXPECT_EQ(window->calls, (QStringList{"string a b", "string a b"}));
    // An argument without an expression leaves nothing to calculate and is refused.
    EXPECT_FALSE(open(QStringLiteral("x-zinnor:calculate?argument=2"), false));
}

// A bare number counts as seconds; m and h multiply by 60 and 3600, in either letter case and with
// spaces allowed. So "5 M" is 5*60 = 300, "1.5h" is 1.5*3600 = 5400 and ".5m" is 0.5*60 = 30. Text
// without a number gives 0, not an error.
TEST_F(CommandURLs, DelayTexts)
{
    const struct
    {
        const char *text;
        double seconds;
    } cases[] = {{"", 0}, {"abc", 0}, {"10", 10}, {" 2 s", 2}, {"5m", 300}, {"5 M", 300}, {"1.5h", 5400}, {".5m", 30}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(QVZRScriptingOperations::delayFromString(QString::fromUtf8(c.text)), c.seconds) << c.text;
}

// The delay has to fit an int of milliseconds, at most 2,147,483,647. 576 hours are 2,073,600,000
// and fit; 1000 hours are 3,600,000,000 and do not. 1193.0472 hours are 4,294,969,920, which
// modulo 2^32 would leave 2,624, hence the 2.6 seconds below. At the other end, 0.0001 seconds are
// 0.1 milliseconds and become 1, so a small delay does not turn into none.
TEST_F(CommandURLs, LargeTypeWaitsAtMostTwentyFourDays)
{
    const struct
    {
        const char *delay;
        // An empty optional means refusal and must not be mixed up with 0, which means no delay.
        std::optional<int> milliseconds;
    } cases[] = {
        {"", 0},
        {"abc", 0},
        {"5m", 300'000},
        {"1.5h", 5'400'000},
        {"0.0001", 1},
        {"576h", 2'073'600'000},
        // 2^32 milliseconds and more: once wrapped to 2.6 seconds or never.
        {"1193.0472h", std::nullopt},
        {"1000h", std::nullopt},
        {"999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
         "999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
         "999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
         "999999999999999999999999999h",
         std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QVZRScriptingOperations::largeTypeDelayMilliseconds(QString::fromUtf8(c.delay)), c.milliseconds)
            << c.delay;

    // Refused: nothing shows, now or later.
    EXPECT_FALSE(open(QStringLiteral("x-zinnor:large-type?string=hi&delay=1000h"), false));
    EXPECT_FALSE(open(QStringLiteral("x-zinnor:large-type?string=hi&delay=1193.0472h"), false));
    EXPECT_TRUE(largeType->shown.isEmpty());
}

TEST_F(CommandURLs, LargeTypeSplitsTitleAndLines)
{
    // An empty text is refused, so no blank display appears.
    EXPECT_FALSE(open(QStringLiteral("x-zinnor:large-type?string="), false));
    EXPECT_TRUE(largeType->shown.isEmpty());
    // "%5C" is an encoded backslash, so the text is Head\\Body\more. The double backslash ends the
    // title, and the single one becomes a line break in the body.
    EXPECT_TRUE(open(QStringLiteral("x-zinnor:large-type?string=Head%5C%5CBody%5Cmore"), false));
    ASSERT_EQ(largeType->shown.size(), 1);
    EXPECT_EQ(largeType->shown.first().value(QVZRLargeType::titleKey()).toString(), "Head");
    EXPECT_EQ(largeType->shown.first().value(QVZRLargeType::stringKey()).toString(), "Body\nmore");
}

// Quotes and backslashes group words as in a shell, but nothing is expanded. Text that a shell
// would act on is refused as a whole instead of being passed on with a changed meaning. "$(touch
// x)" is therefore plain text in single quotes and refused bare. "~" and "#" count only at the
// start of a word: a~b and x#y pass, ~/x and #comment do not.
TEST_F(CommandURLs, ExecuteArgumentsAreWordsWithoutShellMeaning)
{
    const struct
    {
        const char *text;
        // An empty optional is a refusal, while an empty list is a valid result with no arguments,
        // as in the first row.
        std::optional<QStringList> words;
    } cases[] = {
        {"", QStringList{}},
        {"a \"b c\"", QStringList{"a", "b c"}},
        {"a\\ b  'c d' \"e\\\"f\"", QStringList{"a b", "c d", "e\"f"}},
        {"'$(touch x)' \\$HOME", QStringList{"$(touch x)", "$HOME"}},
        {"\"\" a~b x#y", QStringList{"", "a~b", "x#y"}},
        {"a;b", std::nullopt},
        {"$(touch x)", std::nullopt},
        {"\"$HOME\"", std::nullopt},
        {"`id`", std::nullopt},
        {"*.txt", std::nullopt},
        {"a | b", std::nullopt},
        {"a > b", std::nullopt},
        {"a && b", std::nullopt},
        {"~/x", std::nullopt},
        {"a #comment", std::nullopt},
        {"\"unbalanced", std::nullopt},
        {"'unbalanced", std::nullopt},
        {"trailing\\", std::nullopt},
        {"a\nb", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QVZRSplitExecuteArguments(QString::fromUtf8(c.text)), c.words) << c.text;
    // The first text is split into words. The second is appended as one word without being
    // examined, so its spaces and "$(" stay as they are.
    EXPECT_EQ(QVZRExecuteArgumentVector(QStringLiteral("a"), QStringLiteral("$(touch x) y")),
              (QStringList{"a", "$(touch x) y"}));
    // If the first text is refused, there is no vector at all, however harmless the second may be.
    EXPECT_EQ(QVZRExecuteArgumentVector(QStringLiteral("a;b"), QStringLiteral("c")), std::nullopt);
}

TEST_F(CommandURLs, RunningCommandsAreRefusedFromOutsideAndRunLocally)
{
    ASSERT_TRUE(scratch.isValid());
    const QString output = scratch.filePath(QStringLiteral("argv"));
    const QString program = scratch.filePath(QStringLiteral("program.sh"));
    // The program prints each argument in brackets, which makes word borders visible. It writes to
    // a ".part" file and renames it at the end, so once the output file exists it is complete.
    ASSERT_TRUE(QVTest::writeFile(program,
                                  "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > '" + output.toUtf8()
                                      + ".part'\nmv '" + output.toUtf8() + ".part' '" + output.toUtf8() + "'\n"));
    QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner);
    // QString::arg replaces the lowest-numbered marker, here %1, so %20, %22 and %24 stay in place
    // as URL escapes. Decoded, the arguments are a "b c" and the argument is $(touch x). The
    // program path is encoded because it goes into a query.
    const QString execute = QStringLiteral("x-zinnor:execute?path=%1&arguments=a%20%22b%20c%22&argument=%24(touch%20x)")
                                .arg(QString::fromUtf8(QUrl::toPercentEncoding(program)));

    for (const QString &url : {execute, QStringLiteral("x-zinnor:perform-action?name=Copy&string=x"),
                               QStringLiteral("x-zinnor:perform-service?name=Mail")})
        EXPECT_FALSE(open(url, false)) << qPrintable(url);
    // Being local lifts the ban on running things but not the checks: a ";" in the arguments still
    // refuses the command, and so does a folder as the path on the next line.
    EXPECT_FALSE(open(QStringLiteral("x-zinnor:execute?path=%1&arguments=a;b").arg(program), true));
    EXPECT_FALSE(open(QStringLiteral("x-zinnor:execute?path=%1").arg(scratch.path()), true));
    // Looked at after all the refusals, so it covers each of them that names the program.
    EXPECT_FALSE(QFileInfo::exists(output));

    ASSERT_TRUE(open(execute, true));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(output), 30000);
    // The split words come first, then the separate argument as a single word.
    EXPECT_EQ(lines(output), (QStringList{"[a]", "[b c]", "[$(touch x)]"}));
    // Had a shell read the argument, touch would have left a file named x; the home and scratch
    // folders are searched for one.
    EXPECT_FALSE(QFileInfo::exists(QDir::home().filePath(QStringLiteral("x"))));
    EXPECT_FALSE(QFileInfo::exists(scratch.filePath(QStringLiteral("x"))));
}

TEST_F(CommandURLs, PerformActionOpensTheNamedActionWithItsText)
{
    scanActions();
    // An unknown name is refused and opens nothing, even for a local URL.
    EXPECT_FALSE(open(QStringLiteral("x-zinnor:perform-action?name=No%20Such%20Action"), true));
    EXPECT_FALSE(window->opened);
    ASSERT_TRUE(open(QStringLiteral("x-zinnor:perform-action?name=Running%20Applications&string=hello"), true));
    ASSERT_TRUE(window->opened);
    EXPECT_EQ(window->opened->nonLocalizedActionName(), "Running Applications");
    // The text of the URL travels as an item of its own. The pointer is asserted before use, so a
    // missing argument fails the test instead of crashing it.
    ASSERT_TRUE(window->openedArgument);
    EXPECT_EQ(window->openedArgument->pasteboardString(), "hello");
}

TEST_F(CommandURLs, ActionURLsNeedTheSwitchAndConsent)
{
    ASSERT_TRUE(scratch.isValid());
    const QString marker = scratch.filePath(QStringLiteral("urls"));
    // Written before the scan, because action URLs find their action through the items of the
    // rule.
    urlAction(marker);
    scanActions();
    const QString url = QStringLiteral("x-zinnor://action/test.linked/go?x=1");

    // Switch off: nothing, not even an alert.
    sharedRule->setAllowsActionURLs(false);
    EXPECT_FALSE(open(url, true));
    EXPECT_TRUE(alerts.isEmpty());

    // Consent denied: the switch goes off, and later URLs end silently.
    sharedRule->setAllowsActionURLs(true);
    // The presenter returns the index of the pressed button. Index 1 is "Deny", as the title check
    // below confirms.
    QVSetAlertPresenter([this](const QVAlertRequest &request) {
        alerts.append(request);
        return 1;
    });
    EXPECT_FALSE(open(url, true));
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().buttonTitles.value(1), "Deny");
    // The denial is kept as the switch itself being off. The next URL therefore ends like one with
    // the switch off, and the count of alerts stays at 1.
    EXPECT_FALSE(sharedRule->allowsActionURLs());
    EXPECT_FALSE(open(url, true));
    EXPECT_EQ(alerts.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(marker));

    // Allowed: a local URL runs at once.
    sharedRule->setAllowsActionURLs(true);
    alerts.clear();
    // The presenter still answers 1, so another consent alert would stop this URL. Turning the
    // switch back on is enough, as the question was already put once.
    EXPECT_TRUE(open(url, true));
    EXPECT_TRUE(alerts.isEmpty());
    // Read without waiting, so the script has to be done when open returns. It receives the whole
    // URL, query included.
    EXPECT_EQ(lines(marker), QStringList{url});
    // The outcome reaches the window as a list that is not opened. QList::value gives an empty
    // string if nothing was recorded, so a failure here does not crash.
    EXPECT_EQ(window->calls.value(0), "list closed");
}

TEST_F(CommandURLs, ActionURLAlertsForUnknownAndUnsupportedActions)
{
    // Marks the first-use consent as already given, so the alerts counted below come from the
    // unusable URLs.
    QVUserDefaults::standardUserDefaults().setBool(true,
                                                   QVZRCommandURLScripting::didShowOpeningFirstActionURLAlertKey());
    // This action has a default script but no URL script. It is found by its identifier and still
    // cannot take a URL.
    writeBundle(userFolder + QStringLiteral("/Plain.zraction"),
                {{QStringLiteral("CFBundleIdentifier"), QStringLiteral("test.plain")},
                 {QStringLiteral("ZRScripts"), defaultScript(QStringLiteral("run.sh"))}},
                {{QStringLiteral("run.sh"), "#!/bin/sh\n"}});
    scanActions();
    EXPECT_FALSE(open(QStringLiteral("x-zinnor://action/test.missing/x"), true));
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.last().messageText, "Unable to open the action URL");
    EXPECT_TRUE(alerts.last().informativeText.contains("test.missing"));
    EXPECT_FALSE(open(QStringLiteral("x-zinnor://action/test.plain/x"), true));
    ASSERT_EQ(alerts.size(), 2);
    EXPECT_TRUE(alerts.last().informativeText.contains("“Plain”")) << qPrintable(alerts.last().informativeText);
    // A URL without an identifier names no action to report on, so it fails without an alert.
    EXPECT_FALSE(open(QStringLiteral("x-zinnor://action"), true));
    EXPECT_EQ(alerts.size(), 2);
}

TEST_F(CommandURLs, RemoteActionURLsAreConfirmedAndAlwaysHoldsOnlyForTheSameBundle)
{
    QVUserDefaults::standardUserDefaults().setBool(true,
                                                   QVZRCommandURLScripting::didShowOpeningFirstActionURLAlertKey());
    ASSERT_TRUE(scratch.isValid());
    const QString marker = scratch.filePath(QStringLiteral("urls"));
    const QString bundle = urlAction(marker);
    scanActions();
    const QString url = QStringLiteral("x-zinnor://action/test.linked/go");
    // The presenter captures this variable by reference, so assigning to it changes the answer to
    // the next alert.
    int answer = 2; // Cancel
    QVSetAlertPresenter([&](const QVAlertRequest &request) {
        alerts.append(request);
        return answer;
    });

    EXPECT_FALSE(open(url, false));
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts.last().messageText.contains("Linked"));
    // The alert has to show the full URL, so that the user can see what is about to be passed to
    // the action.
    EXPECT_TRUE(alerts.last().informativeText.contains(url));
    EXPECT_FALSE(QFileInfo::exists(marker));

    answer = 0; // Run: this once
    EXPECT_TRUE(open(url, false));
    EXPECT_EQ(lines(marker).size(), 1);
    EXPECT_TRUE(open(url, false)); // "Run" is not remembered: asked again
    // Three alerts so far: one cancelled and two answered with "Run".
    EXPECT_EQ(alerts.size(), 3);

    answer = 1; // Always
    EXPECT_TRUE(open(url, false));
    EXPECT_EQ(alerts.size(), 4);
    EXPECT_TRUE(open(url, false));
    EXPECT_EQ(alerts.size(), 4);
    // Four runs: two by "Run", one by "Always" and one by the remembered approval, which raised no
    // alert.
    EXPECT_EQ(lines(marker).size(), 4);

    // One byte of the script changed: asked again.
    QFile script(bundle + QStringLiteral("/Contents/Scripts/url.sh"));
    ASSERT_TRUE(script.open(QIODevice::Append));
    // A lone "#" at the end is a shell comment, so the script does the same as before. The
    // approval must lapse anyway, because it holds for the content and not for the identifier or
    // the path.
    script.write("#");
    script.close();
    answer = 2;
    EXPECT_FALSE(open(url, false));
    EXPECT_EQ(alerts.size(), 5);
    EXPECT_EQ(lines(marker).size(), 4);
}

namespace {

// Calls a method of the scripting interface and waits for its answer: the
// error name, empty on success.
QString callScripting(QDBusConnection &client, const QString &method, const QVariantList &arguments)
{
    QDBusMessage message
        = QDBusMessage::createMethodCall(QVZRScriptingBusService::serviceName(), QVZRScriptingBusService::objectPath(),
                                         QVZRScriptingBusService::interfaceName(), method);
    message.setArguments(arguments);
    // The service answers from this same thread, so a blocking call would wait for a reply that
    // could not be produced. The call is asynchronous and the event loop runs until it finishes.
    QDBusPendingCallWatcher watcher(client.asyncCall(message, 60000));
    if (!QTest::qWaitFor([&] { return watcher.isFinished(); }, 60000))
        return QStringLiteral("timeout");
    return watcher.isError() ? watcher.error().name() : QString();
}

// The exact map type is kept inside the variant, so it goes over the bus as a dictionary of
// strings and not as one of variants.
QVariant options(const QMap<QString, QString> &map)
{
    return QVariant::fromValue(map);
}

} // namespace

// On the bus the consent belongs to the calling program. Unlike the consent for action URLs, a
// denial is not remembered, while an approval is.
TEST_F(CommandURLs, SessionBusCommandsRefuseAndAskBeforeRunningActions)
{
    // A bus of its own keeps the test away from the user's session bus and from a running copy of
    // the program.
    PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    QVZRScriptingBusService service;
    ASSERT_TRUE(service.registerOnBus(bus.connect(QStringLiteral("scripting service"))));
    QDBusConnection client = bus.connect(QStringLiteral("scripting client"));
    ASSERT_TRUE(client.isConnected());
    scanActions();
    const QString refused = QVZRScriptingBusService::refusedErrorName();

    EXPECT_EQ(callScripting(client, QStringLiteral("LargeType"), {QString(), options({})}), refused);
    EXPECT_TRUE(largeType->shown.isEmpty());
    EXPECT_EQ(callScripting(client, QStringLiteral("LargeType"),
                            {QStringLiteral("Hello"), options({{QStringLiteral("title"), QStringLiteral("Top")}})}),
              QString());
    ASSERT_EQ(largeType->shown.size(), 1);
    EXPECT_EQ(largeType->shown.first().value(QVZRLargeType::titleKey()).toString(), "Top");
    // Refused outright: the check that follows shows that no question was put to the user.
    EXPECT_EQ(callScripting(client, QStringLiteral("PerformService"), {QStringLiteral("Mail"), options({})}), refused);
    EXPECT_TRUE(alerts.isEmpty());

    // Denied: refused, nothing run, asked again next time.
    int answer = 1;
    QVSetAlertPresenter([&](const QVAlertRequest &request) {
        alerts.append(request);
        return answer;
    });
    const QVariantList action{QStringLiteral("Running Applications"),
                              options({{QStringLiteral("string"), QStringLiteral("hello")}})};
    EXPECT_EQ(callScripting(client, QStringLiteral("PerformAction"), action), refused);
    ASSERT_EQ(alerts.size(), 1);
    // The caller is named by its executable. Client and service share this process, so the path
    // expected is that of the test program.
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    EXPECT_TRUE(alerts.last().messageText.contains(program)) << qPrintable(alerts.last().messageText);
    EXPECT_TRUE(alerts.last().informativeText.contains("Running Applications"));
    EXPECT_FALSE(window->opened);

    // Allowed: runs, and the same program is not asked again.
    answer = 0;
    EXPECT_EQ(callScripting(client, QStringLiteral("PerformAction"), action), QString());
    EXPECT_EQ(alerts.size(), 2);
    ASSERT_TRUE(window->opened);
    EXPECT_EQ(window->openedArgument->pasteboardString(), "hello");
    // Cleared so that the check after the second call sees a new opening and not the first one.
    window->opened.reset();
    EXPECT_EQ(callScripting(client, QStringLiteral("PerformAction"), action), QString());
    EXPECT_EQ(alerts.size(), 2);
    EXPECT_TRUE(window->opened);
    // An action nobody has is refused after the consent.
    EXPECT_EQ(callScripting(client, QStringLiteral("PerformAction"), {QStringLiteral("Nothing"), options({})}),
              refused);
}

namespace {

using EarlierActions = CommandURLs;

} // namespace

// The fixture alias gives this test a suite name of its own while using the same setup. It walks
// through the move from unsigned actions to required approvals: what is installed at that moment
// goes on working, what arrives later does not.
TEST_F(EarlierActions, ActionsInUseKeepRunningOnceApprovalsGuardTheFolder)
{
    QFile::remove(QVZRApplicationSupportPath(QVZRActionApprovals::FileName));
    // Reloaded after the file is removed, because the shared instance could still hold approvals
    // in memory.
    QVZRActionApprovals::sharedInstance().reload();
    sharedRule->setIsCodeSignatureRequired(false); // what an earlier configuration had
    const auto bundle = [this](const QString &name) {
        return writeBundle(userFolder + u'/' + name + QStringLiteral(".zraction"),
                           {{QStringLiteral("ZRScripts"), defaultScript(QStringLiteral("run.sh"))}},
                           {{QStringLiteral("run.sh"), "#!/bin/sh\n"}});
    };
    // Both bundles have to be in place before the approving call, which covers what it finds at
    // that time.
    const QStringList earlier{bundle(QStringLiteral("One")), bundle(QStringLiteral("Two"))};

    QVZRActions::approveActionsOfEarlierVersions();
    // The call also turns the signature requirement on; without that, the checks below would say
    // nothing about approvals.
    EXPECT_TRUE(sharedRule->isCodeSignatureRequired());
    for (const QString &path : earlier) {
        const auto action = QVZRScriptAction::scriptActionWithParent(sharedRule, path, true);
        ASSERT_TRUE(action);
        EXPECT_TRUE(action->checkCodeSignature()) << qPrintable(path);
    }
    EXPECT_TRUE(alerts.isEmpty());

    // Copied by hand afterwards: refused, also after a second call.
    const QString copied = bundle(QStringLiteral("Copied"));
    // A repeated call must not approve newcomers, or a copied action would be accepted at the next
    // call.
    QVZRActions::approveActionsOfEarlierVersions();
    const auto action = QVZRScriptAction::scriptActionWithParent(sharedRule, copied, true);
    ASSERT_TRUE(action);
    EXPECT_FALSE(action->checkCodeSignature());
    // The refusal is reported once, whereas the two approved actions raised no alert.
    EXPECT_EQ(alerts.size(), 1);
}

} // namespace zinnor
