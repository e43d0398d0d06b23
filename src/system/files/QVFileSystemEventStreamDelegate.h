// What receives the events of a QVFileSystemEventStream that has no event
// handler: the tag preferences and, through its observers, the indexing
// engine's path observer implement it.
//
// Streams hold their delegate weakly: a delegate that is destroyed simply
// stops receiving, while its streams keep running.
#pragma once

#include <memory>

namespace zinnor {

class QVFileSystemEvent;
class QVFileSystemEventStream;

class QVFileSystemEventStreamDelegate
{
public:
    QVFileSystemEventStreamDelegate() = default;
    // A copy is another delegate, with a life of its own.
    QVFileSystemEventStreamDelegate(const QVFileSystemEventStreamDelegate &) { }
    QVFileSystemEventStreamDelegate &operator=(const QVFileSystemEventStreamDelegate &) { return *this; }
    virtual ~QVFileSystemEventStreamDelegate() = default;

    // One event of a delivery, on the thread the stream was prepared on. The
    // event object is filled again for the next event of the delivery.
    virtual void fileSystemEventStream(QVFileSystemEventStream &stream, const QVFileSystemEvent &event) = 0;

private:
    friend class QVFileSystemEventStream;
    // The token that weak references watch; it dies with the delegate.
    std::shared_ptr<QVFileSystemEventStreamDelegate *> m_lifetime
        = std::make_shared<QVFileSystemEventStreamDelegate *>(this);
};

} // namespace zinnor
