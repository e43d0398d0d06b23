/*
 * Opens, joins and copies text, RTF and property-list snippets while recorders take the place of
 * the paste side. The fixture installs a history double, paste services and expansion sources
 * before each test and removes them afterwards, because all three are set through static calls and
 * would outlive it. A test writes a snippet file, builds the item from its path, opens or copies
 * it, and compares what the recorders hold. The scheduling service runs its function at once, so
 * key presses can be checked as soon as the open call returns.
 */
#include "QVKeyCodes.h"
#include "QVPasteboard.h"
#include "QVPasteboardType.h"
#include "QVRTFReader.h"
#include "QVZRClipboard.h"
#include "QVZRClipboardHistory.h"
#include "QVZRItemFactories.h"
#include "QVZRSnippetItem.h"
#include "TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// Records what the snippets ask of the clipboard history.
class RecordingHistory : public QVZRClipboardHistory
{
public:
    // Only the latest request is kept, so the flag tells whether an ignore request is still
    // standing, not how many were made.
    void ignoreNextChange() override { ignoring = true; }
    void dontIgnoreNextChange() override { ignoring = false; }
    bool ignoring = false;
};

class SnippetItems : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QVZRClipboard::registerClasses();
        m_folder = QVTest::homePath() + QStringLiteral("/Snippet Items");
        // The folder has the same name in every test, so files from an earlier one are removed
        // first.
        QDir(m_folder).removeRecursively();
        QDir().mkpath(m_folder);
        m_history = std::make_shared<RecordingHistory>();
        QVZRClipboardHistory::setClipboardHistory(m_history);

        QVZRSnippetItem::PasteServices services;
        // Records the text before answering canPaste, so a test can see what was handed over even
        // when the paste reports failure.
        services.pasteString = [this](const QString &string, const QByteArray &richText, double *delay) {
            pasted.append(string);
            pastedRichText.append(richText);
            // Callers may pass no delay pointer. The 0.15 seconds is what the caret test compares
            // its scheduled time with.
            if (delay)
                *delay = 0.15;
            return canPaste;
        };
        services.pasteIntoSelf = [this](const QString &string, const QByteArray &richText) {
            pastedIntoSelf.append(string);
            pastedRichText.append(richText);
            return true;
        };
        services.postKey = [this](int keyCode, Qt::KeyboardModifiers modifiers) { keys.append({keyCode, modifiers}); };
        // Keeps the requested delay and calls the function without waiting for it. Only the last
        // delay is kept.
        services.schedule = [this](double seconds, std::function<void()> function) {
            scheduledAfter = seconds;
            function();
        };
        QVZRSnippetItem::setPasteServicesForTesting(services);

        // The other standard sources stay as they are; only the user's name is fixed, so that
        // <first name> gives Ann whoever runs the tests.
        QVZRSnippetExpansionSources sources = QVZRSnippetExpansionSources::standard();
        sources.me = [] { return QVZRSnippetUserNameFromFullName(QStringLiteral("Ann Lee")); };
        QVZRSnippetItem::setExpansionSourcesForTesting(sources);
    }
    void TearDown() override
    {
        // The service lambdas capture this fixture, so they must be gone before it is destroyed.
        QVZRSnippetItem::setPasteServicesForTesting(std::nullopt);
        QVZRSnippetItem::setExpansionSourcesForTesting(std::nullopt);
        QVZRClipboardHistory::setClipboardHistory(nullptr);
    }

    // Writes the content to a file in the test folder and builds the item from its path. An item
    // of another class records a failure here and comes back as null.
    std::shared_ptr<QVZRSnippetItem> snippet(const QString &name, const QByteArray &content)
    {
        const QString path = m_folder + u'/' + name;
        QVTest::writeFile(path, content);
        auto item = std::dynamic_pointer_cast<QVZRSnippetItem>(QVZRSnippetItemBase::snippetItem(nullptr, path));
        EXPECT_TRUE(item);
        return item;
    }

    QString m_folder;
    std::shared_ptr<RecordingHistory> m_history;
    QStringList pasted;
    QStringList pastedIntoSelf;
    // Filled by both paste services, so its last entry belongs to the last text in pasted or in
    // pastedIntoSelf, whichever service ran last.
    QList<QByteArray> pastedRichText;
    QList<std::pair<int, Qt::KeyboardModifiers>> keys;
    // Stays at -1 until something is scheduled.
    double scheduledAfter = -1;
    bool canPaste = true;
};

} // namespace

TEST_F(SnippetItems, RegisteredByClassName)
{
    const auto plain = snippet(QStringLiteral("A.txt"), "a");
    EXPECT_EQ(plain->className(), QStringLiteral("QVZRSnippetItem"));
    EXPECT_EQ(plain->originalName(), QStringLiteral("A"));
    EXPECT_EQ(plain->categoryName(), QStringLiteral("Snippet"));
    EXPECT_TRUE(plain->createNewContentAction());
    // B.zinnorsnippet is never written, so the class has to follow from the path alone.
    const auto file = QVZRSnippetItemBase::snippetItem(nullptr, m_folder + QStringLiteral("/B.zinnorsnippet"));
    EXPECT_EQ(file->className(), QStringLiteral("QVZRSnippetFileItem"));
    // A snippet file ranks as a document, a plain snippet above it.
    EXPECT_EQ(plain->baseRatingAdjustment(), 0.865f);
    EXPECT_EQ(file->baseRatingAdjustment(), 0.5f);
}

TEST_F(SnippetItems, CursorMarkMovesTheCaretByCharactersAsSeen)
{
    // The text inside the mark is to end up selected. After it come three characters as seen: é,
    // the thumb with its skin tone, and the line feed.
    const auto item = snippet(QStringLiteral("Caret.txt"), QStringLiteral("<|abcd>é👍🏽\n").toUtf8());
    EXPECT_EQ(item->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseDone);
    EXPECT_EQ(pasted, QStringList{QStringLiteral("abcdé👍🏽\n")});
    // Three plain arrows step back over the line feed, the thumb and é, then four with Shift
    // select abcd. The thumb is two code points and four UTF-16 units but takes one arrow;
    // counting units would move the caret too far.
    const QList<std::pair<int, Qt::KeyboardModifiers>> expected{
        {QVKeyCode::LeftArrow, Qt::NoModifier},       {QVKeyCode::LeftArrow, Qt::NoModifier},
        {QVKeyCode::LeftArrow, Qt::NoModifier},       {QVKeyCode::LeftArrow, Qt::ShiftModifier},
        {QVKeyCode::LeftArrow, Qt::ShiftModifier},    {QVKeyCode::LeftArrow, Qt::ShiftModifier},
        {QVKeyCode::LeftArrow, Qt::ShiftModifier}};
    EXPECT_EQ(keys, expected);
    // The arrows follow the paste key.
    EXPECT_GT(scheduledAfter, 0.15);
}

TEST_F(SnippetItems, NameAndSentText)
{
    const auto greeting = snippet(QStringLiteral("Hi.txt"), "Hi <first name>!");
    EXPECT_EQ(greeting->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseDone);
    EXPECT_EQ(pasted.last(), QStringLiteral("Hi Ann!"));
    EXPECT_TRUE(keys.isEmpty());

    // The sent text replaces the default x, so [<|x>] becomes [sent]. No arrows are posted,
    // although a bracket follows the mark.
    const auto wrap = snippet(QStringLiteral("Wrap.txt"), "[<|x>]");
    const auto argument = QVZRItemFactories::itemWithString(QStringLiteral("sent"));
    wrap->openInDisplayContext(nullptr, argument, 0, nullptr);
    EXPECT_EQ(pasted.last(), QStringLiteral("[sent]"));
    EXPECT_TRUE(keys.isEmpty()); // nothing selected
}

TEST_F(SnippetItems, SeveralSnippetsJoinByLineFeeds)
{
    const auto a = snippet(QStringLiteral("a.txt"), "one");
    const auto b = snippet(QStringLiteral("b.rtf"), "{\\rtf1 two}");
    // The line feed goes only between the texts: one and two give "one\ntwo", with none at the
    // end.
    EXPECT_EQ(QVZRSnippetItem::openItems({a, b}, nullptr, 0), QVZRActionResponseDone);
    EXPECT_EQ(pasted.last(), QStringLiteral("one\ntwo"));
    // One plain snippet among them: plain text only.
    EXPECT_TRUE(pastedRichText.last().isNull());
}

TEST_F(SnippetItems, RichTextSnippetsPasteTheirFormattingFilledIn)
{
    // One placeholder is bold, one italic, and the cursor mark is unformatted, so the checks below
    // can tell whose formatting each inserted text received.
    const QByteArray rtf("{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Helvetica;}\\f0 Hi {\\b <first name>}, "
                         "{\\i <clipboard>}<|>!\\par\n}");
    const auto item = snippet(QStringLiteral("Rich.rtf"), rtf);
    // Braces are RTF syntax. The argument contains a pair to show that they are escaped in the
    // rich form and left alone in the plain one.
    const auto argument = QVZRItemFactories::itemWithString(QStringLiteral("sent {x}"));
    EXPECT_EQ(item->openInDisplayContext(nullptr, argument, 0, nullptr), QVZRActionResponseDone);
    EXPECT_EQ(pasted.last(), QStringLiteral("Hi Ann, sent {x}!\n"));
    const QByteArray rich = pastedRichText.last();
    ASSERT_FALSE(rich.isNull());
    // The two forms must agree: reading the rich one back as plain text gives exactly the plain
    // text pasted beside it.
    EXPECT_EQ(QVPlainTextFromRTF(rich), pasted.last());
    // Each filled-in text keeps the formatting of its placeholder.
    EXPECT_TRUE(rich.contains("{\\b {Ann}}")) << rich.constData();
    EXPECT_TRUE(rich.contains("{\\i {sent \\{x\\}}}")) << rich.constData();
    EXPECT_TRUE(rich.startsWith("{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Helvetica;}\\f0 Hi ")) << rich.constData();

    // Into Zinnor's own field, and on a pasteboard: the rich form with the
    // plain text beside it.
    item->openInDisplayContext(nullptr, nullptr, QVZRLaunchOptionTextInputOverlay, nullptr);
    // No argument is sent this time, so the text for <clipboard> is not fixed by the test. The two
    // forms are compared with each other instead of with a literal.
    EXPECT_EQ(QVPlainTextFromRTF(pastedRichText.last()), pastedIntoSelf.last());
    const auto pasteboard = QVPasteboard::temporaryPasteboard();
    ASSERT_TRUE(item->writeToPasteboard(*pasteboard, {}));
    EXPECT_EQ(QVPlainTextFromRTF(pasteboard->dataForType(QVPasteboardTypeRTF)), string(*pasteboard));
    EXPECT_TRUE(string(*pasteboard).startsWith(QStringLiteral("Hi Ann, ")));

    // Two rich snippets together: their plain texts.
    const auto other = snippet(QStringLiteral("Other.rtf"), "{\\rtf1 {\\b two}}");
    EXPECT_EQ(QVZRSnippetItem::openItems({item, other}, nullptr, 0), QVZRActionResponseDone);
    // The first snippet already ends in the line feed of its \par, and the joining one follows,
    // hence two before the second text.
    EXPECT_TRUE(pasted.last().endsWith(QStringLiteral("!\n\ntwo")));
    EXPECT_TRUE(pastedRichText.last().isNull());
}

TEST_F(SnippetItems, DeletedFilePastesNothingAndClearsTheIgnoreFlag)
{
    const auto item = snippet(QStringLiteral("Gone.txt"), "x");
    // Removed after the item was built, so the failure has to come from opening it, not from
    // creating it.
    QFile::remove(item->path());
    EXPECT_EQ(item->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseFailed);
    EXPECT_TRUE(pasted.isEmpty());
    // The flag must not stay set after a failure, or a later copy by the user could be ignored.
    EXPECT_FALSE(m_history->ignoring);
}

TEST_F(SnippetItems, NoKeyPostedLeavesTheTextAndAnswersNone)
{
    canPaste = false;
    const auto item = snippet(QStringLiteral("Key.txt"), "text<|>");
    // A paste service that answers false leads to None, distinct from the Failed of a snippet
    // whose file is gone.
    EXPECT_EQ(item->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseNone);
    EXPECT_TRUE(keys.isEmpty());
}

TEST_F(SnippetItems, TextInputOverlayPastesIntoZinnor)
{
    const auto item = snippet(QStringLiteral("Self.txt"), "mine");
    // This option sends the text through pasteIntoSelf alone, and the answer asks for result items
    // instead of saying Done.
    EXPECT_EQ(item->openInDisplayContext(nullptr, nullptr, QVZRLaunchOptionTextInputOverlay, nullptr),
              QVZRActionResponseShowResultItems);
    EXPECT_EQ(pastedIntoSelf, QStringList{QStringLiteral("mine")});
    EXPECT_TRUE(pasted.isEmpty());
}

TEST_F(SnippetItems, CopyingWritesTheFilledInText)
{
    // The cursor mark has no meaning in copied text, so it must vanish while the name is still
    // filled in.
    const auto item = snippet(QStringLiteral("Copy.txt"), "Hi <first name><|>");
    const auto pasteboard = QVPasteboard::temporaryPasteboard();
    EXPECT_TRUE(item->writeToPasteboard(*pasteboard, {}));
    EXPECT_EQ(string(*pasteboard), QStringLiteral("Hi Ann"));
    EXPECT_EQ(item->pasteboardString(), QStringLiteral("Hi Ann"));
}

TEST_F(SnippetItems, PropertyListSectionsAreChildren)
{
    const QString path = m_folder + QStringLiteral("/S.zinnorsnippet");
    QVTest::writeFile(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                            "<key>string</key><string>a\n+++\nb\n</string></dict></plist>");
    const auto item = QVZRSnippetItemBase::snippetItem(nullptr, path);
    const QVZRItemList children = item->children(0, nullptr);
    // Stops the test on a wrong count, since at() below needs both children to exist.
    ASSERT_EQ(children.size(), 2);
    // The +++ line divides the string and disappears together with its own line feed, while each
    // section keeps the one that ends its text.
    EXPECT_EQ(children.at(0)->pasteboardString(), QStringLiteral("a\n"));
    EXPECT_EQ(children.at(1)->pasteboardString(), QStringLiteral("b\n"));
}

} // namespace zinnor
