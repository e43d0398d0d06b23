/*
 * Builds path items from a metadata dictionary, keeps the requested attributes with them, and lets
 * those attributes take part in equality, hashing and merging. The factory fills the values in,
 * and a later merge takes over the newer item's values. The usage date is worked out on each call
 * from the stored values and the date that the base class gives.
 */
#include "QVZRMetadataItem.h"

namespace zinnor {

std::shared_ptr<QVZRMetadataItem> QVZRMetadataItem::itemWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                                   const QVariantMap &metadataItem,
                                                                   const QStringList &attributes)
{
    const QString path = metadataItem.value(QStringLiteral("kMDItemPath")).toString();
    if (path.isEmpty())
        return nullptr;
    auto item = QVZRPathItem::pathItem<QVZRMetadataItem>(parent, path, QString(), nullptr);
    // An attribute that the dictionary lacks gets no entry, so the map holds just what was both
    // asked for and present.
    for (const QString &attribute : attributes) {
        if (metadataItem.contains(attribute))
            item->m_attributeValues.insert(attribute, metadataItem.value(attribute));
    }
    return item;
}

bool QVZRMetadataItem::isEqual(const QVZRItem &other) const
{
    const auto *metadata = dynamic_cast<const QVZRMetadataItem *>(&other);
    return metadata && QVZRPathItem::isEqual(other) && metadata->m_attributeValues == m_attributeValues;
}

size_t QVZRMetadataItem::hash() const
{
    // XOR makes the result independent of the order in which the entries are combined.
    size_t values = 0;
    for (auto it = m_attributeValues.cbegin(); it != m_attributeValues.cend(); ++it)
        values ^= qHash(it.key()) ^ qHash(it.value().toString());
    return QVZRPathItem::hash() ^ values;
}

void QVZRMetadataItem::mergeWithItem(const std::shared_ptr<QVZRItem> &item, QVZRRegisteredObjects &registeredObjects)
{
    QVZRPathItem::mergeWithItem(item, registeredObjects);
    if (const auto newer = std::dynamic_pointer_cast<QVZRMetadataItem>(item);
        newer && newer->m_attributeValues != m_attributeValues)
        m_attributeValues = newer->m_attributeValues;
}

QDateTime QVZRMetadataItem::mostRecentDateForAttribute(const QString &attribute) const
{
    const QVariant value = m_attributeValues.value(attribute);
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QVariantList) {
        QDateTime latest;
        for (const QVariant &element : value.toList()) {
            if (element.typeId() == QMetaType::QDateTime && (!latest.isValid() || element.toDateTime() > latest))
                latest = element.toDateTime();
        }
        return latest;
    }
    return QDateTime();
}

QDateTime QVZRMetadataItem::recentUsageDate() const
{
    // With a last use of 3 May and a noted date of 5 May the answer is 5 May; the download date
    // counts only when no last use is valid.
    QDateTime used = mostRecentDateForAttribute(QVMetadataItemLastUsedDateKey);
    if (!used.isValid())
        used = mostRecentDateForAttribute(QVMetadataItemDownloadedDateKey);
    const QDateTime noted = QVZRPathItem::recentUsageDate();
    if (!used.isValid())
        return noted;
    return noted.isValid() && noted > used ? noted : used;
}

} // namespace zinnor
