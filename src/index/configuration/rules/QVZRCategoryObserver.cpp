#include "QVZRCategoryObserver.h"

#include "QVZRCategoriesRule.h"
#include "QVZRConfiguration.h"

namespace {

const QString InsertedObjectsKey = QStringLiteral("insertedObjects");
const QString DeletedObjectsKey = QStringLiteral("deletedObjects");
const QString UpdatedKeysKey = QStringLiteral("updatedKeys");
const QString EnabledKey = QStringLiteral("enabled");

} // namespace

QVZRCategoryObserver::QVZRCategoryObserver(const std::shared_ptr<QVZRCategoriesRule> &rule)
    : m_rule(rule)
{
    QVNotificationCenter &center = QVNotificationCenter::defaultCenter();
    const auto onModelChange = [this](const QVNotification &notification) { modelObjectsDidChange(notification); };
    for (const char *className : {"QVZRIndexingRule", "QVZRItem"}) {
        m_tokens.append(center.addObserver(QVZRModelObjectsDidChangeNotification, nullptr, onModelChange,
                                           QVZRClassObject(QString::fromLatin1(className))));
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
    const QVariantMap &userInfo = notification.userInfo;
    const bool membershipChanged = userInfo.contains(InsertedObjectsKey) || userInfo.contains(DeletedObjectsKey);
    const bool enabledChanged = userInfo.value(UpdatedKeysKey).value<QSet<QString>>().contains(EnabledKey);
    if (!membershipChanged && !enabledChanged)
        return;
    if (const std::shared_ptr<QVZRCategoriesRule> rule = m_rule.lock())
        rule->updateIndexForReason(QStringLiteral("configuration changed"));
}

void QVZRCategoryObserver::ruleItemsDidChange(const QVNotification &notification)
{
    const std::shared_ptr<QVZRCategoriesRule> rule = m_rule.lock();
    // The rule's own new items are the result of its scan, not a reason for
    // another one.
    if (!rule || notification.object == static_cast<const QVZRIndexingRule *>(rule.get()))
        return;
    rule->updateIndexForReason(QStringLiteral("rule items changed"));
}
