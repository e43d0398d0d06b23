/*
 * Supplies the texts and child list that groups share. The virtual methods without arguments pass
 * the group to static functions of the same or a similar name, and these ask it back for its
 * count, notation and category name. A subclass therefore changes its texts by overriding those
 * three, and its children by overriding items(). The count and the members are separate answers:
 * nothing here compares them.
 */
#include "QVZRItemGroup.h"

#include "QVApplicationUtilities.h"
#include "QVLocalization.h"
#include "QVStringFormat.h"
#include "QVZRCategoryNames.h"
#include "QVZRItemSorting.h"

namespace zinnor {

QVZRItemList QVZRItemGroup::items() const
{
    return {};
}

quint64 QVZRItemGroup::numberOfItems() const
{
    return 0;
}

QString QVZRItemGroup::itemNotation() const
{
    return QStringLiteral("item");
}

QString QVZRItemGroup::inspectorDetailsLabel() const
{
    return QVLocalizedString(QStringLiteral("Items"));
}

QString QVZRItemGroup::inspectorDetailsString() const
{
    return itemSummary(*this);
}

QString QVZRItemGroup::kindSortTerm() const
{
    return kindSortTerm(*this);
}

QString QVZRItemGroup::primaryDetail() const
{
    return primaryDetail(*this);
}

QString QVZRItemGroup::accessibilityTitleContentDescriptionComponent(bool *omitsDescription) const
{
    // The flag is left as the caller set it.
    Q_UNUSED(omitsDescription)
    return itemSummary(*this, true);
}

bool QVZRItemGroup::hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const
{
    Q_UNUSED(context)
    Q_UNUSED(browseOptions)
    return true;
}

QVZRItemList QVZRItemGroup::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    Q_UNUSED(preferred)
    return QVZRSortChildrenForOptions(items(), browseOptions);
}

QString QVZRItemGroup::itemSummaryForCount(quint64 count, const QString &categoryName, bool speakable)
{
    if (!speakable) {
        // Exactly 1 takes the singular; 0 takes the plural, as 12 does.
        const QString name
            = count == 1 ? QVZRLocalizedCategoryName(categoryName) : QVZRPluralCategoryName(categoryName);
        return QVStringWithFormat(QStringLiteral("%@ %@"), {QVZRLocalizedNumberString(count), name});
    }
    if (count == 0) {
        return QVStringWithFormat(
            QStringLiteral("%@ %@"),
            {QVLocalizedString(QStringLiteral("contains no")), QVZRPluralCategoryName(categoryName)});
    }
    // The whole phrase is one lookup key built from the non-localized name, so a translation can
    // fit the word for "one" to the noun. The name must not be localized before this lookup.
    if (count == 1)
        return QVLocalizedString(QStringLiteral("contains one ") + categoryName);
    return QVStringWithFormat(QStringLiteral("%@ %lu %@"),
                              {QVLocalizedString(QStringLiteral("contains")), QVariant::fromValue(count),
                               QVZRPluralCategoryName(categoryName)});
}

QString QVZRItemGroup::itemSummary(const QVZRItemGroup &group, bool speakable)
{
    return itemSummaryForCount(group.numberOfItems(), group.itemNotation(), speakable);
}

QString QVZRItemGroup::labelWithCategoryName(const QString &categoryName, quint64 count)
{
    // Null lets a caller tell "nothing to show" from a label.
    if (count == 0)
        return QString();
    const QString name = count == 1 ? QVZRLocalizedCategoryName(categoryName) : QVZRPluralCategoryName(categoryName);
    return QVStringWithFormat(QStringLiteral("%lu %@"), {QVariant::fromValue(count), name});
}

QString QVZRItemGroup::primaryDetail(const QVZRItemGroup &group)
{
    return QVStringWithFormat(QStringLiteral("%@ (%@)"), {group.localizedCategoryName(), itemSummary(group)});
}

QString QVZRItemGroup::kindSortTerm(const QVZRItemGroup &group)
{
    // A count of 12 gives 18446744073709551603 and a count of 3 gives 18446744073709551612, so the
    // larger group comes first in ascending order. For realistic counts the complement has 20
    // digits, so comparing the terms as text agrees with comparing them as numbers.
    return QVStringWithFormat(QStringLiteral(" %@ %lu"),
                              {group.localizedCategoryName(), QVariant::fromValue(~group.numberOfItems())});
}

} // namespace zinnor
