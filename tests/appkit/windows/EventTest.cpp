/*
 * Builds Qt events, rectangles and painters by hand and checks what the helper functions make of
 * them. The key and context menu tests are tables of events that never go through an event loop.
 * Mouse tracking is different: the fixture first queues moves and a release for a widget, then
 * starts tracking from a press that is passed directly, and the queued events decide the result.
 * The animation test also needs a running event loop, while geometry and surface scale are
 * computed at once.
 */
#include "QVAnimationGroup.h"
#include "QVEventExtensions.h"
#include "QVEventModifierFlags.h"
#include "QVGraphicsContext.h"
#include "QVMouseTracking.h"
#include "QVRectGeometry.h"

#include "TestSupport.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QVariantAnimation>
#include <QWidget>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

QKeyEvent key(int code, Qt::KeyboardModifiers modifiers, const QString &text = QString())
{
    return QKeyEvent(QEvent::KeyPress, code, modifiers, text);
}

// Escape cancels with Shift held too, but period needs Meta alone and C needs Control alone: one
// more modifier key and the chord no longer cancels.
TEST(KeyEvents, CancellationKeys)
{
    struct Case
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool cancels;
    };
    const Case cases[] = {
        {Qt::Key_Escape, {}, true},
        {Qt::Key_Escape, Qt::ShiftModifier, true},
        {Qt::Key_Period, Qt::MetaModifier, true},
        {Qt::Key_Greater, Qt::MetaModifier | Qt::ShiftModifier, false}, // Command-Shift-period
        {Qt::Key_Period, Qt::MetaModifier | Qt::ShiftModifier, false},
        {Qt::Key_Period, Qt::ControlModifier, false},
        {Qt::Key_C, Qt::ControlModifier, true},
        {Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, false},
        {Qt::Key_C, Qt::MetaModifier, false},
        {Qt::Key_C, {}, false},
        {Qt::Key_Period, Qt::MetaModifier | Qt::KeypadModifier, true}, // the keypad bit is not a modifier key
    };
    for (const Case &c : cases) {
        const QKeyEvent event = key(c.key, c.modifiers);
        EXPECT_EQ(isCancellationEvent(&event), c.cancels) << c.key << " " << c.modifiers.toInt();
    }
    // Only presses cancel, so one Escape stroke does not count twice, and a null event is a plain
    // no.
    const QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, {});
    EXPECT_FALSE(isCancellationEvent(&release));
    EXPECT_FALSE(isCancellationEvent(nullptr));
}

TEST(KeyEvents, CharactersAndModifierFlags)
{
    // Control turns the text of C into the control character 3, so the letter has to come from the
    // key code, in lower case as Shift is not held.
    EXPECT_EQ(characterCodeIgnoringModifiers(key(Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"))), u'c');
    EXPECT_EQ(characterCode(key(Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"))), u'c');
    // Shift is not among the modifiers ignored here: the result is the capital letter.
    EXPECT_EQ(characterCodeIgnoringModifiers(key(Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"))), u'A');
    EXPECT_EQ(characterCode(key(Qt::Key_A, {}, QStringLiteral("a"))), u'a');
    EXPECT_EQ(characterCode(key(Qt::Key_Eacute, {}, QStringLiteral("é"))), u'é');
    // Keys without text get codes from Unicode's private use area, F2 being 0xF705. Return gives
    // the carriage return, 13, and a modifier key alone gives 0.
    EXPECT_EQ(characterCodeIgnoringModifiers(key(Qt::Key_Up, {})), char16_t(0xF700));
    EXPECT_EQ(characterCodeIgnoringModifiers(key(Qt::Key_F2, {})), char16_t(0xF705));
    EXPECT_EQ(characterCodeIgnoringModifiers(key(Qt::Key_Return, {})), char16_t(13));
    EXPECT_EQ(characterCodeIgnoringModifiers(key(Qt::Key_Shift, Qt::ShiftModifier)), char16_t(0));
    // Meta becomes command and Alt becomes option. The keypad bit must drop out, or a shortcut
    // typed with a keypad key would not compare equal.
    const QKeyEvent chord = key(Qt::Key_K, Qt::MetaModifier | Qt::AltModifier | Qt::KeypadModifier);
    EXPECT_EQ(keyEquivalentModifierFlags(chord), QVEventModifierFlag::command | QVEventModifierFlag::option);
}

// Only a press opens the menu, with the right button or with Control and the left one. Meta does
// not stand in for Control here.
TEST(MouseEvents, ContextMenuClicks)
{
    struct Case
    {
        QEvent::Type type;
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        bool opens;
    };
    const Case cases[] = {
        {QEvent::MouseButtonPress, Qt::RightButton, {}, true},
        {QEvent::MouseButtonPress, Qt::LeftButton, Qt::ControlModifier, true},
        {QEvent::MouseButtonPress, Qt::LeftButton, {}, false},
        {QEvent::MouseButtonRelease, Qt::RightButton, {}, false},
        {QEvent::MouseButtonPress, Qt::LeftButton, Qt::MetaModifier, false},
    };
    for (const Case &c : cases) {
        // The local point (1, 1) and the global point (11, 21) differ, so that a mix-up of the two
        // would show.
        const QMouseEvent event(c.type, QPointF(1, 1), QPointF(11, 21), c.button, c.button, c.modifiers);
        EXPECT_EQ(isContextMenuOpenEvent(&event), c.opens);
        EXPECT_EQ(locationOnScreen(event), QPointF(11, 21));
    }
}

// Events have to be queued before track() is called, since it returns only with a result and
// nothing else feeds the queue meanwhile.
class MouseTracking : public ::testing::Test
{
protected:
    void post(QEvent::Type type, QPointF global, Qt::MouseButtons buttons)
    {
        // The event queue takes ownership of the event. As in Qt's own events, a move names no
        // button as its cause, and the buttons argument tells which are still held after the
        // event.
        QCoreApplication::postEvent(&widget,
                                    new QMouseEvent(type, widget.mapFromGlobal(global), global,
                                                    type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                                                    {}));
    }
    QVMouseTrackingResult track(double timeout)
    {
        // The press is handed over directly and not queued. Distances count from its global point
        // (100, 100), and 3 is the radius within which a move is not yet a drag.
        const QMouseEvent down(QEvent::MouseButtonPress, QPointF(10, 10), start, Qt::LeftButton, Qt::LeftButton, {});
        return trackMouse(down, timeout, 3);
    }

    QWidget widget;
    const QPointF start{100, 100};
};

TEST_F(MouseTracking, ReleaseIsAClick)
{
    // Two to the right is within the radius of 3, so tracking goes on and the release decides.
    post(QEvent::MouseMove, start + QPointF(2, 0), Qt::LeftButton);
    post(QEvent::MouseButtonRelease, start + QPointF(2, 0), Qt::NoButton);
    EXPECT_EQ(track(5), QVMouseTrackingResult::released);
}

TEST_F(MouseTracking, MovingBeyondTheRadiusIsADrag)
{
    // Against a radius of 3, the move to 4 is beyond it at the latest. The drag has to be reported
    // before the release behind it is looked at.
    post(QEvent::MouseMove, start + QPointF(3, 0), Qt::LeftButton);
    post(QEvent::MouseMove, start + QPointF(4, 0), Qt::LeftButton);
    post(QEvent::MouseButtonRelease, start + QPointF(4, 0), Qt::NoButton);
    EXPECT_EQ(track(5), QVMouseTrackingResult::dragged);
    // The release after the drag was not taken.
    QVTest::spinEventLoop(0);
}

TEST_F(MouseTracking, HoldingStillTimesOut)
{
    // The distance is about 1.4, within the radius, and no release follows, so only the timeout
    // can end the tracking.
    post(QEvent::MouseMove, start + QPointF(1, 1), Qt::LeftButton);
    EXPECT_EQ(track(0.2), QVMouseTrackingResult::timedOut);
}

TEST(Animations, CompletionRunsAfterTheGroupEnds)
{
    qreal last = 0;
    bool completed = false;
    qreal whenCompleted = -1;
    // Both functions refer to locals of this test; the wait below keeps those alive until the
    // completion has run.
    runAnimations(
        [&last](QParallelAnimationGroup &group) {
            auto *animation = new QVariantAnimation(&group);
            animation->setStartValue(0.0);
            animation->setEndValue(1.0);
            animation->setDuration(30);
            QObject::connect(animation, &QVariantAnimation::valueChanged,
                             [&last](const QVariant &value) { last = value.toReal(); });
            group.addAnimation(animation);
        },
        [&] {
            completed = true;
            // Copies the value seen last at the moment of completion. It is 1.0 only if the
            // animation delivered its end value first.
            whenCompleted = last;
        });
    EXPECT_TRUE(QVTest::waitUntil([&completed] { return completed; }));
    EXPECT_DOUBLE_EQ(whenCompleted, 1.0);
    bool emptyCompleted = false;
    // A group without animations must still complete, so callers can put follow-up work there
    // without checking whether anything was animated.
    runAnimations([](QParallelAnimationGroup &) {}, [&emptyCompleted] { emptyCompleted = true; });
    EXPECT_TRUE(QVTest::waitUntil([&emptyCompleted] { return emptyCompleted; }));
}

// Unlike QRectF's own setRight and setBottom, these move the rectangle. Width 40 around 100 starts
// at 80 and height 60 around 200 starts at 170; right edge 50 then gives 10 and bottom edge 60
// gives 0.
TEST(Geometry, SettersKeepTheSize)
{
    QRectF rect(10, 20, 40, 60);
    setMidX(rect, 100);
    setMidY(rect, 200);
    EXPECT_EQ(rect, QRectF(80, 170, 40, 60));
    setMaxX(rect, 50);
    setMaxY(rect, 60);
    EXPECT_EQ(rect, QRectF(10, 0, 40, 60));
}

TEST(GraphicsContext, ScaleOfTheSurface)
{
    QImage plain(4, 4, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&plain);
    EXPECT_DOUBLE_EQ(contentsScale(painter), 1.0);
    EXPECT_FALSE(isRetina(painter));
    painter.end();
    QImage dense(8, 8, QImage::Format_ARGB32_Premultiplied);
    dense.setDevicePixelRatio(2);
    QPainter densePainter(&dense);
    EXPECT_DOUBLE_EQ(contentsScale(densePainter), 2.0);
    EXPECT_TRUE(isRetina(densePainter));
    // The painter's own scaling multiplies the surface's ratio, and mirroring does not make it
    // negative: 2 times 1.5 is 3.
    densePainter.scale(-1.5, 1);
    EXPECT_DOUBLE_EQ(contentsScale(densePainter), 3.0);
}

} // namespace

} // namespace zinnor
