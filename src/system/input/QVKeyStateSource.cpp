/*
 * Supplies the clock and the held keys from the running desktop. Each query asks the display for
 * its whole keymap and translates the set bits into virtual key codes, so no key state is kept
 * between calls. Without a display or keyboard map the key set is simply empty, which callers
 * can't tell from no key being held.
 */
#include "QVKeyStateSource.h"

#include "QVEventModifierFlags.h"
#include "QVX11Keyboard.h"
#include "QVX11RawInput.h"

#include <QElapsedTimer>
#include <QGuiApplication>

namespace zinnor {

namespace {

class X11KeyStateSource : public QVKeyStateSource
{
public:
    X11KeyStateSource() { m_clock.start(); }

    // Counts from the construction of this source, so times of two sources can't be compared.
    double now() override { return double(m_clock.nsecsElapsed()) / 1e9; }

    Keys keysDown() override
    {
        Keys keys;
        QVX11RawInput *input = QVX11RawInput::shared();
        QVX11Keyboard *keyboard = QVX11Keyboard::shared();
        if (!input || !keyboard)
            return keys;
        const std::bitset<256> held = input->queryKeymap();
        for (size_t xKeycode = 0; xKeycode < held.size(); ++xKeycode) {
            if (!held.test(xKeycode))
                continue;
            // The keyboard map names each X key code by its first virtual key code.
            const int keyCode = keyboard->keyCodeForXKeycode(quint8(xKeycode));
            // The range check protects the bitset, whose set() throws for a position beyond its
            // size.
            if (keyCode >= 0 && keyCode <= QVKeyCode::maximum)
                keys.set(size_t(keyCode));
        }
        return keys;
    }

    quint64 eventModifierFlags() override
    {
        // Querying modifiers needs a GUI application; under a plain QCoreApplication the answer is
        // 0.
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            return 0;
        return QVEventModifierFlagsFromQtModifiers(QGuiApplication::queryKeyboardModifiers());
    }

private:
    QElapsedTimer m_clock;
};

} // namespace

std::unique_ptr<QVKeyStateSource> QVKeyStateSource::systemSource()
{
    return std::make_unique<X11KeyStateSource>();
}

} // namespace zinnor
