// The plugin "tracker": statements run by the desktop's file indexer
// through its SPARQL client library, over a bus connection of their own.
#include "QVTrackerLibrary.h"

#include "QVPlugin.h"

// GLib's headers use a name that Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libtracker-sparql/tracker-sparql.h>
#pragma pop_macro("signals")

#include <memory>

#include "QVGObjectPointer.h"

namespace zinnor {

namespace {

// Calls to the bus itself (who owns a name); the indexer's answer has the
// bus's own, longer, wait.
constexpr int busCallTimeoutMs = 10'000;

// Wraps a GCancellable that lives as long as this object. g_cancellable_cancel may be called from
// another thread, which is how a blocking call below can be ended early; the object must outlive
// the calls it was passed to.
class GioCancellable final : public QVTrackerLibrary2::Cancellable
{
public:
    void cancel() override { g_cancellable_cancel(m_cancellable.get()); }
    GCancellable *get() const { return m_cancellable.get(); }

private:
    const GObjectPointer<GCancellable> m_cancellable{g_cancellable_new()};
};

// The cast is unchecked, so only objects made by newCancellable may be passed in. Null stays null,
// which GLib takes as not cancellable.
GCancellable *gioCancellable(QVTrackerLibrary2::Cancellable *cancellable)
{
    return cancellable ? static_cast<GioCancellable *>(cancellable)->get() : nullptr;
}

GObjectPointer<GDBusConnection> connectToBus(const QByteArray &address, GCancellable *cancellable)
{
    GErrorHolder failure;
    // The message bus flag makes GLib introduce itself to the bus and receive a unique name, which
    // a message bus requires before other calls. On failure the pointer is null and the reason is
    // dropped with the holder.
    GDBusConnection *bus
        = g_dbus_connection_new_for_address_sync(address.constData(),
                                                 GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT
                                                                      | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                                 nullptr, cancellable, &failure.error);
    return GObjectPointer<GDBusConnection>(bus);
}

// Returns a reply that the caller must unref, or null on error, timeout or cancellation. A
// floating arguments value is consumed by the call. GLib checks the reply against replyType, so
// callers can unpack it without testing its type.
GVariant *callBus(GDBusConnection *bus, const char *method, GVariant *arguments, const char *replyType,
                  GCancellable *cancellable)
{
    GErrorHolder failure;
    return g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                       method, arguments, G_VARIANT_TYPE(replyType), G_DBUS_CALL_FLAGS_NONE,
                                       busCallTimeoutMs, cancellable, &failure.error);
}

// A service counts as served when it runs now or when the bus could start it on demand. If the
// first question fails, the second is still asked.
bool isServedOn(GDBusConnection *bus, const QByteArray &name, GCancellable *cancellable)
{
    if (GVariant *reply = callBus(bus, "NameHasOwner", g_variant_new("(s)", name.constData()), "(b)", cancellable)) {
        gboolean owned = false;
        g_variant_get(reply, "(b)", &owned);
        g_variant_unref(reply);
        if (owned)
            return true;
    }
    GVariant *reply = callBus(bus, "ListActivatableNames", nullptr, "(as)", cancellable);
    if (!reply)
        return false;
    bool activatable = false;
    GVariantIter *names = nullptr;
    g_variant_get(reply, "(as)", &names);
    const gchar *each = nullptr;
    // "&s" lends a pointer into the reply instead of copying, so the reply may be released only
    // after the loop. The loop ends at the first match.
    while (!activatable && g_variant_iter_next(names, "&s", &each))
        activatable = name == each;
    g_variant_iter_free(names);
    g_variant_unref(reply);
    return activatable;
}

// Takes ownership of a GLib string, copies it and frees it; null becomes a null byte array.
QByteArray takeString(gchar *text)
{
    if (!text)
        return QByteArray();
    QByteArray result(text);
    g_free(text);
    return result;
}

class Library final : public QVTrackerLibrary2
{
public:
    std::unique_ptr<Cancellable> newCancellable() const override { return std::make_unique<GioCancellable>(); }

    bool isServed(const QByteArray &busAddress, const QByteArray &service, Cancellable *cancellable) const override
    {
        const GObjectPointer<GDBusConnection> bus = connectToBus(busAddress, gioCancellable(cancellable));
        return bus && isServedOn(bus.get(), service, gioCancellable(cancellable));
    }

    // Has three outcomes: nothing when the bus or the service is not there, true when all rows
    // were delivered, false when the query failed or was cancelled. Rows may already have been
    // handed to the callback before a false. The error text is written only for a real failure, so
    // a cancelled query leaves it as it was; the caller must supply the string.
    std::optional<bool> query(const QByteArray &busAddress, const QByteArray &service, const QByteArray &statementText,
                              const QList<std::pair<QByteArray, QByteArray>> &strings,
                              const QList<std::pair<QByteArray, qint64>> &integers, Cancellable *cancellation,
                              const std::function<void(const Row &)> &row, QString *error) const override
    {
        GCancellable *cancellable = gioCancellable(cancellation);
        const GObjectPointer<GDBusConnection> bus = connectToBus(busAddress, cancellable);
        if (!bus || !isServedOn(bus.get(), service, cancellable))
            return std::nullopt;
        // One holder serves all the steps below. Each step runs only if the one before gave an
        // object, so an error that is set is never passed on to another call.
        GErrorHolder failure;
        // The pointers are declared in order of dependence and so released in reverse: cursor,
        // statement, connection, then bus.
        const GObjectPointer<TrackerSparqlConnection> connection(
            tracker_sparql_connection_bus_new(service.constData(), nullptr, bus.get(), &failure.error));
        GObjectPointer<TrackerSparqlStatement> statement;
        if (connection)
            statement.reset(tracker_sparql_connection_query_statement(connection.get(), statementText.constData(),
                                                                      cancellable, &failure.error));
        GObjectPointer<TrackerSparqlCursor> cursor;
        if (statement) {
            // Values are bound by name before execution instead of being pasted into the
            // statement, so they need no quoting.
            for (const auto &[name, value] : strings)
                tracker_sparql_statement_bind_string(statement.get(), name.constData(), value.constData());
            for (const auto &[name, value] : integers)
                tracker_sparql_statement_bind_int(statement.get(), name.constData(), value);
            cursor.reset(tracker_sparql_statement_execute(statement.get(), cancellable, &failure.error));
        }
        // The cursor returns false both at the end and on an error; the holder tells the two apart
        // after the loop.
        while (cursor && tracker_sparql_cursor_next(cursor.get(), cancellable, &failure.error)) {
            Row columns;
            const int count = tracker_sparql_cursor_get_n_columns(cursor.get());
            for (int column = 0; column < count; ++column) {
                // An unbound column still takes its place in the row, so column positions stay the
                // same from row to row.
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

    QByteArray uriOfPath(const QByteArray &path) const override
    {
        // GLib accepts only absolute paths here; a relative one gives an empty result.
        return takeString(g_filename_to_uri(path.constData(), nullptr, nullptr));
    }

    QByteArray pathOfURI(const QByteArray &uri) const override
    {
        // A URI that is not of the file scheme gives an empty result.
        return takeString(g_filename_from_uri(uri.constData(), nullptr, nullptr));
    }
};

} // namespace

ZINNOR_PLUGIN_EXPORT QVTrackerLibrary2 *QVTrackerLibrary2Instance()
{
    // The one instance belongs to the plugin and is created at the first call; callers must not
    // delete it. It has no fields, so calls share nothing through it.
    static Library library;
    return &library;
}

} // namespace zinnor
