// The rule whose items are the categories: one QVZRCategory per category
// name that at least one indexed item carries, with its member count. It has
// no source of its own; its scanner (QVZRCategoryScanner) walks the items of
// every other enabled rule. Besides the categories it counts the web domains
// of URL items and the mail domains of e-mail items, so that an item can
// tell cheaply whether others of its domain exist.
//
// The configuration makes the one categories rule at every load, before it
// reads the stored rules (a stored entry of this class only sets its
// properties); it takes part in the index enumeration only where the options
// ask for it. Its observer (QVZRCategoryObserver) asks for a rescan when
// rules come, go or change their enabled state, and when another rule's items
// change.
//
// Categories are made on demand, by a scan or by a request from elsewhere
// (QVZRItemStore::categoryWithName), and stay for the life of the rule, so
// that a category keeps its identity across rescans and requests made before
// the first scan. The table is locked: categories may be asked for from any
// thread. The scan's results are applied on the main thread.
#pragma once

#include "QVZRCategoryScanner.h"
#include "QVZRIndexingRule.h"

#include <QHash>
#include <QMutex>

namespace zinnor {

class QVZRCategory;
class QVZRCategoryScanner;

class QVZRCategoriesRule : public QVZRIndexingRule
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRCategoriesRule"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedRuleName() const override { return QStringLiteral("Categories"); }
    quint64 grouping() const override { return 1; }
    qint64 comparingPrecedence() const override { return 1; }
    QString indexScannerClass() const override { return QVZRCategoryScanner::staticClassName(); }
    // Scanned after every rule waiting with a higher priority.
    qint64 indexingPriority() const override { return 0; }
    QString ruleIconName(const QVariant &variant) const override;
    QString ruleHelpAnchor() const override { return QStringLiteral("ir-categories"); }
    // Counted whatever the enabled state.
    bool meetsRequirementsForUpdatingIndex() const override { return true; }
    // The one observer is made with the rule and never switched.
    void performIndexObservation(bool observe) override { Q_UNUSED(observe) }
    QList<std::shared_ptr<QVZRIndexObserver>> indexObservers() override;

    // The rule base's initialisation, then the rule's observer.
    void initWithConfiguration(const std::shared_ptr<QVZRConfiguration> &configuration,
                               const QVariantMap &properties) override;

    // The category of the name, made (with this rule as parent and the
    // plural as name) and kept when there is none yet; never null. Any
    // thread.
    std::shared_ptr<QVZRCategory> categoryWithName(const QString &categoryName);
    // The categories made so far, in no particular order. Any thread.
    QList<std::shared_ptr<QVZRCategory>> categories() const;
    std::unique_ptr<QVZRItemEnumerator> categoryEnumerator() const;
    // The configuration's items with options 67: rule items first, then the
    // enabled visible and invisible items each rule owns, over every enabled
    // rule but this one. Main thread.
    std::unique_ptr<QVZRItemEnumerator> unfilteredCategoryItems() override;
    // Appends the category of the name (made when missing) when its count is
    // not 0.
    void addNonEmptyCategoryWithName(const QString &categoryName, QVZRItemList &items);

    // A finished scan of QVZRCategoryScanner: every category's count is set
    // (0 for the names no longer met), the categories with members become the
    // rule's items and the domain counts are replaced. A stopped scan changes
    // nothing; a scanner of another class gives its items as the rule base
    // takes them; null drops everything counted. Main thread.
    void takeItemsFromScanner(const QVZRIndexScanner *scanner) override;
    // Does more than the merge: taken at once.
    std::unique_ptr<SteppedMerge> takeItemsFromScannerInSteps(const QVZRIndexScanner *) override { return nullptr; }

    // Whether the last applied scan counted the rule, one whose arrays may
    // list other rules' items, and it would give a scan made now the very
    // same items: its arrays changed only in the other rules' items they
    // list, or in their order. Main thread.
    bool countsAreCurrentFor(const std::shared_ptr<QVZRIndexingRule> &rule) const;

    // How many indexed URL (e-mail) items share the domain; 0 for a domain of
    // fewer than two items. Any thread.
    qint64 numberOfItemsInURLDomain(const QString &domain) const;
    qint64 numberOfItemsInEmailDomain(const QString &domain) const;

private:
    std::shared_ptr<QVZRCategory> categoryWithNameLocked(const QString &categoryName);

    // Guards the three tables below.
    mutable QMutex m_mutex;
    QHash<QString, std::shared_ptr<QVZRCategory>> m_categoriesByName;
    QHash<QString, qint64> m_URLDomains;
    QHash<QString, qint64> m_emailDomains;
    std::shared_ptr<QVZRIndexObserver> m_observer;
    // What the rules whose arrays may list other rules' items gave the last
    // applied scan. Main thread.
    QVZRCategoryScanner::Contributions m_countedMixedRules;
};

} // namespace zinnor
