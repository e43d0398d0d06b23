/*
 * Tries the ways of opening in a fixed order, argument first, then reveal, then the plain open,
 * and the first that applies decides the response. Failed reports a missing item, argument or
 * application item, while None reports that the item itself declined. Only the plain open reaches
 * didOpenWithApplication().
 */
#include "QVZROpenItem.h"

#include "QVFileType.h"

namespace zinnor {

QVZRActionResponse QVZROpenItem(const std::shared_ptr<QVZRItem> &item, const QVZRDisplayContext *context,
                                const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                QVZRItemList *items, bool textInputOverlayShown)
{
    if (!item)
        return QVZRActionResponseFailed;
    if (textInputOverlayShown)
        options |= QVZRLaunchOptionTextInputOverlay;

    // An item sent to a target: the target does the rest.
    if (argument)
        return item->openInDisplayContext(context, argument, options, items);

    // Tested after the argument, so an item sent to a target is not revealed here even with the
    // reveal option set.
    if (options & QVZRLaunchOptionReveal) {
        if (item->canBeRevealed() || !item->controlRevealActionName().isNull())
            return item->revealWithOptions(options);
        return QVZRActionResponseFailed;
    }

    if (!item->prepareToOpen())
        return QVZRActionResponseNone;
    const QString application = item->preferredApplication();
    if (!item->shouldOpenWithApplication(application, options))
        return QVZRActionResponseNone;
    QVZRActionResponse response;
    // Only a null name means that the item opens itself; an empty but non-null one would still
    // take this branch.
    if (!application.isNull()) {
        const std::shared_ptr<QVZRItem> applicationArgument = item->sendToArgumentForTargetApplication(application);
        if (!applicationArgument)
            return QVZRActionResponseFailed;
        const std::shared_ptr<QVZRItem> applicationItem = QVZRItem::itemWithPath(application, QVFileTypeApplication);
        if (!applicationItem)
            return QVZRActionResponseFailed;
        response = applicationItem->openInDisplayContext(context, applicationArgument, options, items);
    } else {
        response = item->openInDisplayContext(context, nullptr, options, items);
    }
    // Relies on the order of the response values: those below Done leave the item unnotified. The
    // application is null here when the item opened itself.
    if (response >= QVZRActionResponseDone)
        item->didOpenWithApplication(application);
    return response;
}

} // namespace zinnor
