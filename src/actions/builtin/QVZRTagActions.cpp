/*
 * Changes the tags stored on files and offers those changes as actions that can be opened with an
 * item. An action without names reads the tags already present, builds one action per suitable tag
 * and returns them as send-to targets; an action with names, or Remove All, goes through the
 * item's paths and rewrites their tags. Both routes start in openInDisplayContext(), and
 * isGeneric() decides between them. Several selected actions are first merged into one and then
 * take the same route. The tag names on offer come from the file itself or from the first tags
 * rule of a configuration, found through the action's parent.
 */
#include "QVZRTagActions.h"

#include "QVFileTagSettings.h"
#include "QVImage.h"
#include "QVLocalization.h"
#include "QVModalAlert.h"
#include "QVStringFormat.h"
#include "QVTagsAttribute.h"
#include "QVZRActionsLogging.h"
#include "QVZRConfiguration.h"
#include "QVZRHabits.h"
#include "QVZRItem.h"
#include "QVZRMultipleSelectionHandler.h"
#include "QVZRTagGroup.h"
#include "QVZRTagIconDrawing.h"
#include "QVZRTagsRule.h"

#include <QFileInfo>
#include <QPainter>
#include <QSet>
#include <algorithm>

namespace zinnor {

namespace {

// Both ends are included, so kinds 1 to 4 pass while 0 and 5 do not. This relies on Add being the
// lowest and Replace the highest value of the enum.
bool isValidKind(quint64 kind)
{
    return kind >= QVZRBuiltInTagAction::Add && kind <= QVZRBuiltInTagAction::Replace;
}

// Remove and Remove All share one badge. An unknown kind gives a null name, which
// iconDrawingHandler() avoids by testing the kind first.
QString badgeImageName(quint64 kind)
{
    switch (kind) {
    case QVZRBuiltInTagAction::Add:
        return QStringLiteral("Tags_AddBadge");
    case QVZRBuiltInTagAction::Remove:
    case QVZRBuiltInTagAction::RemoveAll:
        return QStringLiteral("Tags_RemoveBadge");
    case QVZRBuiltInTagAction::Replace:
        return QStringLiteral("Tags_ReplaceBadge");
    default:
        return QString();
    }
}

// Works on its own copy, so the caller's order survives. The comparison must stay a strict "less
// than": std::sort requires that equal names compare false both ways.
QStringList sortedNames(QStringList names)
{
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return QVZRAction::localizedStandardCompare(a, b) < 0; });
    return names;
}

// Shows a failed read or write of a file's tags, naming the file.
void presentError(const QString &path, const QVError &error)
{
    QVAlertRequest alert;
    alert.style = QVAlertRequest::Style::warning;
    alert.messageText = QVStringWithFormat(QVZRAction::localizeString(QStringLiteral("The tags of “%@” could not be changed.")),
                                           {QFileInfo(path).fileName()});
    alert.informativeText = error.localizedDescription();
    alert.buttonTitles = {QVLocalizedString(QStringLiteral("OK"))};
    QVRunModalAlert(alert);
}

} // namespace

QVZRBuiltInTagAction::QVZRBuiltInTagAction(quint64 kind, QStringList tagNames, bool verboseTitle)
    : m_kind(kind)
    , m_tagNames(std::move(tagNames))
    , m_verboseTitle(verboseTitle)
{
}

QString QVZRBuiltInTagAction::resourceLocatorForKind(quint64 kind, const QStringList &tagNames)
{
    // Sorting makes the locator independent of the order in which names were chosen: Add with "b"
    // and "a" gives "1 a,b", the same as with "a" and "b". The action itself keeps the names in
    // the order given. Remove All without names also gets the "<generic>" form, although
    // isGeneric() is false for it.
    const QString names = tagNames.isEmpty() ? QStringLiteral("<generic>") : sortedNames(tagNames).join(u',');
    // The names are filled in last, so a "%1" inside a tag name is not taken for a placeholder.
    return QStringLiteral("%1 %2").arg(qint64(kind)).arg(names);
}

std::shared_ptr<QVZRBuiltInTagAction>
QVZRBuiltInTagAction::genericTagActionWithParent(const std::shared_ptr<QVZRObject> &parent, quint64 kind)
{
    return tagActionWithParent(parent, kind, {}, false);
}

std::shared_ptr<QVZRBuiltInTagAction>
QVZRBuiltInTagAction::tagActionWithParent(const std::shared_ptr<QVZRObject> &parent, quint64 kind,
                                          const QStringList &tagNames, bool verboseTitle)
{
    return QVZRItem::create<QVZRBuiltInTagAction>(parent, resourceLocatorForKind(kind, tagNames), kind, tagNames,
                                                  verboseTitle);
}

QVZRItemList QVZRBuiltInTagAction::genericActionsWithParent(const std::shared_ptr<QVZRObject> &parent)
{
    QVZRItemList actions;
    // Counts through the enum, which therefore has to stay without gaps from Add to Replace; a new
    // kind outside that range would not be listed.
    for (quint64 kind = Add; kind <= Replace; ++kind)
        actions.append(genericTagActionWithParent(parent, kind));
    return actions;
}

QStringList QVZRBuiltInTagAction::pathsForReadingFileTagsOfItem(const std::shared_ptr<QVZRItem> &item)
{
    return QVZRTagGroup::pathsForReadingFileTagsOfItem(item);
}

std::optional<QStringList> QVZRBuiltInTagAction::finderTagsOfItem(const std::shared_ptr<QVZRItem> &item,
                                                                  QVError *error)
{
    // Two files tagged {a, b} and {b, c} give a, b, c. An empty list means that the reads
    // succeeded but found no tags, or that the item stands for no files; a failed read gives
    // nullopt instead, and the tags collected up to then are dropped.
    QStringList all;
    for (const QString &path : pathsForReadingFileTagsOfItem(item)) {
        QStringList names;
        if (!QVReadTagNames(path, &names, error))
            return std::nullopt;
        for (const QString &name : std::as_const(names)) {
            if (!all.contains(name))
                all.append(name);
        }
    }
    return all;
}

QList<std::shared_ptr<QVZRIndexingRule>> QVZRBuiltInTagAction::indexingRules(const std::shared_ptr<QVZRObject> &near)
{
    // The configuration of the rule the action belongs to, else the program's.
    const auto rule = std::dynamic_pointer_cast<QVZRIndexingRule>(near);
    // A null near, or one that is not an indexing rule, makes the cast yield null and leads on to
    // the shared configuration.
    if (const auto owner = rule ? std::dynamic_pointer_cast<QVZRConfiguration>(rule->configuration()) : nullptr)
        return owner->indexingRules();
    // Asked before sharedConfiguration() is used, so callers simply see no rules as long as the
    // configuration has not been initialized.
    if (!QVZRConfiguration::isConfigurationInitialized())
        return {};
    return QVZRConfiguration::sharedConfiguration().indexingRules();
}

QStringList QVZRBuiltInTagAction::knownTagNames(const std::shared_ptr<QVZRObject> &near)
{
    for (const std::shared_ptr<QVZRIndexingRule> &rule : indexingRules(near)) {
        // Rules are matched by their stored class name, so a rule whose model class derives from
        // the tags rule counts too.
        if (!QVZRModelObject::isModelClassKindOf(rule->className(), QVZRTagsRule::staticClassName()))
            continue;
        QStringList names;
        for (const std::shared_ptr<QVZRItem> &item : rule->items())
            names.append(item->originalName());
        // Returns after the first match even if that rule has no items or is disabled; later tags
        // rules are not consulted. isTagsRuleEnabled() picks its rule in the same way, so both
        // speak of the same one.
        return names;
    }
    return {};
}

bool QVZRBuiltInTagAction::isTagsRuleEnabled(const std::shared_ptr<QVZRObject> &near)
{
    for (const std::shared_ptr<QVZRIndexingRule> &rule : indexingRules(near)) {
        if (QVZRModelObject::isModelClassKindOf(rule->className(), QVZRTagsRule::staticClassName()))
            return rule->isEnabled();
    }
    return false;
}

QString QVZRBuiltInTagAction::localizedActionNameForActionKind(quint64 kind)
{
    switch (kind) {
    case Add:
        return localizeString(QStringLiteral("Add Tag"));
    case Remove:
        return localizeString(QStringLiteral("Remove Tag"));
    case RemoveAll:
        return localizeString(QStringLiteral("Remove All Tags"));
    case Replace:
        return localizeString(QStringLiteral("Replace All Tags"));
    default:
        return QString();
    }
}

QString QVZRBuiltInTagAction::localizedActionNameForActionKind(quint64 kind, const QStringList &tagNames)
{
    // Remove All ignores names, since it has no wording that mentions them.
    if (tagNames.isEmpty() || kind == RemoveAll)
        return localizedActionNameForActionKind(kind);
    const bool one = tagNames.size() == 1;
    // The argument must fit the placeholder chosen below: the name itself for "%@" when there is
    // one tag, the count as an integer for "%lu" otherwise. In the untranslated wording, Add with
    // only "Red" reads Add Tag “Red”, and with two names Add 2 Tags.
    const QVariantList arguments{one ? QVariant(tagNames.first()) : QVariant(qint64(tagNames.size()))};
    switch (kind) {
    case Add:
        return QVStringWithFormat(localizeString(one ? QStringLiteral("Add Tag “%@”") : QStringLiteral("Add %lu Tags")),
                                  arguments);
    case Remove:
        return QVStringWithFormat(
            localizeString(one ? QStringLiteral("Remove Tag “%@”") : QStringLiteral("Remove %lu Tags")), arguments);
    case Replace:
        return QVStringWithFormat(localizeString(one ? QStringLiteral("Replace Tags with “%@”")
                                                     : QStringLiteral("Replace Tags with %lu Tags")),
                                  arguments);
    default:
        return QString();
    }
}

QString QVZRBuiltInTagAction::nonLocalizedActionName() const
{
    switch (m_kind) {
    case Add:
        return QStringLiteral("Add Tag");
    case Remove:
        return QStringLiteral("Remove Tag");
    case RemoveAll:
        return QStringLiteral("Remove All Tags");
    case Replace:
        return QStringLiteral("Replace All Tags");
    default:
        return QString();
    }
}

QString QVZRBuiltInTagAction::originalName() const
{
    // Without names the kind is all there is to show. With names the short title is just the
    // names, which suits a list of candidates where the kind is already known; the verbose title
    // spells out the kind as well.
    if (m_tagNames.isEmpty())
        return localizedActionNameForActionKind(m_kind);
    if (m_verboseTitle)
        return localizedActionNameForActionKind(m_kind, m_tagNames);
    return m_tagNames.join(QStringLiteral(", "));
}

QString QVZRBuiltInTagAction::actionDescriptionSummaryKey() const
{
    // The keys ending in "%@" are for exactly one name. localizedActionDescriptionSummary() fills
    // in the name under the same condition, so the two have to change together.
    const bool one = m_tagNames.size() == 1;
    switch (m_kind) {
    case Add:
        return one ? QStringLiteral("TagActionDescription_Add %@") : QStringLiteral("TagActionDescription_Add");
    case Remove:
        return one ? QStringLiteral("TagActionDescription_Remove %@") : QStringLiteral("TagActionDescription_Remove");
    case RemoveAll:
        return QStringLiteral("TagActionDescription_RemoveAll");
    case Replace:
        return one ? QStringLiteral("TagActionDescription_Replace %@") : QStringLiteral("TagActionDescription_Replace");
    default:
        return QVZRAction::actionDescriptionSummaryKey();
    }
}

QString QVZRBuiltInTagAction::localizedActionDescriptionSummary() const
{
    const QString key = actionDescriptionSummaryKey();
    const QString format = localizeString(key);
    // A lookup that returns the key itself or a text starting with the missing-key marker has
    // found no translation. A null summary then keeps the raw key from being shown.
    if (format == key || format.startsWith(QVMissingKeyMarker))
        return QString();
    if (m_tagNames.size() == 1 && m_kind != RemoveAll)
        return QVStringWithFormat(format, {m_tagNames.first()});
    return format;
}

QVZRActionDescription QVZRBuiltInTagAction::actionDescription() const
{
    QVZRActionDescription description = QVZRAction::actionDescription();
    description.setArgumentDescription(QVLocalizedString(QStringLiteral("File/Folder")));
    // The result is described only when there is a summary to go with it.
    if (!localizedActionDescriptionSummary().isEmpty())
        description.setResultDescription(QVLocalizedString(QStringLiteral("None")));
    return description;
}

QString QVZRBuiltInTagAction::sendToActionNameForSourceItem(const std::shared_ptr<QVZRItem> &sourceItem,
                                                            Qt::KeyboardModifiers modifiers) const
{
    // A generic action has no tag to name yet, so the inherited wording is used. Otherwise the
    // full wording is used even if m_verboseTitle is false, because the bare tag name would not
    // say what happens to the file.
    if (isGeneric())
        return QVZRItem::sendToActionNameForSourceItem(sourceItem, modifiers);
    return localizedActionNameForActionKind(m_kind, m_tagNames);
}

QString QVZRBuiltInTagAction::actionHandlerClassForMultipleSelection() const
{
    // The class name is the key under which registerMultipleSelectionHandler() stores its handler.
    // Actions without names, Remove All among them, give a null string instead.
    return m_tagNames.isEmpty() ? QString() : staticClassName();
}

QString QVZRBuiltInTagAction::iconName(bool highlighted) const
{
    // There is no image name to give; the icon is painted by iconDrawingHandler().
    Q_UNUSED(highlighted)
    return QString();
}

QVZRIconDrawingHandler QVZRBuiltInTagAction::iconDrawingHandler() const
{
    if (!isValidKind(m_kind))
        return nullptr;
    const QVImage badge = QVZRItemIconImageNamed(badgeImageName(m_kind));
    // A color can stand for one tag only, so with no names or several the lookup gets a null name.
    const QColor color
        = QVFileTagSettings::sharedInstance().colorForTagName(m_tagNames.size() == 1 ? m_tagNames.first() : QString());
    const int shadowDirection = QVImage::drawingHandlerShadowDirection();
    // Everything needed is captured by value, so the handler can outlive this action. The color is
    // the one found when the handler was made, not when it paints.
    return [badge, color, shadowDirection](QPainter &painter, bool highlighted, const QRectF &rect) {
        // The dot sits two points high, clear of the badge below it.
        QRectF dot(QPointF(0, 0), rect.size());
        // In a 32 by 32 rect at the origin the inset is 4 on each side, which leaves a dot of 24
        // by 24 from (4, 4). After the shift it spans 2 to 26 vertically, and the badge covers
        // (16, 16) to (32, 32).
        dot.adjust(rect.width() / 8, rect.height() / 8, -rect.width() / 8, -rect.height() / 8);
        // The dot is rounded to whole units while still at the origin and moved afterwards, so its
        // size does not vary with the position of rect.
        dot = QRectF(dot.toAlignedRect()).translated(rect.topLeft() - QPointF(0, 2));
        QVZRTagIconDrawing::drawTagIconInRect(painter, dot, color, shadowDirection, highlighted);
        // The badge (add, remove, replace) is a whole theme icon: it goes
        // into the lower right quarter, over the edge of the dot.
        if (!badge.isNull())
            badge.draw(painter, QRectF(rect.center(), rect.bottomRight()));
        return true;
    };
}

QVZRItemList QVZRBuiltInTagAction::candidateActions(const QStringList &presentTags) const
{
    QStringList names;
    switch (m_kind) {
    case Remove:
    case RemoveAll:
        // Taken from the files and not from the tags rule, so a tag that the rule does not know
        // can still be removed.
        names = presentTags;
        break;
    case Replace:
        names = knownTagNames(parentObject());
        break;
    case Add:
        // Leaves out what is already there: with Blue and Red known and Red present, only Blue is
        // offered.
        for (const QString &name : knownTagNames(parentObject())) {
            if (!presentTags.contains(name))
                names.append(name);
        }
        break;
    default:
        qCWarning(lcActions, "Invalid QVZRTagActionKind: %lld", qint64(m_kind));
        return {};
    }
    QVZRItemList actions;
    const std::shared_ptr<QVZRObject> parent = parentObject();
    // Each candidate carries a single name and the same parent as this action, and keeps the
    // default short title, so the list shows bare tag names in localized order.
    for (const QString &name : sortedNames(names))
        actions.append(tagActionWithParent(parent, m_kind, {name}));
    return actions;
}

QVZRActionResponse QVZRBuiltInTagAction::openInDisplayContext(const QVZRDisplayContext *context,
                                                              const std::shared_ptr<QVZRItem> &argument,
                                                              QVZRLaunchOptions options, QVZRItemList *items)
{
    if (!argument)
        return QVZRActionResponseFailed;
    // Has to come before the candidates are built: Remove All without names is not generic and
    // must act at once instead of asking for a tag.
    if (!isGeneric())
        return performActionWithItem(argument) ? QVZRActionResponseShowResultItems : QVZRActionResponseNone;
    // A failed read counts as no tags here and shows no alert. Remove then fails, while Add goes
    // on to offer all the known tags.
    const QStringList present = finderTagsOfItem(argument, nullptr).value_or(QStringList());
    if (m_kind == Remove) {
        if (present.isEmpty())
            return QVZRActionResponseFailed;
        // With a single tag there is nothing to choose. The new action has a name and is therefore
        // not generic, so this call goes straight to performActionWithItem() and does not recurse
        // further.
        if (present.size() == 1)
            return tagActionWithParent(parentObject(), Remove, present)
                ->openInDisplayContext(context, argument, options, items);
    }
    const QVZRItemList candidates = candidateActions(present);
    if (candidates.isEmpty())
        return QVZRActionResponseFailed;
    if (items)
        *items = candidates;
    return QVZRActionResponseShowSendToTargets;
}

// Expects a concrete action. A Replace without names would end up with an empty list and clear the
// tags, which is why openInDisplayContext() sends generic actions elsewhere.
bool QVZRBuiltInTagAction::performActionWithItem(const std::shared_ptr<QVZRItem> &item)
{
    // Counted once per call, however many files the item stands for and whether or not a write
    // follows.
    QVZRHabits::defaultHabits().incrementAccessCountForFeature(QStringLiteral("Tags"));
    for (const QString &path : pathsForReadingFileTagsOfItem(item)) {
        // A path that no longer exists is passed over without an alert, and the remaining files
        // are still handled.
        if (!QFileInfo::exists(path))
            continue;
        // Read with their own bytes, so that the tags left alone are written
        // back as they were, also those that are not UTF-8; the action's
        // names (shown ones) are compared with their shown form.
        QStringList present;
        QVError error;
        if (!QVReadTagNames(path, &present, &error, QVTagNameBytes::Kept)) {
            presentError(path, error);
            return false;
        }
        const auto sameTag = [](const QString &tag, const QString &name) {
            return tag == name || QVDisplayTagName(tag) == name;
        };
        QStringList changed;
        switch (m_kind) {
        case Add:
            changed = present;
            for (const QString &name : m_tagNames) {
                // Looks in the growing list and not in present, so a name that occurs twice in
                // m_tagNames is added once. New names go to the end, after the existing tags.
                if (std::none_of(changed.cbegin(), changed.cend(), [&](const QString &tag) { return sameTag(tag, name); }))
                    changed.append(name);
            }
            break;
        case Remove:
            changed = present;
            changed.removeIf([&](const QString &tag) {
                return std::any_of(m_tagNames.cbegin(), m_tagNames.cend(),
                                   [&](const QString &name) { return sameTag(tag, name); });
            });
            break;
        case RemoveAll:
            // The list stays empty, which is what removes the tags on writing.
            break;
        case Replace:
            changed = m_tagNames;
            break;
        default:
            qCWarning(lcActions, "Invalid QVZRTagActionKind: %lld", qint64(m_kind));
            return false;
        }
        // Spares the file a write when nothing would change, such as adding a tag it already has.
        // The comparison heeds order, so Replace with the same names in another order does write.
        if (changed == present)
            continue;
        if (!QVWriteTagNames(path, changed, &error)) {
            presentError(path, error);
            // Stops at the first failure; files handled before this one keep their new tags.
            return false;
        }
    }
    return true;
}

// Add of {Red} and Add of {Blue, Red} become one Add of {Red, Blue}. Null also results from an
// empty list or from an item that is not a tag action.
std::shared_ptr<QVZRBuiltInTagAction> QVZRBuiltInTagAction::mergedAction(const QVZRItemList &actions)
{
    std::optional<quint64> kind;
    QStringList names;
    for (const std::shared_ptr<QVZRItem> &item : actions) {
        const auto action = std::dynamic_pointer_cast<QVZRBuiltInTagAction>(item);
        if (!action)
            return nullptr;
        if (kind && *kind != action->kind())
            return nullptr;
        kind = action->kind();
        for (const QString &name : action->tagNames()) {
            if (!names.contains(name))
                names.append(name);
        }
    }
    if (!kind)
        return nullptr;
    // Made without a parent, so a merged action that still has no names looks up known tags in the
    // program's configuration.
    return tagActionWithParent(nullptr, *kind, names);
}

QString QVZRBuiltInTagAction::sendToActionNameForSourceItem(const std::shared_ptr<QVZRItem> &sourceItem,
                                                            const QVZRItemList &targetItems,
                                                            Qt::KeyboardModifiers modifiers)
{
    const std::shared_ptr<QVZRBuiltInTagAction> merged = mergedAction(targetItems);
    return merged ? merged->sendToActionNameForSourceItem(sourceItem, modifiers) : QString();
}

QVZRActionResponse QVZRBuiltInTagAction::openItems(const QVZRItemList &items, const QVZRDisplayContext *context,
                                                   const std::shared_ptr<QVZRItem> &argument,
                                                   QVZRLaunchOptions options, QVZRItemList *returnedItems)
{
    // Merging first means each file is read and written once with all the names, and not once per
    // selected action.
    const std::shared_ptr<QVZRBuiltInTagAction> merged = mergedAction(items);
    if (!merged)
        return QVZRActionResponseFailed;
    return merged->openInDisplayContext(context, argument, options, returnedItems);
}

void QVZRBuiltInTagAction::registerMultipleSelectionHandler()
{
    QVZRMultipleSelectionHandler handler;
    handler.openItems = &QVZRBuiltInTagAction::openItems;
    // The name is overloaded, with a const member and a static function, so the cast is needed to
    // select the static one that takes the list of targets.
    handler.sendToActionName
        = static_cast<QString (*)(const std::shared_ptr<QVZRItem> &, const QVZRItemList &, Qt::KeyboardModifiers)>(
            &QVZRBuiltInTagAction::sendToActionNameForSourceItem);
    handler.acceptsArgument = true;
    QVZRMultipleSelectionHandler::registerHandler(staticClassName(), handler);
}

} // namespace zinnor
