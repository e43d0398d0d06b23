#include "QVZRNamedItem.h"

QVZRNamedItem::QVZRNamedItem(const QString &name)
    : m_name(name)
{ }

QString QVZRNamedItem::originalName() const
{
    return m_name;
}

void QVZRNamedItem::setName(const QString &name)
{
    m_name = name;
    invalidateSearchCharacters();
}

void QVZRNamedItem::mergeWithItem(const std::shared_ptr<QVZRItem> &item, QVZRRegisteredObjects &registeredObjects)
{
    QVZRItem::mergeWithItem(item, registeredObjects);
    if (!item)
        return;
    const auto *named = dynamic_cast<const QVZRNamedItem *>(item.get());
    const QString otherName = named ? named->m_name : QString();
    if (otherName.isNull() || otherName != m_name) {
        invalidateSearchCharacters();
        m_name = otherName;
    }
}
