/*
 * Finds a group's members on request by running the owning rule's items through a membership test.
 * items() fetches one context per pass and hands it to isGroupMember() with each candidate, so a
 * subclass can remember what it has already taken. Subclasses can replace the context, the test or
 * the candidates and keep the loop.
 */
#include "QVZRLazyItemGroup.h"

#include "QVZRItemRule.h"

namespace zinnor {

namespace {

// The rule's enumeration option that adds its invisible items after the
// visible ones.
constexpr qint64 EnumerateInvisibleItems = 2;

} // namespace

std::shared_ptr<QVZRObject> QVZRLazyItemGroup::groupMemberIterationContext() const
{
    return nullptr;
}

bool QVZRLazyItemGroup::isGroupMember(const std::shared_ptr<QVZRItem> &item,
                                      const std::shared_ptr<QVZRObject> &iterationContext) const
{
    Q_UNUSED(iterationContext)
    return item && item->parentItem().get() == this;
}

std::unique_ptr<QVZRItemEnumerator> QVZRLazyItemGroup::unfilteredItemsEnumerator() const
{
    const std::shared_ptr<QVZRItemRule> rule = indexingRule();
    return rule ? rule->indexEnumeratorWithOptions(EnumerateInvisibleItems) : QVZREmptyItemEnumerator();
}

QVZRItemList QVZRLazyItemGroup::items() const
{
    QVZRItemList members;
    const std::shared_ptr<QVZRObject> context = groupMemberIterationContext();
    const std::unique_ptr<QVZRItemEnumerator> candidates = unfilteredItemsEnumerator();
    // The loop ends at an empty optional, not at a null item; a null item reaches isGroupMember(),
    // which rejects it here.
    while (std::optional<std::shared_ptr<QVZRItem>> candidate = candidates->nextObject()) {
        if (isGroupMember(*candidate, context))
            members.append(std::move(*candidate));
    }
    return members;
}

void QVZRLazyItemGroup::mergeWithItem(const std::shared_ptr<QVZRItem> &item, QVZRRegisteredObjects &registeredObjects)
{
    QVZRItemGroup::mergeWithItem(item, registeredObjects);
    // An item of another kind leaves the count as it was.
    if (const auto *twin = dynamic_cast<const QVZRLazyItemGroup *>(item.get()); twin && twin != this)
        m_numberOfItems = twin->m_numberOfItems;
}

} // namespace zinnor
