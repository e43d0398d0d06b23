#include "QVHotKeyCenter.h"

#include "QVHotKey.h"
#include "QVHotKeyResponder.h"
#include "QVKeyCodes.h"
#include "QVLocalization.h"
#include "QVManagedHotKey.h"
#include "QVSystemLogging.h"
#include "QVUserDefaults.h"
#include "QVX11Keyboard.h"

namespace {

// The reasons of failed registrations: the log keeps the English text, the
// error carries the user's language.
const char *const kUnavailableReason = "global hot keys are not available on this system";
const char *const kAlreadyRegisteredReason = "this hotkey is already registered";
const char *const kNoSuchKeyReason = "this key is not on the keyboard";
const char *const kRefusedReason = "Error %1"; // with the X error code

QVError registrationError(QVHotKeyError code, const char *reason, const QVKeyboardShortcut &shortcut,
                          const QString &argument = QString())
{
    QString english = QString::fromLatin1(reason);
    QString description = QVLocalizedStringFromTable(english, QVHotKeyCenter::localizationTable());
    if (!argument.isNull()) {
        english = english.arg(argument);
        description = description.arg(argument);
    }
    qCWarning(lcSystem).noquote()
        << QStringLiteral("Unable to register hotkey: %1 (%2)").arg(shortcut.displayName(), english);
    return QVError(QVHotKeyErrorDomain, code, description);
}

} // namespace

QVHotKeyCenter &QVHotKeyCenter::defaultCenter()
{
    static QVHotKeyCenter *center = [] {
        auto *made = new QVHotKeyCenter(nullptr);
        made->m_usesSharedKeyboard = true;
        return made;
    }();
    return *center;
}

void QVHotKeyCenter::setHotKeysEnabled(bool enabled)
{
    if (QVX11Keyboard *keyboard = QVX11Keyboard::shared())
        keyboard->setGrabsSuspended(!enabled);
}

QVHotKeyCenter::QVHotKeyCenter(QVX11Keyboard *keyboard, QObject *parent)
    : QObject(parent)
    , m_keyboard(keyboard)
{ }

QVHotKeyCenter::~QVHotKeyCenter()
{
    removeRegistrations(m_hotKeys.keys());
}

QVX11Keyboard *QVHotKeyCenter::keyboard() const
{
    return m_usesSharedKeyboard ? QVX11Keyboard::shared() : m_keyboard.data();
}

bool QVHotKeyCenter::registerHotKey(const std::shared_ptr<QVHotKey> &hotKey, QVError *error)
{
    Q_ASSERT(hotKey);
    Entry entry;
    entry.hotKey = hotKey;
    removeRegistration(hotKey->identifier(), false);

    bool succeeded = true;
    const QVKeyboardShortcut shortcut = hotKey->shortcut();
    if (shortcut.isValidShortcut() && hotKey->enabled()) {
        QVX11Keyboard *x11 = keyboard();
        const auto takenHere = std::find_if(m_hotKeys.cbegin(), m_hotKeys.cend(), [&](const Entry &other) {
            return other.grabbed && other.keyCode == shortcut.keyCode()
                && (other.modifiers & QVCarbonModifier::all) == (shortcut.modifiers() & QVCarbonModifier::all);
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
    if (entry.grabbed) {
        if (QVX11Keyboard *x11 = keyboard())
            x11->ungrabKey(entry.keyCode, entry.modifiers);
    }
    if (updateHandler)
        updateEventHandler();
}

void QVHotKeyCenter::removeRegistrations(const QStringList &identifiers)
{
    for (const QString &identifier : identifiers)
        removeRegistration(identifier, false);
    updateEventHandler();
}

void QVHotKeyCenter::updateEventHandler()
{
    const bool needed = std::any_of(m_hotKeys.cbegin(), m_hotKeys.cend(), [](const Entry &entry) {
        return entry.hotKey->enabled() && entry.hotKey->shortcut().isValidShortcut();
    });
    if (needed == m_handlerInstalled)
        return;
    m_handlerInstalled = needed;
    if (needed) {
        if (QVX11Keyboard *x11 = keyboard()) {
            m_handlerConnections << connect(x11, &QVX11Keyboard::hotKeyPressed, this, &QVHotKeyCenter::hotKeyPressed)
                                 << connect(x11, &QVX11Keyboard::hotKeyReleased, this, &QVHotKeyCenter::hotKeyReleased);
        }
    } else {
        for (const QMetaObject::Connection &connection : std::as_const(m_handlerConnections))
            disconnect(connection);
        m_handlerConnections.clear();
        m_heldKeys.clear();
    }
}

void QVHotKeyCenter::hotKeyPressed(int keyCode, int modifiers, bool repeat)
{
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
            && (candidate.modifiers & QVCarbonModifier::all) == modifiers;
    });
    if (entry == m_hotKeys.cend())
        return;
    const quint32 sequenceID = entry->hotKey->sequenceID();
    m_heldKeys.insert(keyCode, sequenceID);
    if (const std::shared_ptr<QVHotKey> hotKey = QVHotKey::hotKeyForSequenceID(sequenceID))
        hotKey->hotKeyDown();
}

void QVHotKeyCenter::hotKeyReleased(int keyCode)
{
    const auto held = m_heldKeys.find(keyCode);
    if (held == m_heldKeys.end())
        return;
    const quint32 sequenceID = *held;
    m_heldKeys.erase(held);
    if (const std::shared_ptr<QVHotKey> hotKey = QVHotKey::hotKeyForSequenceID(sequenceID))
        hotKey->hotKeyUp();
}
