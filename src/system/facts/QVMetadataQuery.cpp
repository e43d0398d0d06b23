#include "QVMetadataQuery.h"

#include "QVCollectionExtensions.h"
#include "QVDesktopSearch.h"
#include "QVNotificationCenter.h"
#include "QVPropertyList.h"
#include "QVRegularFile.h"
#include "QVSystemLogging.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

namespace {

// The indexer's signal of changed data.
const QString endpointPath = QStringLiteral("/org/freedesktop/Tracker3/Endpoint");
const QString endpointInterface = QStringLiteral("org.freedesktop.Tracker3.Endpoint");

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
    if (!m_expression) {
        QString error;
        m_expression = QVMetadataQueryExpression::parse(queryString, &error);
        if (!m_expression)
            qCWarning(lcSystem, "The metadata query \"%s\" is not understood: %s", qUtf8Printable(queryString),
                      qUtf8Printable(error));
    }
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
    ++m_generation;
    if (!m_watchConnectionName.isEmpty())
        QDBusConnection::disconnectFromBus(m_watchConnectionName);
}

std::shared_ptr<QVMetadataQuery> QVMetadataQuery::queryWithContentsOfSavedSearchFile(const QString &path)
{
    const std::optional<QByteArray> data = QVReadRegularFile(path, MaximumSavedSearchFileSize);
    if (!data)
        return nullptr;
    if (const std::optional<QVSavedSearch> search = QVSavedSearch::fromXML(*data)) {
        return std::shared_ptr<QVMetadataQuery>(
            new QVMetadataQuery(search->queryString(), search->expression(), search->locations, nullptr));
    }
    const QVariant contents = QVPropertyList::fromData(*data);
    if (contents.typeId() != QMetaType::QVariantMap)
        return nullptr;
    const QVariantMap search = contents.toMap();
    const QString queryString = stringForKey(search, QStringLiteral("RawQuery"));
    if (queryString.isEmpty())
        return nullptr;
    QStringList scopes;
    const QVariantMap criteria = dictionaryForKey(search, QStringLiteral("SearchCriteria"));
    enumerateStrings(arrayForKey(criteria, QStringLiteral("FXScopeArrayOfPaths")),
                     [&scopes](const QString &scope) { scopes.append(scope); });
    return std::make_shared<QVMetadataQuery>(queryString, scopes);
}

void QVMetadataQuery::gather()
{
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
    if (results && m_watchConnectionName.isEmpty())
        watchIndex();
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
    m_watchConnectionName = QStringLiteral("zinnor-metadata-query-%1").arg(quintptr(this), 0, 16);
    QDBusConnection bus = QDBusConnection::connectToBus(m_busAddress, m_watchConnectionName);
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
    QVNotificationCenter::defaultCenter().post(QVMetadataQueryDidUpdateNotification, this);
}

qsizetype QVMetadataQuery::resultCount() const
{
    return m_results.size();
}

QVariant QVMetadataQuery::valueOfAttribute(const QString &attribute, qsizetype index)
{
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
    ++m_updatesDisabled;
}

void QVMetadataQuery::enableUpdates()
{
    if (m_updatesDisabled > 0)
        --m_updatesDisabled;
    if (m_updatesDisabled == 0 && m_pendingResults) {
        m_results = *std::exchange(m_pendingResults, std::nullopt);
        announce();
    }
}

void QVMetadataQuery::reenableUpdates()
{
    enableUpdates();
    m_scheduledToReenableUpdates = false;
}
