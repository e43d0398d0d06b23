// The plugin "tracker": statements run by the desktop's file indexer
// through its SPARQL client library.
#include "QVTrackerLibrary.h"

#include "QVPlugin.h"

// GLib's headers use a name that Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libtracker-sparql/tracker-sparql.h>
#pragma pop_macro("signals")

#include <memory>

#include "QVGObjectPointer.h"

namespace {

class Library final : public QVTrackerLibrary1
{
public:
    bool query(GDBusConnection *bus, const QByteArray &service, const QByteArray &statementText,
               const QList<std::pair<QByteArray, QByteArray>> &strings,
               const QList<std::pair<QByteArray, qint64>> &integers, GCancellable *cancellable,
               const std::function<void(const Row &)> &row, QString *error) const override
    {
        GErrorHolder failure;
        const GObjectPointer<TrackerSparqlConnection> connection(
            tracker_sparql_connection_bus_new(service.constData(), nullptr, bus, &failure.error));
        GObjectPointer<TrackerSparqlStatement> statement;
        if (connection)
            statement.reset(tracker_sparql_connection_query_statement(connection.get(), statementText.constData(),
                                                                      cancellable, &failure.error));
        GObjectPointer<TrackerSparqlCursor> cursor;
        if (statement) {
            for (const auto &[name, value] : strings)
                tracker_sparql_statement_bind_string(statement.get(), name.constData(), value.constData());
            for (const auto &[name, value] : integers)
                tracker_sparql_statement_bind_int(statement.get(), name.constData(), value);
            cursor.reset(tracker_sparql_statement_execute(statement.get(), cancellable, &failure.error));
        }
        while (cursor && tracker_sparql_cursor_next(cursor.get(), cancellable, &failure.error)) {
            Row columns;
            const int count = tracker_sparql_cursor_get_n_columns(cursor.get());
            for (int column = 0; column < count; ++column) {
                if (tracker_sparql_cursor_is_bound(cursor.get(), column))
                    columns.append(QString::fromUtf8(tracker_sparql_cursor_get_string(cursor.get(), column, nullptr)));
                else
                    columns.append(std::nullopt);
            }
            row(columns);
        }
        if (!failure.error)
            return true;
        if (!failure.cancelled())
            *error = failure.message();
        return false;
    }
};

} // namespace

ZINNOR_PLUGIN_EXPORT QVTrackerLibrary1 *QVTrackerLibrary1Instance()
{
    static Library library;
    return &library;
}
