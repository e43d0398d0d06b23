// Enter Text, Enter Character Code, Speak Text, Stop Speaking and Show
// Kind. Speech goes to a speech dispatcher the test plays: it listens on the
// socket SPEECHD_ADDRESS names and records what this program asks of it.
#include "ActionsTestSupport.h"
#include "FakeSpeechDispatcher.h"
#include "QVSpeechSynthesizer.h"
#include "QVZRCharacterTextInputHandler.h"
#include "QVZRItemFactories.h"
#include "QVZRLargeType.h"
#include "QVZRPathItem.h"
#include "QVZRTextEntryActions.h"
#include "QVZRTextInputHandler.h"
#include "WithoutPlugins.h"

#include <QTemporaryDir>

namespace zinnor {

namespace {

// Points the shared speech synthesizer at a private socket and runs the text entry actions against
// it. No one listens on that socket until a test creates a FakeSpeechDispatcher, so leaving it out
// is how a test gets a system without speech. The synthesizer, the environment variable and the
// text input factory outlive a single test, so SetUp and TearDown put them back to a known state.
// Results are read from the returned items, the dispatcher's list of commands, the captured log or
// the last large type display.
class TextEntryActions : public ActionsTest
{
protected:
    void SetUp() override
    {
        ActionsTest::SetUp();
        ASSERT_TRUE(socketFolder.isValid());
        socketPath = socketFolder.filePath(QStringLiteral("speechd.sock"));
        // The address is set before any test speaks, and the disconnect after it keeps a
        // connection from an earlier test, to another socket, from being used again.
        qputenv("SPEECHD_ADDRESS", "unix_socket:" + socketPath.toLocal8Bit());
        QVSpeechSynthesizer::sharedSpeechSynthesizer().disconnect();
    }
    void TearDown() override
    {
        QVSpeechSynthesizer::sharedSpeechSynthesizer().disconnect();
        qunsetenv("SPEECHD_ADDRESS");
        // A test below installs a factory of its own, which must not answer for the tests that
        // follow.
        QVZRTextInputHandlerFactory::setSharedFactory(nullptr);
        ActionsTest::TearDown();
    }
    QTemporaryDir socketFolder;
    QString socketPath;
};

TEST_F(TextEntryActions, SpeakingOffersStopSpeakingWhichCancelsOnlyThisProgramsSpeech)
{
    FakeSpeechDispatcher dispatcher(socketPath);
    const auto speak = QVZRAction::actionWithParent<QVZRSpeakTextAction>(rule);
    QVZRItemList items;
    // An empty text still ends the input and offers Stop Speaking.
    EXPECT_EQ(speak->commitTextInputWithString(QString(), 0, &items), QVZRTextInputCommitEndTextInput);
    ASSERT_EQ(items.size(), 1) << "the dispatcher was asked: " << qPrintable(dispatcher.commands().join(u'|'));
    EXPECT_EQ(items.first()->className(), QVZRStopSpeakingAction::staticClassName());
    QVZRItemList again;
    EXPECT_EQ(speak->commitTextInputWithString(QStringLiteral("hello"), 0, &again), QVZRTextInputCommitEndTextInput);
    EXPECT_EQ(again.size(), 1);
    // The text travels over a socket, so the command may be recorded only after the commit has
    // returned.
    EXPECT_TRUE(QVTest::waitUntil([&] { return dispatcher.commands().contains(QStringLiteral("data:hello")); }))
        << qPrintable(dispatcher.commands().join(u'|'));

    const auto stop = std::static_pointer_cast<QVZRAction>(items.first());
    // Stop Speaking takes no source item: with one it fails, without one it stops the speech and
    // hides the program.
    EXPECT_EQ(stop->openInDisplayContext(nullptr, QVZRItemFactories::itemWithString(QStringLiteral("x")), 0, nullptr),
              QVZRActionResponseFailed);
    EXPECT_EQ(stop->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseDoneHideApplication);
    EXPECT_TRUE(QVTest::waitUntil([&] {
        return dispatcher.commands().contains(QStringLiteral("CANCEL self"), Qt::CaseInsensitive);
    })) << qPrintable(dispatcher.commands().join(u'|'));
    // In the speech dispatcher's protocol "CANCEL all" would silence other programs as well. The
    // loop runs after "CANCEL self" has arrived, so the stop request is already in the list.
    for (const QString &command : dispatcher.commands())
        EXPECT_FALSE(command.startsWith(QStringLiteral("CANCEL all"), Qt::CaseInsensitive));
}

TEST_F(TextEntryActions, WithoutASpeechDispatcherSpeakingBeepsAndSaysSo)
{
    // Has to exist before the action runs, since it is what collects the messages.
    QVTest::LogCapture log;
    const auto speak = QVZRAction::actionWithParent<QVZRSpeakTextAction>(rule);
    QVZRItemList items;
    // The input ends in the same way as when speech works. The failure shows only in the empty
    // item list and the logged message.
    EXPECT_EQ(speak->commitTextInputWithString(QStringLiteral("hello"), 0, &items), QVZRTextInputCommitEndTextInput);
    EXPECT_TRUE(items.isEmpty());
    bool said = false;
    for (const QString &message : log.messages())
        said = said || message.contains(QStringLiteral("Speech is not available on this system"));
    EXPECT_TRUE(said);
    // Stopping with nothing said does nothing more.
    EXPECT_EQ(QVZRAction::actionWithParent<QVZRStopSpeakingAction>(nullptr)->openInDisplayContext(nullptr, nullptr, 0,
                                                                                                  nullptr),
              QVZRActionResponseDoneHideApplication);
}

TEST_F(TextEntryActions, WithoutTheSpeechPluginSpeakingBeepsAndTheLogNamesIt)
{
    // The dispatcher listens during the whole test, so a failure in the inner block can come only
    // from the absent plugin.
    FakeSpeechDispatcher dispatcher(socketPath);
    QVTest::LogCapture log;
    {
        // Plugins are hidden for as long as this object lives; the end of the block brings them
        // back.
        const QVTest::WithoutPlugins without;
        const auto speak = QVZRAction::actionWithParent<QVZRSpeakTextAction>(rule);
        // Two attempts are made so that the count below can show the missing plugin being logged
        // once and not at every try.
        for (int attempt = 0; attempt < 2; ++attempt) {
            QVZRItemList items;
            EXPECT_EQ(speak->commitTextInputWithString(QStringLiteral("hello"), 0, &items),
                      QVZRTextInputCommitEndTextInput);
            EXPECT_TRUE(items.isEmpty());
        }
        EXPECT_EQ(without.mentions(log.messages(), "speech"), 1);
    }
    EXPECT_TRUE(dispatcher.commands().isEmpty()) << qPrintable(dispatcher.commands().join(u'|'));
    // With the plugin back, the dispatcher is reached.
    QVZRItemList items;
    // A new action in the same process now speaks, so the earlier failure to find the plugin must
    // not have been remembered for good.
    EXPECT_EQ(QVZRAction::actionWithParent<QVZRSpeakTextAction>(rule)->commitTextInputWithString(
                  QStringLiteral("hello"), 0, &items),
              QVZRTextInputCommitEndTextInput);
    EXPECT_EQ(items.size(), 1);
    EXPECT_TRUE(QVTest::waitUntil([&] { return dispatcher.commands().contains(QStringLiteral("data:hello")); }))
        << qPrintable(dispatcher.commands().join(u'|'));
}

TEST_F(TextEntryActions, ShowKindShowsTheCategoryTitledWithTheName)
{
    const QString folder = QDir::home().filePath(QStringLiteral("Projects"));
    QDir().mkpath(folder);
    const auto item = QVZRPathItem::pathItem(nullptr, folder, QString(), nullptr);
    const auto showKind = QVZRAction::actionWithParent<QVZRShowKindAction>(rule);
    // The action describes the item sent to it, so without one it has nothing to show and fails.
    EXPECT_EQ(showKind->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseFailed);
    EXPECT_EQ(showKind->openInDisplayContext(nullptr, item, 0, nullptr), QVZRActionResponseShowResultItems);
    // The large type instance is shared and keeps its last properties, which lets the test read
    // what was shown without looking at a window.
    const QVariantMap shown = QVZRLargeType::sharedInstance().lastDisplayedProperties();
    EXPECT_EQ(shown.value(QVZRLargeType::stringKey()).toString(), QStringLiteral("Kind: ") + item->categoryName());
    EXPECT_EQ(shown.value(QVZRLargeType::titleKey()).toString(), item->displayName());
}

TEST_F(TextEntryActions, EntryActionsTakeASentTextAsTheirLastEntry)
{
    const auto enterText = QVZRAction::actionWithParent<QVZREnterTextAction>(rule);
    // Typing an apostrophe is enough to find the action.
    EXPECT_TRUE(enterText->searchString().startsWith(u'\''));
    QVTest::LogCapture log;
    EXPECT_EQ(enterText->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseFailed);
    // Relies on no factory being installed yet. The message names the handler class that was asked
    // for, and it is logged once.
    EXPECT_EQ(log.count(QStringLiteral("no text input for QVZRGenericTextInputHandler")), 1);

    // Answers for the character handler's class name only and passes the item on, so the handler
    // shows what the action made of the item sent to it.
    class Characters : public QVZRTextInputHandlerFactory
    {
    public:
        std::shared_ptr<QVZRTextInputHandler> handlerWithClassName(const QString &className,
                                                                   const std::shared_ptr<QVZRItem> &item) override
        {
            return className == QVZRCharacterTextInputHandler::staticClassName()
                ? std::make_shared<QVZRItemTextInputHandler>(item)
                : nullptr;
        }
    };
    QVZRTextInputHandlerFactory::setSharedFactory(std::make_shared<Characters>());
    const auto enterCharacter = QVZRAction::actionWithParent<QVZREnterCharacterAction>(rule);
    const QString file = QDir::home().filePath(QStringLiteral("code.txt"));
    QVTest::writeFile(file, "x");
    // The file is sent before any text, so an empty history can only mean that its name or path
    // was not taken as an entry.
    EXPECT_EQ(enterCharacter->openInDisplayContext(nullptr, QVZRPathItem::pathItem(nullptr, file, QString(), nullptr),
                                                   0, nullptr),
              QVZRActionResponseEnterText);
    EXPECT_TRUE(enterCharacter->defaultTextInputHandler()->textInputHistoryString().isEmpty());
    EXPECT_EQ(enterCharacter->openInDisplayContext(
                  nullptr, QVZRItemFactories::itemWithString(QStringLiteral("U+1F600")), 0, nullptr),
              QVZRActionResponseEnterText);
    // The text is kept as it was sent; "U+1F600" is not turned into the character it stands for.
    EXPECT_EQ(enterCharacter->defaultTextInputHandler()->textInputHistoryString(), QStringLiteral("U+1F600"));
}

} // namespace

} // namespace zinnor
