#include "QVEventType.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace zinnor {

namespace {

std::unique_ptr<QEvent> key(QEvent::Type type, int qtKey)
{
    return std::make_unique<QKeyEvent>(type, qtKey, Qt::NoModifier);
}

std::unique_ptr<QEvent> mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    return std::make_unique<QMouseEvent>(type, QPointF(1, 1), QPointF(1, 1), button, buttons, Qt::NoModifier);
}

} // namespace

TEST(EventType, QtInputEventsMapToTheirEventTypes)
{
    struct Case
    {
        const char *what;
        std::function<std::unique_ptr<QEvent>()> make;
        int type;
    };
    const Case cases[] = {
        {"Super down", [] { return key(QEvent::KeyPress, Qt::Key_Meta); }, QVEventType::flagsChanged},
        {"left Super up", [] { return key(QEvent::KeyRelease, Qt::Key_Super_L); }, QVEventType::flagsChanged},
        {"Shift up", [] { return key(QEvent::KeyRelease, Qt::Key_Shift); }, QVEventType::flagsChanged},
        {"Control down", [] { return key(QEvent::KeyPress, Qt::Key_Control); }, QVEventType::flagsChanged},
        {"Alt down", [] { return key(QEvent::KeyPress, Qt::Key_Alt); }, QVEventType::flagsChanged},
        {"Caps Lock down", [] { return key(QEvent::KeyPress, Qt::Key_CapsLock); }, QVEventType::flagsChanged},
        {"letter down", [] { return key(QEvent::KeyPress, Qt::Key_A); }, QVEventType::keyDown},
        {"letter up", [] { return key(QEvent::KeyRelease, Qt::Key_A); }, QVEventType::keyUp},
        {"Num Lock down", [] { return key(QEvent::KeyPress, Qt::Key_NumLock); }, QVEventType::keyDown},
        {"left press", [] { return mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton); },
         QVEventType::leftMouseDown},
        {"left double click", [] { return mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton); },
         QVEventType::leftMouseDown},
        {"left release", [] { return mouse(QEvent::MouseButtonRelease, Qt::LeftButton, {}); },
         QVEventType::leftMouseUp},
        {"right press", [] { return mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton); },
         QVEventType::rightMouseDown},
        {"right release", [] { return mouse(QEvent::MouseButtonRelease, Qt::RightButton, {}); },
         QVEventType::rightMouseUp},
        {"middle press", [] { return mouse(QEvent::MouseButtonPress, Qt::MiddleButton, Qt::MiddleButton); },
         QVEventType::otherMouseDown},
        {"middle release", [] { return mouse(QEvent::MouseButtonRelease, Qt::MiddleButton, {}); },
         QVEventType::otherMouseUp},
        {"move", [] { return mouse(QEvent::MouseMove, Qt::NoButton, {}); }, QVEventType::mouseMoved},
        {"left drag", [] { return mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton); },
         QVEventType::leftMouseDragged},
        {"right drag", [] { return mouse(QEvent::MouseMove, Qt::NoButton, Qt::RightButton); },
         QVEventType::rightMouseDragged},
        {"middle drag", [] { return mouse(QEvent::MouseMove, Qt::NoButton, Qt::MiddleButton); },
         QVEventType::otherMouseDragged},
        {"wheel",
         [] {
             return std::make_unique<QWheelEvent>(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, 120), Qt::NoButton,
                                                  Qt::NoModifier, Qt::NoScrollPhase, false);
         },
         QVEventType::scrollWheel},
        {"enter", [] { return std::make_unique<QEnterEvent>(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1)); },
         QVEventType::mouseEntered},
        {"leave", [] { return std::make_unique<QEvent>(QEvent::Leave); }, QVEventType::mouseExited},
        {"focus", [] { return std::make_unique<QEvent>(QEvent::FocusIn); }, QVEventType::none},
        {"paint", [] { return std::make_unique<QEvent>(QEvent::UpdateRequest); }, QVEventType::none},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.what);
        EXPECT_EQ(QVEventTypeOfQtEvent(*test.make()), test.type);
    }
}

} // namespace zinnor
