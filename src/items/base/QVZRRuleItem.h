// The item that stands for an indexing rule in result lists and at the top of
// browsing: typing the rule's name finds it, browsing into it lists the
// rule's items, revealing it selects the rule in the index window, and its
// information says how many items the rule holds and when it was last
// updated. The rule makes it on first use and is its parent; the rule item
// keeps no state of its own and asks its rule each time. A rule item that
// outlived its rule reads "Deleted Indexing Rule", shows "NotFoundTemplate"
// and has no children.
//
// Its identifier prefix names the rule: "QVZRRuleItem:<rule class>", or
// "QVZRRuleItem:<rule class>:<rule name>" for rules of classes that a
// configuration may hold several of. Habits and configuration files store
// these identifiers. QVZRPathRuleItem, the rule item of folder rules, shares
// the prefix and the rule's name and icon through the helpers below.
#pragma once

#include "QVZRBaseRatings.h"
#include "QVZRItem.h"

namespace zinnor {

class QVZRItemRule;

class QVZRRuleItem : public QVZRItem
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRRuleItem"); }
    QString className() const override { return staticClassName(); }
    float baseRatingAdjustment() const override { return QVZRBaseRating::ruleItem; }
    QString categoryName() const override { return QStringLiteral("Indexing Rule"); }
    bool isRuleItem() const override { return true; }
    // The rule's name, or "Deleted Indexing Rule" once the rule is gone.
    QString originalName() const override;
    QString itemIdentifierPrefix() const override;
    // The locator after the prefix the identifier was made with: the prefix
    // names the rule, and it is no longer the class's once the rule is gone.
    QString resourceLocator() const override { return locatorOfIdentifier(itemIdentifier()); }
    // Items can be sent to a rule item.
    bool isPotentialSendToTargetItem() const override { return true; }

    // Display: the rule's title for the context and the rule's icon.
    QString titleForDisplayContext(const QVZRDisplayContext *context) const override;
    QVImage iconWithSize(const QSizeF &size, bool highlighted) const override;
    // Rule items with the same icon decide together whether the list shows
    // subtitles: the rule's icon name, else the category name.
    QString itemListSubtitleVisibilityDiscriminator() const override;
    // The spoken count of the rule's children ("contains 12 items").
    QString accessibilityTitleContentDescriptionComponent(bool *omitsDescription) const override;

    // Revealing selects the rule in the index window (when the rule gives a
    // reveal command).
    bool canBeRevealed() const override;
    QString revealActionName() const override;
    QVZRActionResponse revealWithOptions(QVZRLaunchOptions options) override;

    // Browsing lists the rule's items.
    bool hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const override;
    bool hasDescendants() const override;
    QVZRItemList children(quint64 browseOptions = 0, std::shared_ptr<QVZRItem> *preferred = nullptr) const override;
    // A new browsing root of the item's configuration.
    std::shared_ptr<QVZRItem> parentItem() const override;
    qint64 itemListMode() const override;
    // "Browse %@" with the display name.
    QString showChildrenActionName() const override;
    // The count of the rule's items (always for a hand-edited list), the
    // number of disabled items, and the last update of a scanned rule.
    QVZRItemList additionalInfoItems() const override;

    // ---------------------------------------------------------------------------
    // Shared with QVZRPathRuleItem.

    // "QVZRRuleItem:<class>[:<name>]"; the bare class name of the item
    // without a rule.
    static QString identifierPrefixForRule(const QVZRItemRule *rule, const QString &itemClassName);
    // The rule's name, or the localized "Deleted Indexing Rule".
    static QString nameOfRule(const QVZRItemRule *rule);
    // The rule's icon for the highlight state, or "NotFoundTemplate".
    static QVImage iconOfRule(const QVZRItemRule *rule, bool highlighted);
    // The identifier after its own prefix and colon; empty when there is none.
    static QString locatorOfIdentifier(const QVZRItemIdentifier &identifier);
};

// The rule item of the recent-items rule: opening it does not itself become
// a recent item.
class QVZRRecentItemsRuleItem : public QVZRRuleItem
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRRecentItemsRuleItem"); }
    QString className() const override { return staticClassName(); }
    bool shouldAddToRecentItems() const override { return false; }
};

} // namespace zinnor
