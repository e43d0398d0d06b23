#include "QVZRBrowserDataLocations.h"

#include "QVDesktopApplications.h"
#include "QVIniFile.h"
#include "QVPathExtensions.h"
#include "QVRegularFile.h"
#include "QVZRIndexStoredClassNames.h"
#include "QVZRIndexingRule.h"
#include "QVZRMutablePathRule.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace zinnor {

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

// The desktop file ids of the browser of the name.
QStringList identifiersOf(QLatin1StringView name)
{
    for (const QVZRBrowserSource &browser : QVZRBrowserSources()) {
        if (browser.name == name)
            return browser.applicationIdentifiers;
    }
    return {};
}

// The places a browser's data folder has, native first, then in the Snap and
// the Flatpak sandboxes, each relative to the home folder; null stands for
// the XDG configuration folder.
struct DataFolderPlace
{
    const char *base; // null: the configuration folder
    const char *relative;
};

const QList<DataFolderPlace> &chromeFolders()
{
    static const QList<DataFolderPlace> places{{nullptr, "google-chrome"},
                                               {".var/app/com.google.Chrome/config", "google-chrome"}};
    return places;
}

const QList<DataFolderPlace> &chromiumFolders()
{
    static const QList<DataFolderPlace> places{{nullptr, "chromium"},
                                               {"snap/chromium/common", "chromium"},
                                               {".var/app/org.chromium.Chromium/config", "chromium"}};
    return places;
}

const QList<DataFolderPlace> &operaFolders()
{
    static const QList<DataFolderPlace> places{{nullptr, "opera"}};
    return places;
}

QString placePath(const DataFolderPlace &place)
{
    const QString base = place.base ? home(QString::fromLatin1(place.base)) : configHome();
    return base + u'/' + QString::fromLatin1(place.relative);
}

// The first of the places that exists, else the native one.
QString firstExistingPlace(const QList<DataFolderPlace> &places)
{
    for (const DataFolderPlace &place : places) {
        const QString path = placePath(place);
        if (QFileInfo(path).isDir())
            return path;
    }
    return placePath(places.first());
}

// A data folder of a Chrome-format browser: one of its places, or a folder of
// the same shape in another home (".config/<name>", the sandboxes' folders).
bool isDataFolder(const QString &path, const QList<DataFolderPlace> &places)
{
    const QString cleaned = QDir::cleanPath(path);
    for (const DataFolderPlace &place : places) {
        if (cleaned == QDir::cleanPath(placePath(place)))
            return true;
        const QString tail = place.base ? u'/' + QString::fromLatin1(place.base) + u'/' + QString::fromLatin1(place.relative)
                                        : QStringLiteral("/.config/") + QString::fromLatin1(place.relative);
        if (cleaned.endsWith(tail))
            return true;
    }
    return false;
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
    return firstExistingPlace(chromeFolders());
}

QString QVZRChromiumDataFolderPath()
{
    return firstExistingPlace(chromiumFolders());
}

QString QVZROperaDataFolderPath()
{
    return firstExistingPlace(operaFolders());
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
    // Native, then the Snap and the Flatpak sandboxes.
    static const char *const folders[] = {".mozilla/firefox", "snap/firefox/common/.mozilla/firefox",
                                          ".var/app/org.mozilla.firefox/.mozilla/firefox"};
    for (const char *folder : folders) {
        const QString path = home(QString::fromLatin1(folder));
        if (QFileInfo(path).isDir())
            return path;
    }
    return home(QString::fromLatin1(folders[0]));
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
        // No profile named: the first profile folder of the usual names, in
        // the "Profiles" layout, then directly in the folder.
        const std::pair<const char *, const char *> candidates[] = {
            {"Profiles/default", ".slt"}, {"Profiles", ".default"}, {"", ".default-release"}, {"", ".default"}};
        for (const auto &[subfolder, suffix] : candidates) {
            const QString places
                = QVZRFirefoxProfileFolderWithSuffix(QString::fromLatin1(subfolder), QString::fromLatin1(suffix));
            if (!places.isNull())
                return places;
        }
        return QString();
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

QList<QVZRChromeProfile> QVZRChromeProfiles(const QString &dataFolder, const QString &fileName)
{
    QList<QVZRChromeProfile> profiles;
    // A browser that keeps its one profile in the data folder itself.
    const QString ownFile = dataFolder + u'/' + fileName;
    if (QFileInfo(ownFile).isFile())
        profiles.append({QString(), lastPathComponent(dataFolder), ownFile});
    for (const auto &[folder, name] : QVZRChromeProfileNames(dataFolder))
        profiles.append({folder, name, dataFolder + u'/' + folder + u'/' + fileName});
    return profiles;
}

QStringList QVZRChromeProfileFilePaths(const QString &dataFolder, const QString &fileName)
{
    QStringList paths;
    for (const QVZRChromeProfile &profile : QVZRChromeProfiles(dataFolder, fileName))
        paths.append(profile.filePath);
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
    return isDataFolder(path, chromeFolders());
}

bool QVZRIsChromiumPath(const QString &path)
{
    return isDataFolder(path, chromiumFolders());
}

bool QVZRIsOperaPath(const QString &path)
{
    return isDataFolder(path, operaFolders());
}

bool QVZRIsOperaBookmarksFilePath(const QString &path)
{
    return path.endsWith(QLatin1String("/bookmarks.adr"))
        || path.endsWith(QLatin1String("/Library/Preferences/Opera Preferences/Bookmarks"))
        || path.endsWith(QLatin1String("/Library/Application Support/com.operasoftware.Opera/Bookmarks"));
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
    return installedApplication(identifiersOf(QLatin1StringView("Firefox")));
}

QString QVZRChromeApplicationIdentifier()
{
    return installedApplication(identifiersOf(QLatin1StringView("Chrome")));
}

QString QVZRChromiumApplicationIdentifier()
{
    return installedApplication(identifiersOf(QLatin1StringView("Chromium")));
}

QString QVZROperaApplicationIdentifier()
{
    return installedApplication(identifiersOf(QLatin1StringView("Opera")));
}

namespace {

using Kind = QVZRBrowserDataKind;

QStringList chromeBookmarkFiles(const QString &path)
{
    return QVZRChromeProfileFilePaths(path, QStringLiteral("Bookmarks"));
}

QStringList chromeHistoryFiles(const QString &path)
{
    return QVZRChromeProfileFilePaths(path, QStringLiteral("History"));
}

QStringList chromeTopSitesFiles(const QString &path)
{
    return QVZRChromeProfileFilePaths(path, QStringLiteral("Top Sites"));
}

// The Chrome-format data of one data folder: the same for every browser
// that keeps it.
QVZRBrowserSource::Data chromeBookmarks(const char *token, QString (*location)())
{
    return {QLatin1StringView(token), location,
            [](const QString &) { return QString(QVZRStoredClassNames::ChromeBookmarkScanner); }, &chromeBookmarkFiles};
}

QVZRBrowserSource::Data chromeHistory(const char *token, QString (*location)())
{
    return {QLatin1StringView(token), location,
            [](const QString &) { return QString(QVZRStoredClassNames::ChromeHistoryScanner); }, &chromeHistoryFiles};
}

QVZRBrowserSource::Data chromeTopSites(const char *token, QString (*location)())
{
    return {QLatin1StringView(token), location,
            [](const QString &) { return QString(QVZRStoredClassNames::ChromeTopSitesScanner); },
            &chromeTopSitesFiles};
}

} // namespace

const QVZRBrowserSource::Data &QVZRBrowserSource::data(QVZRBrowserDataKind kind) const
{
    switch (kind) {
    case QVZRBrowserDataKind::Bookmarks:
        return bookmarks;
    case QVZRBrowserDataKind::History:
        return history;
    case QVZRBrowserDataKind::TopSites:
        break;
    }
    return topSites;
}

const QList<QVZRBrowserSource> &QVZRBrowserSources()
{
    static const QList<QVZRBrowserSource> sources{
        {
            .name = QLatin1StringView("Safari"),
            .applicationIdentifiers = {QStringLiteral("com.apple.Safari")},
            .decidesDefaultRules = true,
            .ownsPath = [](Kind kind, const QString &path) {
                return kind == Kind::Bookmarks ? QVZRIsSafariBookmarksPath(path) : QVZRIsSafariHistoryPath(path);
            },
            .application = [](const QString &) { return QVZRSafariApplicationIdentifier(); },
            .bookmarks = {QLatin1StringView("_safariBookmarksPath"), &QVZRSafariBookmarksFilePath,
                          [](const QString &) { return QString(QVZRStoredClassNames::SafariBookmarkScanner); }},
            .history = {QLatin1StringView("_safariHistoryPath"), &QVZRSafariHistoryFilePath,
                        [](const QString &path) {
                            return QString(QVZRIsSafariHistoryPlistPath(path)
                                               ? QVZRStoredClassNames::SafariHistoryPlistScanner
                                               : QVZRStoredClassNames::SafariHistorySQLiteScanner);
                        }},
        },
        {
            .name = QLatin1StringView("Firefox"),
            .applicationIdentifiers = {QStringLiteral("firefox"), QStringLiteral("firefox-esr"),
                                       QStringLiteral("org.mozilla.firefox"), QStringLiteral("firefox_firefox")},
            .decidesDefaultRules = true,
            .ownsPath = [](Kind, const QString &path) { return QVZRIsFirefoxPlacesPath(path); },
            .application = [](const QString &) { return QVZRFirefoxApplicationIdentifier(); },
            .bookmarks = {QLatin1StringView("_firefoxBookmarksPath"), &QVZRFirefoxPlacesDatabasePath,
                          [](const QString &) { return QString(QVZRStoredClassNames::FirefoxBookmarkScanner); }},
            .history = {QLatin1StringView("_firefoxHistoryPath"), &QVZRFirefoxPlacesDatabasePath,
                        [](const QString &) { return QString(QVZRStoredClassNames::FirefoxHistoryScanner); }},
        },
        {
            .name = QLatin1StringView("Chrome"),
            .applicationIdentifiers = {QStringLiteral("google-chrome"), QStringLiteral("com.google.Chrome"),
                                       QStringLiteral("google-chrome-stable")},
            .decidesDefaultRules = true,
            .ownsPath = [](Kind, const QString &path) { return QVZRIsChromePath(path); },
            .application = [](const QString &) { return QVZRChromeApplicationIdentifier(); },
            .bookmarks = chromeBookmarks("_chromeBookmarksPath", &QVZRChromeDataFolderPath),
            .history = chromeHistory("_chromeHistoryPath", &QVZRChromeDataFolderPath),
            .topSites = chromeTopSites("_chromeTopSitesPath", &QVZRChromeDataFolderPath),
        },
        {
            .name = QLatin1StringView("Chromium"),
            .applicationIdentifiers = {QStringLiteral("chromium"), QStringLiteral("chromium-browser"),
                                       QStringLiteral("org.chromium.Chromium"), QStringLiteral("chromium_chromium")},
            .ownsPath = [](Kind, const QString &path) { return QVZRIsChromiumPath(path); },
            .application = [](const QString &) { return QVZRChromiumApplicationIdentifier(); },
            .bookmarks = chromeBookmarks("_chromiumBookmarksPath", &QVZRChromiumDataFolderPath),
            .history = chromeHistory("_chromiumHistoryPath", &QVZRChromiumDataFolderPath),
            .topSites = chromeTopSites("_chromiumTopSitesPath", &QVZRChromiumDataFolderPath),
        },
        {
            .name = QLatin1StringView("OmniWeb"),
            .applicationIdentifiers = {QStringLiteral("com.omnigroup.OmniWeb6"), QStringLiteral("com.omnigroup.OmniWeb5"),
                                       QStringLiteral("com.omnigroup.OmniWeb")},
            .applicationIdentifierPrefix = QLatin1StringView("com.omnigroup.OmniWeb"),
            .decidesDefaultRules = true,
            .ownsPath = [](Kind kind, const QString &path) {
                return kind == Kind::Bookmarks ? QVZRIsOmniWebBookmarksPath(path) : QVZRIsOmniWebHistoryPath(path);
            },
            // Each version keeps its data in a folder of its own.
            .application = [](const QString &path) {
                if (QVZRIsOmniWeb6BookmarksPath(path) || QVZRIsOmniWeb6HistoryPath(path))
                    return QStringLiteral("com.omnigroup.OmniWeb6");
                if (QVZRIsOmniWeb5BookmarksPath(path) || QVZRIsOmniWeb5HistoryPath(path))
                    return QStringLiteral("com.omnigroup.OmniWeb5");
                return QStringLiteral("com.omnigroup.OmniWeb");
            },
            // Versions 5 and 6 keep the favorites beside the bookmarks.
            .bookmarks = {QLatin1StringView("_omniWebBookmarksPath"), &QVZROmniWebBookmarksFilePath,
                          [](const QString &) { return QString(QVZRStoredClassNames::HTMLBookmarkScanner); },
                          [](const QString &path) {
                              if (QVZRIsOmniWebLegacyBookmarksPath(path))
                                  return QStringList{path};
                              return QStringList{path, stringByDeletingLastPathComponent(path)
                                                           + QStringLiteral("/Favorites.html")};
                          }},
            .history = {QLatin1StringView("_omniWebHistoryPath"), &QVZROmniWebHistoryFilePath,
                        [](const QString &) { return QString(QVZRStoredClassNames::OmniWebHistoryScanner); }},
        },
        {
            .name = QLatin1StringView("Opera"),
            .applicationIdentifiers = {QStringLiteral("opera"), QStringLiteral("com.opera.Opera"),
                                       QStringLiteral("com.operasoftware.Opera")},
            .ownsPath = [](Kind, const QString &path) { return QVZRIsOperaPath(path); },
            .application = [](const QString &) { return QVZROperaApplicationIdentifier(); },
            .bookmarks = chromeBookmarks("_operaBookmarksPath", &QVZROperaBookmarksFilePath),
            .history = chromeHistory("_operaHistoryPath", &QVZROperaDataFolderPath),
            .topSites = chromeTopSites("_operaTopSitesPath", &QVZROperaDataFolderPath),
        },
    };
    return sources;
}

const QVZRBrowserSource *QVZRBrowserSourceOwningPath(QVZRBrowserDataKind kind, const QString &path)
{
    for (const QVZRBrowserSource &source : QVZRBrowserSources()) {
        if (!source.data(kind).token.isEmpty() && source.ownsPath(kind, path))
            return &source;
    }
    return nullptr;
}

QString QVZRBrowserNameForBundleIdentifier(const QString &bundleIdentifier)
{
    if (bundleIdentifier.isEmpty())
        return QString();
    for (const QVZRBrowserSource &browser : QVZRBrowserSources()) {
        if (browser.applicationIdentifiers.contains(bundleIdentifier)
            || (!browser.applicationIdentifierPrefix.isEmpty()
                && bundleIdentifier.startsWith(browser.applicationIdentifierPrefix)))
            return QString(browser.name);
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
    const auto decides = [&](const QVZRBrowserSource &source) {
        return source.decidesDefaultRules && source.name == browser;
    };
    if (std::ranges::none_of(QVZRBrowserSources(), decides))
        return;
    rule.setEnabled(QVZRBrowserNameForBundleIdentifier(rule.associatedApplication()) == browser);
}

} // namespace zinnor
