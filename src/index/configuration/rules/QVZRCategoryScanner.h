// The scanner of the categories rule: counts, for every category name the
// indexed items carry, how many distinct items carry it, and how many URL
// and e-mail items share each domain.
//
// A scan has three steps on two threads, so that nothing the rest of the
// program sees changes before the result is taken:
//  1. made on the main thread, the scanner takes its candidates, the items
//     of QVZRCategoriesRule::unfilteredCategoryItems();
//  2. scan() counts them on any thread into plain values of its own (names,
//     identifiers, domains); it touches no category and no rule;
//  3. QVZRCategoriesRule::takeItemsFromScanner() applies the counts on the
//     main thread. A scan that was stopped applies nothing.
// The indexing engine runs step 2 on its scan thread; without an engine the
// three steps run one after another on the main thread.
#pragma once

#include "QVZRIndexScanner.h"
#include "QVZRItem.h"

#include <QHash>
#include <atomic>
#include <memory>

class QVZRCategoriesRule;

class QVZRCategoryScanner : public QVZRIndexScanner
{
public:
    // Takes the rule's candidates and the start time (main thread).
    explicit QVZRCategoryScanner(const std::shared_ptr<QVZRCategoriesRule> &rule);

    static QString staticClassName() { return QStringLiteral("QVZRCategoryScanner"); }
    QString className() const { return staticClassName(); }

    // Counts the candidates, polling the stop flag (null: never stopped)
    // between them; whether the count finished. Any one thread.
    bool scan(const std::atomic<bool> *stop = nullptr);
    bool isFinished() const { return m_finished; }

    // After a finished scan: each category name met, in the order first met,
    // with the number of distinct items (by identifier) that carry it.
    const QList<std::pair<QString, qint64>> &categoryCounts() const { return m_categoryCounts; }
    // The domains of two items or more, with their counts.
    const QHash<QString, qint64> &URLDomainCounts() const { return m_URLDomains; }
    const QHash<QString, qint64> &emailDomainCounts() const { return m_emailDomains; }

    // The result is applied by the rule, which hands its categories on; the
    // scanner itself delivers no items.
    QVZRItemList items() const override { return {}; }
    double indexingStartTimestamp() const override { return m_indexingStartTimestamp; }

private:
    QVZRItemList m_candidates;
    double m_indexingStartTimestamp = 0;
    bool m_finished = false;
    QList<std::pair<QString, qint64>> m_categoryCounts;
    QHash<QString, qint64> m_URLDomains;
    QHash<QString, qint64> m_emailDomains;
};
