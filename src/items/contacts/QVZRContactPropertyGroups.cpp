/*
 * Decides which contacts belong to a company, job title or department group, and how such a group
 * appears beside a contact. Membership is read from the contact: isGroupMember() compares the
 * group the contact holds with itself, so it follows when the contact's setters or merge replace
 * that pointer. The display context tells whether a group is seen from within a contact, which
 * allows its label and limits browsing a company.
 */
#include "QVZRContactPropertyGroups.h"

#include "QVZRContactItem.h"
#include "QVZRDisplayContext.h"

#include <algorithm>

namespace zinnor {

namespace {

// A missing context or parent counts as not shown in a contact.
bool isShownInContact(const QVZRDisplayContext *context)
{
    return context && dynamic_cast<const QVZRContactItem *>(context->parentItem().get());
}

} // namespace

void QVZRContactPropertyGroup::getItemListExtraDetails(QString *details, double *truncatability,
                                                       QVariantMap *proposedAttributes,
                                                       const QVZRDisplayContext *context) const
{
    Q_UNUSED(truncatability)
    Q_UNUSED(proposedAttributes)
    if (details && QVZRContactItem::shouldShowItemListLabelDuringContactBrowsing() && isShownInContact(context))
        *details = label();
}

QString QVZRCompanyGroup::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return QStringLiteral("Contacts/CompanyTemplate");
}

bool QVZRCompanyGroup::isGroupMember(const std::shared_ptr<QVZRItem> &item,
                                     const std::shared_ptr<QVZRObject> &iterationContext) const
{
    Q_UNUSED(iterationContext)
    const auto *contact = dynamic_cast<const QVZRContactItem *>(item.get());
    // Compared by address, not by name: two groups with the same name have separate members.
    return contact && contact->company().get() == this;
}

QVZRItemList QVZRCompanyGroup::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    Q_UNUSED(browseOptions)
    Q_UNUSED(preferred)
    QVZRItemList members = items();
    // Contacts of equal rating keep the order of items().
    std::stable_sort(members.begin(), members.end(), [](const auto &a, const auto &b) {
        return a->compareBaseRatingAdjustment(*b) == QVComparisonResult::Ascending;
    });
    return members;
}

bool QVZRCompanyGroup::hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const
{
    // The count includes the contact being browsed: at 1 the company would lead back to that
    // contact alone, at 2 there is someone else to show.
    if (isShownInContact(context))
        return numberOfItems() >= 2;
    return QVZRContactPropertyGroup::hasChildrenForDisplayContext(context, browseOptions);
}

QString QVZRJobTitleGroup::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return QStringLiteral("Contacts/JobTitle");
}

bool QVZRJobTitleGroup::isGroupMember(const std::shared_ptr<QVZRItem> &item,
                                      const std::shared_ptr<QVZRObject> &iterationContext) const
{
    Q_UNUSED(iterationContext)
    const auto *contact = dynamic_cast<const QVZRContactItem *>(item.get());
    return contact && contact->jobTitle().get() == this;
}

QString QVZRDepartmentGroup::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return QStringLiteral("Contacts/Department");
}

bool QVZRDepartmentGroup::isGroupMember(const std::shared_ptr<QVZRItem> &item,
                                        const std::shared_ptr<QVZRObject> &iterationContext) const
{
    Q_UNUSED(iterationContext)
    const auto *contact = dynamic_cast<const QVZRContactItem *>(item.get());
    // A contact without a department holds null, which never equals this group.
    return contact && contact->department().get() == this;
}

} // namespace zinnor
