#include "QVZRListRule.h"

#include "QVLocalization.h"
#include "QVPasteboard.h"
#include "QVPathExtensions.h"
#include "QVSystemFacts.h"
#include "QVTerminalServices.h"
#include "QVZRMutablePathRule.h"
#include "QVZRObjectCollection.h"
#include "QVZRPathItem.h"

namespace zinnor {

namespace {

const QString ListKey = QStringLiteral("list");
// A factory list with items is offered to users of a terminal application
// who used one within this many whole days.
constexpr qint64 RecentTerminalUseDays = 31;

QVZRListRule::LastUsedDateFunction &lastUsedDateFunction()
{
    static QVZRListRule::LastUsedDateFunction function;
    return function;
}

QDateTime lastUsedDate(const QString &applicationPath)
{
    if (const QVZRListRule::LastUsedDateFunction &function = lastUsedDateFunction())
        return function(applicationPath);
    return QVLastUsedDateOfPath(applicationPath);
}

} // namespace

QString QVZRListRule::ruleIconName(const QVariant &variant) const
{
    Q_UNUSED(variant)
    return QStringLiteral("CustomListTemplate");
}

QString QVZRListRule::localizedDetailsColumnHeaderTitle() const
{
    return QVLocalizedString(QStringLiteral("Path"));
}

bool QVZRListRule::shouldBeIncludedInFactoryConfiguration() const
{
    if (items().isEmpty())
        return true;
    const QDateTime now = currentDate();
    for (const QString &terminal : QVTerminalServices::sharedInstance().terminalApplicationPaths()) {
        const QDateTime used = lastUsedDate(terminal);
        if (used.isValid() && used.secsTo(now) / 86400 < RecentTerminalUseDays)
            return true;
    }
    return false;
}

QVariant QVZRListRule::valueForKey(const QString &key) const
{
    if (key == ListKey) {
        const QStringList paths = list();
        return QVariant(QVariantList(paths.cbegin(), paths.cend()));
    }
    return QVZRIndexingRule::valueForKey(key);
}

void QVZRListRule::setValueForKey(const QVariant &value, const QString &key)
{
    if (key == ListKey)
        setList(value.toStringList());
    else
        QVZRIndexingRule::setValueForKey(value, key);
}

QStringList QVZRListRule::list() const
{
    QStringList paths;
    for (const std::shared_ptr<QVZRItem> &item : items())
        paths.append(stringByAbbreviatingWithTildeInPath(item->path()));
    return paths;
}

void QVZRListRule::setList(const QStringList &list)
{
    const std::shared_ptr<QVZRObjectCollection> collection = itemCollection();
    const QVZRItemList current = items();
    for (const std::shared_ptr<QVZRItem> &item : current)
        collection->removeFirstOccurrenceOfObject(item);
    QVZRObjectList listed;
    for (const QString &path : list)
        listed.append(
            QVZRPathItem::pathItem(shared_from_this(), QVZRStringByExpandingTildeInPath(path), QString(), nullptr));
    collection->addObjects(listed);
    setNeedsSortingItems();
}

bool QVZRListRule::canAddItemsFromPasteboard(const QVPasteboard &pasteboard) const
{
    return containsPaths(pasteboard);
}

bool QVZRListRule::addItemsFromPasteboard(const QVPasteboard &pasteboard)
{
    if (!canAddItemsFromPasteboard(pasteboard))
        return false;
    QVZRItemList added;
    for (const QString &path : paths(pasteboard).value_or(QStringList())) {
        auto item = QVZRPathItem::pathItem(shared_from_this(), path, QString(), nullptr);
        const auto isEqual = [&item](const std::shared_ptr<QVZRItem> &other) { return other->isEqual(*item); };
        if (std::any_of(items().cbegin(), items().cend(), isEqual)
            || std::any_of(added.cbegin(), added.cend(), isEqual))
            continue;
        added.append(item);
    }
    if (added.isEmpty())
        return false;
    addItems(added);
    return true;
}

void QVZRListRule::setLastUsedDateFunction(LastUsedDateFunction function)
{
    lastUsedDateFunction() = std::move(function);
}

} // namespace zinnor
