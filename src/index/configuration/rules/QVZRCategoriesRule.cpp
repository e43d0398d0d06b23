/*
 * Keeps one category object per name in a table and feeds it from finished scans. A name asked for
 * by any caller gets its object at once, and a later scan finds the same object and only sets its
 * member count. When a scan is taken, the table and the domain counts are updated under the mutex,
 * and the categories with members are then passed to the rule base as the rule's items. What the
 * mixed rules gave that scan is kept beside the counts, so that a later change in such a rule can
 * be checked without counting everything again.
 */
#include "QVZRCategoriesRule.h"

#include "QVZRCategory.h"
#include "QVZRCategoryNames.h"
#include "QVZRCategoryObserver.h"
#include "QVZRCategoryScanner.h"
#include "QVZRConfiguration.h"
#include "QVZRIndexingRuleEnumerator.h"

namespace zinnor {

namespace {

// A scan's categories as the rule base takes a scan's items.
class AppliedCategoryScan : public QVZRIndexScanner
{
public:
    AppliedCategoryScan(QVZRItemList items, QVTimestamp start)
        : m_items(std::move(items))
        , m_start(start)
    { }
    QVZRItemList items() const override { return m_items; }
    QVTimestamp indexingStartTimestamp() const override { return m_start; }

private:
    QVZRItemList m_items;
    QVTimestamp m_start;
};

} // namespace

QString QVZRCategoriesRule::ruleIconName(const QVariant &variant) const
{
    Q_UNUSED(variant)
    return QStringLiteral("CategoryTemplate");
}

QList<std::shared_ptr<QVZRIndexObserver>> QVZRCategoriesRule::indexObservers()
{
    return {m_observer};
}

void QVZRCategoriesRule::initWithConfiguration(const std::shared_ptr<QVZRConfiguration> &configuration,
                                               const QVariantMap &properties)
{
    QVZRIndexingRule::initWithConfiguration(configuration, properties);
    // Made here and not in a constructor because shared_from_this() needs an owning shared
    // pointer. A repeated initialisation keeps the first observer.
    if (!m_observer)
        m_observer
            = std::make_shared<QVZRCategoryObserver>(std::dynamic_pointer_cast<QVZRCategoriesRule>(shared_from_this()));
}

std::shared_ptr<QVZRCategory> QVZRCategoriesRule::categoryWithName(const QString &categoryName)
{
    QMutexLocker locker(&m_mutex);
    return categoryWithNameLocked(categoryName);
}

// The caller holds m_mutex. The mutex is not recursive, so code that already holds it must call
// this and not categoryWithName().
std::shared_ptr<QVZRCategory> QVZRCategoriesRule::categoryWithNameLocked(const QString &categoryName)
{
    // For an unknown name the subscript inserts a null entry, which is filled through the
    // reference.
    std::shared_ptr<QVZRCategory> &category = m_categoriesByName[categoryName];
    if (!category)
        category
            = QVZRItem::create<QVZRCategory>(shared_from_this(), categoryName, QVZRPluralCategoryName(categoryName));
    return category;
}

QList<std::shared_ptr<QVZRCategory>> QVZRCategoriesRule::categories() const
{
    QMutexLocker locker(&m_mutex);
    return m_categoriesByName.values();
}

std::unique_ptr<QVZRItemEnumerator> QVZRCategoriesRule::categoryEnumerator() const
{
    QVZRItemList items;
    for (const std::shared_ptr<QVZRCategory> &category : categories())
        items.append(category);
    return std::make_unique<QVListEnumerator<std::shared_ptr<QVZRItem>>>(items);
}

std::unique_ptr<QVZRItemEnumerator> QVZRCategoriesRule::unfilteredCategoryItems()
{
    const std::shared_ptr<QVZRItemStore> store = configuration();
    if (!store)
        return QVZREmptyItemEnumerator();
    // The scanner reads the rules of a QVZRConfiguration directly and does not call this, so a
    // change to these options needs the same change in its walk.
    return store->indexEnumeratorWithOptions(QVZRIndexEnumerationRuleItem | QVZRIndexEnumerationInvisibleItems
                                             | QVZRIndexEnumerationOwnedItemsOnly);
}

void QVZRCategoriesRule::addNonEmptyCategoryWithName(const QString &categoryName, QVZRItemList &items)
{
    const std::shared_ptr<QVZRCategory> category = categoryWithName(categoryName);
    if (category->numberOfItems() != 0)
        items.append(category);
}

void QVZRCategoriesRule::takeItemsFromScanner(const QVZRIndexScanner *scanner)
{
    if (!scanner) {
        {
            QMutexLocker locker(&m_mutex);
            for (const std::shared_ptr<QVZRCategory> &category : std::as_const(m_categoriesByName))
                category->setNumberOfItems(0);
            m_URLDomains.clear();
            m_emailDomains.clear();
        }
        // Without these entries countsAreCurrentFor() answers false until another scan is applied.
        m_countedMixedRules.clear();
        QVZRIndexingRule::takeItemsFromScanner(nullptr);
        return;
    }
    const auto *categoryScanner = dynamic_cast<const QVZRCategoryScanner *>(scanner);
    if (!categoryScanner) {
        // A scan of another kind delivers its items as they are.
        QVZRIndexingRule::takeItemsFromScanner(scanner);
        return;
    }
    if (!categoryScanner->isFinished())
        return;

    // Filled under the lock but handed over after its release, so that code reached from the rule
    // base can ask for categories without a deadlock.
    QVZRItemList nonEmpty;
    {
        QMutexLocker locker(&m_mutex);
        // The scan lists only names it met, so the others must be zeroed here. With A at 3 and B
        // at 2, a scan giving only A with 4 leaves A at 4 and B at 0, outside the list.
        for (const std::shared_ptr<QVZRCategory> &category : std::as_const(m_categoriesByName))
            category->setNumberOfItems(0);
        for (const auto &[name, count] : categoryScanner->categoryCounts()) {
            const std::shared_ptr<QVZRCategory> category = categoryWithNameLocked(name);
            category->setNumberOfItems(quint64(count));
            nonEmpty.append(category);
        }
        m_URLDomains = categoryScanner->URLDomainCounts();
        m_emailDomains = categoryScanner->emailDomainCounts();
    }
    m_countedMixedRules = categoryScanner->mixedRuleContributions();
    // The scanner's own items() is empty, so passing it on directly would leave the rule without
    // categories. The start time stays that of the scanner's creation.
    const AppliedCategoryScan applied(nonEmpty, categoryScanner->indexingStartTimestamp());
    QVZRIndexingRule::takeItemsFromScanner(&applied);
}

bool QVZRCategoriesRule::countsAreCurrentFor(const std::shared_ptr<QVZRIndexingRule> &rule) const
{
    const std::shared_ptr<QVZRItemStore> store = configuration();
    // Only rules that can contain unowned items have an entry; for others the answer is false.
    const auto counted = m_countedMixedRules.constFind(rule.get());
    if (!store || counted == m_countedMixedRules.cend())
        return false;
    const std::optional<QVZRCategoryScanner::Contribution> now
        = QVZRCategoryScanner::contributionOfMixedRule(rule, *store);
    // The lists are compared in order. If a rule owns A and B, going from A, X, B to Y, A, B with
    // X and Y owned elsewhere still matches, while B before A does not.
    return now && *now == *counted;
}

qint64 QVZRCategoriesRule::numberOfItemsInURLDomain(const QString &domain) const
{
    QMutexLocker locker(&m_mutex);
    // An absent domain gives 0. The count includes an asking item that was itself counted, so 2
    // means one other.
    return m_URLDomains.value(domain);
}

qint64 QVZRCategoriesRule::numberOfItemsInEmailDomain(const QString &domain) const
{
    QMutexLocker locker(&m_mutex);
    return m_emailDomains.value(domain);
}

} // namespace zinnor
