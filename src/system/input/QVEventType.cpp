#include "QVEventType.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace zinnor {

namespace {

bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return true;
    default:
        return false;
    }
}

} // namespace

int QVEventTypeOfQtEvent(const QEvent &event)
{
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto &key = static_cast<const QKeyEvent &>(event);
        if (isModifierKey(key.key()))
            return QVEventType::flagsChanged;
        return event.type() == QEvent::KeyPress ? QVEventType::keyDown : QVEventType::keyUp;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
        const bool down = event.type() != QEvent::MouseButtonRelease;
        switch (static_cast<const QMouseEvent &>(event).button()) {
        case Qt::LeftButton:
            return down ? QVEventType::leftMouseDown : QVEventType::leftMouseUp;
        case Qt::RightButton:
            return down ? QVEventType::rightMouseDown : QVEventType::rightMouseUp;
        default:
            return down ? QVEventType::otherMouseDown : QVEventType::otherMouseUp;
        }
    }
    case QEvent::MouseMove: {
        const Qt::MouseButtons buttons = static_cast<const QMouseEvent &>(event).buttons();
        if (buttons & Qt::LeftButton)
            return QVEventType::leftMouseDragged;
        if (buttons & Qt::RightButton)
            return QVEventType::rightMouseDragged;
        return buttons ? QVEventType::otherMouseDragged : QVEventType::mouseMoved;
    }
    case QEvent::Wheel:
        return QVEventType::scrollWheel;
    case QEvent::Enter:
        return QVEventType::mouseEntered;
    case QEvent::Leave:
        return QVEventType::mouseExited;
    default:
        return QVEventType::none;
    }
}

} // namespace zinnor
