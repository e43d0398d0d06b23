#include "QVZRHistoryRule.h"

#include "QVDateHelpers.h"
#include "QVLocalization.h"
#include "QVPathExtensions.h"
#include "QVPropertyList.h"
#include "QVStringFormat.h"
#include "QVTimestamp.h"
#include "QVZRBrowserDataLocations.h"
#include "QVZRDisplayContext.h"
#include "QVZRHistoryGroup.h"
#include "QVZRHistoryItem.h"

#include <QLocale>
#include <algorithm>

namespace zinnor {

namespace {

double visitOf(const QVZRItem &item)
{
    const auto *historyItem = dynamic_cast<const QVZRHistoryItem *>(&item);
    return historyItem ? historyItem->lastVisitedTimeInterval() : 0;
}

} // namespace

QString QVZRHistoryRule::ruleIconName(const QVariant &variant) const
{
    Q_UNUSED(variant)
    return QStringLiteral("HistoryTemplate");
}

QString QVZRHistoryRule::ruleItemTitleForDisplayContext(const QVZRDisplayContext *context) const
{
    if (context && context->parentItem() && context->parentItem()->itemType() == QLatin1String("<application>"))
        return QVLocalizedStringFromTable(QStringLiteral("History"), localizationTable());
    return name();
}

QString QVZRHistoryRule::revealActionName() const
{
    // The browser's history window cannot be opened from here.
    return QString();
}

QString QVZRHistoryRule::ruleDescription() const
{
    const QString browser = QVZRBrowserNameForBundleIdentifier(associatedApplication());
    if (browser.isEmpty())
        return QVZRBrowserDataRule::ruleDescription();
    return QVStringWithFormat(
        QVLocalizedStringFromTable(QStringLiteral("HistoryRuleDescriptionFormat %@"), localizationTable()), {browser});
}

QString QVZRHistoryRule::localizedInvalidityInfo() const
{
    const QString shown = path().isEmpty() ? abbreviatedPath() : stringByAbbreviatingWithTildeInPath(path());
    return QVStringWithFormat(
        QVLocalizedStringFromTable(QStringLiteral("HistoryRuleInvalidityInfoFormat %@"), localizationTable()), {shown});
}

QVZRItemList QVZRHistoryRule::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    Q_UNUSED(preferred)
    QVZRItemList sorted = items();
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto &a, const auto &b) { return visitOf(*a) > visitOf(*b); });
    // A sub-search searches the rule's own items, not its groups.
    if (browseOptions & QVZRBrowseOptionSubsearch)
        return sorted;

    const std::shared_ptr<QVZRItem> parent = const_cast<QVZRHistoryRule *>(this)->ruleItem();
    QVZRItemList groups;
    groups.append(QVZRItem::create<QVZRHistoryGroup>(
        parent, QStringLiteral("All"), QVLocalizedStringFromTable(QStringLiteral("All History"), localizationTable()),
        sorted));

    // Walk back one day at a time; days without visits give no group but
    // still count.
    QDateTime dayStart = QVDate::midnight(currentDate());
    qint64 day = 0;
    QVZRItemList dayItems;
    const auto closeDay = [&] {
        if (dayItems.isEmpty())
            return;
        QString name;
        if (day == 0)
            name = QVLocalizedStringFromTable(QStringLiteral("Last Visited Today"), localizationTable());
        else if (day == 1)
            name = QVLocalizedStringFromTable(QStringLiteral("Yesterday"), localizationTable());
        else
            name = QLocale().toString(dayStart.date(), QLocale::LongFormat);
        groups.append(QVZRItem::create<QVZRHistoryGroup>(parent, QStringLiteral("Day%1").arg(day), name, dayItems));
        dayItems.clear();
    };
    for (qsizetype index = 0; index < sorted.size();) {
        const double visit = visitOf(*sorted.at(index));
        if (visit >= QVTimestamp::fromDateTime(dayStart).secondsSince2001()) {
            dayItems.append(sorted.at(index));
            ++index;
            continue;
        }
        closeDay();
        dayStart = QVDate::dateByAddingDays(dayStart, -1);
        ++day;
    }
    closeDay();
    return groups;
}

QVariantList QVZRHistoryRule::inspectorUIConfiguration() const
{
    const auto localized = [](const QString &key) { return QVLocalizedStringFromTable(key, localizationTable()); };
    QVariantList scopeTitles{localized(QStringLiteral("All Items")), QString(), localized(QStringLiteral("Today"))};
    for (int days = 2; days <= 7; ++days)
        scopeTitles.append(localized(QStringLiteral("Last %1 Days").arg(days)));
    const QVariantMap scope{
        {QStringLiteral("QVZRInspector_SectionHeader"), localized(QStringLiteral("Search Scope"))},
        {QStringLiteral("QVZRInspector_PopUpButtonTitles"), scopeTitles},
        {QStringLiteral("QVZRInspector_PopUpButtonKeyPath"), ScopeKey},
        {QStringLiteral("QVZRInspector_CheckboxMatrixTitles"),
         QVariantList{localized(QStringLiteral("Include search result URLs")),
                      localized(QStringLiteral("Include file URLs"))}},
        {QStringLiteral("QVZRInspector_CheckboxMatrixKeyPaths"),
         QVariantList{IncludeQueryItemsKey, IncludeFileItemsKey}},
    };
    const QVariantMap abbreviation{
        {QStringLiteral("QVZRInspector_SectionHeader"), localized(QStringLiteral("Abbreviation Search"))},
        {QStringLiteral("QVZRInspector_CheckboxMatrixTitles"),
         QVariantList{localized(QStringLiteral("Allow searching for hostname"))}},
        {QStringLiteral("QVZRInspector_CheckboxMatrixKeyPaths"), QVariantList{ConsiderHostNameKey}},
    };
    return {scope, abbreviation};
}

const QList<QVZRBrowserDataRule::Switch> &QVZRHistoryRule::switches() const
{
    static const QList<Switch> list{
        {ConsiderHostNameKey, true},
        {IncludeQueryItemsKey, false},
        {IncludeFileItemsKey, false},
    };
    return list;
}

QVariant QVZRHistoryRule::valueForKey(const QString &key) const
{
    if (key == QLatin1String("minimumDate")) {
        const QDateTime date = minimumDate();
        return date.isValid() ? QVariant(date) : QVariant();
    }
    return QVZRBrowserDataRule::valueForKey(key);
}

QDateTime QVZRHistoryRule::minimumDate() const
{
    if (scope() == 0)
        return QDateTime();
    return QVDate::dateByAddingDays(QVDate::midnight(currentDate()), 1 - qint64(scope()));
}

} // namespace zinnor
