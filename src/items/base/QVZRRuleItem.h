// The item that stands for an indexing rule in result lists and at the top of
// browsing: typing the rule's name finds it. The rule makes it on first use
// and is its parent; the rule item keeps no state of its own and asks its rule
// each time.
//
// Its identifier prefix names the rule: "QVZRRuleItem:<rule class>", or
// "QVZRRuleItem:<rule class>:<rule name>" for rules of classes that a
// configuration may hold several of. Habits and configuration files store
// these identifiers.
#pragma once

#include "QVZRBaseRatings.h"
#include "QVZRItem.h"

class QVZRRuleItem : public QVZRItem
{
public:
    QString className() const override { return QStringLiteral("QVZRRuleItem"); }
    float baseRatingAdjustment() const override { return QVZRBaseRating::ruleItem; }
    QString categoryName() const override { return QStringLiteral("Indexing Rule"); }
    bool isRuleItem() const override { return true; }
    // The rule's name, or "Deleted Indexing Rule" once the rule is gone.
    QString originalName() const override;
    QString itemIdentifierPrefix() const override;
    // Items can be sent to a rule item.
    bool isPotentialSendToTargetItem() const override { return true; }
};
