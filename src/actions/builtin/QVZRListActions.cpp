/*
 * Builds item-list actions whose data lives elsewhere: opening one with an argument fails, opening
 * one without either asks the caller to browse its children or empties a store. Recent Items reads
 * QVZRRecentItems afresh for its subtitle and its children, so both follow the list as it stands.
 * Clear Recent Items empties that same store and hands back the shared Recent Items action, so the
 * user lands on the list just emptied. Clearing the text input history goes to
 * QVZRTextInputHandler and returns no items.
 */
#include "QVZRListActions.h"

#include "QVLocalization.h"
#include "QVStringFormat.h"
#include "QVZRRecentItems.h"
#include "QVZRTextInputHandler.h"

namespace zinnor {

QString QVZRItemCountSubtitle(qsizetype count)
{
    // Zero has a wording of its own without a number; one and the rest use separate keys, so a
    // translation can word each. With 1 the key is "%lu item", with 3 it is "%lu items", giving "3
    // items".
    if (count == 0)
        return QVLocalizedString(QStringLiteral("no items"));
    const QString format = QVLocalizedString(count == 1 ? QStringLiteral("%lu item") : QStringLiteral("%lu items"));
    return QVStringWithFormat(format, {QVariant::fromValue<qulonglong>(qulonglong(count))});
}

// ---------------------------------------------------------------------------
// Recent Items.

const std::shared_ptr<QVZRRecentItemsAction> &QVZRRecentItemsAction::sharedInstance()
{
    // C++ initialises a local static once even when threads race here, which matters because the
    // action scanner may call from its own thread.
    static const std::shared_ptr<QVZRRecentItemsAction> action
        = QVZRAction::actionWithParent<QVZRRecentItemsAction>(nullptr);
    return action;
}

QVZRActionDescription QVZRRecentItemsAction::actionDescription() const
{
    QVZRActionDescription description = QVZRAction::actionDescription();
    description.setResultDescription(localizeString(QStringLiteral("Zinnor’s recent items list.")));
    return description;
}

QString QVZRRecentItemsAction::iconName(bool) const
{
    return QStringLiteral("RecentItems");
}

QString QVZRRecentItemsAction::itemListSubtitleForDisplayContext(const QVZRDisplayContext *, QVRange *) const
{
    return QVZRItemCountSubtitle(QVZRRecentItems::sharedInstance().items().size());
}

bool QVZRRecentItemsAction::hasChildrenForDisplayContext(const QVZRDisplayContext *, quint64) const
{
    // True without looking at the list, so an empty list can still be browsed.
    return true;
}

QVZRItemList QVZRRecentItemsAction::children(quint64, std::shared_ptr<QVZRItem> *) const
{
    // The preferred item is left unset, so a caller that passes a pointer keeps the value it put
    // there.
    return QVZRRecentItems::sharedInstance().items();
}

QVZRActionResponse QVZRRecentItemsAction::openInDisplayContext(const QVZRDisplayContext *,
                                                               const std::shared_ptr<QVZRItem> &argument,
                                                               QVZRLaunchOptions, QVZRItemList *)
{
    return argument ? QVZRActionResponseFailed : QVZRActionResponseBrowseChildren;
}

// ---------------------------------------------------------------------------
// Clear Recent Items.

QString QVZRClearRecentItemsAction::iconName(bool) const
{
    return QStringLiteral("Clear_Action");
}

QVZRActionResponse QVZRClearRecentItemsAction::openInDisplayContext(const QVZRDisplayContext *,
                                                                    const std::shared_ptr<QVZRItem> &argument,
                                                                    QVZRLaunchOptions, QVZRItemList *items)
{
    // The argument is checked before anything is cleared, so a refused call leaves the list and
    // the caller's items as they were.
    if (argument)
        return QVZRActionResponseFailed;
    QVZRRecentItems::sharedInstance().clearRecentItems();
    // A caller may pass null when it wants no result; the list is cleared all the same.
    if (items)
        *items = {QVZRRecentItemsAction::sharedInstance()};
    return QVZRActionResponseShowResultItemsWithoutInstantSend;
}

// ---------------------------------------------------------------------------
// Clear Text Input History.

QVZRActionDescription QVZRClearTextInputHistoryAction::actionDescription() const
{
    QVZRActionDescription description = QVZRAction::actionDescription();
    description.setArgumentDescription(QVLocalizedString(QStringLiteral("None")));
    description.setResultDescription(QVLocalizedString(QStringLiteral("None")));
    return description;
}

QString QVZRClearTextInputHistoryAction::iconName(bool) const
{
    return QStringLiteral("Clear_Action");
}

QVZRActionResponse QVZRClearTextInputHistoryAction::openInDisplayContext(const QVZRDisplayContext *,
                                                                         const std::shared_ptr<QVZRItem> &argument,
                                                                         QVZRLaunchOptions, QVZRItemList *)
{
    if (argument)
        return QVZRActionResponseFailed;
    // A static call: the history is cleared for the text inputs as a whole, so no handler has to
    // exist.
    QVZRTextInputHandler::clearTextInputHistory();
    return QVZRActionResponseShowResultItems;
}

} // namespace zinnor
