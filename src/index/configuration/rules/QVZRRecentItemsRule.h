// The recent-items rule ("Recent Items (Spotlight)"): the documents used
// recently, from the desktop's recently-used list (QVZRRecentlyUsedQuery),
// merged with the items the user opened through Zinnor itself, which the
// main window notes with noteUsageOfItem(). The main window's recent-items
// list shows its sorted items.
//
// The scope says how far back it looks (persisted option "scope", 100 by
// default):
//   s >= 0        at most s items, used within the last month;
//   -30 < s < 0   items used since the start of the day -s - 1 days back
//                 (-1 today, -7 the last week);
//   s <= -30      items used since the start of the day -s / 30 months back.
// A window in days moves at midnight: while observed, the rule refreshes its
// query's start date on every change of the day (QVDateChangeObserver),
// which rescans.
//
// Merging: an item used through Zinnor and a document of the list with the
// same path are one entry, the later use winning (equal times keep Zinnor's
// record). Zinnor's own uses are kept in memory only and go when observation
// stops. Main thread only.
#pragma once

#include "QVZRMetadataQueryRule.h"

#include <QDateTime>

namespace zinnor {

class QVZRRecentItemsRule : public QVZRMetadataQueryRule
{
public:
    QVZRRecentItemsRule();
    ~QVZRRecentItemsRule() override;

    static QString staticClassName() { return QStringLiteral("QVZRRecentItemsRule"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedRuleName() const override { return QStringLiteral("Recent Items (Spotlight)"); }
    quint64 grouping() const override { return 3; }
    qint64 comparingPrecedence() const override { return 13; }
    QString ruleIconName(const QVariant &variant) const override;
    std::shared_ptr<QVZRItem> createRuleItem() override;
    bool canContainUnownedItems() const override { return true; }
    QVariantList inspectorUIConfiguration() const override;

    qint64 maximumNumberOfItems() const override { return m_scope > 0 ? m_scope : 0; }
    QStringList metadataItemAttributes() const override;
    std::shared_ptr<QVZRMetadataQuery> configuredMetadataQuery() const override;

    QVariant valueForKey(const QString &key) const override;
    void setValueForKey(const QVariant &value, const QString &key) override;
    qint64 scope() const { return m_scope; }
    // A different scope is stored and moves the query's start date.
    void setScope(qint64 scope);
    // For a scope in items, what it includes; empty otherwise.
    QString localizedScopeDisplayString() const;

    enum class ScopeUnit { Items = 0, Days = 1, Months = 2 };
    static void scopeUnitAndCount(qint64 scope, ScopeUnit *unit, qint64 *count);
    // The start of the window: the start of the day count days or months
    // back (a month back for a scope in items), by the rules' clock
    // (QVZRIndexingRule::currentDate()).
    QDateTime predicateStartDate() const;

    // Starting refreshes the start date and follows the day; stopping
    // forgets the items used through Zinnor.
    void performIndexObservation(bool observe) override;
    // Keeps the scanned items and merges them with Zinnor's.
    void takeItemsFromScanner(const QVZRIndexScanner *scanner) override;
    std::unique_ptr<SteppedMerge> takeItemsFromScannerInSteps(const QVZRIndexScanner *scanner) override;
    // By recent use, newest first.
    QVZRItemList sortedItems() const override;

    // Records that the item was opened now and notes it in the first
    // recent-items rule of the shared configuration, if any.
    static void noteUsageOfItem(const std::shared_ptr<QVZRItem> &item);
    // Notes the use in this rule: the item (a temporary path item becomes
    // this rule's path item) goes to the front of Zinnor's list, which is
    // then limited by the scope, and the lists are merged.
    void noteUsage(const std::shared_ptr<QVZRItem> &item);

    const QVZRItemList &recentZinnorItems() const { return m_recentZinnorItems; }
    const QVZRItemList &scannedItems() const { return m_scannedItems; }

private:
    void updatePredicate();
    void limitRecentZinnorItems();
    void mergeRecentZinnorItemsAndScannedItems();

    QVZRItemList m_recentZinnorItems;
    QVZRItemList m_scannedItems;
    qint64 m_scope = 100;
};

} // namespace zinnor
