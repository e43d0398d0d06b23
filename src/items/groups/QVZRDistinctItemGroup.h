// A group that holds its own members, given when it is made: contact groups,
// playlists, photo albums, tag groups and the multiple selection derive from
// it. Dragging or copying it writes its members, not the group. After a
// rescan its members are the registered instances of the rule's items, so
// that a group and the rule's list share the same item objects.
#pragma once

#include "QVZRItemGroup.h"

namespace zinnor {

class QVZRDistinctItemGroup : public QVZRItemGroup
{
public:
    // Made through QVZRItem::create<Kind>(parent, locator, name, items).
    explicit QVZRDistinctItemGroup(const QString &name = QString(), QVZRItemList items = {});

    static QString staticClassName() { return QStringLiteral("QVZRDistinctItemGroup"); }
    QString className() const override { return staticClassName(); }

    QVZRItemList items() const override { return m_items; }
    quint64 numberOfItems() const override { return quint64(m_items.size()); }
    QVZRItemList pasteboardWriterItems() const override { return m_items; }

    // The base merge, then the twin's members (or, without a twin, its own)
    // replaced by their registered equals, unregistered ones registered; the
    // array is stored only when it differs element by element, so an
    // unchanged group keeps its array.
    void mergeWithItem(const std::shared_ptr<QVZRItem> &item, QVZRRegisteredObjects &registeredObjects) override;

    // Copies the members into a block of their own, made now, and lets go of
    // the old one (the group's members and their order stay). A scanner whose
    // lists were made among many short-lived blocks calls it once those are
    // gone, so that the lists do not each keep a page of the heap alive.
    void moveItemsToFreshBlock();

private:
    QVZRItemList m_items;
};

} // namespace zinnor
