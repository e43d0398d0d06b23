/*
 * Ties the tags rule to the folder rules of its configuration: their paths become its observed
 * paths, and changes there or in the tag settings are what its observers watch for. Paths are
 * collected anew on each call, so observers built earlier keep the list they were given.
 */
#include "QVZRTagsRule.h"

#include "QVFileTagSettings.h"
#include "QVZRConfiguration.h"
#include "QVZRFolderContentsRule.h"
#include "QVZRIndexObserver.h"

namespace zinnor {

QString QVZRTagsRule::ruleIconName(const QVariant &variant) const
{
    Q_UNUSED(variant)
    return QStringLiteral("TagTemplate");
}

QStringList QVZRTagsRule::observedPaths() const
{
    QStringList paths;
    const auto owner = std::dynamic_pointer_cast<QVZRConfiguration>(configuration());
    if (!owner)
        return paths;
    // Two enabled rules for the same folder contribute it once; disabled rules and empty paths
    // contribute nothing.
    for (const auto &rule : owner->rulesOfClass<QVZRFolderContentsRule>()) {
        const QString path = rule->path();
        if (rule->isEnabled() && !path.isEmpty() && !paths.contains(path))
            paths.append(path);
    }
    return paths;
}

QList<std::shared_ptr<QVZRIndexObserver>> QVZRTagsRule::indexObservers()
{
    QVZRIndexObserverFactory &factory = QVZRIndexObserverFactory::sharedFactory();
    const auto rule = std::dynamic_pointer_cast<QVZRIndexingRule>(shared_from_this());
    QList<std::shared_ptr<QVZRIndexObserver>> observers;
    const QStringList paths = observedPaths();
    if (!paths.isEmpty())
        observers.append(factory.attributePathObserver(rule, paths));
    // The preferences watch their store from their making on.
    QVFileTagSettings::sharedInstance();
    // Added even when there are no folders to watch, so a changed tag list still reaches the rule.
    observers.append(factory.notificationObserver(
        rule, {&QVFileTagSettings::announcements(), &QVFileTagSettingsAnnouncements::didChange}, 0));
    return observers;
}

QVZRItemList QVZRTagsRule::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    // Only the returned list is filtered; the preferred item stays as the base call set it.
    QVZRItemList items = QVZRIndexingRule::children(browseOptions, preferred);
    items.removeIf([](const std::shared_ptr<QVZRItem> &item) { return item->categoryName() == u"Action"; });
    return items;
}

} // namespace zinnor
