/*
 * Makes path items that carry a caller's name; the name is set after the shared factory has built
 * the item, and the subtitle is always empty.
 */
#include "QVZRNamedPathItem.h"

namespace zinnor {

std::shared_ptr<QVZRNamedPathItem> QVZRNamedPathItem::namedPathItem(const std::shared_ptr<QVZRObject> &parent,
                                                                    const QString &path, const QString &name)
{
    auto item = pathItem<QVZRNamedPathItem>(parent, path, QString(), nullptr);
    item->m_name = name;
    return item;
}

QString QVZRNamedPathItem::subtitleForDisplayContext(const QVZRDisplayContext *context) const
{
    Q_UNUSED(context)
    return QString();
}

} // namespace zinnor
