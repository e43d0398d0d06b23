/*
 * Makes groups with a fixed icon: groupWithName() goes through QVZRItem::create() with a null
 * parent and an empty locator, the base class takes the name and members, and the icon stays here.
 */
#include "QVZRGenericItemGroup.h"

namespace zinnor {

std::shared_ptr<QVZRGenericItemGroup>
QVZRGenericItemGroup::groupWithName(const QString &name, const QVZRItemList &items, const QVImage &icon)
{
    return QVZRItem::create<QVZRGenericItemGroup>(nullptr, QString(), name, items, icon);
}

QVZRGenericItemGroup::QVZRGenericItemGroup(const QString &name, const QVZRItemList &items, QVImage icon)
    : QVZRSortedDistinctItemGroup(name, items)
    , m_icon(std::move(icon))
{ }

QVImage QVZRGenericItemGroup::iconWithSize(const QSizeF &size, bool highlighted) const
{
    Q_UNUSED(size)
    Q_UNUSED(highlighted)
    return m_icon;
}

} // namespace zinnor
