/*
 * Wraps an item and forwards browsing to it, replacing the caller's browse options with the stored
 * ones. The title and icon are its own, and a null represented item makes it an entry without
 * children.
 */
#include "QVZRContentItem.h"

namespace zinnor {

std::shared_ptr<QVZRContentItem> QVZRContentItem::contentItemWithItem(const std::shared_ptr<QVZRItem> &item,
                                                                      const QString &title, qint64 options)
{
    // The item is passed twice: as the parent, and as the represented item that the children are
    // fetched from. A null item gives an empty locator.
    return QVZRItem::create<QVZRContentItem>(item, item ? item->resourceLocator() : QString(), item, title, options);
}

QVZRContentItem::QVZRContentItem(std::shared_ptr<QVZRItem> representedItem, QString title, qint64 options)
    : m_representedItem(std::move(representedItem))
    , m_title(std::move(title))
    , m_options(options)
{ }

QString QVZRContentItem::titleForDisplayContext(const QVZRDisplayContext *context) const
{
    Q_UNUSED(context)
    return m_title;
}

QString QVZRContentItem::subtitleForDisplayContext(const QVZRDisplayContext *context) const
{
    Q_UNUSED(context)
    return QString();
}

QString QVZRContentItem::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return QStringLiteral("InfoBrowsing/Contents");
}

bool QVZRContentItem::hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const
{
    // The context is handed on, but the options are replaced, and children() uses the same stored
    // value, so both answers concern the same listing.
    Q_UNUSED(browseOptions)
    return m_representedItem && m_representedItem->hasChildrenForDisplayContext(context, quint64(m_options));
}

QVZRItemList QVZRContentItem::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    Q_UNUSED(browseOptions)
    return m_representedItem ? m_representedItem->children(quint64(m_options), preferred) : QVZRItemList();
}

QVZRItemList QVZRContentItem::infoItems() const
{
    return {};
}

} // namespace zinnor
