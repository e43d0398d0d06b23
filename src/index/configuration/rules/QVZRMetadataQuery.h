// The live query of a metadata-query rule (QVZRMetadataQueryRule): a source
// of file metadata whose results are metadata dictionaries (the path under
// "kMDItemPath" and attribute values), in the query's order. While it runs
// it watches its source and announces each change of its results as
// QVMetadataQueryDidUpdateNotification with itself as object; the rule's
// index observer turns that into a rescan, and the metadata-query scanner
// reads the results.
//
// The rule makes, configures, starts and stops it on the main thread; the
// scanner reads results() on the scan thread, so every subclass answers it
// on any thread.
#pragma once

#include <QList>
#include <QVariantMap>

class QVZRMetadataQuery
{
public:
    virtual ~QVZRMetadataQuery() = default;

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
