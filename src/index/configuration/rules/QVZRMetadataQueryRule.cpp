#include "QVZRMetadataQueryRule.h"

#include "QVZRIndexObserver.h"
#include "QVZRIndexStoredClassNames.h"
#include "QVZRMetadataQuery.h"

namespace zinnor {

namespace {
const QString MetadataQueryKey = QStringLiteral("metadataQuery");
}

QVZRMetadataQueryRule::~QVZRMetadataQueryRule()
{
    if (m_metadataQuery)
        m_metadataQuery->stopQuery();
}

QString QVZRMetadataQueryRule::ruleIconName(const QVariant &variant) const
{
    Q_UNUSED(variant)
    return QStringLiteral("Spotlight");
}

QString QVZRMetadataQueryRule::indexScannerClass() const
{
    return QVZRStoredClassNames::MetadataQueryScanner;
}

std::shared_ptr<QVZRMetadataQuery> QVZRMetadataQueryRule::configuredMetadataQuery() const
{
    return nullptr;
}

void QVZRMetadataQueryRule::configureMetadataQuery()
{
    std::shared_ptr<QVZRMetadataQuery> query = configuredMetadataQuery();
    if (m_metadataQuery)
        m_metadataQuery->stopQuery();
    const auto address = [](const std::shared_ptr<QVZRMetadataQuery> &q) { return quintptr(q.get()); };
    const QVariant oldValue = address(m_metadataQuery);
    m_metadataQuery = std::move(query);
    didChangeValueForKey(MetadataQueryKey, oldValue, QVariant(address(m_metadataQuery)));
}

QList<std::shared_ptr<QVZRIndexObserver>> QVZRMetadataQueryRule::indexObservers()
{
    configureMetadataQuery();
    if (!m_metadataQuery)
        return {};
    m_metadataQuery->startQuery();
    const auto rule = std::dynamic_pointer_cast<QVZRIndexingRule>(shared_from_this());
    return {QVZRIndexObserverFactory::sharedFactory().metadataQueryObserver(rule, m_metadataQuery.get())};
}

void QVZRMetadataQueryRule::performIndexObservation(bool observe)
{
    QVZRIndexingRule::performIndexObservation(observe);
    if (!observe && m_metadataQuery)
        m_metadataQuery->stopQuery();
}

} // namespace zinnor
