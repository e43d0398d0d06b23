#include "QVZRInfoItem.h"

std::shared_ptr<QVZRInfoItem> QVZRInfoItem::infoItemWithString(const QString &string, const QString &label,
                                                               QVZRInfoItemType type,
                                                               const std::shared_ptr<QVZRObject> &sourceItem)
{
    return QVZRItem::create<QVZRInfoItem>(sourceItem, QString(), string, label, type);
}

QVZRInfoItem::QVZRInfoItem(const QString &string, QString label, QVZRInfoItemType type)
    : QVZRStringItem(string)
    , m_label(std::move(label))
    , m_type(type)
{ }

QString QVZRInfoItem::subtitleForDisplayContext(const QVZRDisplayContext *context) const
{
    Q_UNUSED(context)
    return m_label;
}
