// The action bundle as Zinnor loads it and the component editor writes it:
// the key names of "Contents/Info.plist" and of its "ZRScripts" entries, the
// bundle's folders, and the identifier check of the loader. Both sides name
// the keys here, so a key cannot be spelled one way when written and another
// when read.
#pragma once

#include <QString>

namespace zinnor {

namespace QVZRActionBundle {

inline const QString BundleExtension = QStringLiteral("zraction");
inline const QString InfoPlistPath = QStringLiteral("Contents/Info.plist");
inline const QString ScriptsFolder = QStringLiteral("Contents/Scripts");
inline const QString ResourcesFolder = QStringLiteral("Contents/Resources");
inline const QString LocalizedInfoFileName = QStringLiteral("InfoPlist.strings");

// Component keys.
inline const QString BundleNameKey = QStringLiteral("CFBundleName");
inline const QString BundleIdentifierKey = QStringLiteral("CFBundleIdentifier");
inline const QString BundleVersionKey = QStringLiteral("CFBundleVersion");
inline const QString CopyrightKey = QStringLiteral("NSHumanReadableCopyright");
inline const QString MinimumSystemVersionKey = QStringLiteral("LSMinimumSystemVersion");
inline const QString MaximumSystemVersionKey = QStringLiteral("LSMaximumSystemVersion");
inline const QString MinimumZinnorVersionKey = QStringLiteral("ZRMinimumZinnorVersion");
inline const QString DescriptionKey = QStringLiteral("ZRDescription");
inline const QString AuthorKey = QStringLiteral("ZRAuthor");
inline const QString WebsiteURLKey = QStringLiteral("ZRWebsiteURL");
inline const QString WebsiteKey = QStringLiteral("ZRWebsite");
inline const QString EmailKey = QStringLiteral("ZREmail");
inline const QString TwitterKey = QStringLiteral("ZRTwitter");
inline const QString UpdateURLKey = QStringLiteral("ZRUpdateURL");
inline const QString DownloadURLKey = QStringLiteral("ZRDownloadURL");
inline const QString ChangelogKey = QStringLiteral("ZRChangelog");
inline const QString RequirementsKey = QStringLiteral("ZRRequirements");
inline const QString ArgumentKey = QStringLiteral("ZRArgument");
inline const QString ResultKey = QStringLiteral("ZRResult");
inline const QString SummaryKey = QStringLiteral("ZRSummary");

// Action keys.
inline const QString IconFileKey = QStringLiteral("CFBundleIconFile");
inline const QString RequiredApplicationKey = QStringLiteral("ZRRequiredApplication");
inline const QString AssociatedApplicationKey = QStringLiteral("ZRAssociatedApplication");
inline const QString AbbreviationKey = QStringLiteral("ZRAbbreviation");
inline const QString DebugLogEnabledKey = QStringLiteral("ZRDebugLogEnabled");
inline const QString TextInputTitleKey = QStringLiteral("ZRTextInputTitle");
inline const QString ScriptsKey = QStringLiteral("ZRScripts");
inline const QString DefaultScriptKey = QStringLiteral("ZRDefaultScript");
inline const QString SuggestionsScriptKey = QStringLiteral("ZRSuggestionsScript");
inline const QString ActionURLScriptKey = QStringLiteral("ZRActionURLScript");

// Keys of one "ZRScripts" entry.
inline const QString ScriptNameKey = QStringLiteral("ZRScriptName");
inline const QString RunInBackgroundKey = QStringLiteral("ZRRunInBackground");
inline const QString RequiresArgumentKey = QStringLiteral("ZRRequiresArgument");
inline const QString ReturnsResultKey = QStringLiteral("ZRReturnsResult");
inline const QString LiveFeedbackEnabledKey = QStringLiteral("ZRLiveFeedbackEnabled");
inline const QString AllowsInstantReuseKey = QStringLiteral("ZRAllowsInstantReuseOfLastTextInputString");
inline const QString KeepWindowActiveKey = QStringLiteral("ZRKeepWindowActive");
inline const QString BackgroundKillEnabledKey = QStringLiteral("ZRBackgroundKillEnabled");
inline const QString ResultTypeKey = QStringLiteral("ZRResultType");
inline const QString AcceptedArgumentTypesKey = QStringLiteral("ZRAcceptedArgumentTypes");

// Whether the loader takes the identifier: "."-separated components, none
// empty, of ASCII letters, digits, "-" and "_". Identifiers name folders of
// the caches and the support folder, so nothing else gets through.
bool isValidBundleIdentifier(const QString &identifier);

} // namespace QVZRActionBundle

} // namespace zinnor
