/*
 * Registers hot keys through one of two back ends, X11 key grabs or the desktop portal, and turns
 * their events into calls on the hot keys. registerHotKey() drops the old entry, tries the back
 * end, stores the new entry whatever the outcome and then updates the event connections. An X11
 * grab is settled at once, while a portal entry waits with its binding flag set until
 * portalShortcutsBound() marks it as grabbed or reports it as refused. Both back ends record which
 * hot keys are held, so that a release is delivered only after its press.
 */
#include "QVHotKeyCenter.h"

#include "QVDesktopPortal.h"
#include "QVHotKey.h"
#include "QVHotKeyResponder.h"
#include "QVKeyCodes.h"
#include "QVLocalization.h"
#include "QVManagedHotKey.h"
#include "QVModalAlert.h"
#include "QVPortalGlobalShortcuts.h"
#include "QVPortalKeys.h"
#include "QVSystemLogging.h"
#include "QVUserDefaults.h"
#include "QVX11Keyboard.h"

namespace zinnor {

namespace {

// The reasons of failed registrations: the log keeps the English text, the
// error carries the user's language.
const char *const kUnavailableReason = "global hot keys are not available on this system";
const char *const kAlreadyRegisteredReason = "this hotkey is already registered";
const char *const kNoSuchKeyReason = "this key is not on the keyboard";
const char *const kRefusedReason = "Error %1"; // with the X error code
const char *const kDesktopRefusedReason = "the desktop did not bind this hotkey: %1"; // with the portal's reason
const char *const kNoTriggerReason = "the desktop has no name for this key";

// While false, hot keys bound through the portal are not acted on.
bool portalHotKeysEnabled = true;

// Whether the user has been told that the desktop offers no global hot keys.
bool advised = false;

// Tells the user once per run that the desktop offers no global hot keys and
// how to get a key that shows Zinnor all the same. A second start of zinnor
// shows the running one's window, so a desktop shortcut running it serves.
void adviseDesktopShortcut()
{
    if (advised)
        return;
    // Set before the alert is shown, so that a registration failing while it is open does not
    // raise a second one.
    advised = true;
    qCWarning(lcSystem,
              "This desktop does not let applications take a global hot key: bind a keyboard shortcut "
              "in the desktop's settings that runs \"zinnor\" to show Zinnor's window");
    const QString table = QVHotKeyCenter::localizationTable();
    QVRunModalAlert({QVAlertRequest::Style::informational,
                     QVLocalizedStringFromTable(QStringLiteral("noGlobalHotKeysAlert.messageText"), table),
                     QVLocalizedStringFromTable(QStringLiteral("noGlobalHotKeysAlert.informativeText"), table),
                     {QVLocalizedString(QStringLiteral("OK"))}});
}

// Logs the failure in English and returns the same reason in the user's language. A null argument
// means that the reason has no placeholder.
QVError registrationError(QVHotKeyError code, const char *reason, const QVKeyboardShortcut &shortcut,
                          const QString &argument = QString())
{
    QString english = QString::fromLatin1(reason);
    // The string table is searched with the placeholder still in the text: "Error %1" is looked up
    // first, and an X error of 10 then makes it "Error 10".
    QString description = QVLocalizedStringFromTable(english, QVHotKeyCenter::localizationTable());
    if (!argument.isNull()) {
        english = english.arg(argument);
        description = description.arg(argument);
    }
    // Both values go into one arg() call, which replaces them in a single pass; a "%2" inside the
    // display name would stay as it is.
    qCWarning(lcSystem).noquote()
        << QStringLiteral("Unable to register hotkey: %1 (%2)").arg(shortcut.displayName(), english);
    return QVError(QVHotKeyErrorDomain, code, description);
}

} // namespace

QVHotKeyCenter &QVHotKeyCenter::defaultCenter()
{
    // Allocated once and never deleted, so the destructor does not run during static destruction,
    // when objects it needs might be gone.
    static QVHotKeyCenter *center = [] {
        auto *made = new QVHotKeyCenter(nullptr);
        made->m_usesSharedKeyboard = true;
        return made;
    }();
    return *center;
}

void QVHotKeyCenter::setHotKeysEnabled(bool enabled)
{
    // Both back ends are told, whichever is in use: the flag is read when a portal press arrives,
    // while the X11 keyboard suspends its grabs.
    portalHotKeysEnabled = enabled;
    if (QVX11Keyboard *keyboard = QVX11Keyboard::shared())
        keyboard->setGrabsSuspended(!enabled);
}

void QVHotKeyCenter::resetAdviceForTesting()
{
    advised = false;
}

QVHotKeyCenter::QVHotKeyCenter(QVX11Keyboard *keyboard, QObject *parent)
    : QObject(parent)
    , m_keyboard(keyboard)
{ }

QVHotKeyCenter::QVHotKeyCenter(QVPortalGlobalShortcuts &shortcuts, QObject *parent)
    : QObject(parent)
    , m_portal(&shortcuts)
{ }

QVHotKeyCenter::~QVHotKeyCenter()
{
    // Runs while the members and child objects still exist, so a portal object owned by this
    // centre can still be told that its shortcuts are gone. A portal passed to the constructor is
    // held by plain pointer and must outlive the centre.
    removeRegistrations(m_hotKeys.keys());
}

QVX11Keyboard *QVHotKeyCenter::keyboard() const
{
    // Asked anew on each call. The result can be null: the shared keyboard may not exist, and the
    // QPointer clears itself when a keyboard passed in is deleted.
    return m_usesSharedKeyboard ? QVX11Keyboard::shared() : m_keyboard.data();
}

QVPortalGlobalShortcuts *QVHotKeyCenter::portalShortcuts()
{
    // The choice sticks once a portal has been made, and other methods then test m_portal to tell
    // the back ends apart. A centre built with its own keyboard stops here with null and never
    // turns to the portal.
    if (m_portal || !m_usesSharedKeyboard)
        return m_portal;
    // The shared centre binds through the portal on a Wayland desktop, and
    // wherever there is no X11 display to grab keys on.
    if (QVIsWaylandSession() || !QVX11Keyboard::shared())
        m_portal = new QVPortalGlobalShortcuts(QVDesktopPortal::shared(), this);
    return m_portal;
}

bool QVHotKeyCenter::registerHotKey(const std::shared_ptr<QVHotKey> &hotKey, QVError *error)
{
    Q_ASSERT(hotKey);
    Entry entry;
    entry.hotKey = hotKey;
    // Has to precede the search for duplicates, or a hot key registered again with the same
    // shortcut would collide with its own old entry. The event handler is left alone here because
    // it is updated once at the end.
    removeRegistration(hotKey->identifier(), false);

    bool succeeded = true;
    const QVKeyboardShortcut shortcut = hotKey->shortcut();
    if (QVPortalGlobalShortcuts *shortcuts = portalShortcuts()) {
        // A disabled hot key or one without a valid shortcut skips the back end and counts as a
        // success.
        if (shortcut.isValidShortcut() && hotKey->enabled())
            succeeded = registerWithPortal(entry, *shortcuts, error);
        m_hotKeys.insert(hotKey->identifier(), entry);
        // Reads the table to build its request, so the entry must have been inserted before. It
        // also runs when nothing new is to be bound, because the replaced entry may have been part
        // of the last request.
        bindPortalShortcuts();
        updateEventHandler();
        return succeeded;
    }
    if (shortcut.isValidShortcut() && hotKey->enabled()) {
        QVX11Keyboard *x11 = keyboard();
        // X11 reports a conflict only with grabs of other clients, so a combination already held
        // by this centre has to be found in the table. Modifier bits outside QVStoredModifier::all
        // do not make two combinations different.
        const auto takenHere = std::find_if(m_hotKeys.cbegin(), m_hotKeys.cend(), [&](const Entry &other) {
            return other.grabbed && other.keyCode == shortcut.keyCode()
                && (other.modifiers & QVStoredModifier::all) == (shortcut.modifiers() & QVStoredModifier::all);
        });
        int xError = 0;
        QVError failure;
        if (!x11) {
            failure = registrationError(QVHotKeyErrorUnavailable, kUnavailableReason, shortcut);
        } else if (takenHere != m_hotKeys.cend()) {
            failure = registrationError(QVHotKeyErrorAlreadyRegistered, kAlreadyRegisteredReason, shortcut);
        } else {
            switch (x11->grabKey(shortcut.keyCode(), shortcut.modifiers(), &xError)) {
            case QVX11Keyboard::GrabResult::grabbed:
                // The combination is copied because shortcut() is virtual and may give another
                // value later, whereas the ungrab must name exactly what was grabbed.
                entry.grabbed = true;
                entry.keyCode = shortcut.keyCode();
                entry.modifiers = shortcut.modifiers();
                break;
            case QVX11Keyboard::GrabResult::taken:
                failure = registrationError(QVHotKeyErrorAlreadyRegistered, kAlreadyRegisteredReason, shortcut);
                break;
            case QVX11Keyboard::GrabResult::noSuchKey:
                failure = registrationError(QVHotKeyErrorNoSuchKey, kNoSuchKeyReason, shortcut);
                break;
            case QVX11Keyboard::GrabResult::failed:
                failure = registrationError(QVHotKeyErrorRefused, kRefusedReason, shortcut, QString::number(xError));
                break;
            }
        }
        if (failure) {
            succeeded = false;
            QVSetError(error, failure);
        }
    }
    m_hotKeys.insert(hotKey->identifier(), entry);
    updateEventHandler();
    return succeeded;
}

// Checks whether the shortcut can be requested and marks the entry as binding; nothing is sent
// from here. The caller puts the entry into the table and bindPortalShortcuts() sends it.
bool QVHotKeyCenter::registerWithPortal(Entry &entry, QVPortalGlobalShortcuts &shortcuts, QVError *error)
{
    const QVKeyboardShortcut shortcut = entry.hotKey->shortcut();
    QVError failure;
    if (!shortcuts.isAvailable()) {
        failure = registrationError(QVHotKeyErrorUnavailable, kUnavailableReason, shortcut);
        adviseDesktopShortcut();
    } else if (const QString trigger = QVPortalTriggerForShortcut(shortcut); trigger.isNull()) {
        failure = registrationError(QVHotKeyErrorNoSuchKey, kNoTriggerReason, shortcut);
    } else {
        // An entry still waiting for its answer claims its trigger as much as a bound one. A
        // refused entry keeps its trigger text but has both flags false, so it does not block
        // others.
        const auto takenHere = std::find_if(m_hotKeys.cbegin(), m_hotKeys.cend(), [&](const Entry &other) {
            return (other.binding || other.grabbed) && other.trigger == trigger;
        });
        if (takenHere != m_hotKeys.cend()) {
            failure = registrationError(QVHotKeyErrorAlreadyRegistered, kAlreadyRegisteredReason, shortcut);
        } else {
            entry.binding = true;
            entry.trigger = trigger;
            return true;
        }
    }
    QVSetError(error, failure);
    return false;
}

void QVHotKeyCenter::bindPortalShortcuts()
{
    QVPortalGlobalShortcuts *shortcuts = portalShortcuts();
    if (!shortcuts || !shortcuts->isAvailable())
        return;
    // The signals are connected once, before the first request goes out, so that its answer finds
    // a receiver. Later calls, including the one made after a lost session, skip this block.
    if (!m_portalConnected) {
        m_portalConnected = true;
        connect(shortcuts, &QVPortalGlobalShortcuts::shortcutsBound, this,
                [this](const QList<QVPortalGlobalShortcuts::Shortcut> &requested, uint response,
                       const QHash<QString, QString> &triggers, const QString &reason) {
                    QList<QString> identifiers;
                    for (const QVPortalGlobalShortcuts::Shortcut &shortcut : requested)
                        identifiers << shortcut.identifier;
                    portalShortcutsBound(identifiers, response, triggers, reason);
                });
        connect(shortcuts, &QVPortalGlobalShortcuts::triggersChanged, this, &QVHotKeyCenter::portalTriggersChanged);
        connect(shortcuts, &QVPortalGlobalShortcuts::activated, this, &QVHotKeyCenter::portalActivated);
        connect(shortcuts, &QVPortalGlobalShortcuts::deactivated, this, &QVHotKeyCenter::portalDeactivated);
        connect(shortcuts, &QVPortalGlobalShortcuts::sessionLost, this, [this] {
            // Every binding went with the portal: ask the next one for them all.
            for (Entry &entry : m_hotKeys) {
                // Bound entries go back to waiting and waiting ones stay so. Entries that were
                // disabled or refused have neither flag and are not requested now.
                entry.binding = entry.binding || entry.grabbed;
                entry.grabbed = false;
                entry.triggerDescription.clear();
            }
            // A mark left over from the lost session would make portalActivated() take the next
            // press for one still held and ignore it.
            m_heldShortcuts.clear();
            bindPortalShortcuts();
        });
    }
    // The whole set, in a stable order, so that an unchanged set is known as such.
    QStringList identifiers;
    for (auto it = m_hotKeys.cbegin(); it != m_hotKeys.cend(); ++it) {
        // Bound entries are listed again beside the waiting ones, since the request describes the
        // full set. With two bound and one new hot key, three are sent; after the last is removed,
        // the list is empty.
        if (it->binding || it->grabbed)
            identifiers << it.key();
    }
    identifiers.sort();
    QList<QVPortalGlobalShortcuts::Shortcut> set;
    for (const QString &identifier : std::as_const(identifiers))
        set.append({identifier, hotKeyTitle(identifier), m_hotKeys.value(identifier).trigger});
    shortcuts->bindShortcuts(set);
}

void QVHotKeyCenter::portalShortcutsBound(const QList<QString> &requested, uint response,
                                          const QHash<QString, QString> &triggers, const QString &reason)
{
    for (const QString &identifier : requested) {
        // Looked up afresh for each identifier, as slots of the signals below may register or
        // remove hot keys and so invalidate iterators into the table.
        const auto it = m_hotKeys.find(identifier);
        // Only entries still waiting for this very binding take its answer.
        if (it == m_hotKeys.end() || !it->binding)
            continue;
        // Either answer ends the wait. After a refusal both flags are false, so the entry stays in
        // the table but is left out of later requests until it is registered again.
        it->binding = false;
        // Success covers the request as a whole, not each shortcut: if "a" and "b" were requested
        // and triggers names only "a", then "a" becomes grabbed and "b" is reported as refused.
        if (response == QVDesktopPortal::success && triggers.contains(identifier)) {
            it->grabbed = true;
            it->triggerDescription = triggers.value(identifier);
            emit hotKeyDisplayNameChanged(identifier, displayNameOfHotKey(identifier));
            continue;
        }
        const QString why
            = response == QVDesktopPortal::success ? QStringLiteral("the user gave it no trigger") : reason;
        const QVError error
            = registrationError(QVHotKeyErrorRefused, kDesktopRefusedReason, it->hotKey->shortcut(), why);
        emit hotKeyRegistrationFailed(identifier, error);
    }
}

void QVHotKeyCenter::portalTriggersChanged(const QHash<QString, QString> &triggers)
{
    for (auto changed = triggers.cbegin(); changed != triggers.cend(); ++changed) {
        const auto it = m_hotKeys.find(changed.key());
        // Skips hot keys that are not bound and descriptions that have not changed, so the signal
        // means a real change of name.
        if (it == m_hotKeys.end() || !it->grabbed || it->triggerDescription == changed.value())
            continue;
        it->triggerDescription = changed.value();
        emit hotKeyDisplayNameChanged(changed.key(), displayNameOfHotKey(changed.key()));
    }
}

void QVHotKeyCenter::portalActivated(const QString &identifier)
{
    const auto it = m_hotKeys.constFind(identifier);
    if (!portalHotKeysEnabled || it == m_hotKeys.cend() || !it->grabbed || m_heldShortcuts.contains(identifier))
        return;
    // Recorded before the responder is called: if it unregisters the hot key during the press, the
    // removal clears this mark, and adding it afterwards would leave a stale one.
    m_heldShortcuts.insert(identifier);
    // This copy keeps the hot key alive through the call even if the responder removes its entry.
    const std::shared_ptr<QVHotKey> hotKey = it->hotKey;
    hotKey->hotKeyDown();
}

void QVHotKeyCenter::portalDeactivated(const QString &identifier)
{
    // A release follows its own press only: one suspended, or of a hot key
    // registered again meanwhile, is dropped with it.
    if (!m_heldShortcuts.remove(identifier))
        return;
    // Suspension is not checked here, so a press delivered before hot keys were suspended still
    // gets its release.
    if (const std::shared_ptr<QVHotKey> hotKey = hotKeyWithIdentifier(identifier))
        hotKey->hotKeyUp();
}

QString QVHotKeyCenter::displayNameOfHotKey(const QString &identifier) const
{
    const auto it = m_hotKeys.constFind(identifier);
    if (it == m_hotKeys.cend())
        return QString();
    // The portal's own description wins because the user may have chosen a trigger other than the
    // preferred one. Without a description the shortcut's name is shown.
    if (it->grabbed && !it->triggerDescription.isEmpty())
        return it->triggerDescription;
    return it->hotKey->shortcut().displayName();
}

QString QVHotKeyCenter::hotKeyTitle(const QString &identifier)
{
    const QString key = identifier + QStringLiteral(".title");
    const QString title = QVLocalizedStringFromTable(key, localizationTable());
    // A result equal to the key counts as no translation: for "ZinnorHotKey" a returned
    // "ZinnorHotKey.title" gives the title "ZinnorHotKey".
    return title.isEmpty() || title == key ? identifier : title;
}

bool QVHotKeyCenter::registerManagedHotKeyWithIdentifier(const QString &identifier, const QString &keyPath,
                                                         const QString &enabledKeyPath, QVUserDefaults *source,
                                                         QVHotKeyResponder *responder, QVError *error)
{
    return registerHotKey(QVHotKey::managedHotKeyWithIdentifier(identifier, keyPath, enabledKeyPath, source, responder),
                          error);
}

bool QVHotKeyCenter::registerManagedHotKeyWithUserDefaultsKey(const QString &key, QVHotKeyResponder *responder,
                                                              QVError *error)
{
    return registerManagedHotKeyWithIdentifier(key, key, key + QStringLiteral("Enabled"),
                                               &QVUserDefaults::standardUserDefaults(), responder, error);
}

void QVHotKeyCenter::unregisterHotKeyWithIdentifier(const QString &identifier)
{
    removeRegistration(identifier, true);
}

void QVHotKeyCenter::unregisterHotKeyResponder(const QVHotKeyResponder *responder)
{
    QStringList matching;
    for (auto it = m_hotKeys.cbegin(); it != m_hotKeys.cend(); ++it) {
        // A null argument must match nothing, because responder() is also null for hot keys whose
        // responder is gone. Matches are collected first, since removing entries inside the loop
        // would invalidate the iterator.
        if (responder && it->hotKey->responder() == responder)
            matching << it.key();
    }
    removeRegistrations(matching);
}

std::shared_ptr<QVHotKey> QVHotKeyCenter::hotKeyWithIdentifier(const QString &identifier) const
{
    const auto it = m_hotKeys.constFind(identifier);
    return it == m_hotKeys.cend() ? nullptr : it->hotKey;
}

bool QVHotKeyCenter::isHotKeyGrabbed(const QString &identifier) const
{
    const auto it = m_hotKeys.constFind(identifier);
    return it != m_hotKeys.cend() && it->grabbed;
}

void QVHotKeyCenter::removeRegistration(const QString &identifier, bool updateHandler)
{
    const auto it = m_hotKeys.find(identifier);
    if (it == m_hotKeys.end())
        return;
    // The table keeps the hot key alive; let it go only after the entry is gone.
    const Entry entry = *it;
    m_hotKeys.erase(it);
    // Forgets a portal press in progress, so its release does not reach a hot key registered later
    // under the same identifier.
    m_heldShortcuts.remove(identifier);
    // Portal entries are marked grabbed too but hold no X11 key, so there is nothing to ungrab for
    // them.
    if (entry.grabbed && !m_portal) {
        if (QVX11Keyboard *x11 = keyboard())
            x11->ungrabKey(entry.keyCode, entry.modifiers);
    }
    if (updateHandler) {
        updateEventHandler();
        // An entry that was neither bound nor waiting was not in the last request, so removing it
        // calls for no new one.
        if (m_portal && (entry.grabbed || entry.binding))
            bindPortalShortcuts();
    }
}

void QVHotKeyCenter::removeRegistrations(const QStringList &identifiers)
{
    bool wasBound = false;
    for (const QString &identifier : identifiers) {
        const auto it = m_hotKeys.constFind(identifier);
        // Read before the removal, after which the entry's state is gone. One flag serves the
        // whole batch: removing three bound hot keys leads to one new request, not three.
        wasBound |= it != m_hotKeys.cend() && (it->grabbed || it->binding);
        removeRegistration(identifier, false);
    }
    updateEventHandler();
    if (m_portal && wasBound)
        bindPortalShortcuts();
}

void QVHotKeyCenter::updateEventHandler()
{
    // Goes by the hot key's switch and shortcut, not by the grab, so an enabled hot key whose grab
    // failed still keeps the handler installed.
    const bool needed = std::any_of(m_hotKeys.cbegin(), m_hotKeys.cend(), [](const Entry &entry) {
        return entry.hotKey->enabled() && entry.hotKey->shortcut().isValidShortcut();
    });
    // Acting only on a change keeps the signals from being connected twice, which would deliver
    // each press twice.
    if (needed == m_handlerInstalled)
        return;
    m_handlerInstalled = needed;
    if (needed) {
        // With a portal the flag is still set but no X11 signal is connected; portal events have
        // their own connections.
        if (QVX11Keyboard *x11 = m_portal ? nullptr : keyboard()) {
            m_handlerConnections << connect(x11, &QVX11Keyboard::hotKeyPressed, this, &QVHotKeyCenter::hotKeyPressed)
                                 << connect(x11, &QVX11Keyboard::hotKeyReleased, this, &QVHotKeyCenter::hotKeyReleased);
        }
    } else {
        for (const QMetaObject::Connection &connection : std::as_const(m_handlerConnections))
            disconnect(connection);
        m_handlerConnections.clear();
        // With the signals disconnected, releases of keys still held will not arrive, so their
        // marks must not survive until the next connection.
        m_heldKeys.clear();
    }
}

void QVHotKeyCenter::hotKeyPressed(int keyCode, int modifiers, bool repeat)
{
    // A repeat goes to the hot key that took the press, found by key code alone; the modifiers are
    // not compared again.
    if (repeat) {
        const auto held = m_heldKeys.constFind(keyCode);
        if (held == m_heldKeys.cend())
            return;
        if (const std::shared_ptr<QVHotKey> hotKey = QVHotKey::hotKeyForSequenceID(*held))
            hotKey->hotKeyRepeat();
        return;
    }
    const auto entry = std::find_if(m_hotKeys.cbegin(), m_hotKeys.cend(), [&](const Entry &candidate) {
        return candidate.grabbed && candidate.keyCode == keyCode
            && (candidate.modifiers & QVStoredModifier::all) == modifiers;
    });
    if (entry == m_hotKeys.cend())
        return;
    // The ID is copied and the key recorded before the responder runs, because it may change the
    // table and invalidate the iterator.
    const quint32 sequenceID = entry->hotKey->sequenceID();
    m_heldKeys.insert(keyCode, sequenceID);
    if (const std::shared_ptr<QVHotKey> hotKey = QVHotKey::hotKeyForSequenceID(sequenceID))
        hotKey->hotKeyDown();
}

void QVHotKeyCenter::hotKeyReleased(int keyCode)
{
    // Matched by key code alone, since the modifiers may be let go first: for Ctrl+Space,
    // releasing Ctrl before Space still ends the press.
    const auto held = m_heldKeys.find(keyCode);
    if (held == m_heldKeys.end())
        return;
    const quint32 sequenceID = *held;
    // Erased before the call, as the responder may unregister hot keys and thereby clear
    // m_heldKeys, which would leave the iterator dangling.
    m_heldKeys.erase(held);
    if (const std::shared_ptr<QVHotKey> hotKey = QVHotKey::hotKeyForSequenceID(sequenceID))
        hotKey->hotKeyUp();
}

} // namespace zinnor

#include "moc_QVHotKeyCenter.cpp"
