#include "QVZRCopyActions.h"

#include "QVInterApplicationServices.h"
#include "QVLocalization.h"
#include "QVPasteboard.h"
#include "QVStringTransformations.h"
#include "QVZRItemFactories.h"
#include "QVZRMultipleSelectionItem.h"
#include "QVZRTextInputHandler.h"

namespace zinnor {

namespace {

std::function<void()> &hideAndPasteOverride()
{
    static std::function<void()> paste;
    return paste;
}

} // namespace

void QVZRCopyAction::setHideAndPasteForTesting(std::function<void()> paste)
{
    hideAndPasteOverride() = std::move(paste);
}

QVZRActionDescription QVZRCopyAction::actionDescription() const
{
    QVZRActionDescription description = QVZRAction::actionDescription();
    description.setArgumentDescription(QVLocalizedString(argumentDescriptionKey()));
    return description;
}

QString QVZRCopyAction::iconName(bool) const
{
    return QStringLiteral("CopyActionTemplate");
}

QString QVZRCopyAction::defaultTextInputHandlerClass() const
{
    return QVZRItemTextInputHandler::staticClassName();
}

void QVZRCopyAction::copyItem(const std::shared_ptr<QVZRItem> &item)
{
    QVPasteboard &general = QVPasteboard::generalPasteboard();
    const QVPasteboardWriting writing(general);
    item->writeToPasteboard(general, {});
}

void QVZRCopyAction::copyAndPasteItem(const std::shared_ptr<QVZRItem> &item)
{
    copyItem(item);
    if (!copyAndPaste())
        return;
    if (const std::function<void()> &paste = hideAndPasteOverride())
        paste();
    else
        QVInterApplicationServices::hideAndPaste();
}

QVZRActionResponse QVZRCopyAction::openInDisplayContext(const QVZRDisplayContext *,
                                                        const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions,
                                                        QVZRItemList *)
{
    if (!argument)
        return QVZRActionResponseEnterText;
    copyAndPasteItem(argument);
    return QVZRActionResponseDoneHideApplication;
}

quint64 QVZRCopyAction::commitTextInputWithString(const QString &string, QVZRLaunchOptions options, QVZRItemList *items)
{
    // A typed web address usually comes without its scheme ("example.org"):
    // it is copied as the address all the same.
    const std::shared_ptr<QVZRItem> item = !isValidURLString(string) && isValidURLStringFragment(string)
        ? QVZRItemFactories::itemWithURLFragment(string)
        : QVZRItemFactories::itemFromStringOrURLString(string);
    openInDisplayContext(nullptr, item, options, items);
    return QVZRTextInputCommitEndTextInput;
}

void QVZRCopyAsPlainTextAction::copyItem(const std::shared_ptr<QVZRItem> &item)
{
    QVPasteboard &general = QVPasteboard::generalPasteboard();
    const QVPasteboardWriting writing(general);
    item->writeToPasteboard(general, {QVPasteboardTypeString});
}

QVZRActionResponse QVZRCopyAsPlainTextAction::openInDisplayContext(const QVZRDisplayContext *,
                                                                   const std::shared_ptr<QVZRItem> &argument,
                                                                   QVZRLaunchOptions, QVZRItemList *)
{
    const QString text = argument ? argument->pasteboardString()
                                  : QVPasteboard::generalPasteboard().stringForType(QVPasteboardTypeString);
    // A clipboard without text (an image, files) would only lose what it
    // holds: nothing to copy.
    if (!argument && text.isEmpty())
        return QVZRActionResponseFailed;
    copyAndPasteItem(QVZRItemFactories::itemFromStringOrURLString(text));
    return QVZRActionResponseDoneHideApplication;
}

void QVZRCopyNameAction::copyItem(const std::shared_ptr<QVZRItem> &item)
{
    QString text;
    if (const auto *selection = dynamic_cast<const QVZRMultipleSelectionItem *>(item.get())) {
        QStringList names;
        for (const std::shared_ptr<QVZRItem> &member : selection->items())
            names.append(member->displayName());
        text = names.join(u'\n');
    } else {
        text = item->displayName();
    }
    QVPasteboard &pasteboard = QVPasteboard::generalPasteboard();
    const QVPasteboardWriting writing(pasteboard);
    pasteboard.clearContents();
    pasteboard.setString(text, QVPasteboardTypeString);
}

} // namespace zinnor
