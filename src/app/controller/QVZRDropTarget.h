// Files, text and URLs dropped onto the main window. A drop sends the
// dropped thing to the selected item (a document to an application, a file
// to an action, files to a folder as a copy or link); a drop in the right
// quarter of the window, or with Shift alone, makes it the selection
// instead. A drop on a row of the open result list sends it to that row's
// item. Promised files would be saved into the selected folder.
//
// The main window's controller owns it and passes it the drag events of the
// window and of its result list. Main thread only.
#pragma once

#include "QVZRDraggingInfo.h"

#include <QObject>
#include <QStringList>
#include <memory>
#include <optional>

class QMimeData;

namespace zinnor {

class QVZRItem;
class QVZRMainItemListManager;
class QVZRMainWindowController;

class QVZRDropTarget : public QObject
{
    Q_OBJECT
public:
    explicit QVZRDropTarget(QVZRMainWindowController &controller);

    // The types a drag must carry, in order: file URLs, text, URLs, promises.
    static QStringList draggingDestinationTypes();
    // Makes the window take drags of those types.
    void initDraggingDestination();
    void makeItemListDraggingDestination(bool destination);
    int draggingEntered(const QVZRDraggingInfo &info);
    int draggingUpdated(const QVZRDraggingInfo &info);
    void draggingExited();
    void draggingEnded();
    bool performDragOperation(const QVZRDraggingInfo &info);
    void itemListValidateDrop(const QMimeData &data, qint64 row);
    bool itemListAcceptDrop(const QMimeData &data, qint64 row);
    // Sends the item to the selected item as if it had been dropped.
    void dropItem(const std::shared_ptr<QVZRItem> &item);
    std::shared_ptr<QVZRItem> droppedItem() const { return m_droppedItem; }

private:
    std::shared_ptr<QVZRItem> itemFromDraggingInfo(const QVZRDraggingInfo &info) const;
    void setDroppedItem(std::shared_ptr<QVZRItem> item) { m_droppedItem = std::move(item); }
    std::optional<QString> promisedFilesDestinationPath(const QVZRDraggingInfo &info) const;
    QString destinationContainer() const;
    Qt::KeyboardModifiers modifierFlagsForDrop(const QVZRDraggingInfo &info,
                                               const std::shared_ptr<QVZRItem> &droppedItem) const;
    int draggingUpdatedWithDroppedItem(const QVZRDraggingInfo &info, const std::shared_ptr<QVZRItem> &droppedItem);
    bool performDragOperationWithDroppedItem(const QVZRDraggingInfo &info, const std::shared_ptr<QVZRItem> &droppedItem,
                                             bool inItemList);
    void resignDraggingDestination();
    QVZRMainItemListManager &list() const;

    QVZRMainWindowController &m_controller;
    std::shared_ptr<QVZRItem> m_droppedItem;
};

} // namespace zinnor
