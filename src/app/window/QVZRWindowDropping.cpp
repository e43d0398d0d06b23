// Drags over the main window: the window accepts those that carry a
// registered type, asks its controller for the operation to show and hands
// it the drop. A drag that started in Zinnor itself is passed on marked as
// such (the controller refuses it); the controller's generic operation is a
// copy for Qt, and a move is never answered.
#include "QVPasteboardType.h"
#include "QVZRItemListTableView.h"
#include "QVZRWindow.h"
#include "QVZRWindowDelegate.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <algorithm>

namespace {

QVZRDraggingInfo draggingInfo(const QDropEvent &event)
{
    QVZRDraggingInfo info;
    info.mimeData = event.mimeData();
    info.locationInWindow = event.position();
    info.fromApplication = QVZRItemListTableView::isDragFromApplication(event);
    return info;
}

// Tells Qt the operation: its drop action when the source allows it, else
// a copy or a link that it allows; nothing else.
void answer(QDropEvent &event, int operation)
{
    const Qt::DropAction wanted = QVZRDraggingInfo::dropActionForOperation(operation);
    if (wanted == Qt::IgnoreAction) {
        event.ignore();
        return;
    }
    const Qt::DropActions possible = event.possibleActions();
    for (const Qt::DropAction action : {wanted, Qt::CopyAction, Qt::LinkAction}) {
        if (possible & action) {
            event.setDropAction(action);
            event.accept();
            return;
        }
    }
    event.ignore();
}

} // namespace

void QVZRWindow::registerForDraggedTypes(const QStringList &pasteboardTypes)
{
    m_draggedTypes.clear();
    for (const QString &type : pasteboardTypes) {
        const QString mimeType = QVMimeTypeForPasteboardType(type);
        if (!m_draggedTypes.contains(mimeType))
            m_draggedTypes.append(mimeType);
    }
    setAcceptDrops(!m_draggedTypes.isEmpty());
}

void QVZRWindow::dragEnterEvent(QDragEnterEvent *event)
{
    const QMimeData *data = event->mimeData();
    const bool registered = data
        && std::any_of(m_draggedTypes.cbegin(), m_draggedTypes.cend(),
                       [data](const QString &type) { return data->hasFormat(type); });
    if (!registered || !m_delegate) {
        event->ignore();
        return;
    }
    answer(*event, m_delegate->draggingEntered(draggingInfo(*event)));
}

void QVZRWindow::dragMoveEvent(QDragMoveEvent *event)
{
    if (!m_delegate) {
        event->ignore();
        return;
    }
    answer(*event, m_delegate->draggingUpdated(draggingInfo(*event)));
}

void QVZRWindow::dragLeaveEvent(QDragLeaveEvent *event)
{
    if (m_delegate)
        m_delegate->draggingExited();
    event->accept();
}

void QVZRWindow::dropEvent(QDropEvent *event)
{
    if (!m_delegate) {
        event->ignore();
        return;
    }
    const QVZRDraggingInfo info = draggingInfo(*event);
    const int operation = m_delegate->draggingUpdated(info);
    const bool taken = operation != QVZRDraggingInfo::None && m_delegate->performDragOperation(info);
    if (taken)
        answer(*event, operation);
    else
        event->ignore();
    m_delegate->draggingEnded();
}
