/*
 * Answers for a rule item by fetching the rule through indexingRule() on each call and forwarding
 * the question to it. Each method has its own fallback for a null rule, since the item can outlive
 * it. The static helpers take a plain rule pointer, which may be null, so that other item classes
 * can share the same prefix, name, icon and locator logic.
 */
#include "QVZRRuleItem.h"

#include "QVLocalization.h"
#include "QVStringFormat.h"
#include "QVZRInfoItem.h"
#include "QVZRItemGroup.h"
#include "QVZRItemRule.h"
#include "QVZRItemStore.h"

#include <QDateTime>

namespace zinnor {

namespace {

const QString ItemNotation = QStringLiteral("item");

QString ruleText(const char *key)
{
    return QVLocalizedString(QString::fromUtf8(key));
}

} // namespace

// For a rule of class "A" with the identifier name "B", this gives "QVZRRuleItem:A:B" when several
// instances are allowed and "QVZRRuleItem:A" otherwise. Stored identifiers depend on this exact
// form, so changing it would stop them from matching.
QString QVZRRuleItem::identifierPrefixForRule(const QVZRItemRule *rule, const QString &itemClassName)
{
    if (!rule)
        return itemClassName;
    if (rule->allowsMultipleInstances())
        return QStringLiteral("QVZRRuleItem:%1:%2").arg(rule->className(), rule->ruleItemIdentifierName());
    return QStringLiteral("QVZRRuleItem:%1").arg(rule->className());
}

QString QVZRRuleItem::nameOfRule(const QVZRItemRule *rule)
{
    return rule ? rule->name() : ruleText("Deleted Indexing Rule");
}

QVImage QVZRRuleItem::iconOfRule(const QVZRItemRule *rule, bool highlighted)
{
    if (!rule)
        return QVZRItemIconImageNamed(QStringLiteral("NotFoundTemplate"));
    return rule->ruleIcon(highlighted);
}

QString QVZRRuleItem::locatorOfIdentifier(const QVZRItemIdentifier &identifier)
{
    const QString suffix = identifier.suffix();
    // Turns a null suffix into an empty, non-null string, so callers that test isNull() still see
    // a locator.
    return suffix.isNull() ? QStringLiteral("") : suffix;
}

QString QVZRRuleItem::originalName() const
{
    // The temporary shared pointer lives until the end of the full expression, which keeps the
    // rule alive during the call.
    return nameOfRule(indexingRule().get());
}

QString QVZRRuleItem::itemIdentifierPrefix() const
{
    return identifierPrefixForRule(indexingRule().get(), className());
}

QString QVZRRuleItem::titleForDisplayContext(const QVZRDisplayContext *context) const
{
    const std::shared_ptr<QVZRItemRule> rule = indexingRule();
    return rule ? rule->ruleItemTitleForDisplayContext(context) : QVZRItem::titleForDisplayContext(context);
}

QVImage QVZRRuleItem::iconWithSize(const QSizeF &size, bool highlighted) const
{
    Q_UNUSED(size)
    return iconOfRule(indexingRule().get(), highlighted);
}

QString QVZRRuleItem::itemListSubtitleVisibilityDiscriminator() const
{
    const std::shared_ptr<QVZRItemRule> rule = indexingRule();
    // Asks for the unhighlighted icon's name, so that the grouping does not change with the
    // selection.
    const QString name = rule ? rule->ruleIconName(false) : QString();
    return name.isEmpty() ? categoryName() : name;
}

QString QVZRRuleItem::accessibilityTitleContentDescriptionComponent(bool *omitsDescription) const
{
    Q_UNUSED(omitsDescription)
    const std::shared_ptr<QVZRItemRule> rule = indexingRule();
    // Counts the children that browsing with no options would list, whereas additionalInfoItems()
    // uses the rule's own numberOfItems().
    const qsizetype count = rule ? rule->children(0).size() : 0;
    return QVZRItemGroup::itemSummaryForCount(quint64(count), ItemNotation, true);
}

bool QVZRRuleItem::canBeRevealed() const
{
    // Without a rule the action name is null and therefore empty, so the item cannot be revealed.
    return !revealActionName().isEmpty();
}

QString QVZRRuleItem::revealActionName() const
{
    const std::shared_ptr<QVZRItemRule> rule = indexingRule();
    return rule ? rule->revealActionName() : QString();
}

QVZRActionResponse QVZRRuleItem::revealWithOptions(QVZRLaunchOptions options)
{
    Q_UNUSED(options)
    if (const std::shared_ptr<QVZRItemRule> rule = indexingRule())
        rule->reveal();
    return QVZRActionResponseDone;
}

bool QVZRRuleItem::hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const
{
    // Answers without building the list, so children() may still come back empty; hasDescendants()
    // is the one that asks the rule.
    Q_UNUSED(context)
    Q_UNUSED(browseOptions)
    return true;
}

bool QVZRRuleItem::hasDescendants() const
{
    const std::shared_ptr<QVZRItemRule> rule = indexingRule();
    return rule && rule->hasDescendants();
}

QVZRItemList QVZRRuleItem::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    const std::shared_ptr<QVZRItemRule> rule = indexingRule();
    return rule ? rule->children(browseOptions, preferred) : QVZRItemList();
}

std::shared_ptr<QVZRItem> QVZRRuleItem::parentItem() const
{
    // The rule's configuration; without one (a rule outside any, or none),
    // the shared configuration when there is one.
    const std::shared_ptr<QVZRObject> parent = parentObject();
    std::shared_ptr<QVZRItemStore> store = parent ? parent->configuration() : nullptr;
    // hasSharedStore() is asked first so that sharedStore() is called only when there is one.
    if (!store && QVZRItemStore::hasSharedStore())
        store = QVZRItemStore::sharedStore();
    return store ? store->rootItem() : nullptr;
}

qint64 QVZRRuleItem::itemListMode() const
{
    const std::shared_ptr<QVZRItemRule> rule = indexingRule();
    // The qualified call uses the base class's answer; an unqualified one would recurse.
    return rule ? rule->itemListMode() : QVZRItem::itemListMode();
}

QString QVZRRuleItem::showChildrenActionName() const
{
    return QVStringWithFormat(ruleText("Browse %@"), {displayName()});
}

QVZRItemList QVZRRuleItem::additionalInfoItems() const
{
    QVZRItemList items;
    const std::shared_ptr<QVZRItemRule> rule = indexingRule();
    if (!rule)
        return items;
    const qsizetype count = rule->numberOfItems();
    const bool mutableIndex = rule->indexIsMutable();
    // A hand-edited rule with 0 items still gets a count row, while a scanned rule with 0 items
    // gets none.
    if (count > 0 || mutableIndex)
        items.append(QVZRInfoItem::infoItemWithString(
            QVZRItemGroup::itemSummaryForCount(quint64(count), ItemNotation, false), ruleText("Count")));
    // With 0 disabled items there is no row, with 1 the singular text is used, and with 3 the
    // plural one. The whole phrase is looked up for each case, so a translation can word them
    // differently.
    if (const qsizetype disabled = rule->numberOfDisabledItems(); disabled > 0) {
        const QString format = disabled == 1 ? ruleText("%lu disabled item") : ruleText("%lu disabled items");
        items.append(QVZRInfoItem::infoItemWithString(QVStringWithFormat(format, {QVariant::fromValue(disabled)}),
                                                      ruleText("Disabled Items")));
    }
    // Only rules whose index is not mutable get an update row; an empty timestamp means that no
    // run is recorded and yields the "Not yet indexed" text under the same label.
    if (!mutableIndex) {
        const QString label = ruleText("Last Update");
        const std::optional<QVTimestamp> timestamp = rule->lastIndexingRunTimestamp();
        items.append(timestamp ? QVZRInfoItem::infoItemWithDate(timestamp->toDateTime(), label)
                               : QVZRInfoItem::infoItemWithString(ruleText("Not yet indexed"), label));
    }
    return items;
}

} // namespace zinnor
