#include "QVZRCustomPathItem.h"

namespace zinnor {

std::shared_ptr<QVZRCustomPathItem> QVZRCustomPathItem::customPathItem(const std::shared_ptr<QVZRObject> &parent,
                                                                       const QString &path, const QString &name)
{
    auto item = pathItem<QVZRCustomPathItem>(parent, path, QString(), nullptr);
    item->m_name = name;
    return item;
}

QString QVZRCustomPathItem::originalName() const
{
    return m_name.isNull() ? QVZRPathItem::originalName() : m_name;
}

QString QVZRCustomPathItem::pasteboardString() const
{
    return m_name.isNull() ? QVZRPathItem::pasteboardString() : m_name;
}

QString QVZRCustomPathItem::subtitleForDisplayContext(const QVZRDisplayContext *context) const
{
    return m_subtitle.isNull() ? QVZRPathItem::subtitleForDisplayContext(context) : m_subtitle;
}

bool QVZRCustomPathItem::shouldShowItemListSubtitleForDisplayContext(const QVZRDisplayContext *context) const
{
    return m_alwaysShowsSubtitle || QVZRPathItem::shouldShowItemListSubtitleForDisplayContext(context);
}

QString QVZRCustomPathItem::itemListLabeledExtraDetailsForDisplayContext(const QVZRDisplayContext *context,
                                                                         QVRange *deemphasizedRange) const
{
    if (!m_badge.isNull())
        return m_badge;
    return QVZRPathItem::itemListLabeledExtraDetailsForDisplayContext(context, deemphasizedRange);
}

void QVZRCustomPathItem::getItemListExtraDetails(QString *details, double *truncatability,
                                                 QVariantMap *proposedAttributes,
                                                 const QVZRDisplayContext *context) const
{
    if (!m_label.isNull()) {
        if (details)
            *details = m_label;
        return;
    }
    QVZRPathItem::getItemListExtraDetails(details, truncatability, proposedAttributes, context);
}

QVImage QVZRCustomPathItem::iconWithSize(const QSizeF &size, bool highlighted) const
{
    return m_icon.isNull() ? QVZRPathItem::iconWithSize(size, highlighted) : m_icon;
}

} // namespace zinnor
