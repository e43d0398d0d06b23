// A drag over the main window as its controller sees it: the dragged data,
// where the pointer is, and whether the drag started in Zinnor itself. The
// window fills it from Qt's drag events; tests make their own. The answers
// are the controller's drag operations, which the window turns into Qt's drop
// actions (never a move: the source would delete its original).
#pragma once

#include <QPointF>
#include <Qt>

class QMimeData;

namespace zinnor {

struct QVZRDraggingInfo
{
    // The drag operations a destination answers.
    enum Operation : int {
        None = 0,
        Copy = 1,
        Link = 2,
        Generic = 4,
    };

    const QMimeData *mimeData = nullptr;
    // The pointer in the window's coordinates.
    QPointF locationInWindow;
    // The drag has a source inside this application.
    bool fromApplication = false;
    // The drag is over the main window (not one of the application's others).
    bool destinationIsMainWindow = true;

    // The drop action Qt is told for an operation: copy for the generic one.
    static Qt::DropAction dropActionForOperation(int operation)
    {
        switch (operation) {
        case Copy:
        case Generic:
            return Qt::CopyAction;
        case Link:
            return Qt::LinkAction;
        default:
            return Qt::IgnoreAction;
        }
    }
};

} // namespace zinnor
