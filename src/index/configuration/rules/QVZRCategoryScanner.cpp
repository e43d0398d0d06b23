#include "QVZRCategoryScanner.h"

#include "QVPropertyList.h"
#include "QVTimestamp.h"
#include "QVZRCategoriesRule.h"
#include "QVZRConfiguration.h"

#include <QSet>

namespace zinnor {

namespace {

// Room for the category names of one item.
constexpr qsizetype MaximumCategoryNames = 8;

// An item's identifier as its characters, for counting distinct items: it
// equals and hashes as the string of its characters would, without the
// string being joined on the heap for every item of the index.
struct IdentifierCharacters
{
    QVZRItemIdentifier identifier;
    bool operator==(const IdentifierCharacters &other) const { return identifier.hasSameCharacters(other.identifier); }
};

size_t qHash(const IdentifierCharacters &key, size_t seed = 0) noexcept
{
    return key.identifier.hashValue(seed);
}

// Keeps the domains counted at least twice: one item alone has no others of
// its domain to offer.
QHash<QString, qint64> sharedDomains(QHash<QString, qint64> counts)
{
    counts.removeIf([](const QHash<QString, qint64>::iterator entry) { return entry.value() < 2; });
    return counts;
}

} // namespace

QVZRCategoryScanner::QVZRCategoryScanner(const std::shared_ptr<QVZRCategoriesRule> &rule)
    : m_indexingStartTimestamp(QVTimestamp::fromDateTime(QVZRIndexingRule::currentDate()))
{
    if (!rule)
        return;
    const std::shared_ptr<QVZRConfiguration> configuration
        = std::dynamic_pointer_cast<QVZRConfiguration>(rule->configuration());
    if (!configuration) {
        const std::unique_ptr<QVZRItemEnumerator> candidates = rule->unfilteredCategoryItems();
        while (std::optional<std::shared_ptr<QVZRItem>> item = candidates->nextObject())
            m_candidates.append(std::move(*item));
        return;
    }
    // What the configuration's enumerator with the options of
    // unfilteredCategoryItems() reads of each rule, read now.
    m_store = configuration;
    for (const std::shared_ptr<QVZRIndexingRule> &each : configuration->indexingRules()) {
        if (!each->isEnabled() || dynamic_cast<QVZRCategoriesRule *>(each.get()))
            continue;
        m_rules.push_back(ruleItemsOf(each));
    }
}

QVZRCategoryScanner::RuleItems QVZRCategoryScanner::ruleItemsOf(const std::shared_ptr<QVZRIndexingRule> &rule)
{
    RuleItems part;
    part.rule = rule;
    part.ruleItem = rule->ruleItem();
    if (part.ruleItem && !part.ruleItem->isEnabled())
        part.ruleItem.reset();
    part.visible = rule->items();
    part.invisible = rule->invisibleItems();
    part.ownedOnly = rule->canContainUnownedItems();
    return part;
}

QVZRCategoryScanner::CountedItem QVZRCategoryScanner::countedItem(const QVZRItem &item)
{
    CountedItem counted;
    counted.names = item.categoryNames(MaximumCategoryNames);
    if (!counted.names.isEmpty())
        counted.identifier = item.itemIdentifier();
    counted.URLDomain = item.URLDomain();
    counted.emailDomain = item.emailDomain();
    return counted;
}

template<class Function>
bool QVZRCategoryScanner::forEachCountedItem(const RuleItems &part, const QVZRItemStore &store, Function &&function)
{
    if (part.ruleItem && !function(*part.ruleItem))
        return false;
    for (const QVZRItemList *items : {&part.visible, &part.invisible}) {
        for (const std::shared_ptr<QVZRItem> &item : *items) {
            if (part.ownedOnly && item->indexingRule().get() != static_cast<QVZRItemRule *>(part.rule.get()))
                continue;
            // The item's own isEnabled() keeps its answer in the item,
            // which the main thread writes too: the configuration is
            // asked instead, as the item asks it.
            if (!store.isItemEnabled(*item))
                continue;
            if (!function(*item))
                return false;
        }
    }
    return true;
}

std::optional<QVZRCategoryScanner::Contribution>
QVZRCategoryScanner::contributionOfMixedRule(const std::shared_ptr<QVZRIndexingRule> &rule, const QVZRItemStore &store)
{
    if (!rule || !rule->isEnabled() || !rule->canContainUnownedItems() || !dynamic_cast<const QVZRConfiguration *>(&store))
        return std::nullopt;
    Contribution contribution;
    forEachCountedItem(ruleItemsOf(rule), store, [&](const QVZRItem &item) {
        contribution.append(countedItem(item));
        return true;
    });
    return contribution;
}

bool QVZRCategoryScanner::scan(const std::atomic<bool> *stop)
{
    QList<QString> namesInOrder;
    QHash<QString, QSet<IdentifierCharacters>> identifiersByName;
    QHash<QString, qint64> URLDomains;
    QHash<QString, qint64> emailDomains;

    const auto count = [&](const CountedItem &counted) {
        const IdentifierCharacters identifier{counted.identifier};
        for (const QString &name : counted.names) {
            auto found = identifiersByName.find(name);
            if (found == identifiersByName.end()) {
                namesInOrder.append(name);
                found = identifiersByName.insert(name, {});
            }
            found->insert(identifier);
        }
        if (!counted.URLDomain.isEmpty())
            ++URLDomains[counted.URLDomain];
        if (!counted.emailDomain.isEmpty())
            ++emailDomains[counted.emailDomain];
    };
    const auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };

    for (const std::shared_ptr<QVZRItem> &item : std::as_const(m_candidates)) {
        if (stopped())
            return false;
        count(countedItem(*item));
    }
    Contributions contributions;
    for (const RuleItems &part : m_rules) {
        if (stopped())
            return false;
        Contribution *contribution = part.ownedOnly ? &contributions[part.rule.get()] : nullptr;
        const bool whole = forEachCountedItem(part, *m_store, [&](const QVZRItem &item) {
            if (stopped())
                return false;
            CountedItem counted = countedItem(item);
            count(counted);
            if (contribution)
                contribution->append(std::move(counted));
            return true;
        });
        if (!whole)
            return false;
    }

    m_categoryCounts.clear();
    m_categoryCounts.reserve(namesInOrder.size());
    for (const QString &name : std::as_const(namesInOrder))
        m_categoryCounts.append({name, qint64(identifiersByName.value(name).size())});
    m_URLDomains = sharedDomains(std::move(URLDomains));
    m_emailDomains = sharedDomains(std::move(emailDomains));
    m_mixedRuleContributions = std::move(contributions);
    // The candidates are no longer needed; the items are released on the
    // thread that drops the scanner.
    m_finished = true;
    return true;
}

} // namespace zinnor
