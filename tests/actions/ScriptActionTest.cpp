// What a script action does with a request before and after its runner:
// asking for an argument, runner options, responses, commits, live
// feedback, the run-error alert and the description.
#include "ActionsTestSupport.h"
#include "QVZRActionDescription.h"
#include "QVZRItemFactories.h"
#include "QVSingleLineTextField.h"
#include "QVZRScriptActionResultItem.h"
#include "QVZRScriptActionTextInputHandler.h"
#include "QVZRTextInputHandlers.h"
#include "QVZRScripting.h"
#include "QVZRShellScriptRunner.h"
#include "QVZRWindowManager.h"

namespace zinnor {

namespace {

// A runner that records its runs and answers at once with preset items.
class FakeRunner : public QVZRScriptRunner
{
public:
    using QVZRScriptRunner::QVZRScriptRunner;
    QString className() const override { return QStringLiteral("FakeRunner"); }
    // Calls the completion handler before it returns, so a run is recorded and answered within the
    // call that started it. A runner without script info is recorded with the unknown type.
    void runWithArgument(const std::shared_ptr<QVZRItem> &argument, quint64 options,
                         CompletionHandler completionHandler) override
    {
        runs->append({argument, options, scriptInfo() ? scriptInfo()->type() : QVZRScriptTypeUnknown});
        completionHandler(this, *answer, QVError());
    }

    // One recorded run: what the action passed to the runner, and the kind of script entry the
    // runner was made for.
    struct Run
    {
        std::shared_ptr<QVZRItem> argument;
        quint64 options;
        QVZRScriptType type;
    };
    // Both pointers must be set before a run, which dereferences them unchecked. They are shared
    // with the fixture, so records outlast the runner, and the answer is read at the time of the
    // run rather than when the runner is made.
    std::shared_ptr<QList<Run>> runs;
    // An empty optional stands for a run that returned no list at all, as opposed to one that
    // returned a list.
    std::shared_ptr<std::optional<QVZRItemList>> answer;
};

// Replaces the runner of script actions with FakeRunner, so that opening an action starts no
// process. A test presets the answer, opens the action and then reads what was recorded in runs.
class ScriptAction : public ActionsTest
{
protected:
    void SetUp() override
    {
        ActionsTest::SetUp();
        // The factory is called for each runner an action needs. Every runner gets the same two
        // shared objects, so the runs of several actions in one test end up in one list, in order.
        QVZRScriptAction::setRunnerFactoryForTesting(
            [this](const std::shared_ptr<QVZRScriptAction> &action, QVZRScriptType type, QVError *) {
                auto runner = std::make_shared<FakeRunner>(action, type);
                runner->runs = runs;
                runner->answer = answer;
                return runner;
            });
    }

    // Writes a bundle with the given script entries and loads it. The name becomes the bundle's
    // file name, so a test that needs several different actions has to give them different names.
    std::shared_ptr<QVZRScriptAction> action(const QVariantMap &scripts, const QString &name = QStringLiteral("Fake"))
    {
        return load(writeBundle(userFolder + u'/' + name + QStringLiteral(".zraction"), {{"ZRScripts", scripts}}));
    }

    std::shared_ptr<QList<FakeRunner::Run>> runs = std::make_shared<QList<FakeRunner::Run>>();
    std::shared_ptr<std::optional<QVZRItemList>> answer = std::make_shared<std::optional<QVZRItemList>>();
};

// Script entries whose default script requires an argument. An empty list leaves the key of
// accepted types out instead of writing an empty list.
QVariantMap requiring(const QVariantList &types)
{
    QVariantMap flags{{"ZRRequiresArgument", true}};
    if (!types.isEmpty())
        flags.insert(QStringLiteral("ZRAcceptedArgumentTypes"), types);
    return ActionsTest::defaultScript(QStringLiteral("s.sh"), flags);
}

} // namespace

TEST_F(ScriptAction, AsksForFilesFirstWhenAnArgumentIsRequired)
{
    // Both paths and text are accepted. Without an argument the file panel wins over the text
    // field, and the script does not run yet.
    const auto fake = action(requiring({"path", "string"}));
    ASSERT_TRUE(fake);
    EXPECT_EQ(open(fake, nullptr).response, QVZRActionResponseRunOpenPanel);
    EXPECT_TRUE(runs->isEmpty());

    // Text is accepted; Shift runs without asking.
    EXPECT_EQ(open(fake, QVZRItemFactories::itemWithString(QStringLiteral("hello"))).response,
              QVZRActionResponseDoneHideApplication);
    // Shift lets the script run although the required argument is missing. The second recorded run
    // therefore has the Shift runner option and no other.
    EXPECT_EQ(open(fake, nullptr, QVZRLaunchOptionShift).response, QVZRActionResponseDoneHideApplication);
    ASSERT_EQ(runs->size(), 2);
    EXPECT_EQ(runs->at(0).argument->pasteboardString(), QStringLiteral("hello"));
    EXPECT_EQ(runs->at(1).options, quint64(QVZRScriptRunnerOptionShift));

    // Only text accepted: text is asked for.
    EXPECT_EQ(open(action(requiring({"string"}), QStringLiteral("Text")), nullptr).response,
              QVZRActionResponseEnterText);
    // No kinds listed: the requirement asks for nothing.
    runs->clear();
    // Without accepted types there is nothing to ask for, so the script runs at once even though
    // an argument is marked as required.
    EXPECT_EQ(open(action(requiring({}), QStringLiteral("Any")), nullptr).response,
              QVZRActionResponseDoneHideApplication);
    EXPECT_EQ(runs->size(), 1);
}

TEST_F(ScriptAction, RespondsWithItemsOrHidesUnlessTheWindowStaysActive)
{
    // The preset answer is still empty here, so the response depends on the entry's flags alone.
    // With ZRKeepWindowActive the window shows its result list even when there are no items.
    const auto plain = action(defaultScript(QStringLiteral("s.sh")));
    EXPECT_EQ(open(plain, nullptr).response, QVZRActionResponseDoneHideApplication);
    const auto staying
        = action(defaultScript(QStringLiteral("s.sh"), {{"ZRKeepWindowActive", true}}), QStringLiteral("Stay"));
    EXPECT_EQ(open(staying, nullptr).response, QVZRActionResponseShowResultItems);

    *answer = QVZRItemList{QVZRItemFactories::itemWithString(QStringLiteral("result"))};
    // Items returned by the script win over hiding: the same action that hid the application above
    // now shows its result.
    const Opened opened = open(plain, nullptr);
    EXPECT_EQ(opened.response, QVZRActionResponseShowResultItems);
    EXPECT_EQ(opened.titles(), QStringList{"result"});
}

TEST_F(ScriptAction, RunnerOptionsFollowTheLaunchMode)
{
    const QString scripts = QStringLiteral("/b/Contents/Scripts");
    // Three entries that differ in the background flag alone: absent, true and false. Absent and
    // false are different cases, as the table below shows.
    const QVZRScriptInfo unspecified(QVZRScriptTypeDefault, {{"ZRScriptName", "s"}}, scripts);
    const QVZRScriptInfo background(QVZRScriptTypeDefault, {{"ZRScriptName", "s"}, {"ZRRunInBackground", true}},
                                    scripts);
    const QVZRScriptInfo foreground(QVZRScriptTypeDefault, {{"ZRScriptName", "s"}, {"ZRRunInBackground", false}},
                                    scripts);
    // The value 32 marks a background run. Alternate turns it on when the entry says nothing, but
    // not when the entry says false: Alternate with Shift then gives 4, the Shift part alone. Of
    // the hierarchy's flags 16, 2 and 64, the first two are passed on, 16 + 2 = 18, and 64 is
    // dropped.
    const struct
    {
        QVZRLaunchOptions launch;
        quint64 hierarchy;
        const QVZRScriptInfo &info;
        quint64 expected;
    } cases[] = {
        {QVZRLaunchOptionCommand | QVZRLaunchOptionInstantOpen, 0, unspecified, 1},
        {QVZRLaunchOptionAlternate, 0, unspecified, 32},
        {QVZRLaunchOptionAlternate | QVZRLaunchOptionShift, 0, foreground, 4},
        {0, 0, background, 32},
        {0, 16 | 2 | 64, unspecified, 18},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QVZRScriptAction::scriptRunnerOptions(c.launch, c.hierarchy, nullptr, c.info), c.expected);

    // A result item's own launch mode wins over the entry's.
    const auto fake = action(defaultScript(QStringLiteral("s.sh"), {{"ZRRunInBackground", true}}));
    // The item says foreground while both the action's entry and the info passed below say
    // background. The result is 0 instead of 32, so the item decides.
    const auto item = QVZRScriptActionResultItem::scriptActionResultItemWithProperties(
        {{"title", "again"}, {"action", "s.sh"}, {"actionRunsInBackground", false}}, fake);
    ASSERT_TRUE(item);
    EXPECT_EQ(QVZRScriptAction::scriptRunnerOptions(0, 0, item, background), 0u);
}

TEST_F(ScriptAction, BackgroundRunsAnswerAtOnce)
{
    const auto fake = action(defaultScript(QStringLiteral("s.sh"), {{"ZRRunInBackground", true}}));
    *answer = QVZRItemList{QVZRItemFactories::itemWithString(QStringLiteral("late"))};
    // The fake runner does answer with an item, but a background run's answer is not part of the
    // response: the application hides and the returned list stays empty. The run itself still
    // takes place, with option 32.
    const Opened opened = open(fake, nullptr);
    EXPECT_EQ(opened.response, QVZRActionResponseDoneHideApplication);
    EXPECT_TRUE(opened.items.isEmpty());
    ASSERT_EQ(runs->size(), 1);
    EXPECT_EQ(runs->at(0).options, 32u);
}

TEST_F(ScriptAction, BlankCommitsRunNothingAndOthersRunTheDefaultEntry)
{
    const auto fake = action({{"ZRDefaultScript", QVariantMap{{"ZRScriptName", "d.sh"}}},
                              {"ZRSuggestionsScript", QVariantMap{{"ZRScriptName", "s.sh"}}}});
    QVZRItemList items;
    QVTest::LogCapture log;
    // The text is judged after trimming, so spaces and a tab count as blank. No runner is started
    // and the user hears a beep.
    EXPECT_EQ(fake->commitTextInputWithString(QStringLiteral("  \t "), 0, &items), 1u);
    EXPECT_TRUE(runs->isEmpty());
    EXPECT_EQ(log.count(QStringLiteral("beep")), 1) << "a blank commit beeps";

    EXPECT_EQ(fake->commitTextInputWithString(QStringLiteral(" typed "), 0, &items), 64u);
    // The log keeps counting from the start of the test, so a count that is still 1 means that the
    // second commit did not beep.
    EXPECT_EQ(log.count(QStringLiteral("beep")), 1);
    ASSERT_EQ(runs->size(), 1);
    // The action has a suggestions entry too, but a commit runs the default one. The argument
    // arrives without the spaces around it.
    EXPECT_EQ(runs->at(0).type, QVZRScriptTypeDefault);
    EXPECT_EQ(runs->at(0).argument->pasteboardString(), QStringLiteral("typed"));
}

TEST_F(ScriptAction, RanksAboveOrdinaryItemsAndBelowSystemItems)
{
    // Actions come after rule and bundle items but before web items and documents.
    const auto fake = action({{"ZRDefaultScript", QVariantMap{{"ZRScriptName", "d.sh"}}}});
    // Compared with a tolerance of a few units in the last place, because 0.905 has no exact
    // binary form.
    EXPECT_FLOAT_EQ(fake->baseRatingAdjustment(), 0.905f);
}

TEST_F(ScriptAction, LiveFeedbackRunsInTheBackgroundWithItsOwnFlag)
{
    // The default entry forbids background runs and the suggestions entry says nothing. Live
    // feedback must run in the background regardless, and must pick the suggestions entry.
    const auto fake = action({{"ZRDefaultScript", QVariantMap{{"ZRScriptName", "d.sh"}, {"ZRRunInBackground", false}}},
                              {"ZRSuggestionsScript", QVariantMap{{"ZRScriptName", "s.sh"}}}});
    EXPECT_TRUE(fake->canProvideTextInputLiveFeedback());
    EXPECT_TRUE(fake->textInputLiveFeedbackAreSuggestions());
    // Opens the feedback session that the clean-up call at the end closes; the request for items
    // lies between the two.
    fake->prepareForTextInputLiveFeedback();
    *answer = QVZRItemList{QVZRItemFactories::itemWithString(QStringLiteral("suggested"))};
    QVZRItemList received;
    bool called = false;
    fake->liveFeedbackItemsForTextInputString(QStringLiteral("te"), [&](const QVZRItemList &items, const QVError &) {
        received = items;
        called = true;
    });
    // The action may deliver the answer through the event loop, so the test waits for it instead
    // of expecting it within the call.
    EXPECT_TRUE(QVTest::waitUntil([&] { return called; }));
    ASSERT_EQ(runs->size(), 1);
    // The sum of the background flag 32 and the live feedback flag 64.
    EXPECT_EQ(runs->at(0).options, 96u);
    EXPECT_EQ(runs->at(0).type, QVZRScriptTypeSuggestions);
    EXPECT_EQ(received.size(), 1);
    fake->cleanUpAfterTextInputLiveFeedback();
}

TEST_F(ScriptAction, MissingScriptsShowTheRunErrorAlert)
{
    // Without a factory the action makes its real runner, which is what has to notice that the
    // bundle has no script.
    QVZRScriptAction::setRunnerFactoryForTesting(nullptr);
    const auto empty = load(writeBundle(userFolder + QStringLiteral("/Empty.zraction"), {{"CFBundleName", "Empty"}}));
    ASSERT_TRUE(empty);
    // The response is the same as after a successful run; the failure reaches the user through the
    // alert alone.
    EXPECT_EQ(open(empty, nullptr).response, QVZRActionResponseDoneHideApplication);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.at(0).style, QVAlertRequest::Style::critical);
    EXPECT_EQ(alerts.at(0).messageText, QStringLiteral("An error occurred while running “Empty”"));
    EXPECT_EQ(alerts.at(0).informativeText, QStringLiteral("The script file of the action was not found."));
}

TEST_F(ScriptAction, RequiredApplicationsThatAreMissingFailTheOpen)
{
    const auto fake = load(writeBundle(
        userFolder + QStringLiteral("/Needs.zraction"),
        {{"ZRRequiredApplication", "org.example.NotInstalled"}, {"ZRScripts", defaultScript(QStringLiteral("s.sh"))}}));
    ASSERT_TRUE(fake);
    // The missing application is noticed before a runner is used, so the open fails outright and
    // no run is recorded.
    EXPECT_EQ(open(fake, nullptr).response, QVZRActionResponseFailed);
    EXPECT_TRUE(runs->isEmpty());
}

TEST_F(ScriptAction, DescriptionsTellInputAndResult)
{
    // An argument that is not required is marked as optional and put in parentheses before the
    // bundle's own text. A result type that is not recognised, here paths, reads Unspecified until
    // the bundle describes the result itself. An entry that returns nothing reads None, with the
    // bundle's text after it.
    const struct
    {
        QVariantMap flags;
        QVariantMap description;
        QString input;
        QString result;
    } cases[] = {
        {{{"ZRAcceptedArgumentTypes", QVariantList{"string"}}},
         {{"ZRArgument", "a word"}},
         "(Text (optional)) a word",
         "None"},
        {{{"ZRAcceptedArgumentTypes", QVariantList{"path", "string"}}, {"ZRRequiresArgument", true}},
         {},
         "Text",
         "None"},
        {{{"ZRReturnsResult", true}, {"ZRResultType", "paths"}}, {}, "None", "Unspecified"},
        {{{"ZRReturnsResult", true}, {"ZRResultType", "paths"}}, {{"ZRResult", "files"}}, "None", "files"},
        {{{"ZRReturnsResult", false}}, {{"ZRResult", "nothing"}}, "None", "(None) nothing"},
    };
    int index = 0;
    for (const auto &c : cases) {
        // The counter gives each case a bundle path of its own, D0 to D4, so no case can read the
        // info of the one before.
        const auto info = QVZRScriptActionInfo::scriptActionInfoWithPath(
            writeBundle(userFolder + QStringLiteral("/D%1.zraction").arg(index++),
                        {{"ZRDescription", c.description}, {"ZRScripts", defaultScript(QStringLiteral("s"), c.flags)}}),
            false);
        ASSERT_TRUE(info);
        const QVZRActionDescription description(*info);
        EXPECT_EQ(description.argumentDescription(), c.input);
        EXPECT_EQ(description.resultDescription(), c.result);
    }
}

TEST_F(ScriptAction, InvalidSignatureAlertsNameTheReason)
{
    // Values 5 and 7 share the message and differ in the explanation below it, so a check of the
    // message alone could not tell them apart.
    const struct
    {
        quint64 validity;
        const char *message;
        const char *info;
    } cases[] = {
        {5, "InvalidCodeSignatureMessage_UnidentifiedDeveloper %@",
         "InvalidCodeSignatureAdditionalInfo_Action_AdHocSigned"},
        {2, "InvalidCodeSignatureMessage_SignatureInvalid %@",
         "InvalidCodeSignatureAdditionalInfo_Action_CodeOrSignatureModified"},
        {7, "InvalidCodeSignatureMessage_UnidentifiedDeveloper %@", "InvalidCodeSignatureAdditionalInfo_Revoked"},
        {9, "InvalidCodeSignatureMessage_ValidationError %@", "InvalidCodeSignatureAdditionalInfo_Action_Unknown"},
    };
    for (const auto &c : cases) {
        const auto [message, informative] = QVZRAction::invalidCodeSignatureAlertTexts(c.validity, QStringLiteral("X"));
        EXPECT_EQ(message,
                  QVZRAction::localizeString(QString::fromLatin1(c.message)).replace(QStringLiteral("%@"), "X"));
        // The explanation for the reason comes first, followed by a blank line and more text that
        // this test leaves open.
        EXPECT_TRUE(informative.startsWith(QVZRAction::localizeString(QString::fromLatin1(c.info)) + "\n\n"));
        // Expected and actual text both come from the same string table, so a key missing there
        // could still compare equal. Looking for the marker of missing keys catches that.
        EXPECT_FALSE(message.contains(QVMissingKeyMarker));
    }
}

namespace {

// Records the command URLs handed to the scripting interface.
class RecordingScripting : public QVZRScripting
{
public:
    // Carries nothing out. It notes the URL together with the local flag and reports success, so
    // the caller goes on as if the command had been opened.
    bool openZinnorCommandURLString(const QString &string, bool local) override
    {
        opened.append({string, local});
        return true;
    }
    QList<std::pair<QString, bool>> opened;
};

} // namespace

TEST_F(ScriptAction, CommandURLsOfResultsNeverRunAsLocal)
{
    const auto scripting = std::make_shared<RecordingScripting>();
    QVZRScripting::setSharedInstance(scripting);
    const auto fake = action(defaultScript(QStringLiteral("s.sh"), {{"ZRReturnsResult", true}}));
    // A real shell runner, used here just to turn output into items; the script itself is not
    // started.
    const auto runner = QVZRShellScriptRunner::make(fake, QVZRScriptTypeDefault, nullptr);
    QVError error;
    // The two results take different shapes: one is a plain item with a URL, the other has
    // children besides its URL. Neither may mark its command as local.
    const auto items = runner->resultItemsForScriptOutput(
        QStringLiteral("[{\"title\": \"plain\", \"url\": \"x-zinnor:show\"},"
                       " {\"title\": \"nested\", \"url\": \"x-zinnor:nested\", \"children\": [{\"title\": \"c\"}]}]"),
        &error);
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 2);
    QVZRItemList returned;
    for (const auto &item : *items)
        item->openInDisplayContext(nullptr, nullptr, 0, &returned);
    // Taken out before the checks below, because a fatal check returns from the test at once and
    // would leave the recorder installed.
    QVZRScripting::setSharedInstance(nullptr);
    ASSERT_EQ(scripting->opened.size(), 2);
    EXPECT_FALSE(scripting->opened.at(0).second);
    EXPECT_FALSE(scripting->opened.at(1).second);
}

namespace {

// A busy indicator the user cancels at once.
class CancellingWindowManager : public QVZRWindowManager
{
public:
    // Returning false tells the caller that the user cancelled the wait.
    bool showIndeterminateProgressIndicator() override
    {
        ++shown;
        return false;
    }
    void endShowingIndeterminateProgressIndicator() override { ++ended; }
    int shown = 0;
    int ended = 0;
};

} // namespace

TEST_F(ScriptAction, ACancelledWaitShowsNoLateResult)
{
    const auto manager = std::make_shared<CancellingWindowManager>();
    QVZRWindowManager::setSharedInstance(manager);
    const auto fake = action(defaultScript(QStringLiteral("s.sh")));
    *answer = QVZRItemList{QVZRItemFactories::itemWithString(QStringLiteral("late"))};
    const Opened opened = open(fake, nullptr);
    // Gives an answer that is still on its way time to arrive, so that the checks below would
    // notice it.
    QVTest::spinEventLoop(50);
    QVZRWindowManager::setSharedInstance(nullptr);
    EXPECT_EQ(manager->shown, 1);
    // A wait that was cancelled is not ended a second time by the action, so just the showing is
    // counted.
    EXPECT_EQ(manager->ended, 0);
    EXPECT_TRUE(opened.items.isEmpty());
    EXPECT_EQ(opened.response, QVZRActionResponseDoneHideApplication);
    EXPECT_TRUE(alerts.isEmpty());
}

// ----------------------------------------------------------------------
// The text input of a script action.

namespace {

// The list that a text input shows its results in, as the window's does:
// a result has its first row selected, suggestions none.
class InputList : public QVZRItemListManager
{
public:
    // The flag changes before the base class takes the items, so code that runs inside that call
    // already sees the new state. The method for suggestions does the same.
    void setTextInputResult(const ItemList &items) override
    {
        showingResult = true;
        QVZRItemListManager::setTextInputResult(items);
    }
    void setTextInputSuggestions(const ItemList &items, bool selectable) override
    {
        showingResult = false;
        QVZRItemListManager::setTextInputSuggestions(items, selectable);
    }
    bool isShowingTextInputResult() const override { return showingResult; }
    bool showingResult = false;
};

// Reduces items to their display names, so that lists can be compared as plain strings.
QStringList stringsOf(const QVZRItemList &items)
{
    QStringList strings;
    for (const auto &item : items)
        strings.append(item->displayName());
    return strings;
}

} // namespace

TEST_F(ScriptAction, TextInputShowsLiveFeedbackAsTheActionDeclaresAndDropsItAfterTheEnd)
{
    struct Case
    {
        QVariantMap scripts;
        bool suggestions;
    };
    // This action has no suggestions entry. Its default entry is switched on for live feedback,
    // and its items count as a result instead of as suggestions.
    const QVariantMap liveDefault{{"ZRScriptName", "d.sh"}, {"ZRLiveFeedbackEnabled", true}};
    for (const Case &test : {Case{{{"ZRDefaultScript", QVariantMap{{"ZRScriptName", "d.sh"}}},
                                   {"ZRSuggestionsScript", QVariantMap{{"ZRScriptName", "s.sh"}}}},
                                  true},
                             Case{{{"ZRDefaultScript", liveDefault}}, false}}) {
        SCOPED_TRACE(test.suggestions ? "suggestions" : "result");
        // The recorded runs belong to the fixture and would otherwise carry over from the first
        // case to the second.
        runs->clear();
        const auto fake = action(test.scripts, test.suggestions ? QStringLiteral("Suggest") : QStringLiteral("Live"));
        ASSERT_TRUE(fake);
        ASSERT_EQ(fake->defaultTextInputHandlerClass(), QVZRScriptActionTextInputHandler::staticClassName());
        const auto handler = QVZRTextInputHandlers().handlerWithClassName(fake->defaultTextInputHandlerClass(), fake);
        ASSERT_TRUE(handler);
        EXPECT_EQ(handler->className(), QVZRScriptActionTextInputHandler::staticClassName());
        // The history is kept under the bundle identifier, so it belongs to the action and not to
        // the handler class that script actions share.
        EXPECT_EQ(handler->textInputHistoryKey(), fake->scriptActionInfo()->bundleIdentifier());
        EXPECT_TRUE(handler->wantsRepeatedTextInputDidChange());

        const auto list = std::make_shared<InputList>();
        handler->setItemListManager(list);
        QVSingleLineTextField field;
        *answer = QVZRItemList{QVZRItemFactories::itemWithString(QStringLiteral("first")),
                               QVZRItemFactories::itemWithString(QStringLiteral("second"))};
        // The handler is given the address of this local field. The input is ended further down,
        // before the field goes out of scope.
        handler->beginTextInputInTextField(&field);
        // The range places the cursor behind the text with nothing selected: position 2 for the
        // two letters of te, and 3 for tex below.
        handler->setString(QStringLiteral("te"), QVRange{2, 0});
        ASSERT_TRUE(QVTest::waitUntil([&] { return list->items().size() == 2; }));
        EXPECT_EQ(list->isShowingTextInputResult(), !test.suggestions);
        EXPECT_EQ(list->isShowingTextInputSuggestions(), test.suggestions);
        ASSERT_FALSE(runs->isEmpty());
        // Looks at the last run because the number of runs up to this point is not fixed.
        EXPECT_EQ(runs->last().argument->displayName(), QStringLiteral("te"));
        // Tab takes the selected row of a result only.
        const auto tabbed = handler->handleTabKeyEvent();
        if (test.suggestions)
            EXPECT_FALSE(tabbed);
        else
            EXPECT_EQ(tabbed, list->items().first());

        // An answer that comes after Escape changes nothing.
        *answer = QVZRItemList{QVZRItemFactories::itemWithString(QStringLiteral("late"))};
        // The input ends right after the new text, with no turn of the event loop between the two
        // calls. The answer for tex can thus arrive only after the end, and the list must keep the
        // two earlier items.
        handler->setString(QStringLiteral("tex"), QVRange{3, 0});
        handler->endTextInput();
        QVTest::spinEventLoop(50);
        EXPECT_EQ(stringsOf(list->items()), (QStringList{"first", "second"}));
        // Ending the input makes the handler let go of the list, which leaves a late answer
        // nowhere to go.
        EXPECT_FALSE(handler->itemListManager());
    }
}

TEST_F(ScriptAction, TextInputIsOnlyForScriptActions)
{
    // The constructor refuses an item of another kind by throwing, while the look-up by class name
    // below returns null for the same mistake.
    EXPECT_THROW(QVZRScriptActionTextInputHandler(QVZRItemFactories::itemWithString(QStringLiteral("text"))),
                 std::invalid_argument);
    EXPECT_FALSE(QVZRTextInputHandlers().handlerWithClassName(QVZRScriptActionTextInputHandler::staticClassName(),
                                                              QVZRItemFactories::itemWithString(QStringLiteral("x"))));
}

} // namespace zinnor
