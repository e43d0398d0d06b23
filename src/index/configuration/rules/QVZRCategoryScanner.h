// The scanner of the categories rule: counts, for every category name the
// indexed items carry, how many distinct items carry it, and how many URL
// and e-mail items share each domain.
//
// A scan has three steps on two threads, so that nothing the rest of the
// program sees changes before the result is taken and the main thread never
// walks the index for it:
//  1. made on the main thread, the scanner takes what its walk needs of each
//     rule: the rules that QVZRCategoriesRule::unfilteredCategoryItems()
//     walks, each one's rule item and its item arrays as they are now (a
//     handful of values per rule, whatever the number of items);
//  2. scan() walks those arrays as unfilteredCategoryItems() does (the rule
//     item, then the enabled items the rule owns, visible before invisible)
//     and counts them on any thread into plain values of its own (names,
//     identifiers, domains); it touches no category and no rule, and asks
//     the configuration whether an item is enabled without writing the
//     answer into the item;
//  3. QVZRCategoriesRule::takeItemsFromScanner() applies the counts on the
//     main thread. A scan that was stopped applies nothing.
// The indexing engine runs step 2 on its scan thread; without an engine the
// three steps run one after another on the main thread.
//
// A rule whose arrays also list other rules' items (the recent items) gives
// the counts only what it owns, but its arrays change whenever the user
// opens or copies any item. So that such a change does not cost a walk of
// the whole index, the scan keeps what each of those rules gave it
// (contribution()), and the categories rule compares that with what the
// rule would give now.
#pragma once

#include "QVZRIndexScanner.h"
#include "QVZRItem.h"

#include <QHash>
#include <atomic>
#include <optional>
#include <memory>
#include <vector>

namespace zinnor {

class QVZRCategoriesRule;
class QVZRIndexingRule;
class QVZRItemStore;

class QVZRCategoryScanner : public QVZRIndexScanner
{
public:
    // Takes the rule's candidates and the start time (main thread).
    explicit QVZRCategoryScanner(const std::shared_ptr<QVZRCategoriesRule> &rule);

    static QString staticClassName() { return QStringLiteral("QVZRCategoryScanner"); }
    QString className() const { return staticClassName(); }

    // Counts the candidates, polling the stop flag (null: never stopped)
    // between them; whether the count finished. Any one thread.
    bool scan(const std::atomic<bool> *stop = nullptr);
    bool isFinished() const { return m_finished; }

    // After a finished scan: each category name met, in the order first met,
    // with the number of distinct items (by identifier) that carry it.
    const QList<std::pair<QString, qint64>> &categoryCounts() const { return m_categoryCounts; }
    // The domains of two items or more, with their counts.
    const QHash<QString, qint64> &URLDomainCounts() const { return m_URLDomains; }
    const QHash<QString, qint64> &emailDomainCounts() const { return m_emailDomains; }

    // What one item gives the counts: its category names, its identifier
    // (when it has names) and its domains.
    struct CountedItem
    {
        QStringList names;
        QVZRItemIdentifier identifier;
        QString URLDomain;
        QString emailDomain;
        bool operator==(const CountedItem &other) const
        {
            return names == other.names && identifier.hasSameCharacters(other.identifier)
                && URLDomain == other.URLDomain && emailDomain == other.emailDomain;
        }
    };
    // The items a rule gives the counts, in the order the walk meets them.
    using Contribution = QList<CountedItem>;
    // Keyed by the rule's address, for comparison only.
    using Contributions = QHash<const void *, Contribution>;

    // What the rule would give a scan made now, when its arrays may list
    // other rules' items (the rule item, then the enabled items it owns,
    // visible before invisible); null for a disabled rule, one whose arrays
    // hold only its own items, or a store that is no configuration. Main
    // thread.
    static std::optional<Contribution> contributionOfMixedRule(const std::shared_ptr<QVZRIndexingRule> &rule,
                                                              const QVZRItemStore &store);
    // After a finished scan: what each rule whose arrays may list other
    // rules' items gave it.
    const Contributions &mixedRuleContributions() const { return m_mixedRuleContributions; }

    // The result is applied by the rule, which hands its categories on; the
    // scanner itself delivers no items.
    QVZRItemList items() const override { return {}; }
    QVTimestamp indexingStartTimestamp() const override { return m_indexingStartTimestamp; }

private:
    // What the walk reads of one rule, taken on the main thread.
    struct RuleItems
    {
        std::shared_ptr<QVZRIndexingRule> rule;
        // Null when the rule has none or it is switched off.
        std::shared_ptr<QVZRItem> ruleItem;
        QVZRItemList visible;
        QVZRItemList invisible;
        // Items of other rules in its arrays are left out.
        bool ownedOnly = false;
    };

    static RuleItems ruleItemsOf(const std::shared_ptr<QVZRIndexingRule> &rule);
    static CountedItem countedItem(const QVZRItem &item);
    // Calls the function with each item of the part that is counted, in the
    // walk's order, until it returns false; whether it went to the end.
    template<class Function>
    static bool forEachCountedItem(const RuleItems &part, const QVZRItemStore &store, Function &&function);

    // The configuration's rules, walked by scan(); empty when the store is
    // no configuration, whose items are then taken as candidates at once.
    std::vector<RuleItems> m_rules;
    std::shared_ptr<QVZRItemStore> m_store;
    QVZRItemList m_candidates;
    QVTimestamp m_indexingStartTimestamp;
    bool m_finished = false;
    QList<std::pair<QString, qint64>> m_categoryCounts;
    QHash<QString, qint64> m_URLDomains;
    QHash<QString, qint64> m_emailDomains;
    Contributions m_mixedRuleContributions;
};

} // namespace zinnor
