#include "QVZRBrowserDataLocations.h"

#include "QVDesktopApplications.h"
#include "QVIniFile.h"
#include "QVRegularFile.h"
#include "QVZRIndexingRule.h"
#include "QVZRMutablePathRule.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The largest "Local State" file read; the browsers' own stay below a few
// megabytes.
constexpr qint64 LocalStateMaximumSize = 64 * 1024 * 1024;

QString configHome()
{
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    return QDir::isAbsolutePath(configured) ? configured : QDir::homePath() + QStringLiteral("/.config");
}

QString home(const QString &relative)
{
    return QDir::homePath() + u'/' + relative;
}

// The first installed application of the ids, else the first id.
QString installedApplication(const QStringList &identifiers)
{
    for (const QString &identifier : identifiers) {
        if (!QVDesktopApplications::applicationPathForBundleIdentifier(identifier).isEmpty())
            return identifier;
    }
    return identifiers.first();
}

struct BrowserIdentifiers
{
    const char *name;
    QStringList identifiers;
};

const QList<BrowserIdentifiers> &browserIdentifiers()
{
    static const QList<BrowserIdentifiers> browsers{
        {"Chrome", {"google-chrome", "com.google.Chrome", "google-chrome-stable"}},
        {"Chromium", {"chromium", "chromium-browser", "org.chromium.Chromium"}},
        {"Firefox", {"firefox", "firefox-esr", "org.mozilla.firefox"}},
        {"Opera", {"opera", "com.opera.Opera", "com.operasoftware.Opera"}},
        {"Safari", {"com.apple.Safari"}},
    };
    return browsers;
}

QStringList identifiersOf(const char *name)
{
    for (const BrowserIdentifiers &browser : browserIdentifiers()) {
        if (qstrcmp(browser.name, name) == 0)
            return browser.identifiers;
    }
    return {};
}

// A data folder of a Chrome-format browser: the configured folder itself, or
// one of that name in a ".config" folder.
bool isDataFolder(const QString &path, const QString &folder, const QString &name)
{
    const QString cleaned = QDir::cleanPath(path);
    return cleaned == QDir::cleanPath(folder) || cleaned.endsWith(QStringLiteral("/.config/") + name);
}

// The "Default" of the first section (in name order) whose name begins with
// the prefix and that names one; null when none does or the file cannot be
// read.
QString defaultProfileOfIniFile(const QString &path, QLatin1String sectionPrefix)
{
    const QVariantMap sections = dictionaryWithContentsOfIniFile(path).value_or(QVariantMap());
    for (auto section = sections.cbegin(); section != sections.cend(); ++section) {
        if (!section.key().startsWith(sectionPrefix))
            continue;
        const QString profile = section.value().toMap().value(QStringLiteral("Default")).toString();
        if (!profile.isEmpty())
            return profile;
    }
    return QString();
}

} // namespace

QString QVZRFirstExistingPath(const QStringList &candidates)
{
    for (const QString &candidate : candidates) {
        const QString expanded = QVZRStringByExpandingTildeInPath(candidate);
        if (QFileInfo::exists(expanded))
            return expanded;
    }
    return candidates.isEmpty() ? QString() : candidates.first();
}

QString QVZRSafariBookmarksFilePath()
{
    return home(QStringLiteral("Library/Safari/Bookmarks.plist"));
}

QString QVZRSafariHistoryFilePath()
{
    return QVZRFirstExistingPath(
        {QStringLiteral("~/Library/Safari/History.db"), QStringLiteral("~/Library/Safari/History.plist")});
}

QString QVZRSafariTopSitesFilePath()
{
    return home(QStringLiteral("Library/Safari/TopSites.plist"));
}

QString QVZRChromeDataFolderPath()
{
    return configHome() + QStringLiteral("/google-chrome");
}

QString QVZRChromiumDataFolderPath()
{
    return configHome() + QStringLiteral("/chromium");
}

QString QVZROperaDataFolderPath()
{
    return configHome() + QStringLiteral("/opera");
}

QString QVZROperaBookmarksFilePath()
{
    return QVZROperaDataFolderPath();
}

QString QVZROmniWebBookmarksFilePath()
{
    return QVZRFirstExistingPath({QStringLiteral("~/Library/Application Support/OmniWeb 6/Bookmarks.html"),
                                  QStringLiteral("~/Library/Application Support/OmniWeb 5/Bookmarks.html"),
                                  QStringLiteral("~/Library/Application Support/OmniWeb/Bookmarks.html")});
}

QString QVZROmniWebHistoryFilePath()
{
    return QVZRFirstExistingPath({QStringLiteral("~/Library/Application Support/OmniWeb 6/History.plist"),
                                  QStringLiteral("~/Library/Application Support/OmniWeb 5/History.plist"),
                                  QStringLiteral("~/Library/Application Support/OmniWeb/PersistentHistory.plist")});
}

QString QVZRFirefoxSupportFolderPath()
{
    return home(QStringLiteral(".mozilla/firefox"));
}

QString QVZRFirefoxProfileFolderWithSuffix(const QString &subfolder, const QString &suffix)
{
    const QString folder
        = subfolder.isEmpty() ? QVZRFirefoxSupportFolderPath() : QVZRFirefoxSupportFolderPath() + u'/' + subfolder;
    const QStringList names
        = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        if (!name.endsWith(suffix))
            continue;
        const QString places = folder + u'/' + name + QStringLiteral("/places.sqlite");
        const QFileInfo info(places);
        if (info.isFile() && info.isReadable())
            return places;
    }
    return QString();
}

QString QVZRFirefoxPlacesDatabasePath()
{
    const QString folder = QVZRFirefoxSupportFolderPath();
    // installs.ini names the profile of each installation; profiles.ini names
    // it in its "Install…" sections when there is no installs.ini.
    QString profile = defaultProfileOfIniFile(folder + QStringLiteral("/installs.ini"), QLatin1String(""));
    if (profile.isEmpty())
        profile = defaultProfileOfIniFile(folder + QStringLiteral("/profiles.ini"), QLatin1String("Install"));
    if (profile.isEmpty()) {
        // No profile named: the first profile folder of the usual names.
        QString places = QVZRFirefoxProfileFolderWithSuffix(QString(), QStringLiteral(".default-release"));
        if (places.isNull())
            places = QVZRFirefoxProfileFolderWithSuffix(QString(), QStringLiteral(".default"));
        return places;
    }
    const QString profileFolder = QDir::isAbsolutePath(profile) ? profile : folder + u'/' + profile;
    return profileFolder + QStringLiteral("/places.sqlite");
}

QList<std::pair<QString, QString>> QVZRChromeProfileNames(const QString &dataFolder)
{
    QList<std::pair<QString, QString>> profiles;
    // The browser's file, read only when it is a regular file.
    if (const std::optional<QByteArray> localState
        = QVReadRegularFile(dataFolder + QStringLiteral("/Local State"), LocalStateMaximumSize)) {
        const QJsonObject infoCache = QJsonDocument::fromJson(*localState)
                                          .object()
                                          .value(QStringLiteral("profile"))
                                          .toObject()
                                          .value(QStringLiteral("info_cache"))
                                          .toObject();
        for (auto it = infoCache.constBegin(); it != infoCache.constEnd(); ++it) {
            // A profile is a folder directly in the data folder: a key that
            // would lead elsewhere names no profile.
            const QString &folder = it.key();
            if (folder.isEmpty() || folder.contains(u'/') || folder == QLatin1String(".")
                || folder == QLatin1String(".."))
                continue;
            const QJsonValue name = it.value().toObject().value(QStringLiteral("name"));
            if (name.isString())
                profiles.append({it.key(), name.toString()});
        }
    }
    if (profiles.isEmpty())
        profiles.append({QStringLiteral("Default"), QStringLiteral("Default")});
    return profiles;
}

QStringList QVZRChromeProfileFilePaths(const QString &dataFolder, const QString &fileName)
{
    QStringList paths;
    for (const auto &[folder, name] : QVZRChromeProfileNames(dataFolder))
        paths.append(dataFolder + u'/' + folder + u'/' + fileName);
    return paths;
}

bool QVZRIsSafariBookmarksPath(const QString &path)
{
    return path.endsWith(QLatin1String("/Library/Safari/Bookmarks.plist"));
}

bool QVZRIsSafariHistoryPlistPath(const QString &path)
{
    return path.endsWith(QLatin1String("/Library/Safari/History.plist"));
}

bool QVZRIsSafariHistoryDatabasePath(const QString &path)
{
    return path.endsWith(QLatin1String("/Library/Safari/History.db"));
}

bool QVZRIsSafariHistoryPath(const QString &path)
{
    return QVZRIsSafariHistoryPlistPath(path) || QVZRIsSafariHistoryDatabasePath(path);
}

bool QVZRIsChromePath(const QString &path)
{
    return isDataFolder(path, QVZRChromeDataFolderPath(), QStringLiteral("google-chrome"));
}

bool QVZRIsChromiumPath(const QString &path)
{
    return isDataFolder(path, QVZRChromiumDataFolderPath(), QStringLiteral("chromium"));
}

bool QVZRIsOperaPath(const QString &path)
{
    return isDataFolder(path, QVZROperaDataFolderPath(), QStringLiteral("opera"));
}

bool QVZRIsFirefoxPlacesPath(const QString &path)
{
    return path.endsWith(QLatin1String("/places.sqlite")) && path.contains(QLatin1String("/.mozilla/firefox/"));
}

bool QVZRIsOmniWeb6BookmarksPath(const QString &path)
{
    return path.endsWith(QLatin1String("/Library/Application Support/OmniWeb 6/Bookmarks.html"));
}

bool QVZRIsOmniWeb5BookmarksPath(const QString &path)
{
    return path.endsWith(QLatin1String("/Library/Application Support/OmniWeb 5/Bookmarks.html"));
}

bool QVZRIsOmniWebLegacyBookmarksPath(const QString &path)
{
    return path.endsWith(QLatin1String("/Library/Application Support/OmniWeb/Bookmarks.html"));
}

bool QVZRIsOmniWebBookmarksPath(const QString &path)
{
    return QVZRIsOmniWeb6BookmarksPath(path) || QVZRIsOmniWeb5BookmarksPath(path)
        || QVZRIsOmniWebLegacyBookmarksPath(path);
}

bool QVZRIsOmniWeb6HistoryPath(const QString &path)
{
    return path.endsWith(QLatin1String("/Library/Application Support/OmniWeb 6/History.plist"));
}

bool QVZRIsOmniWeb5HistoryPath(const QString &path)
{
    return path.endsWith(QLatin1String("/Library/Application Support/OmniWeb 5/History.plist"));
}

bool QVZRIsOmniWebLegacyHistoryPath(const QString &path)
{
    return path.endsWith(QLatin1String("/Library/Application Support/OmniWeb/PersistentHistory.plist"));
}

bool QVZRIsOmniWebHistoryPath(const QString &path)
{
    return QVZRIsOmniWeb6HistoryPath(path) || QVZRIsOmniWeb5HistoryPath(path) || QVZRIsOmniWebLegacyHistoryPath(path);
}

QString QVZRSafariApplicationIdentifier()
{
    return QStringLiteral("com.apple.Safari");
}

QString QVZRFirefoxApplicationIdentifier()
{
    return installedApplication(identifiersOf("Firefox"));
}

QString QVZRChromeApplicationIdentifier()
{
    return installedApplication(identifiersOf("Chrome"));
}

QString QVZRChromiumApplicationIdentifier()
{
    return installedApplication(identifiersOf("Chromium"));
}

QString QVZROperaApplicationIdentifier()
{
    return installedApplication(identifiersOf("Opera"));
}

QString QVZRBrowserNameForBundleIdentifier(const QString &bundleIdentifier)
{
    if (bundleIdentifier.isEmpty())
        return QString();
    if (bundleIdentifier.startsWith(QLatin1String("com.omnigroup.OmniWeb")))
        return QStringLiteral("OmniWeb");
    for (const BrowserIdentifiers &browser : browserIdentifiers()) {
        if (browser.identifiers.contains(bundleIdentifier))
            return QString::fromLatin1(browser.name);
    }
    return QString();
}

void QVZREnableRuleIfDefaultBrowser(QVZRIndexingRule &rule)
{
    const QString application = QVDesktopApplications::defaultApplicationPathForURLScheme(QStringLiteral("http"));
    if (application.isEmpty())
        return;
    const QString browser
        = QVZRBrowserNameForBundleIdentifier(QVDesktopApplications::bundleIdentifierOfDesktopEntry(application));
    static const QStringList decisive{"Chrome", "Firefox", "OmniWeb", "Safari"};
    if (!decisive.contains(browser))
        return;
    rule.setEnabled(QVZRBrowserNameForBundleIdentifier(rule.associatedApplication()) == browser);
}
