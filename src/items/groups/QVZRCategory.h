// The group of every indexed item of one category name, so that the user
// can type the plural of a kind ("Songs", "Folders") and browse all of it.
// Its resource locator is the non-localized category name ("Song"), its name
// the plural, its parent the categories rule, which makes one per name on
// demand and whose scanner stores the member counts. The members are found
// among the items the categories rule hands out, each time the category is
// browsed.
//
// Two class-wide tables are made on first use, from any thread: category
// names to icon names, and the names of the categories that accept items
// sent to them.
#pragma once

#include "QVZRBaseRatings.h"
#include "QVZRLazyItemGroup.h"

#include <QSet>

namespace zinnor {

class QVZRCategory : public QVZRLazyItemGroup
{
public:
    // The usage-statistics feature the class counts, whatever its rule.
    QString featureKey() const override { return QStringLiteral("Categories"); }
    using QVZRLazyItemGroup::QVZRLazyItemGroup;

    static QString staticClassName() { return QStringLiteral("QVZRCategory"); }
    QString className() const override { return staticClassName(); }
    float baseRatingAdjustment() const override { return QVZRBaseRating::category; }
    // "Category".
    QString categoryName() const override { return QStringLiteral("Category"); }

    // A new context for the resource locator.
    std::shared_ptr<QVZRObject> groupMemberIterationContext() const override;
    // Whether one of the item's (up to eight) category names is the
    // context's, and the item was not taken before in this pass.
    bool isGroupMember(const std::shared_ptr<QVZRItem> &item,
                       const std::shared_ptr<QVZRObject> &iterationContext) const override;
    // The categories rule's items to sort into categories.
    std::unique_ptr<QVZRItemEnumerator> unfilteredItemsEnumerator() const override;

    // iconNameForCategoryName() of the resource locator.
    QString iconName(bool highlighted) const override;
    // While browsing an item's information: the localized singular.
    QString titleForDisplayContext(const QVZRDisplayContext *context) const override;
    // While browsing an item's information: "Kind" as the details.
    void getItemListExtraDetails(QString *details, double *truncatability, QVariantMap *proposedAttributes,
                                 const QVZRDisplayContext *context) const override;
    // Whether the name is one of the send-to target categories.
    bool isPotentialSendToTargetItem() const override;
    // A category with no members counted has nothing to show: the item
    // information lists a "Kind" entry in its place.
    bool hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const override;
    // "Birthday": by compareCategoryMember() with today's month × 32 + day
    // (0 with 0x800), so that the coming birthdays come first; others: by
    // date with 0x800 or 0x1000, else by compareCategoryMember() with 0.
    QVZRItemList children(quint64 browseOptions = 0, std::shared_ptr<QVZRItem> *preferred = nullptr) const override;
    // A "Count" information item with the summary.
    QVZRItemList additionalInfoItems() const override;

    // The icon name of a category name (see the .cpp), "CategoryTemplate"
    // when nothing matches.
    static QString iconNameForCategoryName(const QString &categoryName);
    // The names of the categories that accept items sent to them (17).
    static const QSet<QString> &sendToTargetCategoryNames();
};

} // namespace zinnor
