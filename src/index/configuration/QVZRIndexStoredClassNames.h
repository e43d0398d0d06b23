// Class names that the index configuration spells out as strings although it cannot see
// their classes, or that no class here carries; see QVZRStoredClassNames.h
// for why they exist. Nothing here may change: the strings are stored in
// files users already have.
#pragma once

#include <QString>

namespace zinnor {

namespace QVZRStoredClassNames {

using Name = QLatin1StringView;

// Rule kinds of configurations written on the other platform that have no
// rule here. A stored rule of such a kind is kept as an unknown rule and
// written back unchanged; the migration steps still name them.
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
inline constexpr Name PinnedApplicationsScanner{"QVZRDockScanner"};
inline constexpr Name EventStoreScanner{"QVZREventStoreScanner"};
inline constexpr Name MountedVolumeScanner{"QVZRMountedVolumeScanner"};
inline constexpr Name ShortcutsScanner{"QVZRShortcutsScanner"};
inline constexpr Name SnippetsScanner{"QVZRSnippetsScanner"};
inline constexpr Name WorkflowScanner{"QVZRWorkflowScanner"};

inline constexpr Name ScannersWithoutClass[] = {
    ShortcutsScanner,
};

// Classes of a higher library that the rules name: their scanners, and the
// Add Snippet action that the snippets rule's item makes (also asked for by
// the action scanner, which does not link the clipboard library).
inline constexpr Name ActionScanner{"QVZRActionScanner"};
inline constexpr Name AddSnippetAction{"QVZRAddSnippetAction"};
inline constexpr Name AddressBookScanner{"QVZRAddressBookScanner"};
inline constexpr Name ApplicationScanner{"QVZRApplicationScanner"};
inline constexpr Name ChromeBookmarkScanner{"QVZRChromeBookmarkScanner"};
inline constexpr Name ChromeHistoryScanner{"QVZRChromeHistoryScanner"};
inline constexpr Name ChromeTopSitesScanner{"QVZRChromeTopSitesScanner"};
inline constexpr Name EmojiScanner{"QVZREmojiScanner"};
inline constexpr Name FileScanner{"QVZRFileScanner"};
inline constexpr Name FirefoxBookmarkScanner{"QVZRFirefoxBookmarkScanner"};
inline constexpr Name FirefoxHistoryScanner{"QVZRFirefoxHistoryScanner"};
inline constexpr Name HTMLBookmarkScanner{"QVZRHTMLBookmarkScanner"};
inline constexpr Name MetadataQueryScanner{"QVZRMetadataQueryScanner"};
inline constexpr Name OmniWebHistoryScanner{"QVZROmniWebHistoryScanner"};
inline constexpr Name OperaBookmarkScanner{"QVZROperaBookmarkScanner"};
inline constexpr Name SafariBookmarkScanner{"QVZRSafariBookmarkScanner"};
inline constexpr Name SafariCloudTabsScanner{"QVZRSafariCloudTabsScanner"};
inline constexpr Name SafariHistoryPlistScanner{"QVZRSafariHistoryPlistScanner"};
inline constexpr Name SafariHistorySQLiteScanner{"QVZRSafariHistorySQLiteScanner"};
inline constexpr Name SafariReadingListScanner{"QVZRSafariReadingListScanner"};
inline constexpr Name SafariTopSitesScanner{"QVZRSafariTopSitesScanner"};
inline constexpr Name SystemSettingsScanner{"QVZRSystemSettingsScanner"};
inline constexpr Name TagsScanner{"QVZRTagsScanner"};
inline constexpr Name ThemesScanner{"QVZRThemesScanner"};

} // namespace QVZRStoredClassNames

} // namespace zinnor
