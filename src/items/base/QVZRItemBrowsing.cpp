// How an item is browsed: its children and siblings, the way back to its
// parent, and its information items. The declarations are in QVZRItem.h.
#include "QVZRItem.h"

#include "QVLocalization.h"
#include "QVStringFormat.h"
#include "QVZRDisplayContext.h"
#include "QVZREmptyListItem.h"
#include "QVZRInfoItem.h"
#include "QVZRItemRule.h"
#include "QVZRItemStore.h"

namespace {

// Room for the category names of one item in its information.
constexpr qsizetype maximumCategoryNames = 8;

} // namespace

bool QVZRItem::hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const
{
    Q_UNUSED(context)
    Q_UNUSED(browseOptions)
    return false;
}

bool QVZRItem::hasDescendants() const
{
    return false;
}

QVZRItemList QVZRItem::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    Q_UNUSED(browseOptions)
    Q_UNUSED(preferred)
    return {};
}

quint64 QVZRItem::subsearchOptionsForModifierFlags(Qt::KeyboardModifiers modifiers) const
{
    Q_UNUSED(modifiers)
    return QVZRBrowseOptionSubsearch;
}

qint64 QVZRItem::itemListMode() const
{
    return 1;
}

// The parent object wins when it is itself an item. Otherwise the item of the indexing rule stands
// in, and the result is null when there is neither a rule nor a rule item.
std::shared_ptr<QVZRItem> QVZRItem::parentItem() const
{
    const std::shared_ptr<QVZRObject> parent = parentObject();
    // isItem() is what makes the unchecked static cast below valid; a parent object of another
    // kind falls through to the rule.
    if (parent && parent->isItem())
        return std::static_pointer_cast<QVZRItem>(parent);
    const std::shared_ptr<QVZRItemRule> rule = indexingRule();
    if (!rule)
        return nullptr;
    std::shared_ptr<QVZRItem> ruleItem = rule->ruleItem();
    // The rule item is the top of browsing: it is not its own parent.
    return ruleItem.get() == this ? nullptr : ruleItem;
}

QVZRItemList QVZRItem::parentItems() const
{
    const std::shared_ptr<QVZRItem> parent = parentItem();
    return parent ? QVZRItemList{parent} : QVZRItemList();
}

// Asks the parent for its children with the same browse options, so the list normally includes
// this item too. Without a parent, or when the parent lists nothing, the item stands alone in the
// list, so the result is not empty.
QVZRItemList QVZRItem::siblings(quint64 browseOptions) const
{
    if (const std::shared_ptr<QVZRItem> parent = parentItem()) {
        QVZRItemList items = parent->children(browseOptions);
        if (!items.isEmpty())
            return items;
    }
    // shared_from_this() needs a shared pointer that already owns the item, so this cannot be
    // called from a constructor. The const cast is there because the method is const while the
    // list holds mutable items.
    return {std::const_pointer_cast<QVZRItem>(std::static_pointer_cast<const QVZRItem>(shared_from_this()))};
}

std::shared_ptr<QVZRItem> QVZRItem::nameInfoItem() const
{
    return QVZRInfoItem::infoItemWithString(displayName(), QVLocalizedString(QStringLiteral("Name")),
                                            QVZRInfoItemTypeName,
                                            std::const_pointer_cast<QVZRObject>(shared_from_this()));
}

QVZRItemList QVZRItem::contentItems() const
{
    return {};
}

QVZRItemList QVZRItem::additionalInfoItems() const
{
    return {};
}

// The order of the appends is the order of the list: contents, name, additional items, categories,
// and last the rule's item.
QVZRItemList QVZRItem::infoItems() const
{
    QVZRItemList items = contentItems();
    items.append(nameInfoItem());
    items.append(additionalInfoItems());

    // The qualified call skips overrides and gives the base class's own category name, which is
    // left out below because it says nothing particular about the item.
    const QString plainCategory = QVZRItem::categoryName();
    const QStringList names = categoryNames(maximumCategoryNames);
    const std::shared_ptr<QVZRObject> self = std::const_pointer_cast<QVZRObject>(shared_from_this());
    // Walked from the last name to the first, so names A, B, C are listed as C, B, A.
    for (auto it = names.crbegin(); it != names.crend(); ++it) {
        if (*it == plainCategory)
            continue;
        const std::shared_ptr<QVZRItem> category = configuration()->categoryWithName(*it);
        // A category that can be browsed into is listed as itself. One that is unknown or has no
        // children becomes a plain "Kind" line with its localized name.
        if (category && category->hasChildren())
            items.append(category);
        else
            items.append(QVZRInfoItem::infoItemWithString(QVLocalizedString(*it),
                                                          QVLocalizedString(QStringLiteral("Kind")),
                                                          QVZRInfoItemTypeDetail, self));
    }

    // A rule item does not list the item of its indexing rule.
    if (!isRuleItem()) {
        if (const std::shared_ptr<QVZRItemRule> rule = indexingRule()) {
            if (std::shared_ptr<QVZRItem> ruleItem = rule->ruleItem())
                items.append(std::move(ruleItem));
        }
    }
    return items;
}

bool QVZRItem::hasInfoItems() const
{
    return true;
}

QString QVZRItem::showChildrenActionName() const
{
    return QVStringWithFormat(QVLocalizedString(QStringLiteral("Browse %@")), {categoryName()});
}

QString QVZRItem::showDescendantsActionName() const
{
    return QString();
}

std::shared_ptr<QVZRItem> QVZRItem::emptyListItemWithParentItem(const std::shared_ptr<QVZRItem> &parentItem)
{
    return QVZREmptyListItem::emptyListItemWithParentItem(parentItem);
}
