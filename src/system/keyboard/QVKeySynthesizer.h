// Synthesized key presses sent to the application that has the keyboard
// focus: the paste and copy keys that the inter-application services type
// into other applications, short texts typed as keys, and the system beep.
// On X11 they go through the XTEST extension of the display that the
// application's windows are on, and reach whichever window has the input
// focus: X has no way to address a key press to one process. Keys are
// virtual key codes (QVKeyCodes.h) turned into X key codes by the current
// keyboard map; modifiers are pressed before the key and released after it.
//
// Text is typed character by character (code point by code point, so an
// emoji sequence arrives as its parts, as a paste would give them). A
// character that a key types alone or with Shift goes through that key. Any
// other (an emoji, a letter of another script) goes through a spare key
// code, one that the keyboard map leaves without symbols: the key code is
// given the character's symbol for the moment, with one change of the
// keyboard map before the text's keys, and given back its empty mapping a
// second after the last text that needed it, once the receiving application
// has read the changed map. So a text needs as many spare key codes as it
// has distinct characters of that kind; a text that needs more than the
// keyboard has is not typed.
//
// There is none without an X11 display with XTEST (a Wayland session, no
// display): shared() answers null, and the inter-application services type
// through the desktop portal instead where it lets them
// (QVPortalRemoteDesktop), or do without.
// Main thread only.
#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <Qt>
#include <functional>
#include <optional>
#include <sys/types.h>

struct xcb_connection_t;

namespace zinnor {

class QVDelayedCall;

class QVKeySynthesizer
{
public:
    // The synthesizer of the application's display, or null (see above).
    static QVKeySynthesizer *shared();

    // Presses and releases the key with the modifiers held (Meta is the
    // Super key, as everywhere in Zinnor). False when the keyboard has no
    // such key or the display went away.
    bool postKeyPress(int keyCode, Qt::KeyboardModifiers modifiers);

    // Whether the text can be typed as keys now (see the head of the file):
    // it has no control character (a line break, a tab), and its characters
    // that no key types alone or with Shift fit into the spare key codes.
    bool canTypeText(const QString &text);
    // Types the text once the user has let go of the modifier keys (two
    // seconds at most); false, typing nothing, when it cannot be typed.
    bool typeText(const QString &text);
    // Called on the typing thread when typeText() starts to wait for held
    // modifiers, before it waits: a test standing for the user lets go then.
    static void setModifierWaitObserver(std::function<void()> observer);

    // The top-level window that keys typed now reach: the window with the
    // input focus, or the one under the pointer when the focus follows the
    // pointer, or the window manager's active window; with its WM_CLASS
    // parts and the process it names (_NET_WM_PID, 0 when none). Nothing
    // when no such window can be found.
    struct FocusWindow
    {
        quint32 window = 0;
        QString instanceName;
        QString className;
        pid_t processIdentifier = 0;
    };
    std::optional<FocusWindow> keyboardFocusWindow();

    // Rings the display's bell.
    void bell();

private:
    explicit QVKeySynthesizer(xcb_connection_t *connection);

    struct Stroke
    {
        quint8 xKeycode = 0;
        bool shift = false;
    };
    struct TypingPlan
    {
        QList<Stroke> strokes;
        // Spare key codes to be given a symbol before the strokes.
        QHash<quint8, quint32> newSymbols;
    };
    std::optional<TypingPlan> planTyping(const QString &text);
    // Gives every spare key code in use its empty mapping again.
    void releaseSpareKeys();

    xcb_connection_t *m_connection;
    // Spare key codes that hold a symbol now → the symbol.
    QHash<quint8, quint32> m_spareSymbols;
    // Every key code used as a spare one: never taken for a key of the map.
    QSet<quint8> m_spareKeycodes;
    QVDelayedCall *m_spareRelease = nullptr;
};

// Whether synthesized key presses can reach other applications: an X11
// display with XTEST. Asks nothing of the user.
bool QVIsAccessibilityTrusted();

// The beep of a refused or impossible command (no mail client, an empty
// search). Tests replace what it does; by default it rings the display's bell.
void QVBeep();
std::function<void()> QVSetBeepHandler(std::function<void()> handler);

} // namespace zinnor
