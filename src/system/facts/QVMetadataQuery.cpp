#include "QVMetadataQuery.h"

#include "QVCollectionExtensions.h"
#include "QVNotificationCenter.h"
#include "QVPropertyList.h"

#include <QTimer>

QVMetadataQuery::QVMetadataQuery(const QString &queryString, const QStringList &searchScopes, QObject *parent)
    : QObject(parent)
    , m_queryString(queryString)
    , m_searchScopes(searchScopes)
{
    // The finished first gathering is announced on the next turn, as the
    // query's own notifications arrive through the run loop; a query freed
    // before then announces nothing.
    QTimer::singleShot(
        0, this, [this] { QVNotificationCenter::defaultCenter().post(QVMetadataQueryDidUpdateNotification, this); });
}

QVMetadataQuery::~QVMetadataQuery() = default;

std::shared_ptr<QVMetadataQuery> QVMetadataQuery::queryWithContentsOfSavedSearchFile(const QString &path)
{
    const QVariant contents = QVPropertyList::readFile(path);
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

qsizetype QVMetadataQuery::resultCount() const
{
    return 0;
}

QVariant QVMetadataQuery::valueOfAttribute(const QString &attribute, qsizetype index)
{
    Q_UNUSED(attribute);
    Q_UNUSED(index);
    if (!m_scheduledToReenableUpdates) {
        disableUpdates();
        m_scheduledToReenableUpdates = true;
        QTimer::singleShot(0, this, &QVMetadataQuery::reenableUpdates);
    }
    return QVariant(); // there are no results to read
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
}

void QVMetadataQuery::reenableUpdates()
{
    enableUpdates();
    m_scheduledToReenableUpdates = false;
}
