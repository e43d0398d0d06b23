#include "QVZRIndexingRuleEnumerator.h"

#include "QVZRCategoriesRule.h"
#include "QVZRIndexingRule.h"

namespace zinnor {

namespace {

// How many items ahead of the walk are fetched into the cache.
constexpr qsizetype PrefetchDistance = 16;

} // namespace

QVZRIndexingRuleEnumerator::QVZRIndexingRuleEnumerator(std::shared_ptr<QVZRIndexingRule> rule, qint64 options)
    : m_rule(std::move(rule))
    , m_options(options)
{
    if (!m_rule->canContainUnownedItems())
        m_options &= ~qint64(QVZRIndexEnumerationOwnedItemsOnly);
    m_items = m_rule->items();
    m_subsearchOnly = (m_options & QVZRIndexEnumerationSubsearchOnlyRuleItem) && m_rule->subsearchOnly();
    m_sendToTargetItemsOnly = m_options & QVZRIndexEnumerationSendToTargetsOnly;
}

std::optional<std::shared_ptr<QVZRItem>> QVZRIndexingRuleEnumerator::nextObject()
{
    if (const std::shared_ptr<QVZRItem> *item = nextObjectPointer())
        return *item;
    return std::nullopt;
}

const std::shared_ptr<QVZRItem> *QVZRIndexingRuleEnumerator::nextObjectPointer()
{
    for (;;) {
        const std::shared_ptr<QVZRItem> *candidate = nullptr;
        if (m_options & QVZRIndexEnumerationRuleItem) {
            m_options &= ~qint64(QVZRIndexEnumerationRuleItem);
            m_ruleItem = m_rule->ruleItem();
            if (m_ruleItem)
                candidate = &m_ruleItem;
            if (m_subsearchOnly) {
                // The rule item stands for the rule's items, enabled or not.
                if (!candidate)
                    return nullptr;
                if (!m_sendToTargetItemsOnly || m_ruleItem->isPotentialSendToTargetItem())
                    return candidate;
                continue;
            }
        } else if (m_subsearchOnly) {
            return nullptr;
        }

        while (!candidate || !(*candidate)->isEnabled()) {
            if (m_next >= m_items.size()) {
                if (!(m_options & QVZRIndexEnumerationInvisibleItems))
                    return nullptr;
                m_options &= ~qint64(QVZRIndexEnumerationInvisibleItems);
                m_items = m_rule->invisibleItems();
                m_next = 0;
                candidate = nullptr;
                continue;
            }
            // Items lie apart on the heap, and reading each one's flags waits
            // for memory: ask for the ones a little ahead while this one is
            // looked at. An item need not start at a line's start: the lines
            // after the first hold the rest of it, a kind's own fields among
            // them (a path item's extension length, which shortens its
            // characters for the search).
            if (m_next + PrefetchDistance < m_items.size()) {
                const char *ahead = reinterpret_cast<const char *>(m_items.at(m_next + PrefetchDistance).get());
                __builtin_prefetch(ahead);
                __builtin_prefetch(ahead + 64);
                __builtin_prefetch(ahead + 128);
            }
            if (m_next + PrefetchDistance / 2 < m_items.size())
                m_items.at(m_next + PrefetchDistance / 2)->prefetchSearchCharacters();
            const std::shared_ptr<QVZRItem> &element = m_items.at(m_next++);
            if ((m_options & QVZRIndexEnumerationOwnedItemsOnly)
                && element->indexingRule().get() != static_cast<QVZRItemRule *>(m_rule.get())) {
                candidate = nullptr;
                continue;
            }
            candidate = &element;
        }

        if (m_sendToTargetItemsOnly && !(*candidate)->isPotentialSendToTargetItem())
            continue;
        return candidate;
    }
}

QVZRIndexingRulesEnumerator::QVZRIndexingRulesEnumerator(const QList<std::shared_ptr<QVZRIndexingRule>> &rules,
                                                         qint64 options)
    : m_rules(rules)
    , m_options(options)
{
    m_itemEnumerator = nextItemEnumerator();
}

std::unique_ptr<QVZRItemEnumerator> QVZRIndexingRulesEnumerator::nextItemEnumerator()
{
    while (m_nextRule < m_rules.size()) {
        const std::shared_ptr<QVZRIndexingRule> &rule = m_rules.at(m_nextRule++);
        if (passes(*rule, m_options))
            return rule->indexEnumeratorWithOptions(m_options);
    }
    return nullptr;
}

bool QVZRIndexingRulesEnumerator::passes(const QVZRIndexingRule &rule, qint64 options)
{
    if (!(options & QVZRIndexEnumerationDisabledRules) && !rule.isEnabled())
        return false;
    return (options & QVZRIndexEnumerationCategoriesRule) || !dynamic_cast<const QVZRCategoriesRule *>(&rule);
}

std::optional<std::shared_ptr<QVZRItem>> QVZRIndexingRulesEnumerator::nextObject()
{
    if (const std::shared_ptr<QVZRItem> *item = nextObjectPointer())
        return *item;
    return std::nullopt;
}

const std::shared_ptr<QVZRItem> *QVZRIndexingRulesEnumerator::nextObjectPointer()
{
    // A rule's enumerator is dropped only when it has nothing more to give,
    // so the item handed out before stays valid until the next call.
    while (m_itemEnumerator) {
        if (const std::shared_ptr<QVZRItem> *item = m_itemEnumerator->nextObjectPointer())
            return item;
        m_itemEnumerator = nextItemEnumerator();
    }
    return nullptr;
}

} // namespace zinnor
