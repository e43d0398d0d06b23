/*
 * Pulls visits from a subclass through nextVisit(), drops those the rule excludes and folds the
 * rest into one item per identifier. The constructor turns the rule's options into filter fields,
 * and scanItems() calls prepareEnumeration() once before the first nextVisit(). A hash that lives
 * only for one scan shares its items with the result list, so a later visit can still change an
 * item already added.
 */
#include "QVZRHistoryScanner.h"

#include "QVLocalization.h"
#include "QVTimestamp.h"
#include "QVZREngineIndexingCenter.h"
#include "QVZRHistoryItem.h"
#include "QVZRPathRule.h"

#include <QDateTime>
#include <QHash>

namespace zinnor {

QVZRHistoryScanner::QVZRHistoryScanner(std::shared_ptr<QVZRIndexingRule> rule)
    : QVZRIndexScannerBase(rule)
{
    if (const auto pathRule = std::dynamic_pointer_cast<QVZRPathRule>(rule)) {
        m_path = pathRule->path();
        m_paths = pathRule->paths();
    }
    m_includeQueryItems = ruleOptions().value(QStringLiteral("includeQueryItems")).toBool();
    m_includeFileItems = ruleOptions().value(QStringLiteral("includeFileItems")).toBool();
    if (rule) {
        const QDateTime minimum = rule->valueForKey(QStringLiteral("minimumDate")).toDateTime();
        if (minimum.isValid())
            m_minimumDate = QVTimestamp::fromDateTime(minimum).secondsSince2001();
    }
}

bool QVZRHistoryScanner::scanItems(QVZREngineIndexingCenter *center, bool usingCache, std::atomic<bool> *showDetails,
                                   const std::atomic<bool> *stop)
{
    Q_UNUSED(usingCache)
    if (!prepareEnumeration())
        return false;
    if (stop && stop->load())
        return true;
    const QString unknownTitle = QVLocalizedString(QStringLiteral("unknown title"));
    QHash<QString, std::shared_ptr<QVZRHistoryItem>> seen;
    while (std::optional<Visit> visit = nextVisit()) {
        const bool accepted = !visit->URLString.isEmpty()
            && (m_includeQueryItems || !visit->URLString.contains(u'?'))
            && (m_includeFileItems || !visit->URLString.startsWith(QLatin1String("file:")))
            && (!m_minimumDate || visit->lastVisited >= *m_minimumDate);
        // With a minimum of 1000, a visit at 1000 passes and one at 999 is dropped. The "file:"
        // test is case-sensitive and looks only at the start, while a "?" counts anywhere in the
        // URL.
        if (accepted) {
            if (visit->name.isEmpty())
                visit->name = unknownTitle;
            auto item = QVZRURLItem::urlItemWithParent<QVZRHistoryItem>(indexingRule(), visit->URLString,
                                                                        visit->name, visit->lastVisited);
            // The item is built before the lookup because the key is its own identifier; for a
            // repeated visit this new item is discarded.
            const QString key = item->itemIdentifier().toString();
            if (const std::shared_ptr<QVZRHistoryItem> known = seen.value(key)) {
                // Visits may come in any order: times 100, 300 and 200 leave the item dated 300.
                if (visit->lastVisited > known->lastVisitedTimeInterval())
                    known->setLastVisitedTimeInterval(visit->lastVisited);
            } else {
                seen.insert(key, item);
                addItem(std::move(item));
            }
            if (center && showDetails && showDetails->load())
                center->setDetailsString(visit->name);
        }
        // Polled after rejected visits too, so a long run of filtered ones can still be stopped.
        if (stop && stop->load())
            return true;
    }
    return !enumerationFailed();
}

} // namespace zinnor
