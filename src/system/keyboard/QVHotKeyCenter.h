// The centre of global hot keys: it keeps every hot key of the application
// under its identifier, grabs the enabled ones with valid shortcuts on the X11
// display, and hands their presses, repeats and releases to their responders
// on the main thread. The main window registers the activation hot key and its
// siblings, the clipboard history its own (and unregisters them by responder
// when it is switched off), and the hot-key recording field suspends all of
// them while it records.
//
// A hot key is in one of three states: not in the table; in the table without
// a grab (disabled, shortcut not valid, or the grab failed); in the table and
// grabbed. A registration that cannot grab keeps its entry, so it can be
// grabbed when its setting changes and is found by unregisterHotKeyResponder().
//
// Repeats are the display's own key repeat: a held hot key gives one press,
// then repeats at the user's repeat delay and rate, then one release; with key
// repeat switched off, one press and one release.
//
// On a Wayland desktop (or without an X11 display) the shared centre binds
// its hot keys through the desktop portal instead (QVPortalGlobalShortcuts):
// one shortcut per hot key, under its identifier, described by its title
// (hotKeyTitle()) and with its shortcut as the preferred trigger. The desktop
// may ask the user first, so a registration there succeeds when the request
// is on its way; the hot key counts as grabbed once the desktop has bound it,
// and a refusal is reported later through hotKeyRegistrationFailed() and the
// log. The portal sends one press and one release per use and no repeats.
// The user may change the trigger in the desktop's settings: the hot key's
// display name follows (displayNameOfHotKey()).
//
// Where no portal offers global shortcuts, every registration that would
// grab fails with the error "global hot keys are not available on this
// system", and the user is told once (log and alert) how to bind a desktop
// keyboard shortcut that runs "zinnor" instead; the table and the rest of the
// application work as before.
#pragma once

#include "QVError.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <memory>

namespace zinnor {

class QVHotKey;
class QVHotKeyResponder;
class QVPortalGlobalShortcuts;
class QVUserDefaults;
class QVX11Keyboard;

inline const QString QVHotKeyErrorDomain = QStringLiteral("QVHotKeyErrorDomain");

// Error codes in QVHotKeyErrorDomain.
enum QVHotKeyError : qint64 {
    QVHotKeyErrorUnavailable = 1, // no X11 display and no portal offering global shortcuts
    QVHotKeyErrorNoSuchKey = 2, // the keyboard has no key with the shortcut's key code
    QVHotKeyErrorRefused = 3, // the display or the desktop refused (the reason is in the description)
    QVHotKeyErrorAlreadyRegistered = -9878, // this or another application holds the combination
};

class QVHotKeyCenter : public QObject
{
    Q_OBJECT
public:
    // The shared centre, made on first use (main thread); it lives until the
    // application quits and uses the application's X11 display.
    static QVHotKeyCenter &defaultCenter();
    // Suspends (false) or resumes (true) every global hot key of the
    // application: the recording field suspends them so that the pressed keys
    // reach it. Not counted. Hot keys bound through the portal stay bound
    // while suspended; their uses are ignored.
    static void setHotKeysEnabled(bool enabled);
    static QString localizationTable() { return QStringLiteral("QVHotKeyCenter"); }
    // Lets the next centre without a portal tell the user again.
    static void resetAdviceForTesting();

    // A centre that grabs through the given keyboard (null: no display).
    explicit QVHotKeyCenter(QVX11Keyboard *keyboard, QObject *parent = nullptr);
    // A centre that binds through the portal's global shortcuts.
    explicit QVHotKeyCenter(QVPortalGlobalShortcuts &shortcuts, QObject *parent = nullptr);
    // Removes all of its registrations.
    ~QVHotKeyCenter() override;

    // Registers the hot key under its identifier, replacing (and first
    // releasing) any registration under the same identifier. The hot key is
    // grabbed when it is enabled and its shortcut is valid. Returns false with
    // an error when that grab failed; the entry stays in the table either way.
    bool registerHotKey(const std::shared_ptr<QVHotKey> &hotKey, QVError *error = nullptr);
    bool registerManagedHotKeyWithIdentifier(const QString &identifier, const QString &keyPath,
                                             const QString &enabledKeyPath, QVUserDefaults *source,
                                             QVHotKeyResponder *responder, QVError *error = nullptr);
    // Identifier and key path are the key, the switch is the key followed by
    // "Enabled", the source the standard user defaults: "ZinnorHotKey" is
    // switched by "ZinnorHotKeyEnabled".
    bool registerManagedHotKeyWithUserDefaultsKey(const QString &key, QVHotKeyResponder *responder,
                                                  QVError *error = nullptr);
    void unregisterHotKeyWithIdentifier(const QString &identifier);
    // Removes every registration whose hot key has this responder.
    void unregisterHotKeyResponder(const QVHotKeyResponder *responder);

    // The hot key registered under the identifier, or null.
    std::shared_ptr<QVHotKey> hotKeyWithIdentifier(const QString &identifier) const;
    QStringList identifiers() const { return m_hotKeys.keys(); }
    // Whether the identifier's hot key is grabbed on the display (bound by
    // the desktop, through the portal).
    bool isHotKeyGrabbed(const QString &identifier) const;
    // The name of the identifier's key combination for the user: the
    // desktop's description of the trigger it bound, or else the shortcut's
    // display name; null for an unknown identifier.
    QString displayNameOfHotKey(const QString &identifier) const;
    // The description of a hot key that the desktop shows in its settings:
    // the title under the identifier in the "HotKey" string table, or else
    // the identifier.
    static QString hotKeyTitle(const QString &identifier);

signals:
    // A registration that succeeded was refused later by the desktop.
    void hotKeyRegistrationFailed(const QString &identifier, const QVError &error);
    // The desktop bound the hot key or changed its trigger.
    void hotKeyDisplayNameChanged(const QString &identifier, const QString &displayName);

public:
    // Whether the centre listens to the display's hot-key events: exactly
    // while one entry holds an enabled hot key with a valid shortcut.
    bool isEventHandlerInstalled() const { return m_handlerInstalled; }

private:
    struct Entry
    {
        std::shared_ptr<QVHotKey> hotKey;
        bool grabbed = false;
        int keyCode = -1; // the combination grabbed
        int modifiers = 0;
        bool binding = false; // sent to the portal, no answer yet
        QString trigger; // the preferred trigger sent to the portal
        QString triggerDescription; // the portal's name of the bound trigger
    };

    QVX11Keyboard *keyboard() const;
    // The portal's shortcuts when this centre binds through them, else null.
    QVPortalGlobalShortcuts *portalShortcuts();
    bool registerWithPortal(Entry &entry, QVPortalGlobalShortcuts &shortcuts, QVError *error);
    void bindPortalShortcuts();
    void portalShortcutsBound(const QList<QString> &requested, uint response, const QHash<QString, QString> &triggers,
                              const QString &reason);
    void portalTriggersChanged(const QHash<QString, QString> &triggers);
    void portalActivated(const QString &identifier);
    void portalDeactivated(const QString &identifier);
    void removeRegistration(const QString &identifier, bool updateHandler);
    void removeRegistrations(const QStringList &identifiers);
    void updateEventHandler();
    void hotKeyPressed(int keyCode, int modifiers, bool repeat);
    void hotKeyReleased(int keyCode);

    bool m_usesSharedKeyboard = false;
    QPointer<QVX11Keyboard> m_keyboard;
    QVPortalGlobalShortcuts *m_portal = nullptr;
    bool m_portalConnected = false;
    // Identifiers whose portal shortcut is held down (its press was delivered).
    QSet<QString> m_heldShortcuts;
    QHash<QString, Entry> m_hotKeys;
    bool m_handlerInstalled = false;
    QList<QMetaObject::Connection> m_handlerConnections;
    // Key code of a held hot key → its sequence ID, for its repeats and release.
    QHash<int, quint32> m_heldKeys;
};

} // namespace zinnor
