#include "QVZRZinnorRootItem.h"

#include "QVZRConfiguration.h"
#include "QVZRItemFactories.h"

#include <algorithm>

namespace zinnor {

std::shared_ptr<QVZRItem>
QVZRZinnorRootItem::rootItemWithParent(const std::shared_ptr<QVZRConfiguration> &configuration)
{
    return QVZRItem::create<QVZRZinnorRootItem>(configuration, QString());
}

bool QVZRZinnorRootItem::hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const
{
    Q_UNUSED(context)
    Q_UNUSED(browseOptions)
    return true;
}

QVZRItemList QVZRZinnorRootItem::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    Q_UNUSED(browseOptions)
    Q_UNUSED(preferred)
    const auto configuration = std::dynamic_pointer_cast<QVZRConfiguration>(parentObject());
    QVZRItemList children;
    if (!configuration)
        return children;
    if (std::shared_ptr<QVZRItem> root = QVZRItemFactories::filesystemRootItemWithParent(configuration))
        children.append(root);
    QList<std::shared_ptr<QVZRIndexingRule>> rules;
    for (const std::shared_ptr<QVZRIndexingRule> &rule : configuration->indexingRules()) {
        if (rule->isEnabled())
            rules.append(rule);
    }
    std::stable_sort(rules.begin(), rules.end(),
                     [](const auto &a, const auto &b) { return a->compare(*b) == QVComparisonResult::Ascending; });
    for (const std::shared_ptr<QVZRIndexingRule> &rule : std::as_const(rules)) {
        if (std::shared_ptr<QVZRItem> item = rule->ruleItem())
            children.append(item);
    }
    return children;
}

} // namespace zinnor
