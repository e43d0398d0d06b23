#include "QVZRUserDefaults.h"

#include "QVLocalization.h"
#include "QVUserDefaults.h"
#include "QVZRApplicationSupport.h"
#include "QVZRThemeLookup.h"

namespace zinnor {

namespace {

const QString VersionKey = QStringLiteral("UserDefaultsVersion");
const QString ThemeKey = QStringLiteral("Theme");
const QString ThemeAppearanceKey = QStringLiteral("ThemeAppearance");
const QString SongPlaybackModeKey = QStringLiteral("SongPlaybackMode");

// "ThemeAppearance" of the dark appearance.
constexpr qint64 DarkAppearance = 2;
// "SongPlaybackMode" 0 is a mode that no longer exists; 2 took its place.
constexpr qint64 RetiredSongPlaybackMode = 0;
constexpr qint64 SongPlaybackModeReplacement = 2;

// The search template of the map service: "*" stands for the searched text.
const QString MapSearchTemplate = QStringLiteral("https://www.google.com/maps?q=*");

QVariant boolean(bool value)
{
    return QVariant(value);
}

QVariant integer(qint64 value)
{
    return QVariant(value);
}

QVariant real(double value)
{
    return QVariant(value);
}

QVariant string(const QString &value)
{
    return QVariant(value);
}

QString soundPath(const QString &soundsFolder, const QString &name)
{
    return soundsFolder.isEmpty() ? QStringLiteral("") : soundsFolder + u'/' + name;
}

} // namespace

QVariantMap QVZRUserDefaults::initialUserDefaults()
{
    return initialUserDefaults(QVZRApplicationSupport::sharedInstance().soundsFolder());
}

QVariantMap QVZRUserDefaults::initialUserDefaults(const QString &soundsFolder)
{
    // Hot keys are in the older textual form that keyboard shortcuts still
    // read: modifier names, then the key code; 49 is the space bar, 71 the
    // keypad's Clear key (on this system's keyboards the key in its place,
    // Num Lock). Each hot key is switched by its name followed by "Enabled".
    // The desktop-search hot key stays off: there is no desktop search for it
    // to start, and a hot key on by default would take Super-Alt-Space from
    // every other program of the desktop and do nothing. It is to be switched
    // on here once a desktop-search handler answers it.
    const QList<std::pair<const char *, QVariant>> table = {
        {"_AddBadgeToAppDocuments", boolean(true)},
        {"_AutohideAnimation", integer(2)},
        {"_OrderOutDelay", real(0.25)},
        {"_CompactActionMenu", boolean(false)},
        {"_FileBrowserFoldersOnTop", boolean(true)},
        {"_OpenLocationMaxSuggestionsCount", integer(32)},
        {"_QuoteFilePaths", boolean(false)},
        {"_UseContactIcons", boolean(true)},
        {"_CalculatorSuppressThousandsSeparator", boolean(false)},
        {"AAS_ResultLimit", integer(64)},
        {"AAS_Debug", boolean(false)},
        {"AAS_UseAbbreviationHabits", boolean(true)},
        {"AAS_UseObjectHabits", boolean(false)},
        {"AAS_UseLastAccess", boolean(true)},
        {"AAS_UsePriorityFilter", boolean(true)},
        {"AAS_PriorityFilterThreshold", integer(3)},
        {"AAS_InspectSearchString", boolean(false)},
        {"AbbreviateFilePaths", boolean(false)},
        {"AddRealNameToEmailAddress", boolean(true)},
        {"AppendEnglishFilename", boolean(false)},
        {"AlternativeQuitKeyEquivalent", boolean(false)},
        {"Autohide", boolean(true)},
        {"CalendarAddDefaultAlarm", boolean(true)},
        {"CalculatorHistoryCapacity", integer(7)},
        {"CalculatorPrecision", integer(10)},
        {"CalculatorSmartBrackets", boolean(true)},
        {"CalculatorTrigonometryMode", integer(1)},
        {"ConsiderOutlineViewSaveState", integer(0)},
        {"ControlKeyNavigationMode", integer(0)},
        {"DebugOptions", integer(0)},
        {"DefaultStringEncoding", integer(0)},
        {"DictionaryLookUpDelay", real(0.5)},
        {"DirectInputRetypeDelay", real(10.0)},
        {"DrawTextShadowInBar", boolean(true)},
        {"DuplicateTriggersRename", boolean(true)},
        {"FileIndexingLimit", integer(0)},
        {"ForceCrashLog", boolean(false)},
        {"HideOthersByDefault", boolean(false)},
        {"ImplicitStagingOfSelectedItem", boolean(true)},
        {"InstantCalculate", boolean(true)},
        {"InstantCalculateDisplayInLargeType", boolean(true)},
        {"InstantInfoBrowsing", boolean(false)},
        {"InstantOpenBrowseFolders", boolean(false)},
        {"InstantOpenDuringSubsearch", boolean(true)},
        {"InstantSend", boolean(true)},
        {"InstantSendDelay", real(0.0)},
        {"ItemListVisibleRows", integer(7)},
        {"ItemListVisibleRowsWhileBrowsing", integer(13)},
        {"LargeTypeMinimumFontSize", real(60.0)},
        {"LargeTypeMaximumFontSize", real(160.0)},
        {"MaximumNumberOfRecentItems", integer(30)},
        {"ModifierTapActivation", integer(0)},
        {"ModifierTapInstantSend", integer(0)},
        {"ModifierTapSnippets", integer(0)},
        {"NonactivatingMode", boolean(true)},
        {"OpenAIMBuddiesWithIChat", boolean(true)},
        {"OpenBookmarkFolderWarningThreshold", integer(8)},
        {"OpenFolderContentsWarningThreshold", integer(8)},
        {"OpenFirstContactDetail", boolean(false)},
        {"OpenLocationMode", integer(2)},
        {"OpenLocationDefaultTLD", string(QStringLiteral("com"))},
        {"OpenLocationPrependWWW", boolean(true)},
        {"OpenLocationPreferSecureSchemes", boolean(true)},
        {"PlayInstantSendSoundEffect", boolean(false)},
        {"PreferredFileBrowser", integer(0)},
        {"PreferredTerminal", integer(0)},
        {"RegisterHabitsForNonIndexedVolumes", boolean(false)},
        {"RenameConvertsExtensionToLowercase", boolean(false)},
        {"RetypeDelay", real(0.7)},
        {"RunAppleScripts", boolean(true)},
        {"RunWorkflows", boolean(true)},
        {"SearchTemplateDefaultAction", integer(0)},
        {"SelectFileOperationAutomatically", boolean(false)},
        {"ShowAbbreviation", boolean(true)},
        {"ShowDefaultAction", boolean(false)},
        {"ShowDockIcon", boolean(true)},
        {"ShowIndexingProgressAutomatically", boolean(false)},
        {"ShowIndexingProgressDelay", real(3.0)},
        {"ShowInspectorDrawer", boolean(true)},
        {"ShowItemListAfterDelay", integer(1)},
        {"ShowItemListSubtitles", boolean(false)},
        {"ShowTags", boolean(true)},
        {"SortDownloadFolderContentsByDateAdded", boolean(true)},
        {"SortTracksByRating", boolean(false)},
        {"SpaceKeyShowsRelatedURLs", boolean(false)},
        {"SpeechSynthesisEnabled", boolean(false)},
        {"SwitchToCalculatorAutomatically", boolean(true)},
        {"SwitchToCalculatorAutomaticallyOnPaste", boolean(true)},
        {"SwitchToCalculatorWithEqualsSign", boolean(false)},
        {"UseCommaToStageItems", integer(1)},
        {"UseCurrentFileBrowserWindow", boolean(false)},
        {"UseCurrentWebBrowserDocument", boolean(false)},
        {"IndexWindowInspectorVisible", boolean(true)},
        {"CalculatorHotKey", string(QStringLiteral("71"))},
        {"EmojiHotKey", string(QStringLiteral("Shift-Command-49"))},
        {"ZinnorHotKey", string(QStringLiteral("Command-49"))},
        {"SnippetsHotKey", string(QStringLiteral("Control-Option-Command-49"))},
        {"SpotlightHotKey", string(QStringLiteral("Option-Command-49"))},
        {"CalculatorHotKeyEnabled", boolean(false)},
        {"EmojiHotKeyEnabled", boolean(false)},
        {"ZinnorHotKeyEnabled", boolean(true)},
        {"SnippetsHotKeyEnabled", boolean(false)},
        {"SpotlightHotKeyEnabled", boolean(false)},
        {"InstantSendSoundEffect", string(soundPath(soundsFolder, QStringLiteral("Instant Send")))},
        {"InstantOpenSoundEffect", string(soundPath(soundsFolder, QStringLiteral("Instant Open")))},
        {"PhoneHandler", string(QStringLiteral(""))},
        {"DefaultApplication", string(QStringLiteral(""))},
        {"EmailHandler", string(QStringLiteral(""))},
        {"CalendarEventParser", integer(0)},
        {"SongPlaybackMode", integer(1)},
        {"MailingLabelPersonalPrefix",
         string(QVLocalizedStringFromTable(QStringLiteral("attn:"), QStringLiteral("Settings")))},
        {"MapSearchTemplate", string(MapSearchTemplate)},
        {"ShowInAddressBookURLPrefix", string(QStringLiteral("addressbook://"))},
    };
    QVariantMap defaults;
    for (const auto &[key, value] : table)
        defaults.insert(QString::fromLatin1(key), value);
    return defaults;
}

void QVZRUserDefaults::registerDefaults()
{
    registerDefaults(QVUserDefaults::standardUserDefaults(), QVZRThemeLookup::sharedLookup());
}

void QVZRUserDefaults::registerDefaults(QVUserDefaults &defaults, const QVZRThemeLookup &themes)
{
    const QVariantMap table = initialUserDefaults();
    if (!table.isEmpty())
        defaults.registerDefaults(table);
    migrateStoredValues(defaults, themes);
}

void QVZRUserDefaults::migrateStoredValues(QVUserDefaults &defaults, const QVZRThemeLookup &themes)
{
    // The stored version only: a registered one would be no layout of the user's.
    const qint64 version = defaults.persistentDomain().value(VersionKey).toLongLong();

    // Each layout's step removes the values whose meaning it changed; an older
    // layout runs its own step and every later one.
    const QList<QStringList> removedByVersion = {
        {QStringLiteral("NSToolbar Configuration Configuration")},
        {QStringLiteral("PlayInstantSendSoundEffect")},
        {QStringLiteral("NonactivatingMode")},
        {QStringLiteral("SwitchToCalculatorAutomatically")},
        {QStringLiteral("ZinnorVerticalPosition"), QStringLiteral("ZinnorHorizontalPosition")},
        {ThemeKey, QStringLiteral("ZinnorVerticalPosition"), QStringLiteral("ZinnorHorizontalPosition"),
         QStringLiteral("ZinnorWindowWidth")},
    };
    for (qint64 step = std::max<qint64>(version, 0); step < qint64(removedByVersion.size()); ++step) {
        for (const QString &key : removedByVersion[step])
            defaults.removeObjectForKey(key);
    }

    // At every launch, whatever the stored layout.
    if (defaults.integerForKey(SongPlaybackModeKey) == RetiredSongPlaybackMode)
        defaults.setInteger(SongPlaybackModeReplacement, SongPlaybackModeKey);

    // Only the user's own choice of theme: the registered one is always there.
    const QVariant storedTheme = defaults.persistentDomain().value(ThemeKey);
    if (storedTheme.typeId() == QMetaType::QString) {
        const QString theme = storedTheme.toString();
        const QString themePrefix = QVUserDefaults::applicationDomain() + QStringLiteral(".theme.");
        if (theme == themePrefix + QStringLiteral("Dark")) {
            // The dark theme became the default theme's dark appearance.
            defaults.removeObjectForKey(ThemeKey);
            defaults.setInteger(DarkAppearance, ThemeAppearanceKey);
        } else if (theme == themePrefix + QStringLiteral("BaseDark")) {
            defaults.setString(themePrefix + QStringLiteral("Base"), ThemeKey);
            defaults.setInteger(DarkAppearance, ThemeAppearanceKey);
        } else if (themes.themeBundleWithIdentifierExists(theme) == QVZRThemeLookup::Answer::Missing) {
            // A deleted theme: the default theme and the desktop's appearance apply.
            defaults.removeObjectForKey(ThemeKey);
            defaults.removeObjectForKey(ThemeAppearanceKey);
        }
    }

    defaults.setInteger(currentVersion, VersionKey);
}

} // namespace zinnor
