// The stored names of the clipboard's and the actions' classes that lower
// libraries ask for by name, and the built-in action names that no class
// carries.
#include "QVZRActionScanner.h"
#include "QVZRActionStoredClassNames.h"
#include "QVZRAddSnippetAction.h"
#include "QVZRClipboard.h"
#include "QVZRClipboardHistoryActions.h"
#include "QVZRClipboardHistoryItem.h"
#include "QVZRIndexStoredClassNames.h"
#include "QVZRScriptActionResultItem.h"
#include "QVZRSnippetsRuleItem.h"

#include <gtest/gtest.h>

namespace zinnor {

// Pairs the name used for a lookup with the name that the class reports. If one side were renamed
// alone, a lookup by name would no longer find the class, and the compiler would not notice. The
// last two rows spell the name out, which pins the class's own name to a fixed text.
TEST(ClipboardClassNames, NamesAskedForByLowerLibrariesAreTheClassesOwnNames)
{
    const QList<std::pair<QLatin1StringView, QString>> cases{
        {QVZRStoredClassNames::ActionScanner, QVZRActionScanner::staticClassName()},
        {QVZRStoredClassNames::AddSnippetAction, QVZRAddSnippetAction::staticClassName()},
        {QVZRStoredClassNames::ClearClipboardHistoryAction, QVZRClearClipboardHistoryAction::staticClassName()},
        {QLatin1StringView("QVZRClipboardHistoryItem"), QVZRClipboardHistoryItem::staticClassName()},
        {QLatin1StringView("QVZRScriptActionResultItem"), QVZRScriptActionResultItem::staticClassName()},
    };
    for (const auto &[stored, actual] : cases)
        EXPECT_EQ(QString(stored), actual);
}

TEST(ClipboardClassNames, RegisteredClassesResolveAndBuiltInActionsWithoutClassDoNot)
{
    // Registration has to come first, since the lookups below go through the registry and the
    // factory and not through the C++ types.
    QVZRClipboard::registerClasses();
    // The snippets rule's item makes the Add Snippet action by its name.
    const std::shared_ptr<QVZRItem> made = QVClassRegistry<QVZRItem>::create(QVZRStoredClassNames::AddSnippetAction);
    // Stops the test here on a null result, as the next line dereferences it.
    ASSERT_TRUE(made);
    EXPECT_EQ(made->className(), QVZRAddSnippetAction::staticClassName());
    EXPECT_TRUE(QVZRActionFactory::contains<QVZRAddSnippetAction>());

    // These names are known but have nothing behind them. Both ways of asking must say so:
    // contains() is false, and create() returns null where a caller might expect an action.
    for (const QLatin1StringView name : QVZRStoredClassNames::ActionsWithoutClass) {
        EXPECT_FALSE(QVZRActionFactory::contains(name)) << name.data();
        EXPECT_EQ(QVZRActionFactory::create(name, nullptr), nullptr) << name.data();
    }
}

// The order is part of what is checked, and it is not alphabetical: the Safari action stands
// before Add Snippet, and the two eject actions follow Stop Speaking. Sorting the list would break
// the test. The last name belongs to the C++ class QVZRClipboardHistoryListAction, whose
// className() differs from its type name.
TEST(ClipboardClassNames, BuiltInActionListIsTheStoredOneInItsOrder)
{
    // The names as stored files of the other platform know them.
    const QStringList expected{
        "QVZRCurrentSafariPageAction",
        "QVZRAddSnippetAction",
        "QVZRCalculatorAction",
        "QVZRClearClipboardHistoryAction",
        "QVZRClearRecentItemsAction",
        "QVZRClearTextInputHistoryAction",
        "QVZRCopyAction",
        "QVZRCopyAndPasteAction",
        "QVZRCopyAndPasteAsPlainTextAction",
        "QVZRCopyAndPasteNameAction",
        "QVZRCopyAsPlainTextAction",
        "QVZRCopyNameAction",
        "QVZREnterColorAction",
        "QVZREnterTextAction",
        "QVZRForceQuitAction",
        "QVZRHideAction",
        "QVZRHideOthersAction",
        "QVZRNewFolderWithSelectionAction",
        "QVZRNewTextDocumentHereAction",
        "QVZROpenLocationAction",
        "QVZRQuitAction",
        "QVZRRunningApplicationsAction",
        "QVZRSearchDictCCAction",
        "QVZRSearchGoogleAction",
        "QVZRSearchInSpotlightAction",
        "QVZRShowKindAction",
        "QVZRSpeakTextAction",
        "QVZRStopSpeakingAction",
        "QVZREjectAllAction",
        "QVZREjectAction",
        "QVZRSearchWikimediaAction",
        "QVZRStringTransformationAction",
        "QVZRThingsListAction",
        "QVZRAddToThingsAction",
        "QVZRTagAction",
        "QVZRRecentItemsAction",
        "QVZRClipboardHistoryAction",
    };
    // List equality covers length, order and spelling, so adding, removing or moving a built-in
    // action needs the same change above.
    EXPECT_EQ(QVZRActionScanner::builtInActionClassNames(), expected);
}

} // namespace zinnor
