/*
 * Merges two lists into the rule's visible items: the last scan's result and the uses noted
 * through Zinnor. A scan enters by takeItemsFromScanner(), a use by noteUsageOfItem() and
 * noteUsage(), and both end in mergeRecentZinnorItemsAndScannedItems(), which builds the visible
 * list anew from the two. The signed scope controls everything else: scopeUnitAndCount() decodes
 * it, predicateStartDate() turns it into the start of the query's window, and it also caps the
 * lists. The start date therefore has to be refreshed when the scope or the day changes.
 */
#include "QVZRRecentItemsRule.h"

#include "QVDateChangeObserver.h"
#include "QVDateHelpers.h"
#include "QVLocalization.h"
#include "QVStringFormat.h"
#include "QVTimestamp.h"
#include "QVZRConfiguration.h"
#include "QVZRIndexScanner.h"
#include "QVZRMetadataItem.h"
#include "QVZRPathItem.h"
#include "QVZRRecentlyUsedQuery.h"
#include "QVZRRuleItem.h"
#include "QVZRTemporaryPathItem.h"

#include <QHash>

namespace zinnor {

namespace {

const QString RecentItemsScopeKey = QStringLiteral("scope");

// Newest first; items without a recorded use last.
void sortByRecentUsage(QVZRItemList &items)
{
    // The sort is stable, so items with equal dates, or with none, keep the order they came in.
    // Validity is compared first, so a valid date is not ranked against an invalid one.
    std::stable_sort(items.begin(), items.end(), [](const auto &a, const auto &b) {
        const QDateTime first = a->recentUsageDate();
        const QDateTime second = b->recentUsageDate();
        if (first.isValid() != second.isValid())
            return first.isValid();
        return first > second;
    });
}

bool isEqualItem(const std::shared_ptr<QVZRItem> &a, const std::shared_ptr<QVZRItem> &b)
{
    // The identity test also makes two null pointers equal; isEqual() is reached only when both
    // are set.
    return a == b || (a && b && a->isEqual(*b));
}

} // namespace

QVZRRecentItemsRule::QVZRRecentItemsRule() = default;

QVZRRecentItemsRule::~QVZRRecentItemsRule()
{
    // The observer is registered under this address, so it must not outlive the rule: a later
    // object could get the same address.
    QVDateChangeObserver::sharedInstance().removeObserver(this);
}

QString QVZRRecentItemsRule::ruleIconName(const QVariant &variant) const
{
    Q_UNUSED(variant)
    return QStringLiteral("History");
}

std::shared_ptr<QVZRItem> QVZRRecentItemsRule::createRuleItem()
{
    // shared_from_this() requires that a shared pointer already owns the rule, so this cannot be
    // called from a constructor.
    return QVZRItem::create<QVZRRecentItemsRuleItem>(shared_from_this(), ruleItemResourceLocator());
}

QVariantList QVZRRecentItemsRule::inspectorUIConfiguration() const
{
    const auto localized = [](const QString &key) { return QVLocalizedStringFromTable(key, localizationTable()); };
    // Each number is a scope value as setScope() takes it: positive for a count of items, negative
    // for days, -30 for a month. The titles and tags built from it must stay parallel.
    const QList<std::pair<QString, qint64>> choices{
        {QStringLiteral("100 items"), 100},   {QStringLiteral("1000 items"), 1000},
        {QStringLiteral("5000 items"), 5000}, {QString(), 0},
        {QStringLiteral("Today"), -1},        {QStringLiteral("2 days"), -2},
        {QStringLiteral("3 days"), -3},       {QStringLiteral("1 week"), -7},
        {QStringLiteral("1 month"), -30},
    };
    QVariantList titles;
    QVariantList tags;
    for (const auto &[title, tag] : choices) {
        titles.append(title.isEmpty() ? QStringLiteral("") : localized(title));
        tags.append(tag);
    }
    return {QVariantMap{
        {QStringLiteral("QVZRInspector_SectionHeader"), localized(QStringLiteral("Search Scope"))},
        {QStringLiteral("QVZRInspector_PopUpButtonTitles"), titles},
        {QStringLiteral("QVZRInspector_PopUpButtonTags"), tags},
        {QStringLiteral("QVZRInspector_PopUpButtonKeyPath"), RecentItemsScopeKey},
        {QStringLiteral("QVZRInspector_PopUpButtonAnnotationKeyPath"), QStringLiteral("localizedScopeDisplayString")},
    }};
}

QStringList QVZRRecentItemsRule::metadataItemAttributes() const
{
    return {QVMetadataItemLastUsedDateKey, QVMetadataItemDownloadedDateKey};
}

std::shared_ptr<QVZRMetadataQuery> QVZRRecentItemsRule::configuredMetadataQuery() const
{
    // A new query gets its start date here; later moves of the window go through
    // updatePredicate().
    auto query = std::make_shared<QVZRRecentlyUsedQuery>();
    query->setStartDate(predicateStartDate());
    return query;
}

QVariant QVZRRecentItemsRule::valueForKey(const QString &key) const
{
    if (key == RecentItemsScopeKey)
        return m_scope;
    // Computed from the scope and readable only: setValueForKey() has no branch for it.
    if (key == u"localizedScopeDisplayString")
        return localizedScopeDisplayString();
    return QVZRMetadataQueryRule::valueForKey(key);
}

void QVZRRecentItemsRule::setValueForKey(const QVariant &value, const QString &key)
{
    if (key == RecentItemsScopeKey)
        setScope(value.toLongLong());
    else
        QVZRMetadataQueryRule::setValueForKey(value, key);
}

void QVZRRecentItemsRule::setScope(qint64 scope)
{
    if (scope == m_scope)
        return;
    // The text is derived from m_scope, so the old one has to be taken before the value changes.
    const QString oldDisplayString = localizedScopeDisplayString();
    changeValue(m_scope, scope, RecentItemsScopeKey);
    // The inspector shows it beside the scope.
    didChangeValueForKey(QStringLiteral("localizedScopeDisplayString"), oldDisplayString,
                         localizedScopeDisplayString());
    // Must follow the change, because the start date is computed from the stored scope.
    updatePredicate();
}

QString QVZRRecentItemsRule::localizedScopeDisplayString() const
{
    ScopeUnit unit;
    qint64 count;
    scopeUnitAndCount(m_scope, &unit, &count);
    if (unit != ScopeUnit::Items)
        return QStringLiteral("");
    const QString format = QVLocalizedStringFromTable(
        QStringLiteral("Includes up to %lu recently used items, limited to the last month."), localizationTable());
    return QVStringWithFormat(format, {count});
}

void QVZRRecentItemsRule::scopeUnitAndCount(qint64 scope, ScopeUnit *unit, qint64 *count)
{
    // Days count back from today, which is itself included, hence the minus one: -1 gives 0 days,
    // -3 gives 2. From -30 down the value is divided by 30 and the remainder dropped: -30 and -59
    // give 1 month, -60 gives 2.
    if (scope >= 0) {
        *unit = ScopeUnit::Items;
        *count = scope;
    } else if (scope > -30) {
        *unit = ScopeUnit::Days;
        *count = -scope - 1;
    } else {
        *unit = ScopeUnit::Months;
        *count = -scope / 30;
    }
}

QDateTime QVZRRecentItemsRule::predicateStartDate() const
{
    ScopeUnit unit;
    qint64 count;
    scopeUnitAndCount(m_scope, &unit, &count);
    // On 15 May a scope of -7 goes back 6 days, to 9 May at midnight; -30 gives 15 April at
    // midnight, and so does 100, because a scope in items is limited to a month as well as by its
    // count.
    const QDateTime now = currentDate();
    QDateTime start;
    switch (unit) {
    case ScopeUnit::Days:
        start = QVDate::dateByAddingDays(now, -count);
        break;
    case ScopeUnit::Months:
        start = QVDate::dateByAddingMonths(now, int(-count));
        break;
    case ScopeUnit::Items:
        start = QVDate::dateByAddingMonths(now, -1);
        break;
    }
    return QVDate::midnight(start);
}

void QVZRRecentItemsRule::updatePredicate()
{
    // Nothing happens while there is no query of this kind.
    if (const auto query = std::dynamic_pointer_cast<QVZRRecentlyUsedQuery>(metadataQuery()))
        query->setStartDate(predicateStartDate());
}

void QVZRRecentItemsRule::performIndexObservation(bool observe)
{
    QVZRMetadataQueryRule::performIndexObservation(observe);
    if (observe) {
        updatePredicate();
        // "Today" moves at midnight, and after a sleep over it.
        const std::weak_ptr<QVZRObject> weak = weak_from_this();
        // The callback holds a weak pointer, so the registration does not keep the rule alive, and
        // a call that comes after its end does nothing.
        QVDateChangeObserver::sharedInstance().addObserver(this, [weak] {
            if (const auto rule = std::dynamic_pointer_cast<QVZRRecentItemsRule>(weak.lock()))
                rule->updatePredicate();
        });
    } else {
        // Only Zinnor's uses are dropped; the scanned items stay, and the next merge starts from
        // them alone.
        m_recentZinnorItems.clear();
        QVDateChangeObserver::sharedInstance().removeObserver(this);
    }
}

void QVZRRecentItemsRule::takeItemsFromScanner(const QVZRIndexScanner *scanner)
{
    QVZRMetadataQueryRule::takeItemsFromScanner(scanner);
    // The scan's own result is copied before the merge replaces the visible items. Later uses are
    // then merged with the plain scan and not with an earlier merge.
    m_scannedItems = items();
    mergeRecentZinnorItemsAndScannedItems();
}

std::unique_ptr<QVZRIndexingRule::SteppedMerge>
QVZRRecentItemsRule::takeItemsFromScannerInSteps(const QVZRIndexScanner *)
{
    // The merge with Zinnor's own list follows the scan's: all at once.
    return nullptr;
}

QVZRItemList QVZRRecentItemsRule::sortedItems() const
{
    // Sorts a copy, so the order of items() is left alone.
    QVZRItemList sorted = items();
    sortByRecentUsage(sorted);
    return sorted;
}

void QVZRRecentItemsRule::noteUsageOfItem(const std::shared_ptr<QVZRItem> &item)
{
    if (!item)
        return;
    // The date is set before the configuration is looked for, so the use is recorded on the item
    // even when no rule can list it. noteUsage() relies on it for limiting and sorting.
    item->setRecentUsageDate(currentDate());
    if (!QVZRConfiguration::isConfigurationInitialized())
        return;
    if (const auto rule = firstExistingRule<QVZRRecentItemsRule>())
        rule->noteUsage(item);
}

void QVZRRecentItemsRule::noteUsage(const std::shared_ptr<QVZRItem> &used)
{
    if (!used)
        return;
    std::shared_ptr<QVZRItem> item = used;
    // A file found outside the index (a search result, a running
    // application) is kept as a file of this rule.
    if (std::dynamic_pointer_cast<QVZRTemporaryPathItem>(used)) {
        // The replacement is a new item belonging to this rule, so it needs the date of use set
        // again.
        item = QVZRPathItem::pathItem(shared_from_this(), used->path(), used->itemType(), nullptr);
        item->setRecentUsageDate(currentDate());
    }
    // Removing an equal entry first means that an item opened again moves to the front instead of
    // appearing twice.
    m_recentZinnorItems.removeIf(
        [&item](const std::shared_ptr<QVZRItem> &listed) { return isEqualItem(listed, item); });
    m_recentZinnorItems.prepend(item);
    limitRecentZinnorItems();
    mergeRecentZinnorItemsAndScannedItems();
}

void QVZRRecentItemsRule::limitRecentZinnorItems()
{
    ScopeUnit unit;
    qint64 count;
    scopeUnitAndCount(m_scope, &unit, &count);
    if (unit == ScopeUnit::Items) {
        // The newest entries are at the front, so cutting the end drops the oldest.
        if (m_recentZinnorItems.size() > count)
            m_recentZinnorItems.resize(count);
        return;
    }
    // The list is newest first: keep it up to its oldest entry inside the
    // window.
    const QDateTime start = predicateStartDate();
    qsizetype keep = 0;
    // Walks from the oldest entry towards the newest and stops at the first one inside the window.
    // With five entries of which the last two are too old, it stops at index 3 and keeps three; if
    // none is inside, keep stays 0 and the list is emptied.
    for (qsizetype index = m_recentZinnorItems.size(); index > 0; --index) {
        const QDateTime used = m_recentZinnorItems.at(index - 1)->recentUsageDate();
        if (used.isValid() && used > start) {
            keep = index;
            break;
        }
    }
    m_recentZinnorItems.resize(keep);
}

void QVZRRecentItemsRule::mergeRecentZinnorItemsAndScannedItems()
{
    if (m_recentZinnorItems.isEmpty() && m_scannedItems.isEmpty())
        return;
    QVZRItemList result;
    if (m_recentZinnorItems.isEmpty()) {
        result = m_scannedItems;
    } else if (m_scannedItems.isEmpty()) {
        result = m_recentZinnorItems;
    } else {
        // One entry per path, in the order the paths were first met.
        QStringList paths;
        // The hash has no order of its own, so paths carries it. With Zinnor's /a at 10:00 and /b
        // at 9:00, and scanned /b at 11:00 and /c at 8:00, the result is /a, the scanned /b, /c: a
        // replaced entry keeps its place.
        QHash<QString, std::shared_ptr<QVZRItem>> byPath;
        QVZRItemList others;
        for (const std::shared_ptr<QVZRItem> &item : std::as_const(m_recentZinnorItems)) {
            // Only path items are matched by path; other kinds of item go to others and follow at
            // the end.
            const QString path = std::dynamic_pointer_cast<QVZRPathItem>(item) ? item->path() : QString();
            if (path.isEmpty()) {
                others.append(item);
            } else if (!byPath.contains(path)) {
                paths.append(path);
                byPath.insert(path, item);
            }
        }
        for (const std::shared_ptr<QVZRItem> &item : std::as_const(m_scannedItems)) {
            const QString path = item->path();
            if (path.isEmpty()) {
                others.append(item);
                continue;
            }
            const auto found = byPath.find(path);
            if (found == byPath.end()) {
                paths.append(path);
                byPath.insert(path, item);
            } else if ((*found)->recentUsageDate() < item->recentUsageDate()) {
                // A later use recorded by the desktop wins; an equal one
                // keeps Zinnor's record.
                *found = item;
            }
        }
        for (const QString &path : std::as_const(paths))
            result.append(byPath.value(path));
        result += others;
    }
    const qint64 maximum = maximumNumberOfItems();
    // A maximum of 0, as for scopes in days or months, means no cap. Sorting comes before the cut
    // so that the oldest uses go: with scope 100 and 130 merged items, the 30 at the end are
    // dropped. Without a cut the list stays unsorted, and sortedItems() orders it on request.
    if (maximum != 0 && result.size() > maximum) {
        sortByRecentUsage(result);
        result.resize(maximum);
    }
    replaceVisibleItems(result);
    setLastIndexingRunTimestamp(QVTimestamp::fromDateTime(currentDate()));
    // Announced last, so that listeners find the new items and timestamp in place.
    emit announcements().itemsDidChange(this);
}

} // namespace zinnor
