/*
 * Builds path items with a label, name and icon of their own, each with a fallback for the case
 * that it is null.
 */
#include "QVZRPathInfoItem.h"

#include "QVZRDisplayContext.h"

namespace zinnor {

std::shared_ptr<QVZRPathInfoItem> QVZRPathInfoItem::infoItemWithPath(const QString &path, const QString &label,
                                                                     const QVImage &icon, const QString &name)
{
    auto item = pathItem<QVZRPathInfoItem>(nullptr, path, QString(), nullptr);
    item->m_label = label;
    item->m_icon = icon;
    item->m_name = name;
    return item;
}

QString QVZRPathInfoItem::titleForDisplayContext(const QVZRDisplayContext *context) const
{
    // The test is isNull(), so an empty but non-null name is shown as it is, while the default
    // argument falls back to the file's title.
    return m_name.isNull() ? QVZRPathItem::titleForDisplayContext(context) : m_name;
}

QVImage QVZRPathInfoItem::iconWithSize(const QSizeF &size, bool highlighted) const
{
    return m_icon.isNull() ? QVZRPathItem::iconWithSize(size, highlighted) : m_icon;
}

void QVZRPathInfoItem::getItemListExtraDetails(QString *details, double *truncatability,
                                               QVariantMap *proposedAttributes, const QVZRDisplayContext *context) const
{
    // A null context leaves the details to the base class. While information is browsed, the
    // truncatability and the attributes stay as the caller set them.
    if (context && context->isBrowsingInfo()) {
        if (details)
            *details = m_label.isNull() ? categoryName() : m_label;
        return;
    }
    QVZRPathItem::getItemListExtraDetails(details, truncatability, proposedAttributes, context);
}

} // namespace zinnor
