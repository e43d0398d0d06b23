// Files, text and URLs dropped onto the main window. A drop sends the
// dropped thing to the selected item (a document to an application, a file
// to an action, files to a folder as a copy or link); a drop in the right
// quarter of the window, or with Shift alone, makes it the selection
// instead. A drop on a row of the open result list sends it to that row's
// item. Promised files would be saved into the selected folder. The window
// and its result list pass their drag events here (QVZRWindowDropping.cpp,
// QVZRWindowItemListDelegate.cpp).
#include "QVCompletionSound.h"
#include "QVEventModifierFlags.h"
#include "QVFile.h"
#include "QVFileOperationManager.h"
#include "QVFileType.h"
#include "QVImage.h"
#include "QVLocalization.h"
#include "QVPasteboard.h"
#include "QVPathExtensions.h"
#include "QVStringFormat.h"
#include "QVUserDefaults.h"
#include "QVZRHabitRegistration.h"
#include "QVZRItemFactories.h"
#include "QVZRItemListViewController.h"
#include "QVZRMainItemListManager.h"
#include "QVZRControllerSettings.h"
#include "QVZRMainWindowController.h"
#include "QVZRWindow.h"

#include <QMimeData>

namespace {

// The opening's argument is a transient send-to source.
constexpr QVZRLaunchOptions transientSendToSourceOption = 0x8000;

} // namespace

// These are pasteboard types. The window registers them as they are, while the result list needs
// them turned into MIME types.
QStringList QVZRMainWindowController::draggingDestinationTypes()
{
    return {QVPasteboardTypeFileURL, QVPasteboardTypeString, QVPasteboardTypeURL, QVPasteboardType::filePromise()};
}

void QVZRMainWindowController::initDraggingDestination()
{
    window().registerForDraggedTypes(draggingDestinationTypes());
}

void QVZRMainWindowController::makeItemListDraggingDestination(bool destination)
{
    QVZRItemListViewController *list = window().itemListViewController();
    if (!list)
        return;
    // Registration happens only when the state really changes, so this can be called on every drag
    // that enters. An empty list of types is what turns the result list's drops off again.
    if (destination && !list->isDraggingDestination()) {
        QStringList mimeTypes;
        // Different pasteboard types can map to the same MIME type, so repeats are left out.
        for (const QString &type : draggingDestinationTypes())
            if (const QString mimeType = QVMimeTypeForPasteboardType(type); !mimeTypes.contains(mimeType))
                mimeTypes.append(mimeType);
        list->registerForDraggedTypes(mimeTypes);
    } else if (!destination && list->isDraggingDestination()) {
        list->registerForDraggedTypes({});
    }
}

std::shared_ptr<QVZRItem> QVZRMainWindowController::itemFromDraggingInfo(const QVZRDraggingInfo &info) const
{
    // A drag that started in Zinnor (a row or the input area's item) is
    // never dropped back onto it.
    if (info.fromApplication || !info.mimeData)
        return nullptr;
    return QVZRItemFactories::itemFromPasteboard(*QVPasteboard::pasteboardWithMimeData(info.mimeData));
}

// The null string means there is no selected item, it has no path, or its path isn't a container.
// Callers rely on this to tell whether file operations apply to the drop.
QString QVZRMainWindowController::destinationContainer() const
{
    const std::shared_ptr<QVZRItem> selected = m_itemListManager->selectedItem();
    const QString path = selected ? selected->path() : QString();
    if (path.isEmpty() || !QVFileTypeIsContainer(QVFile::typeOfResolvedFileAtPath(path)))
        return QString();
    return path;
}

// There are three results to keep apart: nullopt when the drag promises no files, an empty string
// when it does but no container is selected, and otherwise the folder to save into. Testing only
// whether the optional is set doesn't tell that a folder exists.
std::optional<QString> QVZRMainWindowController::promisedFilesDestinationPath(const QVZRDraggingInfo &info) const
{
    if (!info.mimeData || !containsFilePromise(*QVPasteboard::pasteboardWithMimeData(info.mimeData)))
        return std::nullopt;
    const QString container = destinationContainer();
    return container.isNull() ? QStringLiteral("") : container;
}

// The first rule that applies wins: keys held now, then the position, then the automatic file
// operation, then none. In a window 800 wide, a drop at x 650 counts as Shift, since 650 is more
// than 600; with Option held at the same place it stays Option and the drop is sent.
Qt::KeyboardModifiers QVZRMainWindowController::modifierFlagsForDrop(const QVZRDraggingInfo &info,
                                                                     const std::shared_ptr<QVZRItem> &droppedItem) const
{
    const Qt::KeyboardModifiers held = m_environment.heldModifiers() & keyEquivalentMask;
    if (held != Qt::NoModifier)
        return held;
    if (info.locationInWindow.x() > 0.75 * window().frameRect().width())
        return Qt::ShiftModifier;
    const QString container = destinationContainer();
    if (QVUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("SelectFileOperationAutomatically"))
        && !container.isEmpty() && droppedItem) {
        // The default operation for these sources and this folder is translated back into the
        // modifiers that would ask for it, so the callers handle it just like keys held by hand.
        const qint64 operation = QVFileOperationManager::defaultFileOperationForSource(droppedItem->paths(), container);
        return QVQtModifiersFromEventModifierFlags(QVFileOperationManager::modifierFlagsForFileOperation(operation));
    }
    return Qt::NoModifier;
}

// Works out the title and the operation to show for the drop, in the same order as the drop
// itself: promised files first, then sending, then selecting with Shift. The two methods have to
// agree, or the title would announce something else than what happens.
int QVZRMainWindowController::draggingUpdatedWithDroppedItem(const QVZRDraggingInfo &info,
                                                             const std::shared_ptr<QVZRItem> &droppedItem)
{
    if (!droppedItem)
        return QVZRDraggingInfo::None;
    const Qt::KeyboardModifiers flags = modifierFlagsForDrop(info, droppedItem);
    const std::optional<QString> promised = promisedFilesDestinationPath(info);
    QString title;
    QVImage icon;
    int operation = QVZRDraggingInfo::None;
    if (promised) {
        // A promise without a folder to save into leaves the operation at None, so the drag is
        // refused.
        if (!promised->isEmpty()) {
            title
                = QVStringWithFormat(QVLocalizedString(QStringLiteral("Save to “%@”")), {localizedFileName(*promised)});
            operation = QVZRDraggingInfo::Copy;
        }
    } else if (flags != Qt::ShiftModifier) {
        const std::shared_ptr<QVZRItem> selected = m_itemListManager->selectedItem();
        if (selected)
            title = selected->sendToActionNameForSourceItem(droppedItem, flags);
        operation = QVZRDraggingInfo::Generic;
        // Generic is refined only when the selected item is a container, because only there do the
        // modifiers stand for a file operation. Operations other than the links and the copy keep
        // Generic.
        if (!destinationContainer().isEmpty()) {
            switch (QVFileOperationManager::fileOperationForModifierFlags(QVEventModifierFlagsFromQtModifiers(flags))) {
            case QVFileOperationSymbolicLinkAbsolute:
            case QVFileOperationSymbolicLinkRelative:
            case QVFileOperationHardLink:
            case QVFileOperationAlias:
                operation = QVZRDraggingInfo::Link;
                break;
            case QVFileOperationCopy:
                operation = QVZRDraggingInfo::Copy;
                break;
            default:
                break;
            }
        }
    } else {
        // The count of paths picks the wording: one file gives its bare name, several give the
        // name in quotes, and something without paths, such as text, gives just "Select".
        const qsizetype paths = droppedItem->paths().size();
        if (paths == 1)
            title = QVStringWithFormat(QVLocalizedString(QStringLiteral("Select %@")), {droppedItem->originalName()});
        else if (paths > 1)
            title = QVStringWithFormat(QVLocalizedString(QStringLiteral("Select “%@”")), {droppedItem->originalName()});
        else
            title = QVLocalizedString(QStringLiteral("Select"));
        icon = QVImage::imageNamed(QStringLiteral("SelectTemplate"));
        operation = QVZRDraggingInfo::Generic;
    }
    window().setDraggingTitle(title, icon);
    return operation;
}

int QVZRMainWindowController::draggingEntered(const QVZRDraggingInfo &info)
{
    // The dropped item has to be set before draggingUpdated, which reads it from the member. It is
    // made once here and then reused for each move of the drag.
    setDroppedItem(itemFromDraggingInfo(info));
    const int operation = draggingUpdated(info);
    // Only a drag that the window accepts, and that is over the main window itself, changes the
    // window's look and opens the result list's rows to drops.
    if (operation != QVZRDraggingInfo::None && info.destinationIsMainWindow) {
        window().becomeDraggingDestination();
        makeItemListDraggingDestination(true);
    }
    return operation;
}

int QVZRMainWindowController::draggingUpdated(const QVZRDraggingInfo &info)
{
    return draggingUpdatedWithDroppedItem(info, m_droppedItem);
}

void QVZRMainWindowController::draggingExited()
{
    // From here on the member is null, so performDragOperation would return false. It therefore
    // has to be called before draggingEnded.
    setDroppedItem(nullptr);
    resignDraggingDestination();
}

void QVZRMainWindowController::draggingEnded()
{
    setDroppedItem(nullptr);
    resignDraggingDestination();
}

bool QVZRMainWindowController::performDragOperation(const QVZRDraggingInfo &info)
{
    return performDragOperationWithDroppedItem(info, m_droppedItem, false);
}

// The row under the drag becomes the selected one. That is why the accepting method below needs no
// row: the drop goes to the selected item.
void QVZRMainWindowController::itemListValidateDrop(const QMimeData &data, qint64 row)
{
    Q_UNUSED(data)
    m_itemListManager->selectItemAtIndex(row);
}

bool QVZRMainWindowController::itemListAcceptDrop(const QMimeData &data, qint64 row)
{
    Q_UNUSED(row)
    QVZRDraggingInfo info;
    // The item is made anew from the data rather than taken from m_droppedItem, which belongs to
    // drags over the window.
    info.mimeData = &data;
    return performDragOperationWithDroppedItem(info, itemFromDraggingInfo(info), true);
}

bool QVZRMainWindowController::performDragOperationWithDroppedItem(const QVZRDraggingInfo &info,
                                                                   const std::shared_ptr<QVZRItem> &droppedItem,
                                                                   bool inItemList)
{
    // The window takes the keyboard where it is: a drop never moves it.
    if (!window().isKeyWindow())
        window().activateWindow();
    if (!droppedItem)
        return false;
    // The habit belongs to the item that receives the drop, so it is registered before the last
    // branch below can replace the list with the dropped item.
    registerHabitsForSelectedItem(QVZRHabitReasonDrop);
    // The modifiers are read again at the moment of the drop, so keys pressed or released since
    // the last move still count.
    const Qt::KeyboardModifiers flags = modifierFlagsForDrop(info, droppedItem);
    const std::optional<QString> promised = promisedFilesDestinationPath(info);
    if (promised) {
        if (!promised->isEmpty())
            writePromisedFilesToDirectory(*QVPasteboard::pasteboardWithMimeData(info.mimeData), *promised,
                                          [](std::optional<QStringList> files) {
                                              // The closure stays silent when no files were saved,
                                              // whether the result is missing or an empty list.
                                              if (files && !files->isEmpty())
                                                  QVPlayCompletionSound();
                                          });
    } else if (inItemList || flags != Qt::ShiftModifier) {
        // A drop on a row is always sent, even with Shift held; Shift then counts only towards the
        // launch options. The extra bit marks the dropped item as a source that is there for this
        // opening alone.
        openItem(m_itemListManager->selectedItem(), droppedItem,
                 QVZRItem::launchOptionsForModifierFlags(flags) | transientSendToSourceOption);
        resignDraggingDestination();
    } else {
        m_itemListManager->setItemListContentToSingleItem(droppedItem);
        setShowsInstantSendIndication(true);
    }
    window().preventOrderOutAfterMouseButtonReleased();
    return true;
}

void QVZRMainWindowController::resignDraggingDestination()
{
    window().resignDraggingDestination();
}

void QVZRMainWindowController::dropItem(const std::shared_ptr<QVZRItem> &item)
{
    // While a send-to is in progress the drop is refused with a beep. Otherwise the item goes to
    // the selected one without modifiers, so only the transient source option is passed.
    if (m_itemListManager->isSendToInProgress()) {
        beep();
        return;
    }
    openItem(m_itemListManager->selectedItem(), item, transientSendToSourceOption);
}
