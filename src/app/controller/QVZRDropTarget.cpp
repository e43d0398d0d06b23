#include "QVZRDropTarget.h"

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
#include "QVZRControllerSettings.h"
#include "QVZRHabitRegistration.h"
#include "QVZRHotKeyGestures.h"
#include "QVZRItemFactories.h"
#include "QVZRItemListViewController.h"
#include "QVZRItemOpener.h"
#include "QVZRMainItemListManager.h"
#include "QVZRMainWindowController.h"
#include "QVZRWindow.h"

#include <QMimeData>

namespace zinnor {

namespace {

// The opening's argument is a transient send-to source.
constexpr QVZRLaunchOptions transientSendToSourceOption = 0x8000;

} // namespace

QVZRDropTarget::QVZRDropTarget(QVZRMainWindowController &controller)
    : m_controller(controller)
{ }

QVZRMainItemListManager &QVZRDropTarget::list() const
{
    return m_controller.mainItemListManager();
}

QStringList QVZRDropTarget::draggingDestinationTypes()
{
    return {QVPasteboardTypeFileURL, QVPasteboardTypeString, QVPasteboardTypeURL, QVPasteboardType::filePromise()};
}

void QVZRDropTarget::initDraggingDestination()
{
    m_controller.window().registerForDraggedTypes(draggingDestinationTypes());
}

void QVZRDropTarget::makeItemListDraggingDestination(bool destination)
{
    QVZRItemListViewController *list = m_controller.window().itemListViewController();
    if (!list)
        return;
    if (destination && !list->isDraggingDestination()) {
        QStringList mimeTypes;
        for (const QString &type : draggingDestinationTypes())
            if (const QString mimeType = QVMimeTypeForPasteboardType(type); !mimeTypes.contains(mimeType))
                mimeTypes.append(mimeType);
        list->registerForDraggedTypes(mimeTypes);
    } else if (!destination && list->isDraggingDestination()) {
        list->registerForDraggedTypes({});
    }
}

std::shared_ptr<QVZRItem> QVZRDropTarget::itemFromDraggingInfo(const QVZRDraggingInfo &info) const
{
    // A drag that started in Zinnor (a row or the input area's item) is
    // never dropped back onto it.
    if (info.fromApplication || !info.mimeData)
        return nullptr;
    return QVZRItemFactories::itemFromPasteboard(*QVPasteboard::pasteboardWithMimeData(info.mimeData));
}

QString QVZRDropTarget::destinationContainer() const
{
    const std::shared_ptr<QVZRItem> selected = list().selectedItem();
    const QString path = selected ? selected->path() : QString();
    if (path.isEmpty() || !QVFileTypeIsContainer(QVFile::typeOfResolvedFileAtPath(path)))
        return QString();
    return path;
}

std::optional<QString> QVZRDropTarget::promisedFilesDestinationPath(const QVZRDraggingInfo &info) const
{
    if (!info.mimeData || !containsFilePromise(*QVPasteboard::pasteboardWithMimeData(info.mimeData)))
        return std::nullopt;
    const QString container = destinationContainer();
    return container.isNull() ? QStringLiteral("") : container;
}

Qt::KeyboardModifiers QVZRDropTarget::modifierFlagsForDrop(const QVZRDraggingInfo &info,
                                                                     const std::shared_ptr<QVZRItem> &droppedItem) const
{
    const Qt::KeyboardModifiers held = m_controller.environment().heldModifiers() & keyEquivalentMask;
    if (held != Qt::NoModifier)
        return held;
    if (info.locationInWindow.x() > 0.75 * m_controller.window().frameRect().width())
        return Qt::ShiftModifier;
    const QString container = destinationContainer();
    if (QVUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("SelectFileOperationAutomatically"))
        && !container.isEmpty() && droppedItem) {
        const qint64 operation = QVFileOperationManager::defaultFileOperationForSource(droppedItem->paths(), container);
        return QVQtModifiersFromEventModifierFlags(QVFileOperationManager::modifierFlagsForFileOperation(operation));
    }
    return Qt::NoModifier;
}

int QVZRDropTarget::draggingUpdatedWithDroppedItem(const QVZRDraggingInfo &info,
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
        if (!promised->isEmpty()) {
            title
                = QVStringWithFormat(QVLocalizedString(QStringLiteral("Save to “%@”")), {localizedFileName(*promised)});
            operation = QVZRDraggingInfo::Copy;
        }
    } else if (flags != Qt::ShiftModifier) {
        const std::shared_ptr<QVZRItem> selected = list().selectedItem();
        if (selected)
            title = selected->sendToActionNameForSourceItem(droppedItem, flags);
        operation = QVZRDraggingInfo::Generic;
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
    m_controller.window().setDraggingTitle(title, icon);
    return operation;
}

int QVZRDropTarget::draggingEntered(const QVZRDraggingInfo &info)
{
    setDroppedItem(itemFromDraggingInfo(info));
    const int operation = draggingUpdated(info);
    if (operation != QVZRDraggingInfo::None && info.destinationIsMainWindow) {
        m_controller.window().becomeDraggingDestination();
        makeItemListDraggingDestination(true);
    }
    return operation;
}

int QVZRDropTarget::draggingUpdated(const QVZRDraggingInfo &info)
{
    return draggingUpdatedWithDroppedItem(info, m_droppedItem);
}

void QVZRDropTarget::draggingExited()
{
    setDroppedItem(nullptr);
    resignDraggingDestination();
}

void QVZRDropTarget::draggingEnded()
{
    setDroppedItem(nullptr);
    resignDraggingDestination();
}

bool QVZRDropTarget::performDragOperation(const QVZRDraggingInfo &info)
{
    return performDragOperationWithDroppedItem(info, m_droppedItem, false);
}

void QVZRDropTarget::itemListValidateDrop(const QMimeData &data, qint64 row)
{
    Q_UNUSED(data)
    list().selectItemAtIndex(row);
}

bool QVZRDropTarget::itemListAcceptDrop(const QMimeData &data, qint64 row)
{
    Q_UNUSED(row)
    QVZRDraggingInfo info;
    info.mimeData = &data;
    return performDragOperationWithDroppedItem(info, itemFromDraggingInfo(info), true);
}

bool QVZRDropTarget::performDragOperationWithDroppedItem(const QVZRDraggingInfo &info,
                                                                   const std::shared_ptr<QVZRItem> &droppedItem,
                                                                   bool inItemList)
{
    // The window takes the keyboard where it is: a drop never moves it.
    if (!m_controller.window().hasWindowFocus())
        m_controller.window().activateWindow();
    if (!droppedItem)
        return false;
    m_controller.opener().registerHabitsForSelectedItem(QVZRHabitReasonDrop);
    const Qt::KeyboardModifiers flags = modifierFlagsForDrop(info, droppedItem);
    const std::optional<QString> promised = promisedFilesDestinationPath(info);
    if (promised) {
        if (!promised->isEmpty())
            writePromisedFilesToDirectory(*QVPasteboard::pasteboardWithMimeData(info.mimeData), *promised,
                                          [](std::optional<QStringList> files) {
                                              if (files && !files->isEmpty())
                                                  QVPlayCompletionSound();
                                          });
    } else if (inItemList || flags != Qt::ShiftModifier) {
        m_controller.opener().openItem(list().selectedItem(), droppedItem,
                 QVZRItem::launchOptionsForModifierFlags(flags) | transientSendToSourceOption);
        resignDraggingDestination();
    } else {
        list().setItemListContentToSingleItem(droppedItem);
        m_controller.gestures().setShowsInstantSendIndication(true);
    }
    m_controller.window().preventHideAfterMouseButtonReleased();
    return true;
}

void QVZRDropTarget::resignDraggingDestination()
{
    m_controller.window().resignDraggingDestination();
}

void QVZRDropTarget::dropItem(const std::shared_ptr<QVZRItem> &item)
{
    if (list().isSendToInProgress()) {
        m_controller.beep();
        return;
    }
    m_controller.opener().openItem(list().selectedItem(), item, transientSendToSourceOption);
}

} // namespace zinnor

#include "moc_QVZRDropTarget.cpp"
