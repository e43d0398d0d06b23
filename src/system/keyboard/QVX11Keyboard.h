// The X11 keyboard as Zinnor sees it. The hot-key centre, the key-code
// translator and the keyboard input-source manager reach the display only
// through this class.
//
// It keeps a connection of its own to the display that the application's
// windows are on (QVX11Client): key grabs, the per-client "detectable
// auto-repeat" flag and the keyboard events it selects then belong to Zinnor's
// hot keys alone and never change how Qt's own connection sees the keyboard.
// The connection's events are read on the main thread.
//
// What it offers:
// - the keyboard map and its layouts (XKB groups) through xkbcommon, kept
//   current: when the map or the locked layout changes it emits
//   keyboardLayoutChanged(), and announcements() tells of it as the change
//   of the selected input source;
// - passive grabs of key combinations on the root window, given as virtual key
//   codes and stored modifier bits; each combination is grabbed with every
//   state of Num Lock and Caps Lock, and grabbed again when the keyboard map
//   changes;
// - the grabbed combinations' presses (with X's own key repeat marked as
//   repeat) and releases, as virtual key codes and stored modifier bits.
//
// There is none without an X11 display: shared() answers null when the
// application does not run on X11 (a Wayland session, no display at all, a
// program whose application object is a plain QCoreApplication), and every
// caller then reports its feature as unavailable.
#pragma once

#include "QVKeyCodes.h"
#include "QVX11Client.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <memory>

struct xkb_context;
struct xkb_keymap;

namespace zinnor {

class QVX11Keyboard;

// Tells of the input-source changes of every keyboard: the key-code
// translator, the hot-key fields and the settings window follow the layout
// whichever keyboard changed it, and are made before any keyboard is (or
// where there is none).
class QVKeyboardAnnouncements : public QObject
{
    Q_OBJECT
signals:
    // Another input source (layout) was selected or the keyboard map was
    // replaced; on the main thread.
    void selectedInputSourceDidChange(QVX11Keyboard *keyboard);
};

class QVX11Keyboard : public QVX11Client
{
    Q_OBJECT
public:
    // The keyboard of the application's X11 display, made on first use on the
    // main thread; null when the application is no QGuiApplication, does not
    // run on X11 or cannot reach the display.
    static QVX11Keyboard *shared();
    // Where the input-source changes of every keyboard are told.
    static QVKeyboardAnnouncements &announcements();

    // Connects to the named display (the DISPLAY value). Null when the
    // display cannot be reached or lacks the keyboard extension.
    static std::unique_ptr<QVX11Keyboard> connectToDisplay(const QString &displayName);
    ~QVX11Keyboard() override;

    // The current keyboard map; never null.
    xkb_keymap *keymap() const { return m_keymap; }
    // The locked layout (XKB group) that the keyboard types with.
    quint32 currentLayout() const { return m_currentLayout; }
    // The symbol (an xkb keysym) that the key types on the first level of
    // the locked layout; 0 (no symbol) when it types none or several.
    quint32 firstLevelSymbol(quint8 xKeycode) const;

    // One layout of the keyboard map: the XKB symbols name with its variant
    // ("us", "de(nodeadkeys)") and the layout's description ("German").
    struct Layout
    {
        QString identifier;
        QString name;
    };
    QList<Layout> layouts() const;
    // Locks the keyboard to another layout; true when the server accepted it.
    bool lockLayout(quint32 index);

    // A key that types a character as the keyboard stands now: its X key
    // code, and whether Shift is held for it.
    struct TypingKey
    {
        quint8 xKeycode = 0;
        bool shift = false;
    };
    // The characters that keys type now, with the locked layout and lock
    // keys (Caps Lock, Num Lock) as the server has them, alone or with Shift;
    // a key alone wins over one with Shift, a lower key code over a higher
    // one. Keys that need other modifiers (the third level) are left out,
    // and so are the excluded key codes.
    QHash<char32_t, TypingKey> typingKeys(const QSet<quint8> &excluded);

    // The X key code of the physical key with the virtual key code, or 0.
    quint8 xKeycodeForKeyCode(int keyCode) const;
    // The virtual key code of an X key code, or -1.
    int keyCodeForXKeycode(quint8 xKeycode) const;

    enum class GrabResult {
        grabbed,
        taken, // grabbed already, here or by another client
        noSuchKey, // the keyboard has no key with the key code
        failed, // the server refused for another reason
    };
    // Grabs a combination (valid key code, stored modifier bits) for this
    // client. While grabs are suspended the combination is only noted and
    // grabbed on resumption. On failure xError receives the X error code.
    GrabResult grabKey(int keyCode, int modifiers, int *xError = nullptr);
    void ungrabKey(int keyCode, int modifiers);
    bool isGrabbed(int keyCode, int modifiers) const { return m_grabs.contains(combination(keyCode, modifiers)); }
    // True when another client holds a passive grab of the combination on the
    // root window (the desktop's own shortcuts do). Combinations this client
    // grabbed answer false.
    bool isGrabbedByAnotherClient(int keyCode, int modifiers);

    // Releases every grab at the server and takes them again on resumption;
    // not counted: one resumption ends any number of suspensions.
    void setGrabsSuspended(bool suspended);
    bool grabsSuspended() const { return m_suspended; }

    // The server time of the last grabbed key's press or release (0 before
    // any): the user time of a window shown in answer to a hot key.
    quint32 lastEventTime() const { return m_lastEventTime; }
    // The modifiers (stored modifier bits) held now, read from the server:
    // while a grab holds the keyboard, the application's windows hear of no
    // modifier release.
    int currentModifiers();
    // The keyboard's repeat delay in seconds; 0.5 when the server does not say.
    double repeatDelay();

    // Whether the server marks held keys' repeats (detectable auto-repeat).
    bool hasDetectableAutoRepeat() const { return m_detectableAutoRepeat; }

signals:
    // A grabbed combination was pressed; repeat is true for the presses that
    // the server's key repeat sends while the key is held.
    void hotKeyPressed(int keyCode, int modifiers, bool repeat);
    // A key that was pressed as a grabbed combination was released (the
    // modifiers may have been let go first).
    void hotKeyReleased(int keyCode);
    // The keyboard map was replaced or another layout was locked.
    void keyboardLayoutChanged();

private:
    QVX11Keyboard();
    bool setUp(const QString &displayName);
    void handleEvent(const void *event) override;
    void scheduleKeymapReload();
    void reloadKeymap();
    void readLayoutNames();
    void updateModifierMasks();
    void layoutDidChange();
    // X key code and modifier mask of a combination; false when the key is
    // not on this keyboard.
    bool xCombination(int keyCode, int modifiers, quint8 *xKeycode, quint16 *mask) const;
    // Grabs or releases one combination with every lock state at the server.
    GrabResult grabAtServer(quint8 xKeycode, quint16 mask, int *xError = nullptr);
    void ungrabAtServer(quint8 xKeycode, quint16 mask);
    void regrabAll();
    int modifiersForState(quint16 state) const;
    // The key of a combination: the key code and the four modifiers that a
    // grab distinguishes (other bits make no other grab).
    static quint64 combination(int keyCode, int modifiers)
    {
        return quint64(quint32(keyCode)) << 32 | quint32(modifiers & QVStoredModifier::all);
    }

    quint8 m_xkbFirstEvent = 0;
    qint32 m_deviceId = -1;
    xkb_context *m_context = nullptr;
    xkb_keymap *m_keymap = nullptr;
    quint32 m_currentLayout = 0;
    QStringList m_layoutIdentifiers;
    QHash<int, quint8> m_xKeycodes; // virtual key code → X key code
    QHash<quint8, int> m_keyCodes; // X key code → virtual key code
    quint16 m_superMask = 0;
    quint16 m_altMask = 0;
    quint16 m_numLockMask = 0;
    bool m_detectableAutoRepeat = false;
    bool m_reloadPending = false;
    bool m_suspended = false;
    // Requested combinations → the X key code and mask grabbed for them
    // (mask 0xffff: not grabbed at the server).
    struct Grab
    {
        quint8 xKeycode = 0;
        quint16 mask = 0;
        bool atServer = false;
    };
    QHash<quint64, Grab> m_grabs;
    QSet<quint8> m_pressedKeys; // X key codes pressed as grabbed combinations
    quint32 m_lastEventTime = 0;
};

} // namespace zinnor
