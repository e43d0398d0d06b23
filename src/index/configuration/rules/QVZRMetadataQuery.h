// The live query of a metadata-query rule (QVZRMetadataQueryRule): a source
// of file metadata whose results are metadata dictionaries (the path under
// "kMDItemPath" and attribute values), in the query's order. While it runs
// it watches its source and announces each change of its results through
// announcements(); the rule's index observer turns that into a rescan, and
// the metadata-query scanner reads the results.
//
// The rule makes, configures, starts and stops it on the main thread; the
// scanner reads results() on the scan thread, so every subclass answers it
// on any thread.
#pragma once

#include <QList>
#include <QObject>
#include <QVariantMap>

namespace zinnor {

class QVZRMetadataQuery;

// One object for the announcements of every query: a query is no QObject,
// since its last owner (a scanner) may let go of it on the scan thread. Each
// signal carries its query. Main thread.
class QVZRMetadataQueryAnnouncements : public QObject
{
    Q_OBJECT
signals:
    // The results of the started query may have changed.
    void resultsDidChange(QVZRMetadataQuery *query);
};

class QVZRMetadataQuery
{
public:
    virtual ~QVZRMetadataQuery() = default;

    // Where every query announces its changes.
    static QVZRMetadataQueryAnnouncements &announcements();

    // The current results, read from the source now. Any thread.
    virtual QList<QVariantMap> results() const = 0;
    // Starts watching the source (whether it could); stopping ends it. A
    // query that is not started announces nothing. Main thread.
    virtual bool startQuery() = 0;
    virtual void stopQuery() = 0;
    virtual bool isStarted() const = 0;

protected:
    // Announces that the results may have changed. Main thread.
    void noteResultsChanged();
};

} // namespace zinnor
