/*
 * Converts hand-made Qt key events to QVKeyEvent and compares the result field by field. One table
 * covers the event's type, its characters, modifier flags and repeat state; a second test covers
 * the time stamp. No window or event loop takes part, so each row depends only on the values given
 * in it.
 */
#include "QVKeyEvent.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

namespace zinnor {

// The key code can overrule the text: Backspace comes with the text "\b" yet must give 127. Keys
// that come without text, such as Down, F5 and Page Down, get their character from the key code
// alone.
TEST(KeyEvent, ValuesOfQtKeyEvents)
{
    using Flag = quint64;
    const struct
    {
        const char *name;
        QEvent::Type type;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        // A repeat is still a KeyDown with the same characters; only isARepeat tells it from the
        // first press.
        bool autoRepeat;
        // Not simply press or release: pressing a modifier key alone gives FlagsChanged, with 0
        // for both characters.
        QVKeyEvent::Type expectedType;
        char16_t character;
        // Shift is kept even here: Shift with A gives a capital letter in both character fields.
        char16_t ignoringModifiers;
        Flag flags;
    } cases[] = {
        {"letter",
         QEvent::KeyPress,
         Qt::Key_A,
         {},
         QStringLiteral("a"),
         false,
         QVKeyEvent::Type::KeyDown,
         u'a',
         u'a',
         0},
        {"repeat",
         QEvent::KeyPress,
         Qt::Key_A,
         {},
         QStringLiteral("a"),
         true,
         QVKeyEvent::Type::KeyDown,
         u'a',
         u'a',
         0},
        {"Shift", QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"), false, QVKeyEvent::Type::KeyDown,
         u'A', u'A', QVEventModifierFlag::shift},
        {"Super-s is Command-s", QEvent::KeyPress, Qt::Key_S, Qt::MetaModifier, QStringLiteral("s"), false,
         QVKeyEvent::Type::KeyDown, u's', u's', QVEventModifierFlag::command},
        {"Alt-n is Option-n", QEvent::KeyPress, Qt::Key_N, Qt::AltModifier, QStringLiteral("n"), false,
         QVKeyEvent::Type::KeyDown, u'n', u'n', QVEventModifierFlag::option},
        {"Backspace is Delete",
         QEvent::KeyPress,
         Qt::Key_Backspace,
         {},
         QStringLiteral("\b"),
         false,
         QVKeyEvent::Type::KeyDown,
         127,
         127,
         0},
        {"Down arrow",
         QEvent::KeyPress,
         Qt::Key_Down,
         {},
         QString(),
         false,
         QVKeyEvent::Type::KeyDown,
         0xF701,
         0xF701,
         0},
        {"F5", QEvent::KeyPress, Qt::Key_F5, {}, QString(), false, QVKeyEvent::Type::KeyDown, 0xF708, 0xF708, 0},
        {"Page Down",
         QEvent::KeyPress,
         Qt::Key_PageDown,
         {},
         QString(),
         false,
         QVKeyEvent::Type::KeyDown,
         0xF72D,
         0xF72D,
         0},
        {"Space",
         QEvent::KeyPress,
         Qt::Key_Space,
         {},
         QStringLiteral(" "),
         false,
         QVKeyEvent::Type::KeyDown,
         u' ',
         u' ',
         0},
        {"release",
         QEvent::KeyRelease,
         Qt::Key_A,
         {},
         QStringLiteral("a"),
         false,
         QVKeyEvent::Type::KeyUp,
         u'a',
         u'a',
         0},
        // Qt reports a Shift key's own press with the modifiers held before it.
        {"Shift alone", QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, QString(), false,
         QVKeyEvent::Type::FlagsChanged, 0, 0, 0},
        {"Super alone", QEvent::KeyPress, Qt::Key_Super_L, Qt::MetaModifier, QString(), false,
         QVKeyEvent::Type::FlagsChanged, 0, 0, QVEventModifierFlag::command},
    };
    // The checks do not stop at the first failure, so the row's name is added to each message to
    // tell the rows apart.
    for (const auto &c : cases) {
        const QKeyEvent qt(c.type, c.key, c.modifiers, c.text, c.autoRepeat);
        const QVKeyEvent event = QVKeyEvent::fromQKeyEvent(qt);
        EXPECT_EQ(event.type(), c.expectedType) << c.name;
        EXPECT_EQ(event.characterCode(), c.character) << c.name;
        EXPECT_EQ(event.characterCodeIgnoringModifiers(), c.ignoringModifiers) << c.name;
        // Only the bits inside the mask are compared; the event may carry others without failing
        // the row.
        EXPECT_EQ(event.modifierFlags() & QVEventModifierFlag::deviceIndependentMask, c.flags) << c.name;
        EXPECT_EQ(event.isARepeat(), c.autoRepeat) << c.name;
    }
}

// The window system's time of the key goes along, so that a key handled
// late still tells when it was typed; the full 32 bits of X's clock.
TEST(KeyEvent, KeepsTheTimeOfTheKey)
{
    // The last value is 4294967280, above the largest signed 32-bit number, 2147483647, so passing
    // the time through an int on the way would show. Zero has to come through as it is too.
    for (const quint32 time : {0u, 1234u, 0xFFFFFFF0u}) {
        QKeyEvent event(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        event.setTimestamp(time);
        EXPECT_EQ(QVKeyEvent::fromQKeyEvent(event).timestamp(), time);
    }
    // An event made without a Qt event has no time to take over and reports 0.
    EXPECT_EQ(QVKeyEvent::keyDown(QStringLiteral("a")).timestamp(), 0u);
}

} // namespace zinnor
