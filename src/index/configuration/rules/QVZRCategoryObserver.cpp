#include "QVZRCategoryObserver.h"

#include "QVZRCategoriesRule.h"
#include "QVZRConfiguration.h"
#include "QVZRIndexingCenter.h"

namespace {

const QString RuleEnabledKey = QStringLiteral("enabled");

} // namespace

QVZRCategoryObserver::QVZRCategoryObserver(const std::shared_ptr<QVZRCategoriesRule> &rule)
    : m_rule(rule)
{
    QVNotificationCenter &center = QVNotificationCenter::defaultCenter();
    const auto onModelChange = [this](const QVNotification &notification) { modelObjectsDidChange(notification); };
    for (const QString &className : {QVZRIndexingRule::staticClassName(), QVZRItem::staticClassName()}) {
        m_tokens.append(center.addObserver(QVZRModelObjectsDidChangeNotification, nullptr, onModelChange,
                                           QVZRClassObject(className)));
    }
    m_tokens.append(
        center.addObserver(QVZRIndexingRuleItemsDidChangeNotification, nullptr,
                           [this](const QVNotification &notification) { ruleItemsDidChange(notification); }));
}

QVZRCategoryObserver::~QVZRCategoryObserver()
{
    invalidate();
}

void QVZRCategoryObserver::invalidate()
{
    QVNotificationCenter &center = QVNotificationCenter::defaultCenter();
    for (const QVNotificationCenter::Token token : std::as_const(m_tokens))
        center.removeObserver(token);
    m_tokens.clear();
}

void QVZRCategoryObserver::modelObjectsDidChange(const QVNotification &notification)
{
    const std::shared_ptr<QVZRCategoriesRule> rule = m_rule.lock();
    const std::shared_ptr<QVZRItemStore> configuration = rule ? rule->configuration() : nullptr;
    if (!configuration)
        return;
    const QVariantMap &userInfo = notification.userInfo;
    const bool enabledChanged = userInfo.value(QVZRUpdatedKeysKey).value<QSet<QString>>().contains(RuleEnabledKey);
    QVZRObjectSet objects = userInfo.value(QVZRInsertedObjectsKey).value<QVZRObjectSet>();
    objects.unite(userInfo.value(QVZRDeletedObjectsKey).value<QVZRObjectSet>());
    if (enabledChanged)
        objects.unite(userInfo.value(QVZRUpdatedObjectsKey).value<QVZRObjectSet>());
    // Every configuration announces its changes under the same class names:
    // only changes of this rule's own configuration count.
    const bool ownChange
        = std::any_of(objects.cbegin(), objects.cend(), [&](const std::shared_ptr<QVZRObject> &object) {
              return object && object->configuration() == configuration;
          });
    if (ownChange)
        rule->updateIndexForReason(QStringLiteral("configuration changed"));
}

void QVZRCategoryObserver::ruleItemsDidChange(const QVNotification &notification)
{
    const std::shared_ptr<QVZRCategoriesRule> rule = m_rule.lock();
    const std::shared_ptr<QVZRConfiguration> configuration = rule ? rule->modelConfiguration() : nullptr;
    // The rule's own new items are the result of its scan, not a reason for
    // another one; rules of other configurations are none of its business.
    if (!configuration || notification.object == static_cast<const QVZRIndexingRule *>(rule.get()))
        return;
    const QList<std::shared_ptr<QVZRIndexingRule>> rules = configuration->indexingRules();
    const auto changed = std::find_if(rules.cbegin(), rules.cend(), [&](const std::shared_ptr<QVZRIndexingRule> &other) {
        return static_cast<const void *>(other.get()) == notification.object;
    });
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
