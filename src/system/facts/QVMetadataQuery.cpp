/*
 * Keeps a list of the files matching a metadata query and renews it when the index changes. The
 * constructor starts gather(), which asks the indexer on a pool thread with copies of the query's
 * data; the answer is posted to the application's thread, where gathered() stores and announces
 * it. The first successful answer also subscribes to the index's change signal, which leads back
 * to gather(). Reading a value holds the list still until the event loop's next turn, and results
 * arriving meanwhile wait. Saved search files either become such a query or are answered once, in
 * a blocking call with a time limit.
 */
#include "QVMetadataQuery.h"

#include "QVCollectionExtensions.h"
#include "QVDesktopSearch.h"
#include "QVIndexerCancellation.h"
#include "QVPropertyList.h"
#include "QVRegularFile.h"
#include "QVSystemLogging.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <condition_variable>
#include <mutex>

namespace zinnor {

namespace {

// The indexer's signal of changed data.
const QString endpointPath = QStringLiteral("/org/freedesktop/Tracker3/Endpoint");
const QString endpointInterface = QStringLiteral("org.freedesktop.Tracker3.Endpoint");

// An empty list means all files, so a single scope that is no path drops the folders beside it
// too: "/a" with a scope name gives no folders, not just "/a".
QStringList folderScopes(const QStringList &scopes)
{
    QStringList folders;
    for (const QString &scope : scopes) {
        // A scope name (the computer, the network) widens the query to all.
        if (!scope.startsWith(u'/'))
            return {};
        folders.append(scope);
    }
    return folders;
}

} // namespace

QVMetadataQuery::QVMetadataQuery(const QString &queryString, const QStringList &searchScopes, QObject *parent)
    : QVMetadataQuery(queryString, std::nullopt, searchScopes, parent)
{ }

QVMetadataQuery::QVMetadataQuery(const QString &queryString, std::optional<QVMetadataQueryExpression> expression,
                                 const QStringList &searchScopes, QObject *parent)
    : QObject(parent)
    , m_queryString(queryString)
    , m_searchScopes(searchScopes)
    , m_expression(std::move(expression))
    , m_busAddress(QVDesktopSearch::sessionBusAddress())
{
    // An expression handed in is used as it is; otherwise the string is parsed. When that fails
    // the query stays valid but empty.
    if (!m_expression) {
        QString error;
        m_expression = QVMetadataQueryExpression::parse(queryString, &error);
        if (!m_expression)
            qCWarning(lcSystem, "The metadata query \"%s\" is not understood: %s", qUtf8Printable(queryString),
                      qUtf8Printable(error));
    }
    // gather() dereferences the expression without a test. This is the condition that makes it
    // sound, as the later calls all follow from a first gathering started here.
    if (m_expression && !m_busAddress.isEmpty()) {
        gather();
        return;
    }
    // Nothing to ask: the finished first gathering is still announced, on
    // the next turn; a query freed before then announces nothing.
    QTimer::singleShot(0, this, &QVMetadataQuery::announce);
}

QVMetadataQuery::~QVMetadataQuery()
{
    // An answer may still be under way. It finds its QPointer null and is dropped, so the
    // destructor need not wait for the worker.
    ++m_generation;
    // Qt keeps a named bus connection until it is disconnected by name, so without this it would
    // outlive the query.
    if (!m_watchConnectionName.isEmpty())
        QDBusConnection::disconnectFromBus(m_watchConnectionName);
}

std::optional<QVMetadataQuery::SavedSearchContents> QVMetadataQuery::readSavedSearchFile(const QString &path)
{
    const std::optional<QByteArray> data = QVReadRegularFile(path, MaximumSavedSearchFileSize);
    if (!data)
        return std::nullopt;
    // The XML form is tried first and brings a finished expression. A property list brings only
    // its raw query string, left for the caller to parse, and may name no scopes, which searches
    // all files.
    if (const std::optional<QVSavedSearch> search = QVSavedSearch::fromXML(*data))
        return SavedSearchContents{search->queryString(), search->expression(), search->locations};
    const QVariant contents = QVPropertyList::fromData(*data);
    if (contents.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap search = contents.toMap();
    const QString queryString = stringForKey(search, QStringLiteral("RawQuery"));
    if (queryString.isEmpty())
        return std::nullopt;
    QStringList scopes;
    const QVariantMap criteria = dictionaryForKey(search, QStringLiteral("SearchCriteria"));
    enumerateStrings(arrayForKey(criteria, QStringLiteral("FXScopeArrayOfPaths")),
                     [&scopes](const QString &scope) { scopes.append(scope); });
    return SavedSearchContents{queryString, std::nullopt, scopes};
}

std::shared_ptr<QVMetadataQuery> QVMetadataQuery::queryWithContentsOfSavedSearchFile(const QString &path)
{
    const std::optional<SavedSearchContents> contents = readSavedSearchFile(path);
    if (!contents)
        return nullptr;
    // No parent is given because the shared pointer owns the query; a parent would delete it a
    // second time.
    return std::shared_ptr<QVMetadataQuery>(
        new QVMetadataQuery(contents->queryString, contents->expression, contents->scopes, nullptr));
}

bool QVMetadataQuery::isSavedSearchPath(const QString &path)
{
    return path.endsWith(QLatin1String(".savedSearch"), Qt::CaseInsensitive);
}

// Blocks the caller for up to the timeout, at least 1 ms. No value means an unreadable file, an
// expression not understood, no bus, no answer or a timeout; an empty list means the indexer
// answered without matches.
std::optional<QStringList> QVMetadataQuery::resultPathsOfSavedSearchFile(const QString &path, int timeoutMs)
{
    const std::optional<SavedSearchContents> contents = readSavedSearchFile(path);
    const QString address = QVDesktopSearch::sessionBusAddress();
    if (!contents || address.isEmpty())
        return std::nullopt;
    std::optional<QVMetadataQueryExpression> expression = contents->expression;
    if (!expression)
        expression = QVMetadataQueryExpression::parse(contents->queryString);
    if (!expression)
        return std::nullopt;

    // The indexer is asked on a worker, so that a wait that lasts too long
    // can be given up (and the call cancelled) without holding the caller.
    struct Answer
    {
        std::mutex mutex;
        std::condition_variable done;
        // Without an outer value the worker has not finished; with an outer but no inner value it
        // has finished and the indexer gave no answer.
        std::optional<std::optional<QList<QVariantMap>>> results;
    };
    // Shared with the worker, because after a timeout this function returns while the worker may
    // still write its answer and use the cancellation.
    auto answer = std::make_shared<Answer>();
    const auto cancellation = std::make_shared<QVIndexerCancellation>();
    QThreadPool::globalInstance()->start(
        [answer, cancellation, address, expression = *expression, folders = folderScopes(contents->scopes)] {
            std::optional<QList<QVariantMap>> results
                = QVDesktopSearch::trackerQueryResults(address, expression, folders, cancellation.get());
            std::lock_guard lock(answer->mutex);
            answer->results = std::move(results);
            answer->done.notify_all();
        });
    std::unique_lock lock(answer->mutex);
    // The predicate covers an answer stored before the wait begins as well as a wake-up without
    // one.
    const bool answered = answer->done.wait_for(lock, std::chrono::milliseconds(std::max(timeoutMs, 1)),
                                                [&answer] { return answer->results.has_value(); });
    // This also reaches a worker still queued in the pool: its later attach() is refused and the
    // indexer is not asked.
    if (!answered)
        cancellation->cancel();
    if (!answered || !*answer->results)
        return std::nullopt;
    QStringList paths;
    for (const QVariantMap &result : **answer->results)
        paths.append(result.value(QVMetadataItemPathAttribute).toString());
    return paths;
}

void QVMetadataQuery::gather()
{
    // One gathering runs at a time. Requests during it only set a flag, so three change signals in
    // that span cause one further gathering, not three.
    if (m_gathering) {
        m_gatherAgain = true;
        return;
    }
    m_gathering = true;
    m_gatherAgain = false;
    const quint64 generation = ++m_generation;
    const QPointer<QVMetadataQuery> self(this);
    QThreadPool::globalInstance()->start(
        [self, generation, address = m_busAddress, expression = *m_expression, folders = folderScopes(m_searchScopes)] {
            const std::optional<QList<QVariantMap>> results
                = QVDesktopSearch::trackerQueryResults(address, expression, folders);
            QCoreApplication *application = QCoreApplication::instance();
            if (!application)
                return;
            // Posted to the application rather than to the query, which may be destroyed while the
            // worker runs. The pointer is tested only once the call has arrived on the
            // application's thread.
            QMetaObject::invokeMethod(
                application,
                [self, generation, results] {
                    if (self)
                        self->gathered(generation, results);
                },
                Qt::QueuedConnection);
        });
}

void QVMetadataQuery::gathered(quint64 generation, const std::optional<QList<QVariantMap>> &results)
{
    if (generation != m_generation)
        return;
    m_gathering = false;
    // The connection name is set even when connecting fails, so the watch is attempted once and
    // not after every gathering.
    if (results && m_watchConnectionName.isEmpty())
        watchIndex();
    // While updates are held, a newer answer replaces the pending one. An answer that failed
    // counts as an empty list in both branches.
    if (m_updatesDisabled > 0) {
        m_pendingResults = results.value_or(QList<QVariantMap>());
    } else {
        m_results = results.value_or(QList<QVariantMap>());
        announce();
    }
    if (m_gatherAgain)
        gather();
}

void QVMetadataQuery::watchIndex()
{
    // The object's address in hexadecimal keeps the name apart from those of other living queries:
    // address 4096 ends it in "1000".
    m_watchConnectionName = QStringLiteral("zinnor-metadata-query-%1").arg(quintptr(this), 0, 16);
    QDBusConnection bus = QDBusConnection::connectToBus(m_busAddress, m_watchConnectionName);
    // SLOT() looks the method up by its text at run time, so renaming indexDidChange() compiles
    // but breaks the connection.
    if (!bus.isConnected()
        || !bus.connect(QVDesktopSearch::trackerServiceName(), endpointPath, endpointInterface,
                        QStringLiteral("GraphUpdated"), this, SLOT(indexDidChange())))
        qCInfo(lcSystem, "The metadata query \"%s\" does not follow the index's changes",
               qUtf8Printable(m_queryString));
}

void QVMetadataQuery::indexDidChange()
{
    gather();
}

void QVMetadataQuery::announce()
{
    emit didUpdate();
}

qsizetype QVMetadataQuery::resultCount() const
{
    return m_results.size();
}

QVariant QVMetadataQuery::valueOfAttribute(const QString &attribute, qsizetype index)
{
    // A loop over the results thus sees one unchanging list. Only the first read of a turn raises
    // the hold count: ten reads add 1, which the one timer takes off again.
    if (!m_scheduledToReenableUpdates) {
        disableUpdates();
        m_scheduledToReenableUpdates = true;
        QTimer::singleShot(0, this, &QVMetadataQuery::reenableUpdates);
    }
    if (index < 0 || index >= m_results.size())
        return QVariant();
    return m_results.at(index).value(attribute);
}

QString QVMetadataQuery::pathForResultAtIndex(qsizetype index)
{
    return valueOfAttribute(QVMetadataItemPathAttribute, index).toString();
}

void QVMetadataQuery::disableUpdates()
{
    // Holds nest: each call needs its own enableUpdates() before pending results are shown.
    ++m_updatesDisabled;
}

void QVMetadataQuery::enableUpdates()
{
    // A surplus call leaves the count at zero, so it cannot cancel out a later hold.
    if (m_updatesDisabled > 0)
        --m_updatesDisabled;
    if (m_updatesDisabled == 0 && m_pendingResults) {
        // The pending results are cleared before the announcement, so a listener that calls back
        // into here does not publish them twice.
        m_results = *std::exchange(m_pendingResults, std::nullopt);
        announce();
    }
}

void QVMetadataQuery::reenableUpdates()
{
    // The flag is still set during the announcement this may cause, so values read by a listener
    // then do not schedule another hold.
    enableUpdates();
    m_scheduledToReenableUpdates = false;
}

} // namespace zinnor

#include "moc_QVMetadataQuery.cpp"
