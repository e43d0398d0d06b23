// The desktop's file indexer's client library, loaded when the desktop
// search first asks the indexer: its wrapper is the plugin "tracker"
// (QVTrackerLibrary.cpp), so that the program starts without it and the
// libraries it links. Without the plugin the indexer gives no results, as
// when it is not running.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

typedef struct _GCancellable GCancellable;
typedef struct _GDBusConnection GDBusConnection;

// What the plugin implements.
class QVTrackerLibrary1
{
public:
    // One row of an answer: its columns, nothing for an unbound one.
    using Row = QList<std::optional<QString>>;

    // Runs the statement on the indexer of the service name, reached over
    // the bus connection, with its parameters bound (~name in the
    // statement), and hands each row of the answer to the function in turn.
    // False when the indexer failed: then error says why, or stays empty
    // when the work was cancelled.
    virtual bool query(GDBusConnection *bus, const QByteArray &service, const QByteArray &statement,
                       const QList<std::pair<QByteArray, QByteArray>> &strings,
                       const QList<std::pair<QByteArray, qint64>> &integers, GCancellable *cancellable,
                       const std::function<void(const Row &)> &row, QString *error) const = 0;

protected:
    ~QVTrackerLibrary1() = default;
};
