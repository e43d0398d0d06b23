// A group that stores no members: it finds them when asked, by walking the
// items of its owning rule and asking of each whether it belongs, and keeps
// only a member count, which the scanner that builds the index sets. Counts
// are therefore cheap to show and member lists are computed only when the
// user browses. The count is whatever the scanner stored; it is not checked
// against the members found.
//
// Categories, contacts, contact property groups, music groups, bookmark
// folders and emoji categories derive from it.
#pragma once

#include "QVZRItemEnumerator.h"
#include "QVZRItemGroup.h"

namespace zinnor {

class QVZRLazyItemGroup : public QVZRItemGroup
{
public:
    using QVZRItemGroup::QVZRItemGroup;

    static QString staticClassName() { return QStringLiteral("QVZRLazyItemGroup"); }
    QString className() const override { return staticClassName(); }

    // What one pass of member finding carries from candidate to candidate
    // (the items already taken, for example); none here.
    virtual std::shared_ptr<QVZRObject> groupMemberIterationContext() const;
    // Whether the item is a member: here, whether its parent item is this
    // very group (identity, not equality).
    virtual bool isGroupMember(const std::shared_ptr<QVZRItem> &item,
                               const std::shared_ptr<QVZRObject> &iterationContext) const;
    // The candidates: the owning rule's enabled items, then its invisible
    // ones; nothing without a rule.
    virtual std::unique_ptr<QVZRItemEnumerator> unfilteredItemsEnumerator() const;

    // The members, in the order of the candidates.
    QVZRItemList items() const override;
    quint64 numberOfItems() const override { return m_numberOfItems; }
    void setNumberOfItems(quint64 numberOfItems) { m_numberOfItems = numberOfItems; }
    void incrementNumberOfItems() { ++m_numberOfItems; }

    // The base merge, then the rescanned twin's count.
    void mergeWithItem(const std::shared_ptr<QVZRItem> &item, QVZRRegisteredObjects &registeredObjects) override;

private:
    quint64 m_numberOfItems = 0;
};

} // namespace zinnor
