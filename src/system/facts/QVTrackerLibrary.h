// The desktop's file indexer's client library, loaded when the desktop
// search first asks the indexer: its wrapper is the plugin "tracker"
// (QVTrackerLibrary.cpp), so that the program starts without it and the
// libraries it links (GLib's object system and bus among them). Without the
// plugin the indexer gives no results, as when it is not running.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace zinnor {

// What the plugin implements.
class QVTrackerLibrary2
{
public:
    // One row of an answer: its columns, nothing for an unbound one.
    using Row = QList<std::optional<QString>>;

    // Ends the waits of the calls given it early, from any thread.
    class Cancellable
    {
    public:
        virtual ~Cancellable() = default;
        virtual void cancel() = 0;
    };
    virtual std::unique_ptr<Cancellable> newCancellable() const = 0;

    // Whether the service's name is owned, or can be started, on the bus of
    // that address; false when the bus cannot be reached.
    virtual bool isServed(const QByteArray &busAddress, const QByteArray &service,
                          Cancellable *cancellable) const = 0;

    // Runs the statement on the indexer of the service name, reached over
    // the bus of that address once isServed() says it is there, with its
    // parameters bound (~name in the statement), and hands each row of the
    // answer to the function in turn. Nothing when the indexer is not on the
    // bus; false when it failed: then error says why, or stays empty when
    // the work was cancelled.
    virtual std::optional<bool> query(const QByteArray &busAddress, const QByteArray &service,
                                      const QByteArray &statement,
                                      const QList<std::pair<QByteArray, QByteArray>> &strings,
                                      const QList<std::pair<QByteArray, qint64>> &integers, Cancellable *cancellable,
                                      const std::function<void(const Row &)> &row, QString *error) const = 0;

    // A file's URI as the indexer stores it, and back: empty when the path
    // or URI has none.
    virtual QByteArray uriOfPath(const QByteArray &path) const = 0;
    virtual QByteArray pathOfURI(const QByteArray &uri) const = 0;

protected:
    ~QVTrackerLibrary2() = default;
};

} // namespace zinnor
