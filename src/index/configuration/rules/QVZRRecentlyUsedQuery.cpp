/*
 * Reads the desktop's recently-used list afresh on each results() call and, while started, passes
 * on a change notice whenever the watched list changes. Filtering and ordering happen at read
 * time, so neither a file event nor a new start date has cached results to update. The start date
 * is the one member guarded by the mutex; the started flag and the streams are used without it.
 */
#include "QVZRRecentlyUsedQuery.h"

#include "QVDispatchQueue.h"
#include "QVFileSystemEventStream.h"
#include "QVMetadataQuery.h"
#include "QVRecentDocuments.h"
#include "QVZRIndexConfigurationLogging.h"
#include "QVZRMetadataItem.h"

#include <QCoreApplication>
#include <QThread>

namespace zinnor {

QVZRRecentlyUsedQuery::QVZRRecentlyUsedQuery() = default;

QVZRRecentlyUsedQuery::~QVZRRecentlyUsedQuery()
{
    QCoreApplication *application = QCoreApplication::instance();
    // Streams left over on another thread are handed to the main queue. With no application object
    // there is no main thread to compare with, so they are stopped right here.
    if (application && QThread::currentThread() != application->thread() && !m_streams.empty()) {
        // Moving the vector into the block keeps the streams alive until they are stopped, after
        // this object is gone.
        QVDispatchQueue::performAsyncOnMainQueue([streams = std::move(m_streams)] {
            for (const std::shared_ptr<QVFileSystemEventStream> &stream : streams)
                stream->stop();
        });
        return;
    }
    stopQuery();
}

QList<QVariantMap> QVZRRecentlyUsedQuery::results() const
{
    // One copy taken under the lock, so the whole pass filters by the same date even if
    // setStartDate() runs meanwhile.
    const QDateTime start = startDate();
    QList<QVariantMap> results;
    const std::optional<QList<QVRecentlyUsedEntry>> entries = QVRecentlyUsedEntries();
    if (!entries)
        return results;
    for (const QVRecentlyUsedEntry &entry : *entries) {
        // The bound is exclusive: with a start of 10:00:00, an entry used at 10:00:00 is dropped
        // and one used at 10:00:01 is kept.
        if (entry.isPrivate || !entry.lastUsed.isValid() || (start.isValid() && entry.lastUsed <= start))
            continue;
        results.append({{QVMetadataItemPathAttribute, entry.path}, {QVMetadataItemLastUsedDateKey, entry.lastUsed}});
    }
    // The list comes most recently used first; ties keep the list's order.
    std::stable_sort(results.begin(), results.end(), [](const QVariantMap &a, const QVariantMap &b) {
        return a.value(QVMetadataItemLastUsedDateKey).toDateTime()
            > b.value(QVMetadataItemLastUsedDateKey).toDateTime();
    });
    return results;
}

bool QVZRRecentlyUsedQuery::startQuery()
{
    if (m_started)
        return true;
    m_started = true;
    const QString path = QVRecentlyUsedListPath();
    auto stream = QVFileSystemEventStream::streamForPath(path);
    stream->setIncludeFileEvents(true);
    // In seconds, if the stream follows its namesake's convention of batching.
    stream->setLatency(0.2);
    // The stream may outlive the query briefly (see the destructor).
    const std::weak_ptr<QVZRRecentlyUsedQuery> weak = weak_from_this();
    // The handler holds the query weakly. A shared pointer would close a cycle from query to
    // stream to handler, and the destructor would never run.
    stream->setEventHandler([weak](QVFileSystemEventStream &, const QVFileSystemEvent &) {
        if (const auto self = weak.lock())
            self->noteResultsChanged();
    });
    if (!stream->start()) {
        qCWarning(lcIndexConfiguration, "Could not watch the recently-used list %s", qUtf8Printable(path));
        return false;
    }
    m_streams.push_back(std::move(stream));
    return true;
}

void QVZRRecentlyUsedQuery::stopQuery()
{
    for (const std::shared_ptr<QVFileSystemEventStream> &stream : m_streams)
        stream->stop();
    m_streams.clear();
    m_started = false;
}

QDateTime QVZRRecentlyUsedQuery::startDate() const
{
    std::lock_guard lock(m_mutex);
    return m_startDate;
}

void QVZRRecentlyUsedQuery::setStartDate(const QDateTime &date)
{
    {
        std::lock_guard lock(m_mutex);
        // Validity is compared as well, so switching between no date and a real one counts as a
        // change.
        if (m_startDate == date && m_startDate.isValid() == date.isValid())
            return;
        m_startDate = date;
    }
    // Called after the lock is released: a listener that reads results() at once takes the same
    // non-recursive mutex.
    noteResultsChanged();
}

} // namespace zinnor
