// Where the web browsers keep their bookmarks, history and top sites, which
// browser a data path belongs to, how a browser is called and whether it is
// the user's default. Every browser is one row of QVZRBrowserSources(): the
// bookmarks, history and top-sites rules store the row's token
// ("_firefoxBookmarksPath", …) instead of a real path and expand it with the
// row's location each time they are read, and take their files, scanner and
// application from the row that owns their path; the Chrome scanners read
// the profiles of a data folder through QVZRChromeProfileNames(). Adding a
// browser is one row here (and a scanner when its format is new). Nothing
// keeps state: every call looks at the file system again. Any thread.
//
// On this system: Firefox keeps its profiles in "~/.mozilla/firefox"; Chrome,
// Chromium and Opera keep Chrome-format data folders in the XDG configuration
// folder ("google-chrome", "chromium", "opera"), read by the Chrome scanners.
// Installed from Snap or Flatpak they keep them in their sandbox's folder
// under the home folder; the first of these folders that exists is the
// browser's (the native one when none does). Opera keeps its one profile in
// its data folder itself.
// Safari and OmniWeb do not exist here; their functions give their usual
// paths, which do not exist, so rules of theirs are invalid. A browser's
// application identifier is the desktop file id of its installed entry (the
// first installed of the usual ids, else the first of them).
#pragma once

#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace zinnor {

class QVZRIndexingRule;

// The kinds of a browser's data that rules read.
enum class QVZRBrowserDataKind { Bookmarks, History, TopSites };

// One web browser as a source of items.
struct QVZRBrowserSource
{
    // One kind of data the browser keeps.
    struct Data
    {
        // What a rule stores instead of the path ("_chromeBookmarksPath");
        // stored in users' configurations, so never changed. Empty: the
        // browser keeps no data of the kind.
        QLatin1StringView token;
        // The path the token stands for, looked up again on each call.
        QString (*location)() = nullptr;
        // The scanner class that reads a path of the browser's.
        QString (*scanner)(const QString &path) = nullptr;
        // The files the scanner reads for the path; null: the path itself.
        QStringList (*files)(const QString &path) = nullptr;
    };

    // The browser's name, as the rules' descriptions show it ("Chrome").
    QLatin1StringView name;
    // Its desktop file ids, the usual first; an id beginning with the
    // prefix (when there is one) is the browser's too.
    QStringList applicationIdentifiers;
    QLatin1StringView applicationIdentifierPrefix;
    // When it is the default browser, the factory configuration enables the
    // rules of this browser only.
    bool decidesDefaultRules = false;
    // Whether a path of the kind is this browser's: a string test, nothing
    // is read. Asked only for the kinds the browser keeps.
    bool (*ownsPath)(QVZRBrowserDataKind kind, const QString &path) = nullptr;
    // The application of a path the browser owns.
    QString (*application)(const QString &path) = nullptr;
    Data bookmarks;
    Data history;
    Data topSites;

    const Data &data(QVZRBrowserDataKind kind) const;
};

// Every browser, in the order their paths are tested.
const QList<QVZRBrowserSource> &QVZRBrowserSources();
// The browser that keeps data of the kind and owns the path, or null.
const QVZRBrowserSource *QVZRBrowserSourceOwningPath(QVZRBrowserDataKind kind, const QString &path);

// Paths of the browsers' data.
QString QVZRSafariBookmarksFilePath();
QString QVZRSafariHistoryFilePath();
QString QVZRSafariTopSitesFilePath();
QString QVZRChromeDataFolderPath();
QString QVZRChromiumDataFolderPath();
QString QVZROperaDataFolderPath();
QString QVZROmniWebBookmarksFilePath();
QString QVZROmniWebHistoryFilePath();
// The path of the Opera bookmarks: its data folder, read as a Chrome-format
// folder.
QString QVZROperaBookmarksFilePath();
// The first candidate whose "~"-expanded form exists (expanded); when none
// exists the first candidate as given.
QString QVZRFirstExistingPath(const QStringList &candidates);

// The "places.sqlite" of the profile Firefox uses (installs.ini, then
// profiles.ini, then the first profile folder with a readable database:
// "Profiles/default/*.slt", "Profiles/*.default", "*.default-release",
// "*.default"), or null.
QString QVZRFirefoxPlacesDatabasePath();
// The Firefox profile folder: the first existing of "~/.mozilla/firefox" and
// its Snap and Flatpak places, else the first.
QString QVZRFirefoxSupportFolderPath();
// The readable "places.sqlite" of the first entry of the subfolder of the
// Firefox folder ("" for the folder itself) whose name ends with the suffix.
QString QVZRFirefoxProfileFolderWithSuffix(const QString &subfolder, const QString &suffix);

// The profiles of a Chrome-format data folder: folder name and display name,
// in the order of the names; never empty ("Default" when none is listed).
QList<std::pair<QString, QString>> QVZRChromeProfileNames(const QString &dataFolder);
// One profile's file of a Chrome-format data folder.
struct QVZRChromeProfile
{
    QString folder; // the profile folder's name; null for the data folder itself
    QString name; // its display name
    QString filePath;
};
// The file of the name of every profile of the data folder: the data
// folder's own when it holds one (a browser keeping its one profile there;
// named by the data folder), then that of every listed profile folder, whether
// it exists or not.
QList<QVZRChromeProfile> QVZRChromeProfiles(const QString &dataFolder, const QString &fileName);
// Their paths.
QStringList QVZRChromeProfileFilePaths(const QString &dataFolder, const QString &fileName);

// Path tests: plain string tests, nothing is read.
bool QVZRIsSafariBookmarksPath(const QString &path);
bool QVZRIsSafariHistoryPlistPath(const QString &path);
bool QVZRIsSafariHistoryDatabasePath(const QString &path);
bool QVZRIsSafariHistoryPath(const QString &path);
bool QVZRIsChromePath(const QString &path);
bool QVZRIsChromiumPath(const QString &path);
bool QVZRIsOperaPath(const QString &path);
// A bookmarks file in the text format of the older Opera ("bookmarks.adr").
bool QVZRIsOperaBookmarksFilePath(const QString &path);
bool QVZRIsFirefoxPlacesPath(const QString &path);
bool QVZRIsOmniWeb6BookmarksPath(const QString &path);
bool QVZRIsOmniWeb5BookmarksPath(const QString &path);
bool QVZRIsOmniWebLegacyBookmarksPath(const QString &path);
bool QVZRIsOmniWebBookmarksPath(const QString &path);
bool QVZRIsOmniWeb6HistoryPath(const QString &path);
bool QVZRIsOmniWeb5HistoryPath(const QString &path);
bool QVZRIsOmniWebLegacyHistoryPath(const QString &path);
bool QVZRIsOmniWebHistoryPath(const QString &path);

// The application identifiers of the browsers (see above).
QString QVZRSafariApplicationIdentifier();
QString QVZRFirefoxApplicationIdentifier();
QString QVZRChromeApplicationIdentifier();
QString QVZRChromiumApplicationIdentifier();
QString QVZROperaApplicationIdentifier();

// "Chrome", "Chromium", "Firefox", "OmniWeb", "Opera" or "Safari" for any of
// the browser's identifiers; null for others.
QString QVZRBrowserNameForBundleIdentifier(const QString &bundleIdentifier);
// When the default application of "http" URLs is Chrome, Firefox, OmniWeb or
// Safari, enables the rule exactly when its associated application is that
// browser; with any other default (or none) leaves the rule as it is.
void QVZREnableRuleIfDefaultBrowser(QVZRIndexingRule &rule);

} // namespace zinnor
