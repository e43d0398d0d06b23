// The query of the recent-items rule: the documents of the desktop's
// recently-used list (QVRecentDocuments.h) used after a start date, most
// recently used first. Each result holds the path and the last use
// ("kMDItemLastUsedDate", the newest of the applications' times); entries
// that an application keeps to itself (private) are left out, and so are
// entries without a time. The list records no downloads apart from uses, so
// no download date is given.
//
// While started, an inotify watch of the list (through its folder, as the
// desktop replaces the file on every write) announces each change; a new
// start date announces one too. The watch lives on the main thread: a query
// whose last owner (a scanner) lets go of it elsewhere has its watch ended
// there.
#pragma once

#include "QVZRMetadataQuery.h"

#include <QDateTime>
#include <memory>
#include <mutex>
#include <vector>

namespace zinnor {

class QVFileSystemEventStream;

class QVZRRecentlyUsedQuery : public QVZRMetadataQuery, public std::enable_shared_from_this<QVZRRecentlyUsedQuery>
{
public:
    QVZRRecentlyUsedQuery();
    ~QVZRRecentlyUsedQuery() override;

    QList<QVariantMap> results() const override;
    bool startQuery() override;
    void stopQuery() override;
    bool isStarted() const override { return m_started; }

    // The predicate: entries used after the date (invalid: every entry).
    QDateTime startDate() const;
    void setStartDate(const QDateTime &date);

private:
    mutable std::mutex m_mutex;
    QDateTime m_startDate;
    bool m_started = false;
    std::vector<std::shared_ptr<QVFileSystemEventStream>> m_streams;
};

} // namespace zinnor
