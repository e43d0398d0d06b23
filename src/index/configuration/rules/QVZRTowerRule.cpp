/*
 * Reads the git client's repository list and keeps a short-lived cache of each repository's
 * status. The first status request starts one background read and returns nothing; the result is
 * handed back to the application's thread, stored and announced, then dropped after its lifetime
 * so that the next request reads again. Sorting uses the same cache and falls back to the client's
 * order while it is empty of results.
 */
#include "QVZRTowerRule.h"

#include "QVDesktopApplications.h"
#include "QVRegularFile.h"
#include "QVSystemFacts.h"
#include "QVZRGitRepositoryStatus.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStandardPaths>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>

namespace zinnor {

namespace {

// A client whose settings were written within this many days joins a new
// configuration.
constexpr double TowerRecentUseDays = 90.0;

// Returned by reference so that the test setter can replace it; an empty function means the
// desktop entry lookup is used.
QVZRTowerRule::ApplicationFinder &towerClientFinder()
{
    static QVZRTowerRule::ApplicationFinder finder;
    return finder;
}

QString towerClientPath()
{
    if (towerClientFinder())
        return towerClientFinder()();
    return QVDesktopApplications::applicationPathForDesktopFileId(
        QVZRTowerRepositoryItem::clientApplicationIdentifier());
}

// One entry: {"name", "path"} or a bare path.
std::optional<QVZRTowerRule::Bookmark> bookmarkFrom(const QJsonValue &value)
{
    QVZRTowerRule::Bookmark bookmark;
    if (value.isString()) {
        bookmark.path = value.toString();
    } else if (value.isObject()) {
        bookmark.path = value.toObject().value(QStringLiteral("path")).toString();
        bookmark.name = value.toObject().value(QStringLiteral("name")).toString();
    }
    if (bookmark.path.isEmpty())
        return std::nullopt;
    // cleanPath removes a trailing slash first: "/src/app/" gives "app", where fileName() alone
    // would give an empty name.
    if (bookmark.name.isEmpty())
        bookmark.name = QFileInfo(QDir::cleanPath(bookmark.path)).fileName();
    return bookmark;
}

} // namespace

void QVZRTowerRule::setApplicationFinderForTesting(ApplicationFinder finder)
{
    towerClientFinder() = std::move(finder);
}

QString QVZRTowerRule::ruleIconName(const QVariant &) const
{
    return QStringLiteral("Tower");
}

QString QVZRTowerRule::settingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/git-cola/settings");
}

std::optional<QVZRTowerRule::Settings> QVZRTowerRule::settingsFromJSON(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    Settings settings;
    QSet<QString> listed;
    // Bookmarks must be added before recents, as the first entry for a path wins. Bookmarks A, B
    // with recents B, C, B give the bookmarks A, B, C and the recent paths B, C. Paths are
    // compared as written.
    const auto add = [&](const QJsonValue &array, bool recent) {
        for (const QJsonValue &value : array.toArray()) {
            const std::optional<Bookmark> bookmark = bookmarkFrom(value);
            if (!bookmark)
                continue;
            if (recent && !settings.recentPaths.contains(bookmark->path))
                settings.recentPaths.append(bookmark->path);
            if (!listed.contains(bookmark->path)) {
                listed.insert(bookmark->path);
                settings.bookmarks.append(*bookmark);
            }
        }
    };
    add(document.object().value(QStringLiteral("bookmarks")), false);
    add(document.object().value(QStringLiteral("recent")), true);
    return settings;
}

std::optional<QVZRTowerRule::Settings> QVZRTowerRule::readSettings()
{
    const QString path = settingsPath();
    if (!QFileInfo::exists(path))
        return Settings();
    const std::optional<QByteArray> json = QVReadRegularFile(path, MaximumSettingsSize);
    if (!json)
        return std::nullopt;
    return settingsFromJSON(*json);
}

bool QVZRTowerRule::shouldBeIncludedInFactoryConfiguration() const
{
    if (towerClientPath().isEmpty())
        return false;
    const QFileInfo settings(settingsPath());
    if (!settings.exists())
        return false;
    // The later of the two dates counts: a client last used 120 days ago whose settings were
    // written 30 days ago still qualifies.
    QDateTime used = QVLastUsedDateOfPath(towerClientPath());
    if (!used.isValid() || settings.lastModified() > used)
        used = settings.lastModified();
    return used.isValid() && double(used.secsTo(currentDate())) / 86400.0 <= TowerRecentUseDays;
}

QVZRItemList QVZRTowerRule::sortedItems() const
{
    const QVZRItemList all = items();
    if (!m_hasRepositoryInfo)
        return all;
    QList<std::pair<double, std::shared_ptr<QVZRItem>>> ranked;
    for (const std::shared_ptr<QVZRItem> &item : all) {
        const auto found = m_repositoryInfo.constFind(item->path());
        if (found != m_repositoryInfo.cend())
            ranked.append({found->lastOpened, item});
    }
    // A stable sort keeps the client's order among equal ranks, which matters for repositories
    // outside the recent list, as they all rank 0.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QVZRItemList sorted;
    for (const auto &entry : std::as_const(ranked))
        sorted.append(entry.second);
    return sorted;
}

std::optional<QVZRTowerRepositoryInfo> QVZRTowerRule::infoForRepositoryAtPath(const QString &path)
{
    if (!m_hasRepositoryInfo) {
        beginReadingStatus();
        return std::nullopt;
    }
    const auto found = m_repositoryInfo.constFind(path);
    if (found == m_repositoryInfo.cend())
        return std::nullopt;
    return *found;
}

void QVZRTowerRule::beginReadingStatus()
{
    // The flag keeps several items asking at once from starting several reads. Without an
    // application object there is nowhere to deliver the result.
    if (m_readingStatus || !QCoreApplication::instance())
        return;
    m_readingStatus = true;
    QStringList paths;
    for (const std::shared_ptr<QVZRItem> &item : items())
        paths.append(item->path());
    // The worker gets copied paths and a weak pointer, so it touches no member of the rule and
    // does not keep it alive.
    const std::weak_ptr<QVZRTowerRule> weakRule = std::dynamic_pointer_cast<QVZRTowerRule>(shared_from_this());
    // A large repository takes a while to read: never on the main thread.
    QThreadPool::globalInstance()->start([paths, weakRule] {
        QStringList recent;
        if (const std::optional<Settings> settings = readSettings())
            recent = settings->recentPaths;
        QHash<QString, QVZRTowerRepositoryInfo> result;
        for (const QString &path : paths) {
            const std::optional<QVZRGitRepositoryStatus> status = QVZRReadGitRepositoryStatus(path);
            if (!status)
                continue;
            // Turns the position into a rank, higher being more recent: of three recent paths the
            // first gets 3, the last 1, and an unlisted one 0.
            const qsizetype place = recent.indexOf(path);
            result.insert(path,
                          {path, status->changes, status->ahead, status->behind,
                           place < 0 ? 0.0 : double(recent.size() - place)});
        }
        // Queued to the application object, so the members change on its thread and need no lock.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weakRule, result] {
                const std::shared_ptr<QVZRTowerRule> rule = weakRule.lock();
                if (!rule)
                    return;
                rule->m_repositoryInfo = result;
                rule->m_hasRepositoryInfo = true;
                rule->m_readingStatus = false;
                // No new read can start while the cache is held, so this timer clears only the
                // result it was started for.
                QTimer::singleShot(StatusLifetimeMs, QCoreApplication::instance(), [weakRule] {
                    if (const std::shared_ptr<QVZRTowerRule> rule = weakRule.lock()) {
                        rule->m_repositoryInfo.clear();
                        rule->m_hasRepositoryInfo = false;
                    }
                });
                // Announced after the cache is filled, so a listener that asks again at once gets
                // its answer.
                emit QVZRRepositoryStatusSource::announcements().statusDidChange(rule.get());
            },
            Qt::QueuedConnection);
    });
}

} // namespace zinnor
