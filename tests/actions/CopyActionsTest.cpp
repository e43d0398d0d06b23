// The copy actions: what each writes to the clipboard, when a paste
// follows, and their text entry.
#include "ActionsTestSupport.h"
#include "QVPasteboard.h"
#include "QVZRCopyActions.h"
#include "QVZRItemFactories.h"
#include "QVZRTextInputHandler.h"
#include "QVZRURLItem.h"

namespace zinnor {

namespace {

class CopyActions : public ActionsTest
{
protected:
    void SetUp() override
    {
        ActionsTest::SetUp();
        QVZRCopyAction::setHideAndPasteForTesting([this] { ++pastes; });
        QVPasteboard::generalPasteboard().clearContents();
    }
    void TearDown() override
    {
        QVZRCopyAction::setHideAndPasteForTesting(nullptr);
        ActionsTest::TearDown();
    }
    template<class T> std::shared_ptr<T> make() { return QVZRAction::actionWithParent<T>(rule); }
    static QVPasteboard &clipboard() { return QVPasteboard::generalPasteboard(); }
    int pastes = 0;
};

TEST_F(CopyActions, CopyNameOfASelectionWritesOneNamePerLineInOrder)
{
    const auto selection = QVZRItemFactories::multipleSelectionItemWithItems(
        {QVZRItemFactories::itemWithString(QStringLiteral("one")),
         QVZRItemFactories::itemWithString(QStringLiteral("two")),
         QVZRItemFactories::itemWithString(QStringLiteral("three"))});
    EXPECT_EQ(make<QVZRCopyNameAction>()->openInDisplayContext(nullptr, selection, 0, nullptr),
              QVZRActionResponseDoneHideApplication);
    EXPECT_EQ(clipboard().stringForType(QVPasteboardTypeString), QStringLiteral("one\ntwo\nthree"));
    EXPECT_EQ(clipboard().types(), QStringList{QVPasteboardTypeString});
    EXPECT_EQ(pastes, 0);
}

TEST_F(CopyActions, CopyAsPlainTextReplacesStyledClipboardContentByItsText)
{
    clipboard().clearContents();
    clipboard().setString(QStringLiteral("<b>bold</b> words"), QVPasteboardTypeHTML);
    clipboard().setString(QStringLiteral("bold words"), QVPasteboardTypeString);
    ASSERT_TRUE(clipboard().hasType(QVPasteboardTypeHTML));

    EXPECT_EQ(make<QVZRCopyAsPlainTextAction>()->openInDisplayContext(nullptr, nullptr, 0, nullptr),
              QVZRActionResponseDoneHideApplication);
    EXPECT_EQ(clipboard().mimeTypes(), QStringList{QStringLiteral("text/plain")});
    EXPECT_EQ(clipboard().stringForType(QVPasteboardTypeString), QStringLiteral("bold words"));
    EXPECT_EQ(pastes, 0);
}

TEST_F(CopyActions, CopyAsPlainTextOfAClipboardWithoutTextKeepsIt)
{
    clipboard().setData(QByteArrayLiteral("\x89PNG"), QVPasteboardTypePNG);
    EXPECT_EQ(make<QVZRCopyAsPlainTextAction>()->openInDisplayContext(nullptr, nullptr, 0, nullptr),
              QVZRActionResponseFailed);
    EXPECT_TRUE(clipboard().hasType(QVPasteboardTypePNG));
}

TEST_F(CopyActions, AndPasteKindsPasteOnceAfterCopying)
{
    const auto text = QVZRItemFactories::itemWithString(QStringLiteral("pasted text"));
    const struct
    {
        std::shared_ptr<QVZRCopyAction> action;
        int pastes;
    } cases[] = {
        {make<QVZRCopyAction>(), 0},
        {make<QVZRCopyAndPasteAction>(), 1},
        {make<QVZRCopyAsPlainTextAction>(), 0},
        {make<QVZRCopyAndPasteAsPlainTextAction>(), 1},
        {make<QVZRCopyNameAction>(), 0},
        {make<QVZRCopyAndPasteNameAction>(), 1},
    };
    for (const auto &c : cases) {
        pastes = 0;
        clipboard().clearContents();
        // The paste comes after the text is on the clipboard.
        QString atPaste;
        QVZRCopyAction::setHideAndPasteForTesting([&] {
            ++pastes;
            atPaste = clipboard().stringForType(QVPasteboardTypeString);
        });
        EXPECT_EQ(c.action->openInDisplayContext(nullptr, text, 0, nullptr), QVZRActionResponseDoneHideApplication);
        EXPECT_EQ(pastes, c.pastes) << qPrintable(c.action->className());
        EXPECT_EQ(clipboard().stringForType(QVPasteboardTypeString), QStringLiteral("pasted text"));
        if (c.pastes) {
            EXPECT_EQ(atPaste, QStringLiteral("pasted text"));
        }
    }
}

TEST_F(CopyActions, OpenedAloneStartsTheTextEntry)
{
    const auto copy = make<QVZRCopyAction>();
    EXPECT_EQ(copy->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseEnterText);
    EXPECT_TRUE(copy->defaultTextInputHandler());
    EXPECT_EQ(copy->textSearchTitle(), copy->displayName());
    EXPECT_EQ(copy->actionDescription().argumentDescription(), QStringLiteral("Any Item"));
    EXPECT_EQ(make<QVZRCopyNameAction>()->actionDescription().argumentDescription(), QStringLiteral("Text"));
}

TEST_F(CopyActions, CommittedTextIsCopiedAsAURLOrATextItem)
{
    const auto copy = make<QVZRCopyAction>();
    EXPECT_EQ(copy->commitTextInputWithString(QStringLiteral("example.org"), 0, nullptr),
              QVZRTextInputCommitEndTextInput);
    EXPECT_TRUE(clipboard().hasType(QVPasteboardTypeURL)) << qPrintable(clipboard().types().join(u' '));
    EXPECT_TRUE(clipboard().stringForType(QVPasteboardTypeURL).contains(QStringLiteral("example.org")));

    EXPECT_EQ(copy->commitTextInputWithString(QStringLiteral("two words"), 0, nullptr),
              QVZRTextInputCommitEndTextInput);
    EXPECT_FALSE(clipboard().hasType(QVPasteboardTypeURL));
    EXPECT_EQ(clipboard().stringForType(QVPasteboardTypeString), QStringLiteral("two words"));

    const auto andPaste = make<QVZRCopyAndPasteAction>();
    EXPECT_EQ(andPaste->commitTextInputWithString(QStringLiteral("typed"), 0, nullptr),
              QVZRTextInputCommitEndTextInput);
    EXPECT_EQ(pastes, 1);
}

} // namespace

} // namespace zinnor
