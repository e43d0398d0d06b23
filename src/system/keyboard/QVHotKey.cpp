/*
 * Makes hot keys, numbers them and passes their key events on to a responder. The factories
 * construct the object inside a shared_ptr and then enter it in a process-wide table, from which
 * hotKeyForSequenceID() gets it back while it is still owned. Neither the table nor the link to
 * the responder keeps its target alive.
 */
#include "QVHotKey.h"

#include "QVHotKeyResponder.h"
#include "QVManagedHotKey.h"

#include <QHash>

namespace zinnor {

namespace {

// Sequence IDs are handed out in order from 0 and never reused.
quint32 nextSequenceID = 0;

// Sequence ID → hot key, held weakly; entries stay when a hot key goes away.
QHash<quint32, std::weak_ptr<QVHotKey>> &sequenceRegistry()
{
    static QHash<quint32, std::weak_ptr<QVHotKey>> registry;
    return registry;
}

} // namespace

QVHotKey::QVHotKey(const QString &identifier, const QVKeyboardShortcut &shortcut, QVHotKeyResponder *responder)
    : m_sequenceID(nextSequenceID++)
    , m_identifier(identifier)
    , m_shortcut(shortcut)
{
    // A null responder leaves the weak link empty, and the key events then go nowhere.
    if (responder)
        m_responder = responder->m_lifetime;
}

QVHotKey::~QVHotKey() = default;

std::shared_ptr<QVHotKey> QVHotKey::hotKeyWithIdentifier(const QString &identifier, const QVKeyboardShortcut &shortcut,
                                                         QVHotKeyResponder *responder)
{
    // make_shared could not reach the protected constructor, hence the plain new.
    std::shared_ptr<QVHotKey> hotKey(new QVHotKey(identifier, shortcut, responder));
    enterIntoRegistry(hotKey);
    return hotKey;
}

std::shared_ptr<QVManagedHotKey>
QVHotKey::managedHotKeyWithIdentifier(const QString &identifier, const QString &keyPath, const QString &enabledKeyPath,
                                      QVUserDefaults *source, QVHotKeyResponder *responder)
{
    std::shared_ptr<QVManagedHotKey> hotKey(
        new QVManagedHotKey(identifier, keyPath, enabledKeyPath, source, responder));
    enterIntoRegistry(hotKey);
    // Comes last, when a shared_ptr already owns the object; inside the constructor
    // shared_from_this() would not work yet.
    hotKey->startObserving();
    return hotKey;
}

void QVHotKey::enterIntoRegistry(const std::shared_ptr<QVHotKey> &hotKey)
{
    sequenceRegistry().insert(hotKey->sequenceID(), hotKey);
}

std::shared_ptr<QVHotKey> QVHotKey::hotKeyForSequenceID(quint32 sequenceID)
{
    // An unknown ID yields a default-constructed weak_ptr, whose lock() is null just like that of
    // an expired entry.
    return sequenceRegistry().value(sequenceID).lock();
}

QVHotKeyResponder *QVHotKey::responder() const
{
    const std::shared_ptr<QVHotKeyResponder *> responder = m_responder.lock();
    return responder ? *responder : nullptr;
}

void QVHotKey::hotKeyDown()
{
    if (QVHotKeyResponder *target = responder())
        target->hotKeyDown(*this);
}

void QVHotKey::hotKeyRepeat()
{
    if (QVHotKeyResponder *target = responder())
        target->hotKeyRepeat(*this);
}

void QVHotKey::hotKeyUp()
{
    if (QVHotKeyResponder *target = responder())
        target->hotKeyUp(*this);
}

} // namespace zinnor
