// A finished scan as the indexing rule takes it: the items the scanner built
// and when the scan started. The indexing engine's scanners run on its scan
// thread and hand their result to QVZRIndexingRule::takeItemsFromScanner() on
// the main thread.
#pragma once

#include <QList>
#include <memory>

class QVZRItem;

class QVZRIndexScanner
{
public:
    virtual ~QVZRIndexScanner() = default;

    // The items of the scan, visible and invisible, in the order they were made.
    virtual QList<std::shared_ptr<QVZRItem>> items() const = 0;

    // The start of the scan (or the time of the cache it used), in seconds
    // since 1 January 2001 UTC.
    virtual double indexingStartTimestamp() const = 0;
};
