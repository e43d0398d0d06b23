// A desktop file index for the file search tests: an in-memory store of the
// desktop's metadata ontology, filled by the SPARQL update in the file named
// on the command line, served under the file indexer's bus name on the bus
// at the given address.
//
//   zinnor_tracker_fixture <bus address> <update file>
//   zinnor_tracker_fixture - <update file>      (started by the bus)
//
// Prints "ready" once the name is its own (the searches may start then), an
// error line and exits 1 when the store, the update or the bus fail, and
// quits when the bus goes or, unless the bus started it, when its standard
// input ends. Each line of its standard input names a further update file,
// which it applies, printing "updated" (or an error line) after it.
#include <gio/gio.h>
#include <libtracker-sparql/tracker-sparql.h>

#include <cstdio>

namespace zinnor {

namespace {

constexpr const char *serviceName = "org.freedesktop.Tracker3.Miner.Files";

int fail(const char *what, GError *error)
{
    std::fprintf(stdout, "error: %s: %s\n", what, error ? error->message : "failed");
    std::fflush(stdout);
    g_clear_error(&error);
    return 1;
}

struct InputContext
{
    GMainLoop *loop;
    TrackerSparqlConnection *store;
};

gboolean readInput(GIOChannel *channel, GIOCondition, gpointer data)
{
    auto *context = static_cast<InputContext *>(data);
    gchar *line = nullptr;
    gsize length = 0;
    const GIOStatus status = g_io_channel_read_line(channel, &line, &length, nullptr, nullptr);
    if (status == G_IO_STATUS_EOF || status == G_IO_STATUS_ERROR) {
        g_free(line);
        g_main_loop_quit(context->loop);
        return G_SOURCE_REMOVE;
    }
    if (line) {
        g_strchomp(line);
        GError *error = nullptr;
        gchar *update = nullptr;
        if (line[0] && g_file_get_contents(line, &update, nullptr, &error))
            tracker_sparql_connection_update(context->store, update, nullptr, &error);
        if (error)
            std::fprintf(stdout, "error: applying the update: %s\n", error->message);
        else
            std::fputs("updated\n", stdout);
        std::fflush(stdout);
        g_clear_error(&error);
        g_free(update);
        g_free(line);
    }
    return G_SOURCE_CONTINUE;
}

} // namespace

} // namespace zinnor

using namespace zinnor;

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <bus address> <update file>\n", argv[0]);
        return 2;
    }
    GError *error = nullptr;
    gchar *update = nullptr;
    if (!g_file_get_contents(argv[2], &update, nullptr, &error))
        return fail("reading the update", error);

    GFile *ontology = tracker_sparql_get_ontology_nepomuk();
    TrackerSparqlConnection *store
        = tracker_sparql_connection_new(TRACKER_SPARQL_CONNECTION_FLAGS_NONE, nullptr, ontology, nullptr, &error);
    g_object_unref(ontology);
    if (!store)
        return fail("making the store", error);
    if (update[0]) {
        tracker_sparql_connection_update(store, update, nullptr, &error);
        if (error)
            return fail("filling the store", error);
    }
    g_free(update);

    const bool activated = g_str_equal(argv[1], "-");
    const char *address = activated ? g_getenv("DBUS_STARTER_ADDRESS") : argv[1];
    if (!address)
        return fail("finding the bus", nullptr);
    GDBusConnection *bus
        = g_dbus_connection_new_for_address_sync(address,
                                                 GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT
                                                                      | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                                 nullptr, nullptr, &error);
    if (!bus)
        return fail("connecting to the bus", error);
    TrackerEndpointDBus *endpoint = tracker_endpoint_dbus_new(store, bus, nullptr, nullptr, &error);
    if (!endpoint)
        return fail("serving the store", error);

    GVariant *reply
        = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                      "RequestName", g_variant_new("(su)", serviceName, 4u /* do not queue */),
                                      G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
    if (!reply)
        return fail("owning the name", error);
    guint32 result = 0;
    g_variant_get(reply, "(u)", &result);
    g_variant_unref(reply);
    if (result != 1 /* primary owner */)
        return fail("owning the name", nullptr);

    GMainLoop *loop = g_main_loop_new(nullptr, FALSE);
    g_signal_connect_swapped(bus, "closed", G_CALLBACK(g_main_loop_quit), loop);
    GIOChannel *input = nullptr;
    InputContext inputContext{loop, store};
    if (!activated) {
        input = g_io_channel_unix_new(0);
        g_io_channel_set_encoding(input, nullptr, nullptr);
        g_io_add_watch(input, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR), readInput, &inputContext);
    }

    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    g_main_loop_run(loop);

    if (input)
        g_io_channel_unref(input);
    g_main_loop_unref(loop);
    g_object_unref(endpoint);
    g_object_unref(bus);
    g_object_unref(store);
    return 0;
}
