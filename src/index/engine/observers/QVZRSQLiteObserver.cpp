#include "QVZRSQLiteObserver.h"

#include "QVProcess.h"
#include "QVSQLiteLegacyDatabase.h"
#include "QVZRActiveWindowProcessObserver.h"

#include <QFileInfo>

namespace zinnor {

std::shared_ptr<QVZRSQLiteObserver> QVZRSQLiteObserver::observer(const std::shared_ptr<QVZRIndexingRule> &rule,
                                                                 const QString &databasePath,
                                                                 const QString &applicationBundleIdentifier)
{
    auto observer = std::make_shared<QVZRSQLiteObserver>(rule, databasePath, applicationBundleIdentifier);
    observer->start();
    return observer;
}

QVZRSQLiteObserver::QVZRSQLiteObserver(const std::shared_ptr<QVZRIndexingRule> &rule, const QString &databasePath,
                                       const QString &applicationBundleIdentifier)
    : QVZREngineIndexObserver(rule)
    , m_databasePath(databasePath)
    , m_applicationBundleIdentifier(applicationBundleIdentifier)
    , m_databaseFiles(QVSQLiteLegacyDatabase::dataFilesForDatabaseAtPath(databasePath))
{
    m_databaseModificationDates = currentDates();
}

QVZRSQLiteObserver::~QVZRSQLiteObserver() = default;

void QVZRSQLiteObserver::start()
{
    std::weak_ptr<QVZREngineIndexObserver> weak = weak_from_this();
    m_observation = QObject::connect(
        &QVZRActiveWindowProcessObserver::announcements(),
        &QVZRActiveWindowProcessAnnouncements::activeWindowProcessDidChange, &m_context,
        [weak](const QVProcessPtr &, const QVProcessPtr &oldProcess) {
            if (auto self = std::static_pointer_cast<QVZRSQLiteObserver>(weak.lock()))
                self->keyWindowProcessDidChange(oldProcess);
        });
}

void QVZRSQLiteObserver::invalidate()
{
    QObject::disconnect(m_observation);
}

QList<QDateTime> QVZRSQLiteObserver::currentDates() const
{
    static const QDateTime distantPast = QDateTime::fromSecsSinceEpoch(0, Qt::UTC).addYears(-2000);
    QList<QDateTime> dates;
    for (const QString &file : m_databaseFiles) {
        const QFileInfo info(file);
        dates.append(info.exists() ? info.lastModified().toUTC() : distantPast);
    }
    return dates;
}

void QVZRSQLiteObserver::keyWindowProcessDidChange(const QVProcessPtr &previous)
{
    if (!previous || previous->bundleIdentifier() != m_applicationBundleIdentifier)
        return;
    const QList<QDateTime> dates = currentDates();
    bool changed = false;
    for (qsizetype index = 0; index < dates.size() && index < m_databaseModificationDates.size(); ++index) {
        if (m_databaseModificationDates.at(index) < dates.at(index)) {
            changed = true;
            break;
        }
    }
    m_databaseModificationDates = dates;
    if (changed)
        updateIndex();
}

} // namespace zinnor
