/*
 * Finds the installed applications a rule covers and hands the index one item for each. The
 * constructor turns the rule into a scope, option flags and a list of places. scanItems() passes
 * these to allApplications(), which either returns the stored list or gathers candidate paths,
 * filters them and stores the result. Candidates come from system lists when an option flag asks
 * for them, else from a walk of the places. Atomic counters connect the scan with progress(): a
 * count of -1 means the candidates are not known yet.
 */
#include "QVZRApplicationScanner.h"

#include "QVApplicationLists.h"
#include "QVApplicationUtilities.h"
#include "QVDesktopApplications.h"
#include "QVDesktopEntry.h"
#include "QVFile.h"
#include "QVFileEnumerator.h"
#include "QVFileType.h"
#include "QVLocalization.h"
#include "QVPathExtensions.h"
#include "QVStringTransformations.h"
#include "QVSystemArchitecture.h"
#include "QVZRApplicationsRule.h"
#include "QVZRDebugOptions.h"
#include "QVZREngineIndexingCenter.h"
#include "QVZRIndexEngineLogging.h"
#include "QVZRPathItem.h"
#include "QVZRPathItemAppInfo.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>

namespace zinnor {

namespace {

const QString CacheName = QStringLiteral("Applications");

// The progress estimate before the candidates are counted:
// CountedProgressStart × (1 − EstimateOffset / (EstimateRate × t + EstimateOffset)),
// half of CountedProgressStart after 8 s.
constexpr double CountedProgressStart = 0.6;
constexpr double EstimateRate = 0.25;
constexpr double EstimateOffset = 2.0;

bool showingDetails(std::atomic<bool> *showDetails)
{
    // The flag only switches the display of paths on and guards no other data, so a relaxed load
    // is enough. A null pointer means no details are wanted.
    return showDetails && showDetails->load(std::memory_order_relaxed);
}

bool indexingLog()
{
    return QVZRDebugOptions::isSet(QVZRDebugOptions::LogFileIndexingProgress);
}

QString withSlash(const QString &path)
{
    // The closing slash makes prefix tests stop at a folder boundary: "/opt/app/" does not match
    // "/opt/apps/x", while "/opt/app" would.
    return path.endsWith(u'/') ? path : path + u'/';
}

// Whether the desktop entry's TryExec program (when it names one) exists.
bool tryExecResolves(const QVDesktopEntry &entry)
{
    const QString program = entry.value(QStringLiteral("TryExec"));
    if (program.isEmpty())
        return true;
    // An absolute program is tested directly; a bare name such as "gimp" is looked up in the
    // folders of PATH.
    if (QDir::isAbsolutePath(program))
        return QFileInfo(program).isExecutable();
    return !QStandardPaths::findExecutable(program).isEmpty();
}

// The cache's entries: each application's path, in the order of the paths,
// with its cached facts.
QVZRIndexCacheFile::Writer cacheEntries(const QHash<QString, QVZRPathItemAppInfo> &applications)
{
    // The order of a QHash can differ between runs, so sorting gives the same entries for the same
    // set of applications.
    QStringList paths = applications.keys();
    paths.sort();
    QVZRIndexCacheFile::Writer entries;
    for (const QString &path : std::as_const(paths))
        entries.append(path, QVFileTypeApplication, quint32(applications.constFind(path)->cache()));
    return entries;
}

} // namespace

QVZRApplicationScanner::QVZRApplicationScanner(std::shared_ptr<QVZRIndexingRule> rule)
    : QVZRIndexScannerBase(rule)
{
    bool spotlight = false;
    bool launchServices = false;
    QStringList places;
    // A rule of the expected class answers through its accessors; any other rule is read from its
    // option map below, which yields the same five values.
    if (const auto applicationsRule = std::dynamic_pointer_cast<QVZRApplicationsRule>(rule)) {
        m_scope = qint64(applicationsRule->scope());
        spotlight = applicationsRule->useSpotlightIndex();
        launchServices = applicationsRule->useLaunchServicesDatabase();
        m_includeLibraryApps = applicationsRule->includeLibraryApps();
        places = applicationsRule->effectiveSpecificPlaces();
    } else {
        // Another kind of rule with the same options.
        const QVariantMap &options = ruleOptions();
        m_scope = options.value(QStringLiteral("scope")).toLongLong();
        spotlight = options.value(QStringLiteral("useSpotlightIndex")).toBool();
        // An "everywhere" rule without the metadata index always uses the
        // list of installed applications.
        launchServices
            = options.value(QStringLiteral("useLaunchServicesDatabase")).toBool() || (m_scope == 0 && !spotlight);
        m_includeLibraryApps = options.value(QStringLiteral("includeLibraryApps")).toBool();
        for (const QVariant &value : options.value(QStringLiteral("abbreviatedSpecificPlaces")).toList()) {
            const QString place = value.toString();
            // A leading tilde stands for the home folder: with the home "/home/u", "~/Apps"
            // becomes "/home/u/Apps".
            places.append(place.startsWith(u'~') ? QDir::homePath() + place.mid(1) : place);
        }
    }
    m_options = (spotlight ? unsigned(Spotlight) : 0u) | (launchServices ? unsigned(LaunchServices) : 0u);
    // A scope of 1, the one limited to places, turns this option on whatever the rule says, so
    // entries marked NoDisplay are kept there.
    m_includeLibraryApps = m_includeLibraryApps || m_scope == 1;
    if (m_scope == 1) {
        for (const QString &place : std::as_const(places)) {
            // Empty places are skipped because withSlash() would turn an empty string into "/", a
            // prefix of every absolute path. The slash is added after the links are resolved, so
            // each stored place is ready for startsWith().
            if (!place.isEmpty())
                m_places.append(withSlash(stringByResolvingSymlinksInPathUsingRealpath(place)));
        }
    }
}

QString QVZRApplicationScanner::cacheNameForIndexingRule(const std::shared_ptr<QVZRIndexingRule> &rule)
{
    Q_UNUSED(rule)
    return CacheName;
}

double QVZRApplicationScanner::currentTime() const
{
    return currentTimestamp().secondsSince2001();
}

double QVZRApplicationScanner::progress() const
{
    // The count is loaded before the index, the reverse of the order in which allApplications()
    // stores them, so a fresh count is not paired with the index of an earlier scan.
    const qint64 count = m_count.load();
    if (count < 0) {
        double start = m_scanStart.load();
        const double now = currentTime();
        // Zero means that no start is recorded. The first call during a scan sets it, so the
        // estimate begins at 0 with the first poll rather than with the scan itself.
        if (start == 0) {
            m_scanStart.store(now);
            start = now;
        }
        // If the clock steps back the elapsed time counts as zero. Without this, -8 seconds would
        // make the divisor below 0.25 × -8 + 2 = 0.
        const double seconds = std::max(0.0, now - start);
        // The estimate nears 0.6 without passing it, so progress does not fall back when the
        // counted part takes over. After 24 s it is 0.6 × (1 - 2 / 8) = 0.45.
        return CountedProgressStart * (1.0 - EstimateOffset / (EstimateRate * seconds + EstimateOffset));
    }
    // No candidates at all: nothing is left to do but the items.
    if (count == 0)
        return CountedProgressStart;
    // The filtering fills the remaining 0.4: 50 of 200 candidates give 0.6 + 0.4 × 0.25 = 0.7.
    return CountedProgressStart + (1.0 - CountedProgressStart) * double(m_index.load()) / double(count);
}

bool QVZRApplicationScanner::scanItems(QVZREngineIndexingCenter *center, bool usingCache,
                                       std::atomic<bool> *showDetails, const std::atomic<bool> *stop)
{
    const QHash<QString, QVZRPathItemAppInfo> applications
        = allApplications(center, usingCache, m_scope == 1 ? m_places : QStringList(), m_includeLibraryApps,
                          m_options, showDetails, stop);
    QVZRShowScanDetails(center, QVZRLocalizedScanStep(QStringLiteral("Processing application index")));
    QElapsedTimer timer;
    timer.start();
    // In the order of their paths, not the table's: the table's order changes
    // from run to run, and with it the order of equally ranked results.
    QStringList paths = applications.keys();
    paths.sort();
    // The facts are passed as a pointer into the table, which is const and outlives the loop, so
    // the pointer holds for the whole call.
    for (const QString &path : std::as_const(paths))
        addItem(QVZRPathItem::pathItem(indexingRule(), path, QVFileTypeApplication, &*applications.constFind(path)));
    if (QVZRDebugOptions::isOn()) {
        qCInfo(lcIndexEngine).noquote() << QStringLiteral("> did post-process application index: %1ms")
                                               .arg(double(timer.nsecsElapsed()) / 1e6, 0, 'f', 1);
    }
    // Both values return to their idle state. Otherwise the next scan would start with the
    // finished count of this one, or with an estimate running from its old start time.
    m_scanStart.store(0);
    m_count.store(-1);
    return true;
}

QSet<QString> QVZRApplicationScanner::desktopEntryPaths()
{
    // The order of applicationFolders() decides precedence. The set of seen ids spans all folders,
    // so an entry in an earlier folder wins over one with the same id in a later folder.
    QSet<QString> paths;
    QSet<QString> seenIds;
    for (const QString &folder : QVDesktopApplications::applicationFolders()) {
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        QStringList found;
        while (it.hasNext())
            found.append(it.next());
        // Directory iteration has no fixed order. Sorting settles which file wins when two in one
        // folder share an id, as "foo-bar.desktop" and "foo/bar.desktop" do under the desktop
        // entry standard: the first sorts lower and is kept.
        found.sort();
        for (const QString &path : std::as_const(found)) {
            const QString id = QVDesktopApplications::desktopFileId(path);
            if (id.isEmpty() || seenIds.contains(id))
                continue;
            // The first folder's entry of an id hides the later ones, also
            // when it is hidden itself.
            seenIds.insert(id);
            paths.insert(path);
        }
    }
    return paths;
}

QSet<QString> QVZRApplicationScanner::allApplicationPaths(QVZREngineIndexingCenter *center,
                                                          const QStringList &folders, bool logToConsole,
                                                          std::atomic<bool> *showDetails,
                                                          const std::atomic<bool> *stop)
{
    QSet<QString> paths;
    for (const QString &folder : folders) {
        if (QVZRScanIsStopped(stop))
            break;
        QVFileEnumerator enumerator(folder, QVFileEnumerator::UnlimitedDepth,
                                    logToConsole ? unsigned(QVFileEnumeratorLogPaths) : 0u);
        while (const std::optional<std::shared_ptr<QVFile>> file = enumerator.nextObject()) {
            // This break leaves only the current folder; the same test at the head of the outer
            // loop then ends the walk. Paths found so far are still returned.
            if (QVZRScanIsStopped(stop))
                break;
            if (!(*file)->isApplication())
                continue;
            paths.insert((*file)->path());
            if (showingDetails(showDetails))
                QVZRShowScanDetails(center, (*file)->path());
        }
    }
    return paths;
}

QHash<QString, QVZRPathItemAppInfo>
QVZRApplicationScanner::allApplications(QVZREngineIndexingCenter *center, bool usingCache, const QStringList &places,
                                        bool includeLibraryApps, unsigned options, std::atomic<bool> *showDetails,
                                        const std::atomic<bool> *stop)
{
    QHash<QString, QVZRPathItemAppInfo> applications;
    if (usingCache) {
        QVZRShowScanDetails(center, QVZRLocalizedScanStep(QStringLiteral("Reading Cache")));
        const IndexCache cache = readIndexCache(cacheName());
        // Stored paths are returned without passing isCandidateAccepted() again, and the count
        // stays at -1, so progress() keeps to its time estimate on this route.
        if (cache.entries) {
            cache.entries->forEachEntry([&applications](const QString &path, const QString &, quint32 facts) {
                applications.insert(path, QVZRPathItemAppInfo(path, qint64(facts)));
                return true;
            });
            return applications;
        }
        // Once, as older builds wrote it: a dictionary of the paths and their
        // facts, written again in the flat form.
        if (cache.properties.typeId() == QMetaType::QVariantMap) {
            const QVariantMap stored = cache.properties.toMap();
            for (auto it = stored.cbegin(); it != stored.cend(); ++it)
                applications.insert(it.key(), QVZRPathItemAppInfo(it.key(), it.value()));
            writeIndexCache(cacheEntries(applications), cacheName());
            return applications;
        }
    }

    // The walk yields to the user's work, whatever the cache read did.
    enterBackgroundPriority();
    const bool log = indexingLog();
    if (log)
        qCInfo(lcIndexEngine).noquote() << QStringLiteral("> reading list of installed applications...");
    // The sources overlap, and a set keeps a path found by several of them from being filtered and
    // counted twice.
    QSet<QString> candidates;
    if (options & (LaunchServices | Spotlight)) {
        QVZRShowScanDetails(center, QVZRLocalizedScanStep(QStringLiteral("Reading list of installed applications")));
        candidates = desktopEntryPaths();
        // The indexer also knows the entries outside the applications folders.
        if (options & Spotlight)
            candidates.unite(QVAllApplicationPaths(QVApplicationListMetadataQuery));
        // Only the direct children of these folders are looked at, and names are matched without
        // opening anything; the real tests follow in isCandidateAccepted().
        for (const QString &folder : QVApplicationsFolderPaths()) {
            for (const QString &name : QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
                if (name.endsWith(QLatin1String(".app")))
                    candidates.insert(folder + u'/' + name);
            }
        }
    } else {
        candidates = allApplicationPaths(center, places, log, showDetails, stop);
    }
    // This folder is read for the lists and for the walk alike, here without hidden names.
    for (const QString &name : QDir(QStringLiteral("/Applications")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (name.endsWith(QLatin1String(".app")))
            candidates.insert(QStringLiteral("/Applications/") + name);
    }
    const QString orvelle = QVZROrvellePath();
    // An empty list of places sets no limit. The prefix test relies on the places ending in a
    // slash, as the constructor stores them.
    const bool orvelleInPlaces = places.isEmpty()
        || std::any_of(places.cbegin(), places.cend(), [&orvelle](const QString &place) { return orvelle.startsWith(place); });
    if (!orvelle.isEmpty() && QFileInfo::exists(orvelle) && orvelleInPlaces)
        candidates.insert(orvelle);

    // The index is cleared before the count is published. In the other order, a poll in between
    // could pair an old index of 300 with a new count of 200 and report 0.6 + 0.4 × 1.5 = 1.2.
    m_index.store(0);
    m_count.store(candidates.size());
    if (log)
        qCInfo(lcIndexEngine).noquote() << QStringLiteral("> filtering scanned applications...");

    // These are the roots below which isCandidateAccepted() looks for hidden components. The
    // places are included so that a place which itself lies in a hidden folder still yields its
    // applications.
    QStringList applicationFolders = QVDesktopApplications::applicationFolders();
    applicationFolders += QVApplicationsFolderPaths();
    applicationFolders += places;
    for (const QString &path : std::as_const(candidates)) {
        // Counting comes before the tests, so rejected candidates move the progress too and a full
        // pass ends at 1.0.
        m_index.fetch_add(1);
        if (QVZRScanIsStopped(stop))
            break;
        if (log)
            qCInfo(lcIndexEngine).noquote() << path;
        if (showingDetails(showDetails))
            QVZRShowScanDetails(center, path);
        // The path from QVZROrvellePath() skips the file tests of isCandidateAccepted(). Only the
        // limit to places applies to it, and only when the lists were used.
        const bool accepted = path == orvelle
            ? (places.isEmpty() || !(options & (LaunchServices | Spotlight)) || orvelleInPlaces)
            : isCandidateAccepted(path, places, includeLibraryApps, options, applicationFolders);
        if (!accepted)
            continue;
        applications.insert(path, QVZRPathItemAppInfo(path, QVariant()));
    }

    // A stopped scan leaves the last complete list in place: a partial one
    // would be taken for the whole at the next launch.
    if (!QVZRScanIsStopped(stop))
        writeIndexCache(cacheEntries(applications), cacheName());
    return applications;
}

bool QVZRApplicationScanner::isCandidateAccepted(const QString &path, const QStringList &places,
                                                 bool includeLibraryApps, unsigned options,
                                                 const QStringList &applicationFolders) const
{
    const bool listed = options & (LaunchServices | Spotlight);
    // The lists are not bound to the places, so their paths are limited here. Paths from a walk
    // skip this test, since the walk started from the places.
    if (!places.isEmpty() && listed
        && std::none_of(places.cbegin(), places.cend(), [&path](const QString &place) { return path.startsWith(place); }))
        return false;
    // String tests first. A hidden component counts only below the folder
    // the application lies in, so the user's ~/.local/share/applications
    // stays.
    if (path.endsWith(QLatin1String(".exe")) || isTimeMachineBackupSubPath(path)
        || path.contains(QLatin1String(".framework/")))
        return false;
    // The longest matching folder wins, whatever the order of the list. Its closing slash stays in
    // the tested part, so a hidden name directly below is caught: for
    // "/home/u/.local/share/applications" the index is 33, "/x.desktop" passes and "/.x.desktop"
    // does not. With no match it stays 0 and the whole path is tested.
    qsizetype below = 0;
    for (const QString &folder : applicationFolders) {
        const QString prefix = withSlash(folder);
        if (path.startsWith(prefix) && prefix.size() > below)
            below = prefix.size() - 1;
    }
    if (QStringView(path).mid(below).contains(QLatin1String("/.")))
        return false;

    // Desktop entries are decided entirely in this block; the tests after it concern bundles and
    // other files.
    if (QVDesktopEntry::isDesktopEntryPath(path)) {
        const std::optional<QVDesktopEntry> entry = QVDesktopEntry::read(path);
        if (!entry || !entry->isApplication() || entry->isHidden() || !tryExecResolves(*entry))
            return false;
        // NoDisplay entries are valid applications kept out of menus, so they depend on the
        // option, while Hidden ones are dropped in any case.
        if (entry->noDisplay() && !includeLibraryApps)
            return false;
        return true;
    }

    const QFileInfo info(path);
    if (info.isDir() && !QVBundleSupportsSystemArchitecture(path))
        return false;
    // An application inside another package is left out:
    // "/Applications/A.app/Contents/Helpers/B.app" gives the enclosing "/Applications/A.app" and
    // is rejected if that is a package. A plain folder that merely holds a "Contents" folder does
    // not reject it.
    const qsizetype contents = path.indexOf(QLatin1String("/Contents/"));
    if (contents >= 0) {
        const QString enclosing = path.left(contents);
        const std::shared_ptr<QVFile> enclosingFile = QVFile::fileWithPath(enclosing);
        if (enclosingFile && enclosingFile->isPackage())
            return false;
    }
    // The walk has already asked isApplication() of each file it found, but a list may name
    // anything, so its paths without the ".app" ending are checked here.
    if (listed && !path.endsWith(QLatin1String(".app"))) {
        const std::shared_ptr<QVFile> file = QVFile::fileWithPath(path);
        if (!file || !file->isApplication())
            return false;
    }
    // A list can still name something that is gone, and a link without a target counts as missing
    // too.
    return info.exists();
}

} // namespace zinnor
