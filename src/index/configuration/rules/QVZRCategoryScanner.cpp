#include "QVZRCategoryScanner.h"

#include "QVPropertyList.h"
#include "QVTimestamp.h"
#include "QVZRCategoriesRule.h"
#include "QVZRConfiguration.h"

#include <QSet>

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
    : m_indexingStartTimestamp(QVTimestamp::fromDateTime(QVZRIndexingRule::currentDate()).secondsSince2001())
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
        RuleItems part;
        part.rule = each;
        part.ruleItem = each->ruleItem();
        if (part.ruleItem && !part.ruleItem->isEnabled())
            part.ruleItem.reset();
        part.visible = each->items();
        part.invisible = each->invisibleItems();
        part.ownedOnly = each->canContainUnownedItems();
        m_rules.push_back(std::move(part));
    }
}

bool QVZRCategoryScanner::scan(const std::atomic<bool> *stop)
{
    QList<QString> namesInOrder;
    QHash<QString, QSet<IdentifierCharacters>> identifiersByName;
    QHash<QString, qint64> URLDomains;
    QHash<QString, qint64> emailDomains;

    const auto count = [&](const QVZRItem &item) {
        const QStringList names = item.categoryNames(MaximumCategoryNames);
        const IdentifierCharacters identifier{names.isEmpty() ? QVZRItemIdentifier() : item.itemIdentifier()};
        for (const QString &name : names) {
            auto found = identifiersByName.find(name);
            if (found == identifiersByName.end()) {
                namesInOrder.append(name);
                found = identifiersByName.insert(name, {});
            }
            found->insert(identifier);
        }
        if (const QString domain = item.URLDomain(); !domain.isEmpty())
            ++URLDomains[domain];
        if (const QString domain = item.emailDomain(); !domain.isEmpty())
            ++emailDomains[domain];
    };
    const auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };

    for (const std::shared_ptr<QVZRItem> &item : std::as_const(m_candidates)) {
        if (stopped())
            return false;
        count(*item);
    }
    for (const RuleItems &part : m_rules) {
        if (stopped())
            return false;
        if (part.ruleItem)
            count(*part.ruleItem);
        for (const QVZRItemList *items : {&part.visible, &part.invisible}) {
            for (const std::shared_ptr<QVZRItem> &item : *items) {
                if (stopped())
                    return false;
                if (part.ownedOnly && item->indexingRule().get() != static_cast<QVZRItemRule *>(part.rule.get()))
                    continue;
                // The item's own isEnabled() keeps its answer in the item,
                // which the main thread writes too: the configuration is
                // asked instead, as the item asks it.
                if (!m_store->isItemEnabled(*item))
                    continue;
                count(*item);
            }
        }
    }

    m_categoryCounts.clear();
    m_categoryCounts.reserve(namesInOrder.size());
    for (const QString &name : std::as_const(namesInOrder))
        m_categoryCounts.append({name, qint64(identifiersByName.value(name).size())});
    m_URLDomains = sharedDomains(std::move(URLDomains));
    m_emailDomains = sharedDomains(std::move(emailDomains));
    // The candidates are no longer needed; the items are released on the
    // thread that drops the scanner.
    m_finished = true;
    return true;
}
