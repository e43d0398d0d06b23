// The desktop search's first index: the desktop's file indexer, asked over
// the session bus through its SPARQL client library (in the plugin
// "tracker", QVTrackerLibrary.h).
//
// One statement finds the files: a full-text match on the indexer's
// resources (a file's name, a document's title and text), each match led to
// the file that stores it, the system's and the applications' own folders
// left out, newest first. The typed text only ever reaches the indexer as a
// bound parameter, never as part of the statement, so no text can change
// what the statement does.
#include "QVDesktopSearch.h"

#include "QVMetadataQueryExpression.h"

#include "QVPlugin.h"
#include "QVSystemLogging.h"
#include "QVTrackerLibrary.h"

#include <QFile>
#include <QFileInfo>

// GLib's headers use a name that Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

#include "QVGObjectPointer.h"

namespace {

const QString mailContentType = QStringLiteral("message/rfc822");
// Between the values of a grouped column: no name or address holds it.
constexpr char valueSeparator = '\x1f';

// Calls to the bus itself (who owns a name); the indexer's answer has the
// bus's own, longer, wait.
constexpr int busCallTimeoutMs = 10'000;

GObjectPointer<GDBusConnection> connectToBus(const QString &address, GCancellable *cancellable)
{
    GErrorHolder failure;
    GDBusConnection *bus
        = g_dbus_connection_new_for_address_sync(address.toUtf8().constData(),
                                                 GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT
                                                                      | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                                 nullptr, cancellable, &failure.error);
    return GObjectPointer<GDBusConnection>(bus);
}

GVariant *callBus(GDBusConnection *bus, const char *method, GVariant *arguments, const char *replyType,
                  GCancellable *cancellable)
{
    GErrorHolder failure;
    return g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                       method, arguments, G_VARIANT_TYPE(replyType), G_DBUS_CALL_FLAGS_NONE,
                                       busCallTimeoutMs, cancellable, &failure.error);
}

bool isServed(GDBusConnection *bus, GCancellable *cancellable)
{
    const QByteArray name = QVDesktopSearch::trackerServiceName().toUtf8();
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
    while (!activatable && g_variant_iter_next(names, "&s", &each))
        activatable = name == each;
    g_variant_iter_free(names);
    g_variant_unref(reply);
    return activatable;
}

// The statement, with the parameters ~text (the match), ~limit and ~folder0…
// (the URIs of the folders left out, each ending in "/"). An application's
// entry counts wherever it lies. Title and creators are the mail's subject
// and senders when the file is a message.
QByteArray searchStatement(qsizetype folderCount)
{
    QByteArray excluded;
    for (qsizetype i = 0; i < folderCount; ++i)
        excluded
            += (i ? " || " : "") + QByteArray("STRSTARTS(CONCAT(?url, \"/\"), ~folder") + QByteArray::number(i) + ')';
    return "SELECT ?url ?name ?modified (SAMPLE(?mime) AS ?type) (SAMPLE(?title) AS ?subject)\n"
           "  (GROUP_CONCAT(?author; SEPARATOR=\"\\u001f\") AS ?authors)\n"
           "  (GROUP_CONCAT(?address; SEPARATOR=\"\\u001f\") AS ?addresses)\n"
           "WHERE {\n"
           "  ?match fts:match ~text .\n"
           "  OPTIONAL { ?match nie:isStoredAs ?stored }\n"
           "  BIND (COALESCE(?stored, ?match) AS ?file)\n"
           "  ?file a nfo:FileDataObject ; nie:url ?url ; nfo:fileName ?name .\n"
           "  OPTIONAL { ?file nfo:fileLastModified ?modified }\n"
           "  OPTIONAL {\n"
           "    ?content nie:isStoredAs ?file .\n"
           "    OPTIONAL { ?content nie:mimeType ?mime }\n"
           "    OPTIONAL { ?content nie:title ?title }\n"
           "    OPTIONAL {\n"
           "      ?content nco:creator ?creator .\n"
           "      OPTIONAL { ?creator nco:fullname ?author }\n"
           "      OPTIONAL { ?creator nco:hasEmailAddress/nco:emailAddress ?address }\n"
           "    }\n"
           "  }\n"
           "  FILTER (STRENDS(?name, \".desktop\") || !("
        + (excluded.isEmpty() ? QByteArray("false") : excluded)
        + "))\n"
          "}\n"
          "GROUP BY ?url ?name ?modified\n"
          "ORDER BY DESC(?modified) ?name\n"
          "LIMIT ~limit\n";
}

QString columnString(const QVTrackerLibrary1::Row &row, int column)
{
    return column < row.size() ? row.at(column).value_or(QString()) : QString();
}

bool isBound(const QVTrackerLibrary1::Row &row, int column)
{
    return column < row.size() && row.at(column).has_value();
}

// A grouped column's values, each once, in order.
QStringList columnValues(const QVTrackerLibrary1::Row &row, int column)
{
    QStringList values = columnString(row, column).split(QChar::fromLatin1(valueSeparator), Qt::SkipEmptyParts);
    values.removeDuplicates();
    return values;
}

const QVTrackerLibrary1 *trackerLibrary()
{
    return QVPlugins::instance<QVTrackerLibrary1>("tracker", "QVTrackerLibrary1Instance");
}

QString pathOfURI(const QString &uri)
{
    gchar *name = g_filename_from_uri(uri.toUtf8().constData(), nullptr, nullptr);
    if (!name)
        return QString();
    const QString path = QFile::decodeName(name);
    g_free(name);
    return path;
}

QByteArray uriOfFolder(const QString &folder)
{
    gchar *uri = g_filename_to_uri(QFile::encodeName(folder).constData(), nullptr, nullptr);
    if (!uri)
        return QByteArray();
    QByteArray result(uri);
    g_free(uri);
    if (!result.endsWith('/'))
        result += '/';
    return result;
}

// A row's attributes: the file's own, with the indexer's content type, date
// and, for mail, subject and senders.
std::optional<QVariantMap> attributesOfRow(const QVTrackerLibrary1::Row &row)
{
    const QString path = pathOfURI(columnString(row, 0));
    // The index can be behind: a file gone since is no result.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return std::nullopt;
    QVariantMap attributes = QVDesktopSearch::attributesOfPath(path);
    const QString type = columnString(row, 3);
    if (!type.isEmpty() && attributes.value(QVMetadataItemContentTypeAttribute).toString() != u"application/x-desktop")
        attributes.insert(QVMetadataItemContentTypeAttribute, type);
    if (const QDateTime modified = QDateTime::fromString(columnString(row, 2), Qt::ISODateWithMs);
        modified.isValid())
        attributes.insert(QVMetadataItemLastUsedDateAttribute, modified.toUTC());
    if (attributes.value(QVMetadataItemContentTypeAttribute).toString() == mailContentType) {
        // What the index lacks, the message's own headers tell.
        if (isBound(row, 4))
            attributes.insert(QVMetadataItemSubjectAttribute, columnString(row, 4));
        if (const QStringList authors = columnValues(row, 5); !authors.isEmpty())
            attributes.insert(QVMetadataItemAuthorsAttribute, authors);
        if (const QStringList addresses = columnValues(row, 6); !addresses.isEmpty())
            attributes.insert(QVMetadataItemAuthorEmailAddressesAttribute, addresses);
    }
    return attributes;
}

} // namespace

const QString &QVDesktopSearch::trackerServiceName()
{
    static const QString name = QStringLiteral("org.freedesktop.Tracker3.Miner.Files");
    return name;
}

QString QVDesktopSearch::sessionBusAddress()
{
    const QString configured = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (!configured.isEmpty())
        return configured;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !QFileInfo::exists(runtime + QStringLiteral("/bus")))
        return QString();
    return QStringLiteral("unix:path=") + runtime + QStringLiteral("/bus");
}

bool QVDesktopSearch::trackerAvailable(const QString &busAddress)
{
    const GObjectPointer<GDBusConnection> bus = connectToBus(busAddress, nullptr);
    return bus && isServed(bus.get(), nullptr);
}

QString QVDesktopSearch::trackerMatchText(const QString &text)
{
    QString phrase = text;
    phrase.replace(u'"', QStringLiteral("\"\""));
    return u'"' + phrase + QStringLiteral("\"*");
}

std::optional<QList<QVariantMap>> QVDesktopSearch::trackerResults(const QString &busAddress, const QString &text,
                                                                  int limit, GCancellable *cancellable)
{
    const GObjectPointer<GDBusConnection> bus = connectToBus(busAddress, cancellable);
    if (!bus || !isServed(bus.get(), cancellable))
        return std::nullopt;
    QList<QVariantMap> results;
    if (text.trimmed().isEmpty())
        return results;

    const QVTrackerLibrary1 *library = trackerLibrary();
    if (!library)
        return std::nullopt;
    const QStringList folders = nonUserFolders();
    QList<std::pair<QByteArray, QByteArray>> strings{{"text", trackerMatchText(text).toUtf8()}};
    for (qsizetype i = 0; i < folders.size(); ++i)
        strings.append({"folder" + QByteArray::number(i), uriOfFolder(folders.at(i))});
    QString error;
    const bool answered = library->query(
        bus.get(), trackerServiceName().toUtf8(), searchStatement(folders.size()), strings,
        {{"limit", std::max(limit, 1)}}, cancellable,
        [&](const QVTrackerLibrary1::Row &row) {
            if (std::optional<QVariantMap> attributes = attributesOfRow(row))
                results.append(*attributes);
        },
        &error);
    if (!answered) {
        if (!error.isEmpty())
            qCWarning(lcSystem, "The file indexer did not answer the search: %s", qPrintable(error));
        return std::nullopt;
    }
    sortResults(results);
    return results;
}

std::optional<QList<QVariantMap>> QVDesktopSearch::trackerQueryResults(const QString &busAddress,
                                                                       const QVMetadataQueryExpression &expression,
                                                                       const QStringList &folders,
                                                                       GCancellable *cancellable)
{
    const GObjectPointer<GDBusConnection> bus = connectToBus(busAddress, cancellable);
    if (!bus || !isServed(bus.get(), cancellable))
        return std::nullopt;
    QStringList scopes;
    for (const QString &folder : folders)
        scopes.append(QString::fromUtf8(uriOfFolder(folder)));
    scopes.removeAll(QString());

    const QVTrackerLibrary1 *library = trackerLibrary();
    if (!library)
        return std::nullopt;
    QList<std::pair<QByteArray, QByteArray>> strings;
    for (const auto &[name, value] : expression.parameters(scopes))
        strings.append({name, value.toUtf8()});
    QList<QVariantMap> results;
    QString error;
    const bool answered = library->query(
        bus.get(), trackerServiceName().toUtf8(), expression.statement(scopes.size()), strings, {}, cancellable,
        [&](const QVTrackerLibrary1::Row &row) {
            const QString path = pathOfURI(columnString(row, 0));
            // The index can be behind: a file gone since is no result.
            if (!path.isEmpty() && QFileInfo::exists(path))
                results.append(attributesOfPath(path));
        },
        &error);
    if (!answered) {
        if (!error.isEmpty())
            qCWarning(lcSystem, "The file indexer did not answer the metadata query: %s", qPrintable(error));
        return std::nullopt;
    }
    return results;
}
