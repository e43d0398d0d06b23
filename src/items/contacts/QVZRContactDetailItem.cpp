/*
 * Supplies what the kinds of contact details share: search text, list titles and subtitles, info
 * rows and revealing. The kinds differ through virtual methods such as label(), primaryDetail()
 * and hasLargePrimaryDetail(), which this code calls instead of reading the stored label. The
 * owning contact is looked up through the parent on each call and may be null, so methods that
 * need it have an answer for that case. The list methods choose their text by context: siblings of
 * the contact, members of a category, or anything else.
 */
#include "QVZRContactDetailItem.h"

#include "QVLocalization.h"
#include "QVZRCategory.h"
#include "QVZRContactItem.h"
#include "QVZRDisplayContext.h"
#include "QVZRInfoItem.h"

namespace zinnor {

QString QVZRContactDetailItem::labeledRealName() const
{
    const QString itemLabel = label();
    // A label of a single character is left out. The two-argument arg() fills both places in one
    // pass, so a "%2" inside the name stays as it is.
    if (itemLabel.size() > 1)
        return QStringLiteral("%1 (%2)").arg(displayName(), itemLabel);
    return displayName();
}

// Null when there is no parent or the parent is of another class; callers must test the result.
std::shared_ptr<QVZRContactItem> QVZRContactDetailItem::contactItem() const
{
    return std::dynamic_pointer_cast<QVZRContactItem>(parentObject());
}

QString QVZRContactDetailItem::searchPrefix() const
{
    const std::shared_ptr<QVZRContactItem> contact = contactItem();
    return contact ? contact->searchPrefix() : QString();
}

QString QVZRContactDetailItem::searchSuffix() const
{
    const QString itemLabel = label();
    const QString detail = primaryDetail();
    if (!itemLabel.isEmpty())
        return itemLabel + u' ' + detail;
    // Turns a null value into an empty but non-null string, so the result without label is never
    // null.
    return detail.isNull() ? QStringLiteral("") : detail;
}

void QVZRContactDetailItem::adjustSearchCharacterCount(qsizetype &count, qsizetype abbreviationLength) const
{
    Q_UNUSED(count)
    Q_UNUSED(abbreviationLength)
}

// Runs the base merge first, then takes over the twin's stored label, even if that one is null.
void QVZRContactDetailItem::mergeWithItem(const std::shared_ptr<QVZRItem> &item,
                                          QVZRRegisteredObjects &registeredObjects)
{
    QVZRNamedItem::mergeWithItem(item, registeredObjects);
    // QString's comparison treats null and empty as equal, so isNull() is compared separately to
    // carry over a change between "no label" and "empty label".
    if (const auto *twin = dynamic_cast<const QVZRContactDetailItem *>(item.get());
        twin && twin != this && (twin->m_label != m_label || twin->m_label.isNull() != m_label.isNull()))
        m_label = twin->m_label;
}

QVZRItemList QVZRContactDetailItem::additionalInfoItems() const
{
    QVZRItemList items;
    items.append(QVZRInfoItem::infoItemWithString(primaryDetail(), localizedCategoryName()));
    const QString itemLabel = label();
    if (!itemLabel.isEmpty())
        items.append(QVZRInfoItem::infoItemWithString(itemLabel, QVLocalizedString(QStringLiteral("Label"))));
    if (std::shared_ptr<QVZRContactItem> contact = contactItem())
        items.append(std::move(contact));
    return items;
}

QString QVZRContactDetailItem::disambiguationLabel() const
{
    const std::shared_ptr<QVZRContactItem> contact = contactItem();
    if (!contact)
        return QString();
    const QString ownIcon = iconName(false);
    for (const std::shared_ptr<QVZRItem> &child : contact->children()) {
        // The item is itself among the contact's children and would match its own icon, so it has
        // to be skipped.
        if (child.get() == this)
            continue;
        if (child->iconName(false) == ownIcon)
            return label();
    }
    return QString();
}

// A null context counts as not being a category, so callers need no test of their own.
bool QVZRContactDetailItem::isCategoryContext(const QVZRDisplayContext *context)
{
    return context && dynamic_cast<const QVZRCategory *>(context->parentItem().get());
}

QString QVZRContactDetailItem::itemListTitleForDisplayContext(const QVZRDisplayContext *context,
                                                              quint64 options) const
{
    if (context && context->isShowingSiblingsOfItem(*this))
        return primaryDetail();
    return QVZRNamedItem::itemListTitleForDisplayContext(context, options);
}

bool QVZRContactDetailItem::shouldShowItemListSubtitleForDisplayContext(const QVZRDisplayContext *context) const
{
    if (isCategoryContext(context) && shouldShowItemListSubtitleDuringCategoryBrowsing())
        return true;
    return QVZRNamedItem::shouldShowItemListSubtitleForDisplayContext(context);
}

// Cases go from special to general: the label among siblings, then the category layout, then the
// base's subtitle. The category case must mirror getItemListExtraDetails(): a long value is the
// subtitle here and its label the extra detail there, and a short value the reverse. Changing one
// alone would show the same text twice.
QString QVZRContactDetailItem::itemListSubtitleForDisplayContext(const QVZRDisplayContext *context,
                                                                 QVRange *emphasizedRange) const
{
    if (context && context->isShowingSiblingsOfItem(*this))
        return label();
    if (isCategoryContext(context))
        return hasLargePrimaryDetail() ? primaryDetail() : label();
    const QString subtitle = QVZRNamedItem::itemListSubtitleForDisplayContext(context, emphasizedRange);
    const QString disambiguation = disambiguationLabel();
    if (disambiguation.isEmpty())
        return subtitle;
    // The label goes behind the subtitle, so positions the base reported in emphasizedRange still
    // point at the same characters.
    return QStringLiteral("%1 (%2)").arg(subtitle, disambiguation);
}

void QVZRContactDetailItem::getItemListExtraDetails(QString *details, double *truncatability,
                                                    QVariantMap *proposedAttributes,
                                                    const QVZRDisplayContext *context) const
{
    Q_UNUSED(truncatability)
    Q_UNUSED(proposedAttributes)
    if (!details || !context)
        return;
    // The first matching case wins; when none matches, *details keeps what the caller put there.
    if (context->isBrowsingInfo())
        *details = label();
    else if (QVZRContactItem::shouldShowItemListLabelDuringContactBrowsing() && context->isShowingSiblingsOfItem(*this))
        *details = label();
    else if (isCategoryContext(context))
        *details = hasLargePrimaryDetail() ? label() : primaryDetail();
}

bool QVZRContactDetailItem::canBeRevealed() const
{
    const std::shared_ptr<QVZRContactItem> contact = contactItem();
    return contact && contact->canBeRevealed();
}

// Fails without a contact, in line with canBeRevealed(), which is false then.
QVZRActionResponse QVZRContactDetailItem::revealWithOptions(QVZRLaunchOptions options)
{
    const std::shared_ptr<QVZRContactItem> contact = contactItem();
    return contact ? contact->revealWithOptions(options) : QVZRActionResponseFailed;
}

QString QVZRContactDetailItem::revealActionName() const
{
    const std::shared_ptr<QVZRContactItem> contact = contactItem();
    return contact ? contact->plainRevealActionName() : QString();
}

QString QVZRContactDetailItem::shiftRevealActionName() const
{
    const std::shared_ptr<QVZRContactItem> contact = contactItem();
    return contact ? contact->shiftRevealActionName() : QString();
}

} // namespace zinnor
