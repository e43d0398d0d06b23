// The lazy walk over every indexed item. The configuration's enumerator visits
// the rules one after another (from a copy of the rule set taken when it is
// made) and, inside each rule, the rule's enumerator hands out the rule's
// items, filtered by the option bits:
//
//    1  the rule's rule item first
//    2  after the visible items, the invisible ones too
//    4  include the categories rule
//    8  include disabled rules
//   16  a rule marked sub-search only gives nothing but its rule item
//   32  only items that are potential send-to targets
//   64  only items the rule owns (ignored for rules that cannot contain
//       items of other rules)
//
// Disabled items are always skipped, except the rule item that a sub-search
// only rule gives under 16 with 1. The abbreviation search walks it with 21
// (53 while choosing a send-to target), QVZRConfiguration::member() with 5.
// A rule's item array that a rescan replaces during the walk is not seen: the
// enumerator walks the array it took. Nothing is allocated per item, and
// nextObjectPointer() hands out the held items without copying them.
//
// Both enumerators are QVEnumerators; QVZRItemsOfEnumerator() makes one a range, so the
// abbreviation matcher can walk it directly. Main thread only.
#pragma once

#include "QVEnumerator.h"
#include "QVZRItem.h"

#include <iterator>
#include <memory>

namespace zinnor {

class QVZRIndexingRule;

using QVZRItemEnumerator = QVEnumerator<std::shared_ptr<QVZRItem>>;

enum QVZRIndexEnumerationOption : qint64 {
    QVZRIndexEnumerationRuleItem = 1,
    QVZRIndexEnumerationInvisibleItems = 2,
    QVZRIndexEnumerationCategoriesRule = 4,
    QVZRIndexEnumerationDisabledRules = 8,
    QVZRIndexEnumerationSubsearchOnlyRuleItem = 16,
    QVZRIndexEnumerationSendToTargetsOnly = 32,
    QVZRIndexEnumerationOwnedItemsOnly = 64,
    // What the abbreviation search walks, and while choosing a send-to target.
    QVZRIndexEnumerationSearch = 21,
    QVZRIndexEnumerationSendToSearch = 53,
};

// The items of one rule.
class QVZRIndexingRuleEnumerator : public QVZRItemEnumerator
{
public:
    QVZRIndexingRuleEnumerator(std::shared_ptr<QVZRIndexingRule> rule, qint64 options);

    std::optional<std::shared_ptr<QVZRItem>> nextObject() override;
    const std::shared_ptr<QVZRItem> *nextObjectPointer() override;

private:
    std::shared_ptr<QVZRIndexingRule> m_rule;
    // The rule item once handed out, for the pointer to it.
    std::shared_ptr<QVZRItem> m_ruleItem;
    QVZRItemList m_items;
    qsizetype m_next = 0;
    qint64 m_options;
    bool m_subsearchOnly;
    bool m_sendToTargetItemsOnly;
};

// The items of every rule that passes.
class QVZRIndexingRulesEnumerator : public QVZRItemEnumerator
{
public:
    QVZRIndexingRulesEnumerator(const QList<std::shared_ptr<QVZRIndexingRule>> &rules, qint64 options);

    // The enumerator of the next rule that passes, or null.
    std::unique_ptr<QVZRItemEnumerator> nextItemEnumerator();
    // Whether the options let the rule's items through.
    static bool passes(const QVZRIndexingRule &rule, qint64 options);
    std::optional<std::shared_ptr<QVZRItem>> nextObject() override;
    const std::shared_ptr<QVZRItem> *nextObjectPointer() override;

private:
    QList<std::shared_ptr<QVZRIndexingRule>> m_rules;
    qsizetype m_nextRule = 0;
    std::unique_ptr<QVZRItemEnumerator> m_itemEnumerator;
    qint64 m_options;
};

// An enumerator as an input range: iterating hands out the objects the
// enumerator has not handed out yet, once, as references to what the
// enumerator holds (nextObjectPointer()): a reference stays valid until the
// iterator steps on. An iterator asks the enumerator for
// an object only when that object is looked at (or stepped over), never ahead:
// a walk that stops early, such as a search with a break count, leaves the
// enumerator right after the last object it examined, and a new range over
// the same enumerator continues from there.
template<typename T> class QVEnumeratorRange
{
public:
    class iterator
    {
    public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;

        iterator() = default;
        explicit iterator(QVEnumerator<T> *enumerator)
            : m_enumerator(enumerator)
        { }
        const T &operator*() const
        {
            fetch();
            return *m_current;
        }
        iterator &operator++()
        {
            fetch();
            m_current = nullptr;
            m_fetched = false;
            return *this;
        }
        void operator++(int) { ++*this; }
        friend bool operator==(const iterator &position, std::default_sentinel_t)
        {
            position.fetch();
            return !position.m_current;
        }

    private:
        void fetch() const
        {
            if (!m_fetched) {
                m_current = m_enumerator->nextObjectPointer();
                m_fetched = true;
            }
        }

        QVEnumerator<T> *m_enumerator = nullptr;
        // The object at this position once asked for; null at the end.
        mutable const T *m_current = nullptr;
        mutable bool m_fetched = false;
    };

    explicit QVEnumeratorRange(QVEnumerator<T> &enumerator)
        : m_enumerator(&enumerator)
    { }
    iterator begin() const { return iterator(m_enumerator); }
    std::default_sentinel_t end() const { return std::default_sentinel; }

private:
    QVEnumerator<T> *m_enumerator;
};

// The items an item enumerator has still to give, as a range.
inline QVEnumeratorRange<std::shared_ptr<QVZRItem>> QVZRItemsOfEnumerator(QVZRItemEnumerator &enumerator)
{
    return QVEnumeratorRange<std::shared_ptr<QVZRItem>>(enumerator);
}

} // namespace zinnor
