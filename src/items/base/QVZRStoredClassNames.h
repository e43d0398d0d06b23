// Class names that the code spells out as strings, kept in one table so that
// they can be found and checked.
//
// Every class of ours that is made or compared by name writes its name once,
// in its `static QString staticClassName()`, and every caller that can see
// the class uses `T::staticClassName()`, so the compiler catches a misspelt
// or renamed class. What remains are names the compiler cannot check:
//
// - names that no class of ours carries, because configuration files,
//   habits and shortcuts written on the other platform store them (a rule
//   kind, a scanner, a built-in action) and they must go on loading and
//   comparing exactly as before, although this build has no such class;
// - names of classes in a higher library, asked for by a lower one that
//   cannot include the class (it makes them through a registry the higher
//   library fills). StoredClassNamesTest checks each against the class's
//   staticClassName().
//
// Nothing here may change: the strings are stored in files users already
// have.
#pragma once

#include <QString>

namespace QVZRStoredClassNames {

using Name = QLatin1StringView;

// Rule kinds of configurations written on the other platform that have no
// rule here. A stored rule of such a kind is kept as an unknown rule and
// written back unchanged; the migration steps and the first-run choices
// still name them.
inline constexpr Name CloudDocumentsRule{"QVZRCloudDocumentsRule"};
inline constexpr Name DevelopmentResourcesRule{"QVZRDevelopmentResourcesRule"};
inline constexpr Name FrameworksRule{"QVZRFrameworksRule"};
inline constexpr Name KindRule{"QVZRKindRule"};
inline constexpr Name ScriptsRule{"QVZRScriptsRule"};

inline constexpr Name RuleKindsWithoutClass[] = {
    FrameworksRule,
    KindRule,
    ScriptsRule,
};

// Scanners that rules name (a rule's indexScannerClass()); those in
// ScannersWithoutClass this build does not have: the rule stays empty, and
// the indexing center does not warn about it at every start.
inline constexpr Name DockScanner{"QVZRDockScanner"};
inline constexpr Name EventStoreScanner{"QVZREventStoreScanner"};
inline constexpr Name MountedVolumeScanner{"QVZRMountedVolumeScanner"};
inline constexpr Name ShortcutsScanner{"QVZRShortcutsScanner"};
inline constexpr Name SnippetsScanner{"QVZRSnippetsScanner"};
inline constexpr Name WorkflowScanner{"QVZRWorkflowScanner"};

inline constexpr Name ScannersWithoutClass[] = {
    ShortcutsScanner,
};

// Built-in actions of the other platform, known by their class names in the
// action list, the habits and the custom shortcuts. The action scanner asks
// the action registry for each; those in ActionsWithoutClass have no class
// here yet.
inline constexpr Name AddToThingsAction{"QVZRAddToThingsAction"};
inline constexpr Name ClearClipboardHistoryAction{"QVZRClearClipboardHistoryAction"};
inline constexpr Name ClearRecentItemsAction{"QVZRClearRecentItemsAction"};
inline constexpr Name ClearTextInputHistoryAction{"QVZRClearTextInputHistoryAction"};
inline constexpr Name CopyAction{"QVZRCopyAction"};
inline constexpr Name CopyAndPasteAction{"QVZRCopyAndPasteAction"};
inline constexpr Name CopyAndPasteAsPlainTextAction{"QVZRCopyAndPasteAsPlainTextAction"};
inline constexpr Name CopyAndPasteNameAction{"QVZRCopyAndPasteNameAction"};
inline constexpr Name CopyAsPlainTextAction{"QVZRCopyAsPlainTextAction"};
inline constexpr Name CopyNameAction{"QVZRCopyNameAction"};
inline constexpr Name CurrentSafariPageAction{"QVZRCurrentSafariPageAction"};
inline constexpr Name EjectAllAction{"QVZREjectAllAction"};
inline constexpr Name EnterColorAction{"QVZREnterColorAction"};
inline constexpr Name EnterTextAction{"QVZREnterTextAction"};
inline constexpr Name ForceQuitAction{"QVZRForceQuitAction"};
inline constexpr Name HideAction{"QVZRHideAction"};
inline constexpr Name HideOthersAction{"QVZRHideOthersAction"};
inline constexpr Name NewFolderWithSelectionAction{"QVZRNewFolderWithSelectionAction"};
inline constexpr Name NewTextDocumentHereAction{"QVZRNewTextDocumentHereAction"};
inline constexpr Name OpenLocationAction{"QVZROpenLocationAction"};
inline constexpr Name QuitAction{"QVZRQuitAction"};
inline constexpr Name RecentItemsAction{"QVZRRecentItemsAction"};
inline constexpr Name RunningApplicationsAction{"QVZRRunningApplicationsAction"};
inline constexpr Name SearchDictCCAction{"QVZRSearchDictCCAction"};
inline constexpr Name SearchGoogleAction{"QVZRSearchGoogleAction"};
inline constexpr Name SearchInSpotlightAction{"QVZRSearchInSpotlightAction"};
inline constexpr Name SearchWikimediaAction{"QVZRSearchWikimediaAction"};
inline constexpr Name ShowKindAction{"QVZRShowKindAction"};
inline constexpr Name SpeakTextAction{"QVZRSpeakTextAction"};
inline constexpr Name StopSpeakingAction{"QVZRStopSpeakingAction"};
inline constexpr Name StringTransformationAction{"QVZRStringTransformationAction"};
inline constexpr Name ThingsListAction{"QVZRThingsListAction"};

inline constexpr Name ActionsWithoutClass[] = {
    AddToThingsAction,
    ThingsListAction,
};

// Classes of a higher library that a lower one names: a rule its scanner,
// an item its text input handler or its rule, the snippets rule the Add
// Snippet action, the window controller the items of the clipboard and
// actions libraries (which it does not link), the action scanner the
// built-in actions that the calculator and the window controller make, the
// configuration's first-run choices and migration steps the contacts,
// calendars and reminder-lists rules, the service items their workflow kind.
inline constexpr Name ActionScanner{"QVZRActionScanner"};
inline constexpr Name ActionsRule{"QVZRActionsRule"};
inline constexpr Name AddReminderAction{"QVZRAddReminderAction"};
inline constexpr Name AddSnippetAction{"QVZRAddSnippetAction"};
inline constexpr Name AddressBookScanner{"QVZRAddressBookScanner"};
inline constexpr Name ApplicationScanner{"QVZRApplicationScanner"};
inline constexpr Name BookmarksRule{"QVZRBookmarksRule"};
inline constexpr Name CalculatorAction{"QVZRCalculatorAction"};
inline constexpr Name CharacterTextInputHandler{"QVZRCharacterTextInputHandler"};
inline constexpr Name ColorTextInputHandler{"QVZRColorTextInputHandler"};
inline constexpr Name CalendarTextInputHandler{"QVZRCalendarTextInputHandler"};
inline constexpr Name CalendarsRule{"QVZRCalendarsRule"};
inline constexpr Name ChromeBookmarkScanner{"QVZRChromeBookmarkScanner"};
inline constexpr Name ChromeHistoryScanner{"QVZRChromeHistoryScanner"};
inline constexpr Name ChromeTopSitesScanner{"QVZRChromeTopSitesScanner"};
inline constexpr Name CalculatorTextInputHandler{"QVZRCalculatorTextInputHandler"};
inline constexpr Name ClipboardHistoryAction{"QVZRClipboardHistoryAction"};
inline constexpr Name ClipboardHistoryItem{"QVZRClipboardHistoryItem"};
inline constexpr Name ContactsRule{"QVZRContactsRule"};
inline constexpr Name EjectAction{"QVZREjectAction"};
inline constexpr Name EmojiRule{"QVZREmojiRule"};
inline constexpr Name EmojiScanner{"QVZREmojiScanner"};
inline constexpr Name FileScanner{"QVZRFileScanner"};
inline constexpr Name FirefoxBookmarkScanner{"QVZRFirefoxBookmarkScanner"};
inline constexpr Name FirefoxHistoryScanner{"QVZRFirefoxHistoryScanner"};
inline constexpr Name GenericTextInputHandler{"QVZRGenericTextInputHandler"};
inline constexpr Name HTMLBookmarkScanner{"QVZRHTMLBookmarkScanner"};
inline constexpr Name HistoryRule{"QVZRHistoryRule"};
inline constexpr Name MetadataQueryScanner{"QVZRMetadataQueryScanner"};
inline constexpr Name OmniWebHistoryScanner{"QVZROmniWebHistoryScanner"};
inline constexpr Name OperaBookmarkScanner{"QVZROperaBookmarkScanner"};
inline constexpr Name ReminderListsRule{"QVZRReminderListsRule"};
inline constexpr Name SafariBookmarkScanner{"QVZRSafariBookmarkScanner"};
inline constexpr Name SafariCloudTabsScanner{"QVZRSafariCloudTabsScanner"};
inline constexpr Name SafariHistoryPlistScanner{"QVZRSafariHistoryPlistScanner"};
inline constexpr Name SafariHistorySQLiteScanner{"QVZRSafariHistorySQLiteScanner"};
inline constexpr Name SafariReadingListScanner{"QVZRSafariReadingListScanner"};
inline constexpr Name SafariTopSitesScanner{"QVZRSafariTopSitesScanner"};
inline constexpr Name ScriptActionResultItem{"QVZRScriptActionResultItem"};
inline constexpr Name ScriptActionTextInputHandler{"QVZRScriptActionTextInputHandler"};
inline constexpr Name SearchDictCCTextInputHandler{"QVZRSearchDictCCTextInputHandler"};
inline constexpr Name SearchGoogleTextInputHandler{"QVZRSearchGoogleTextInputHandler"};
inline constexpr Name SearchTemplateTextInputHandler{"QVZRSearchTemplateTextInputHandler"};
inline constexpr Name SearchWikimediaTextInputHandler{"QVZRSearchWikimediaTextInputHandler"};
inline constexpr Name SpotlightTextInputHandler{"QVZRSpotlightTextInputHandler"};
inline constexpr Name SystemSettingsScanner{"QVZRSystemSettingsScanner"};
inline constexpr Name TagAction{"QVZRTagAction"};
inline constexpr Name TagsRule{"QVZRTagsRule"};
inline constexpr Name TagsScanner{"QVZRTagsScanner"};
inline constexpr Name ThemesScanner{"QVZRThemesScanner"};
inline constexpr Name URLTextInputHandler{"QVZRURLTextInputHandler"};
inline constexpr Name WorkflowServiceItem{"QVZRWorkflowServiceItem"};

} // namespace QVZRStoredClassNames
