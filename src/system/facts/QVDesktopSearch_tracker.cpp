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

#include "QVIndexerCancellation.h"
#include "QVMetadataQueryExpression.h"

#include "QVPlugin.h"
#include "QVSystemLogging.h"
#include "QVTrackerLibrary.h"

#include <QFile>
#include <QFileInfo>

namespace zinnor {

namespace {

const QString mailContentType = QStringLiteral("message/rfc822");
// Between the values of a grouped column: no name or address holds it.
constexpr char valueSeparator = '\x1f';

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

QString columnString(const QVTrackerLibrary2::Row &row, int column)
{
    return column < row.size() ? row.at(column).value_or(QString()) : QString();
}

bool isBound(const QVTrackerLibrary2::Row &row, int column)
{
    return column < row.size() && row.at(column).has_value();
}

// A grouped column's values, each once, in order.
QStringList columnValues(const QVTrackerLibrary2::Row &row, int column)
{
    QStringList values = columnString(row, column).split(QChar::fromLatin1(valueSeparator), Qt::SkipEmptyParts);
    values.removeDuplicates();
    return values;
}

const QVTrackerLibrary2 *trackerLibrary()
{
    return QVPlugins::instance<QVTrackerLibrary2>("tracker", "QVTrackerLibrary2Instance");
}

QString pathOfURI(const QVTrackerLibrary2 &library, const QString &uri)
{
    const QByteArray name = library.pathOfURI(uri.toUtf8());
    return name.isEmpty() ? QString() : QFile::decodeName(name);
}

QByteArray uriOfFolder(const QVTrackerLibrary2 &library, const QString &folder)
{
    QByteArray uri = library.uriOfPath(QFile::encodeName(folder));
    if (!uri.isEmpty() && !uri.endsWith('/'))
        uri += '/';
    return uri;
}

// A call to the indexer that the cancellation (if any) ends early: its
// answer, or nothing when it was cancelled before it began.
template<typename Call>
auto withCancellation(const QVTrackerLibrary2 &library, QVIndexerCancellation *cancellation, Call call)
    -> std::optional<decltype(call(nullptr))>
{
    if (!cancellation)
        return call(nullptr);
    const std::unique_ptr<QVTrackerLibrary2::Cancellable> cancellable = library.newCancellable();
    if (!cancellation->attach(cancellable.get()))
        return std::nullopt;
    auto answer = call(cancellable.get());
    cancellation->detach();
    return answer;
}

// A row's attributes: the file's own, with the indexer's content type, date
// and, for mail, subject and senders.
std::optional<QVariantMap> attributesOfRow(const QVTrackerLibrary2 &library, const QVTrackerLibrary2::Row &row)
{
    const QString path = pathOfURI(library, columnString(row, 0));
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
    const QVTrackerLibrary2 *library = trackerLibrary();
    return library && library->isServed(busAddress.toUtf8(), trackerServiceName().toUtf8(), nullptr);
}

QString QVDesktopSearch::trackerMatchText(const QString &text)
{
    QString phrase = text;
    phrase.replace(u'"', QStringLiteral("\"\""));
    return u'"' + phrase + QStringLiteral("\"*");
}

std::optional<QList<QVariantMap>> QVDesktopSearch::trackerResults(const QString &busAddress, const QString &text,
                                                                  int limit, QVIndexerCancellation *cancellation)
{
    const QVTrackerLibrary2 *library = trackerLibrary();
    if (!library)
        return std::nullopt;
    const QByteArray address = busAddress.toUtf8();
    const QByteArray service = trackerServiceName().toUtf8();
    if (text.trimmed().isEmpty()) {
        const std::optional<bool> served = withCancellation(*library, cancellation, [&](QVTrackerLibrary2::Cancellable *cancellable) {
            return library->isServed(address, service, cancellable);
        });
        return served.value_or(false) ? std::optional(QList<QVariantMap>()) : std::nullopt;
    }

    const QStringList folders = nonUserFolders();
    QList<std::pair<QByteArray, QByteArray>> strings{{"text", trackerMatchText(text).toUtf8()}};
    for (qsizetype i = 0; i < folders.size(); ++i)
        strings.append({"folder" + QByteArray::number(i), uriOfFolder(*library, folders.at(i))});
    QList<QVariantMap> results;
    QString error;
    const std::optional<std::optional<bool>> answered
        = withCancellation(*library, cancellation, [&](QVTrackerLibrary2::Cancellable *cancellable) {
              return library->query(
                  address, service, searchStatement(folders.size()), strings, {{"limit", std::max(limit, 1)}},
                  cancellable,
                  [&](const QVTrackerLibrary2::Row &row) {
                      if (std::optional<QVariantMap> attributes = attributesOfRow(*library, row))
                          results.append(*attributes);
                  },
                  &error);
          });
    if (!answered || !*answered)
        return std::nullopt; // cancelled first, or not on the bus
    if (!**answered) {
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
                                                                       QVIndexerCancellation *cancellation)
{
    const QVTrackerLibrary2 *library = trackerLibrary();
    if (!library)
        return std::nullopt;
    QStringList scopes;
    for (const QString &folder : folders)
        scopes.append(QString::fromUtf8(uriOfFolder(*library, folder)));
    scopes.removeAll(QString());

    QList<std::pair<QByteArray, QByteArray>> strings;
    for (const auto &[name, value] : expression.parameters(scopes))
        strings.append({name, value.toUtf8()});
    QList<QVariantMap> results;
    QString error;
    const std::optional<std::optional<bool>> answered
        = withCancellation(*library, cancellation, [&](QVTrackerLibrary2::Cancellable *cancellable) {
              return library->query(
                  busAddress.toUtf8(), trackerServiceName().toUtf8(), expression.statement(scopes.size()), strings, {},
                  cancellable,
                  [&](const QVTrackerLibrary2::Row &row) {
                      const QString path = pathOfURI(*library, columnString(row, 0));
                      // The index can be behind: a file gone since is no result.
                      if (!path.isEmpty() && QFileInfo::exists(path))
                          results.append(attributesOfPath(path));
                  },
                  &error);
          });
    if (!answered || !*answered)
        return std::nullopt;
    if (!**answered) {
        if (!error.isEmpty())
            qCWarning(lcSystem, "The file indexer did not answer the metadata query: %s", qPrintable(error));
        return std::nullopt;
    }
    return results;
}

} // namespace zinnor
