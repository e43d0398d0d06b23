// The one index observer of the categories rule: asks the rule for a rescan
// when indexing rules or items are inserted into or deleted from the
// configuration or change their "enabled" state, and when another rule's
// items changed, unless that rule's arrays list other rules' items too and
// what it owns is what the counts hold already. Made by the rule at its
// creation; it lives and listens until it is invalidated or the rule goes.
// Main thread.
#pragma once

#include "QVZRIndexObserver.h"

#include <QList>
#include <QObject>
#include <memory>

namespace zinnor {

class QVZRCategoriesRule;
class QVZRIndexingRule;
struct QVZRModelObjectsChange;

class QVZRCategoryObserver : public QVZRIndexObserver
{
public:
    explicit QVZRCategoryObserver(const std::shared_ptr<QVZRCategoriesRule> &rule);
    ~QVZRCategoryObserver() override;

    // Stops listening.
    void invalidate() override;

private:
    void modelObjectsDidChange(const QVZRModelObjectsChange &change);
    void ruleItemsDidChange(const QVZRIndexingRule *changedRule);

    std::weak_ptr<QVZRCategoriesRule> m_rule;
    QList<QMetaObject::Connection> m_connections;
    QObject m_context;
};

} // namespace zinnor
