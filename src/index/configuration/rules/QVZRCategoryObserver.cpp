#include "QVZRCategoryObserver.h"

#include "QVZRCategoriesRule.h"
#include "QVZRConfiguration.h"
#include "QVZRIndexingCenter.h"

namespace zinnor {

namespace {

const QString RuleEnabledKey = QStringLiteral("enabled");

} // namespace

QVZRCategoryObserver::QVZRCategoryObserver(const std::shared_ptr<QVZRCategoriesRule> &rule)
    : m_rule(rule)
{
    m_connections.append(QObject::connect(
        &QVZRConfiguration::announcements(), &QVZRModelObjectsAnnouncements::modelObjectsDidChange, &m_context,
        [this](QVZRConfiguration *, const QVZRModelObjectsChange &change) { modelObjectsDidChange(change); }));
    m_connections.append(QObject::connect(&QVZRIndexingRule::announcements(),
                                          &QVZRIndexingRuleAnnouncements::itemsDidChange, &m_context,
                                          [this](QVZRIndexingRule *changed) { ruleItemsDidChange(changed); }));
}

QVZRCategoryObserver::~QVZRCategoryObserver()
{
    invalidate();
}

void QVZRCategoryObserver::invalidate()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        QObject::disconnect(connection);
    m_connections.clear();
}

void QVZRCategoryObserver::modelObjectsDidChange(const QVZRModelObjectsChange &change)
{
    if (change.className != QVZRIndexingRule::staticClassName() && change.className != QVZRItem::staticClassName())
        return;
    const std::shared_ptr<QVZRCategoriesRule> rule = m_rule.lock();
    const std::shared_ptr<QVZRItemStore> configuration = rule ? rule->configuration() : nullptr;
    if (!configuration)
        return;
    const bool enabledChanged = change.updatedKeys.contains(RuleEnabledKey);
    QVZRObjectSet objects = change.insertedObjects;
    objects.unite(change.deletedObjects);
    if (enabledChanged)
        objects.unite(change.updatedObjects);
    // Every configuration announces its changes under the same class names:
    // only changes of this rule's own configuration count.
    const bool ownChange
        = std::any_of(objects.cbegin(), objects.cend(), [&](const std::shared_ptr<QVZRObject> &object) {
              return object && object->configuration() == configuration;
          });
    if (ownChange)
        rule->updateIndexForReason(QStringLiteral("configuration changed"));
}

void QVZRCategoryObserver::ruleItemsDidChange(const QVZRIndexingRule *changedRule)
{
    const std::shared_ptr<QVZRCategoriesRule> rule = m_rule.lock();
    const std::shared_ptr<QVZRConfiguration> configuration = rule ? rule->modelConfiguration() : nullptr;
    // The rule's own new items are the result of its scan, not a reason for
    // another one; rules of other configurations are none of its business.
    if (!configuration || changedRule == rule.get())
        return;
    const QList<std::shared_ptr<QVZRIndexingRule>> rules = configuration->indexingRules();
    const auto changed
        = std::find_if(rules.cbegin(), rules.cend(),
                       [&](const std::shared_ptr<QVZRIndexingRule> &other) { return other.get() == changedRule; });
    if (changed == rules.cend())
        return;
    // The recent items change whenever the user opens or copies an item,
    // mostly one of another rule, which they list but do not count: a walk
    // of the whole index for counts that stay the same would hold up the
    // next search. A scan on its way counts whatever it read; it is asked
    // again as before.
    if (!QVZRIndexingCenter::defaultCenter().ruleIsIndexing(rule) && rule->countsAreCurrentFor(*changed))
        return;
    rule->updateIndexForReason(QStringLiteral("rule items changed"));
}

} // namespace zinnor
