/*
 * Answers for the two actions by asking the installed history anew on each call, so that replacing
 * the history needs no change here. The subtitle counts the same entries that children() lists.
 * Clearing goes to the history first and then hands back the shared list action as the result to
 * show.
 */
#include "QVZRClipboardHistoryActions.h"

#include "QVZRClipboardHistory.h"
#include "QVZRListActions.h"

namespace zinnor {

const std::shared_ptr<QVZRClipboardHistoryListAction> &QVZRClipboardHistoryListAction::sharedInstance()
{
    // A function-local static is made once, even when two threads ask for it first at the same
    // time.
    static const std::shared_ptr<QVZRClipboardHistoryListAction> action
        = QVZRAction::actionWithParent<QVZRClipboardHistoryListAction>(nullptr);
    return action;
}

QVZRActionDescription QVZRClipboardHistoryListAction::actionDescription() const
{
    // Starts from the base description, so that only the result text is set here.
    QVZRActionDescription description = QVZRAction::actionDescription();
    description.setResultDescription(localizeString(QStringLiteral("The items in Zinnor’s Clipboard History.")));
    return description;
}

QString QVZRClipboardHistoryListAction::iconName(bool) const
{
    return QStringLiteral("ClipboardHistory");
}

QString QVZRClipboardHistoryListAction::itemListSubtitleForDisplayContext(const QVZRDisplayContext *, QVRange *) const
{
    return QVZRItemCountSubtitle(QVZRClipboardHistory::clipboardHistory().items().size());
}

bool QVZRClipboardHistoryListAction::hasChildrenForDisplayContext(const QVZRDisplayContext *, quint64) const
{
    return true;
}

QVZRItemList QVZRClipboardHistoryListAction::children(quint64, std::shared_ptr<QVZRItem> *) const
{
    return QVZRClipboardHistory::clipboardHistory().items();
}

QVZRActionResponse QVZRClipboardHistoryListAction::openInDisplayContext(const QVZRDisplayContext *,
                                                                        const std::shared_ptr<QVZRItem> &argument,
                                                                        QVZRLaunchOptions, QVZRItemList *)
{
    return argument ? QVZRActionResponseFailed : QVZRActionResponseBrowseChildren;
}

QString QVZRClearClipboardHistoryAction::iconName(bool) const
{
    return QStringLiteral("Clear_Action");
}

QVZRActionResponse QVZRClearClipboardHistoryAction::openInDisplayContext(const QVZRDisplayContext *,
                                                                         const std::shared_ptr<QVZRItem> &argument,
                                                                         QVZRLaunchOptions, QVZRItemList *items)
{
    // An argument is refused before anything is cleared, so a failed call leaves the history as it
    // was.
    if (argument)
        return QVZRActionResponseFailed;
    QVZRClipboardHistory::clipboardHistory().clearHistory();
    // The result list is optional: with null the history is still cleared and the response is the
    // same.
    if (items)
        *items = {QVZRClipboardHistoryListAction::sharedInstance()};
    return QVZRActionResponseShowResultItemsWithoutInstantSend;
}

} // namespace zinnor
