// The abstract item that contains other items: categories, contact groups,
// playlists, albums, bookmark folders, multiple selections and the lists a
// browse step shows. A group browses into its members and describes itself
// by its member count ("12 tracks"); the class-wide summary texts below are
// shared by every group and by the few other items that show a count.
//
// Two subclasses hold members: QVZRLazyItemGroup finds them among its rule's
// items when asked and keeps only a count, QVZRDistinctItemGroup keeps its
// own array. Scanners make groups on the indexing thread; the display and
// browsing operations run on the main thread.
#pragma once

#include "QVZRBaseRatings.h"
#include "QVZRNamedItem.h"

namespace zinnor {

class QVZRItemGroup : public QVZRNamedItem
{
public:
    using QVZRNamedItem::QVZRNamedItem;

    static QString staticClassName() { return QStringLiteral("QVZRItemGroup"); }
    QString className() const override { return staticClassName(); }
    float baseRatingAdjustment() const override { return QVZRBaseRating::itemGroup; }
    // "Item Group".
    QString categoryName() const override { return QStringLiteral("Item Group"); }

    // The members; none here.
    virtual QVZRItemList items() const;
    // The member count; 0 here.
    virtual quint64 numberOfItems() const;
    // The non-localized category name the members are counted under: "item".
    virtual QString itemNotation() const;

    // "Items".
    QString inspectorDetailsLabel() const override;
    // itemSummary() of the group.
    QString inspectorDetailsString() const override;
    // kindSortTerm(group).
    QString kindSortTerm() const override;
    // primaryDetail(group).
    QString primaryDetail() const override;
    // The speakable summary ("contains 12 tracks").
    QString accessibilityTitleContentDescriptionComponent(bool *omitsDescription) const override;
    // Always: a group is browsed into even when it turns out empty.
    bool hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const override;
    // The members sorted for the browse options (QVZRSortChildrenForOptions).
    QVZRItemList children(quint64 browseOptions = 0, std::shared_ptr<QVZRItem> *preferred = nullptr) const override;

    // ---------------------------------------------------------------------------
    // Summary texts.

    // "1 item", "12 items" (a count of 0 takes the plural too); speakable:
    // "contains no items", the localized text of "contains one item" (the key
    // is "contains one " and the category name), "contains 12 items". The
    // count is in the locale's number style unless speakable.
    static QString itemSummaryForCount(quint64 count, const QString &categoryName, bool speakable);
    // The same with the group's count and notation.
    static QString itemSummary(const QVZRItemGroup &group, bool speakable = false);
    // Null for 0, else "%lu %@" with the localized name (1) or its plural.
    static QString labelWithCategoryName(const QString &categoryName, quint64 count);
    // "Playlist (12 tracks)": the localized category name and the summary.
    static QString primaryDetail(const QVZRItemGroup &group);
    // " Playlist 18446744073709551603": a blank, the localized category name
    // and the complement of the count, so that groups sort before kinds that
    // begin with a letter and larger groups of a kind come first.
    static QString kindSortTerm(const QVZRItemGroup &group);
};

} // namespace zinnor
