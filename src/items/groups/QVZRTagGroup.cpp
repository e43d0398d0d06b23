/*
 * Represents a tag with its files and turns sends, opens and reveals into tag actions or file
 * lists. Sends and opens on a single group are wrapped as a one-element list and go through the
 * static methods that also serve several groups. The name shown for a send and the send itself
 * both ask tagActions, so they agree as long as the modifiers and the files' tags stay the same.
 * The actions come from one shared maker, which setTagActionMaker has to install first; until then
 * none are offered.
 */
#include "QVZRTagGroup.h"

#include "QVApplicationUtilities.h"
#include "QVFileBrowserServices.h"
#include "QVFileTagSettings.h"
#include "QVImage.h"
#include "QVLocalization.h"
#include "QVStringFormat.h"
#include "QVTagsAttribute.h"
#include "QVUserDefaults.h"
#include "QVZRCategory.h"
#include "QVZRDisplayContext.h"
#include "QVZRHabits.h"
#include "QVZRItemSorting.h"
#include "QVZRMultipleSelectionItem.h"
#include "QVZRPathItem.h"
#include "QVZRRuleItem.h"
#include "QVZRTagIconDrawing.h"

#include <QPainter>
#include <QSet>

namespace zinnor {

namespace {

// Returns a reference to the one shared maker, so that setTagActionMaker can assign through it. As
// a function-local static it is constructed on first use and stays an empty function until
// assigned.
QVZRTagGroup::TagActionMaker &tagActionMaker()
{
    static QVZRTagGroup::TagActionMaker maker;
    return maker;
}

QStringList tagNamesOfGroups(const QVZRItemList &groups)
{
    QStringList names;
    for (const std::shared_ptr<QVZRItem> &group : groups)
        names.append(group->originalName());
    return names;
}

} // namespace

std::shared_ptr<QVZRTagGroup> QVZRTagGroup::tagGroupWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                               const QString &tagName, const QVZRItemList &items)
{
    // Compatibility composition merges different spellings of a tag: a name written with the
    // single character "ﬁ" becomes one with the letters "fi". The result serves as both locator
    // and name.
    const QString name = tagName.normalized(QString::NormalizationForm_KC);
    return QVZRItem::create<QVZRTagGroup>(parent, name, name, items);
}

void QVZRTagGroup::setTagActionMaker(TagActionMaker maker)
{
    tagActionMaker() = std::move(maker);
}

// For a multiple selection, paths() has already dropped the parts that provide none. A null item
// fails both casts and gives an empty list.
QStringList QVZRTagGroup::pathsForReadingFileTagsOfItem(const std::shared_ptr<QVZRItem> &item)
{
    if (std::dynamic_pointer_cast<QVZRMultipleSelectionItem>(item) || std::dynamic_pointer_cast<QVZRPathItem>(item))
        return item->paths();
    return {};
}

// With one of the three modifier combinations the choice is fixed and the source's tags are not
// read. Otherwise the tags of its files decide, and a source without paths is offered nothing.
QVZRItemList QVZRTagGroup::tagActions(const std::shared_ptr<QVZRItem> &source, const QStringList &tagNames,
                                      Qt::KeyboardModifiers modifiers)
{
    const TagActionMaker &make = tagActionMaker();
    if (!make || tagNames.isEmpty())
        return {};
    // Command is Super (Meta), Option is Alt.
    const Qt::KeyboardModifiers keys
        = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    bool add = false;
    bool remove = false;
    bool replace = false;
    if (keys == (Qt::AltModifier | Qt::MetaModifier)) {
        replace = true;
    } else if (keys == Qt::MetaModifier) {
        add = true;
    } else if (keys == Qt::AltModifier) {
        remove = true;
    } else {
        const QSet<QString> given(tagNames.cbegin(), tagNames.cend());
        // The flags add up over all files. For the given tag Red, a file without tags asks for
        // add, one with only Red for remove, one with Blue for add and replace, and one with Red
        // and Blue for remove and replace.
        for (const QString &path : pathsForReadingFileTagsOfItem(source)) {
            QStringList present;
            QVReadTagNames(path, &present);
            const QSet<QString> tags(present.cbegin(), present.cend());
            if (tags.intersects(given))
                remove = true;
            if (tags != given) {
                if (!tags.isEmpty())
                    replace = true;
                if (!tags.contains(given))
                    add = true;
            }
            // Once all three are set, further files cannot change the result, so no more tags are
            // read.
            if (add && remove && replace)
                break;
        }
    }
    QVZRItemList actions;
    if (add)
        actions.append(make(1, tagNames));
    if (remove)
        actions.append(make(2, tagNames));
    if (replace)
        actions.append(make(4, tagNames));
    // The maker may return null for a kind; such entries are removed so that callers can use the
    // actions unchecked and rely on their number.
    actions.removeAll(nullptr);
    return actions;
}

QVZRIconDrawingHandler QVZRTagGroup::iconDrawingHandler() const
{
    // Colour and shadow direction are read now and captured by value, so the handler does not
    // depend on the group. A later colour change shows only in a newly requested handler.
    const QColor color = QVFileTagSettings::sharedInstance().colorForTagName(originalName());
    const int shadowDirection = QVImage::drawingHandlerShadowDirection();
    return [color, shadowDirection](QPainter &painter, bool highlighted, const QRectF &rect) {
        // The dot keeps an eighth of the rectangle free on each side: 32 wide leaves 4 left and
        // right and a dot of 24.
        const QRectF dot = rect.adjusted(rect.width() / 8, rect.height() / 8, -rect.width() / 8, -rect.height() / 8);
        QVZRTagIconDrawing::drawTagIconInRect(painter, dot, color, shadowDirection, highlighted);
        return true;
    };
}

QString QVZRTagGroup::itemListLabeledExtraDetailsForDisplayContext(const QVZRDisplayContext *context,
                                                                   QVRange *deemphasizedRange) const
{
    // Among the tags rule's or a category's rows, where no subtitle says
    // what the tag holds, the count does.
    if (!context || QVUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("ShowItemListSubtitles")))
        return QString();
    const std::shared_ptr<QVZRItem> parent = context->parentItem();
    // A null parent fails both casts and so gets no count.
    if (!std::dynamic_pointer_cast<QVZRRuleItem>(parent) && !std::dynamic_pointer_cast<QVZRCategory>(parent))
        return QString();
    const QString label = QVZRLocalizedItemCountString(numberOfItems());
    // The range covers the whole label. It is written only when a label is returned, and the
    // pointer may be null.
    if (deemphasizedRange)
        *deemphasizedRange = QVRange{0, label.size()};
    return label;
}

QString QVZRTagGroup::sendToActionNameForSourceItem(const std::shared_ptr<QVZRItem> &sourceItem,
                                                    Qt::KeyboardModifiers modifiers) const
{
    return sendToActionNameForSourceItem(
        sourceItem, {std::const_pointer_cast<QVZRItem>(std::static_pointer_cast<const QVZRItem>(shared_from_this()))},
        modifiers);
}

QVZRActionResponse QVZRTagGroup::openInDisplayContext(const QVZRDisplayContext *context,
                                                      const std::shared_ptr<QVZRItem> &argument,
                                                      QVZRLaunchOptions options, QVZRItemList *items)
{
    return openItems({std::static_pointer_cast<QVZRItem>(shared_from_this())}, context, argument, options, items);
}

QString QVZRTagGroup::revealActionName() const
{
    QVFileBrowserServices &fileManager = QVFileBrowserServices::sharedInstance();
    if (fileManager.canShowFilesWithTag())
        return fileManager.revealActionName();
    return QVLocalizeString<QVZRTagGroup>(QStringLiteral("Show Tagged Files"));
}

QVZRActionResponse QVZRTagGroup::revealWithOptions(QVZRLaunchOptions options)
{
    // The use is counted before the file manager is tried, so it counts whichever way the files
    // end up being shown.
    Q_UNUSED(options)
    QVZRHabits::defaultHabits().incrementAccessCountForFeature(QStringLiteral("Tags"));
    if (QVFileBrowserServices::sharedInstance().showFilesWithTag(originalName()))
        return QVZRActionResponseDone;
    return QVZRActionResponseBrowseChildren;
}

// A single action lends its own name. When several remain, the user still has to choose among
// them, so the text names just the tag, or the number of tags if there is more than one.
QString QVZRTagGroup::sendToActionNameForSourceItem(const std::shared_ptr<QVZRItem> &sourceItem,
                                                    const QVZRItemList &targetItems, Qt::KeyboardModifiers modifiers)
{
    const QStringList names = tagNamesOfGroups(targetItems);
    const QVZRItemList actions = tagActions(sourceItem, names, modifiers);
    if (actions.isEmpty())
        return QString();
    if (actions.size() == 1)
        return actions.first()->originalName();
    if (names.size() == 1)
        return QVStringWithFormat(QVLocalizeString<QVZRTagGroup>(QStringLiteral("Apply Tag “%@”")), {names.first()});
    return QVStringWithFormat(QVLocalizeString<QVZRTagGroup>(QStringLiteral("Apply %lu Tags")), {qint64(names.size())});
}

QVZRActionResponse QVZRTagGroup::openItems(const QVZRItemList &items, const QVZRDisplayContext *context,
                                           const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                           QVZRItemList *returnedItems)
{
    // With an argument this is a send: one action runs at once, while several are handed back
    // through returnedItems for a choice. An empty group list yields no tag names, hence no
    // actions, and fails.
    if (argument) {
        const QVZRItemList actions
            = tagActions(argument, tagNamesOfGroups(items), QVZRItem::modifierFlagsFromLaunchOptions(options));
        if (actions.isEmpty())
            return QVZRActionResponseFailed;
        if (actions.size() == 1)
            return actions.first()->openInDisplayContext(context, argument, options, returnedItems);
        if (returnedItems)
            *returnedItems = actions;
        return QVZRActionResponseShowSendToTargets;
    }
    // One group is browsed as it stands and returnedItems stays untouched. This return also
    // guarantees that first() below has an element.
    if (items.size() < 2)
        return QVZRActionResponseBrowseChildren;
    // The files that carry every one of the tags.
    QVZRItemList common = items.first()->children(0);
    for (qsizetype i = 1; i < items.size(); ++i) {
        const QVZRItemList members = items.at(i)->children(0);
        // Files are matched with isEqual(), as groups may hold different objects for the same
        // file. If one tag holds a, b, c and the next b, c, d, then b and c remain.
        common.removeIf([&members](const std::shared_ptr<QVZRItem> &item) {
            return std::none_of(members.cbegin(), members.cend(),
                                [&item](const std::shared_ptr<QVZRItem> &member) { return member->isEqual(*item); });
        });
    }
    // The common files come back as the children of one new group without name or parent, even
    // when no file carries all the tags.
    if (returnedItems)
        *returnedItems = {QVZRItem::create<QVZRTagGroup>(nullptr, QString(), QString(), QVZRSortItemsByPrecedence(common))};
    return QVZRActionResponseBrowseChildren;
}

} // namespace zinnor
