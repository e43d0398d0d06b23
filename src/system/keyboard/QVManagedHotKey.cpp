#include "QVManagedHotKey.h"

#include "QVHotKeyCenter.h"
#include "QVUserDefaults.h"

namespace zinnor {

QVManagedHotKey::QVManagedHotKey(const QString &identifier, const QString &keyPath, const QString &enabledKeyPath,
                                 QVUserDefaults *source, QVHotKeyResponder *responder)
    : QVHotKey(identifier, QVKeyboardShortcut::clearShortcut(), responder)
    , m_source(source)
    , m_keyPath(keyPath)
    , m_enabledKeyPath(enabledKeyPath)
{ }

// The observations end with m_observation.
QVManagedHotKey::~QVManagedHotKey() = default;

void QVManagedHotKey::startObserving()
{
    if (!m_source)
        return;
    std::weak_ptr<QVHotKey> weakSelf = weak_from_this();
    auto changed = [weakSelf] {
        if (auto self = std::static_pointer_cast<QVManagedHotKey>(weakSelf.lock()))
            self->observedValueDidChange();
    };
    m_source->observe(m_keyPath, &m_observation, changed);
    if (!m_enabledKeyPath.isEmpty())
        m_source->observe(m_enabledKeyPath, &m_observation, changed);
}

void QVManagedHotKey::observedValueDidChange()
{
    // Register again (which first removes the previous registration), but only
    // while this hot key is the one registered under its identifier: one that
    // was unregistered stays unregistered, whatever its settings do.
    QVHotKeyCenter &center = QVHotKeyCenter::defaultCenter();
    const std::shared_ptr<QVHotKey> self = shared_from_this();
    if (center.hotKeyWithIdentifier(identifier()) == self)
        center.registerHotKey(self);
}

QVKeyboardShortcut QVManagedHotKey::shortcut() const
{
    if (!m_source)
        return QVKeyboardShortcut::clearShortcut();
    return QVKeyboardShortcut::shortcutWithStringRepresentation(m_source->stringForKey(m_keyPath));
}

bool QVManagedHotKey::enabled() const
{
    if (m_enabledKeyPath.isEmpty() || !m_source || m_source->objectForKey(m_enabledKeyPath).isNull())
        return true;
    return m_source->boolForKey(m_enabledKeyPath);
}

} // namespace zinnor
