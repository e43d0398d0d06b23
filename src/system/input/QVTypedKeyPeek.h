// Whether a key that types went down since a moment: the abbreviation
// search, which runs on the main thread at every keystroke, asks it every
// few hundred candidates and gives way to the next keystroke. Qt cannot look
// into its event queue without taking the events out, so the peek reads the
// raw key presses of the display (QVX11RawInput, the connection the modifier
// taps read) without waiting; the events it reads go on to every other
// listener of that connection as usual.
//
// A key counts when its first-level symbol types a character (Backspace and
// Delete included, which change an abbreviation too) and neither Control nor
// Super is held with it: the keys the main window's abbreviation collector
// takes. There is none without an X11 display with XInput 2. Main thread
// only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QtGlobal>

namespace zinnor {

class QVX11RawInput;

class QVTypedKeyPeek : public QObject
{
    Q_OBJECT
public:
    // The peek of the application's display, made on first use; null
    // without an X11 display or when the display refuses raw key events.
    static QVTypedKeyPeek *shared();

    // Listens to the raw key presses and releases of the display.
    explicit QVTypedKeyPeek(QVX11RawInput *input, QObject *parent = nullptr);
    bool isListening() const { return m_listening; }

    // Marks the moment: reads what the display has sent so far (keys that
    // went down before it) and forgets them.
    void begin();
    // Reads what the display has sent since, without waiting; true when a
    // typing key went down after begin().
    bool keyTypedSinceBegin();

    // Whether a key with this first-level symbol (xkb keysym), pressed with
    // Control or Super held or not, types into an abbreviation.
    static bool isTypingKey(quint32 keysym, bool controlOrSuperHeld);

private:
    void keyPressed(quint8 xKeycode);

    QPointer<QVX11RawInput> m_input;
    bool m_listening = false;
    bool m_typed = false;
};

} // namespace zinnor
