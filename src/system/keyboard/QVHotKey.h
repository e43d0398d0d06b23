// A global hot key: a keyboard shortcut registered under an identifier, whose
// press, repeat and release go to a responder. QVHotKeyCenter registers it
// with the display; a QVManagedHotKey takes its shortcut and its on/off switch
// from user defaults.
//
// Every hot key has a sequence ID, a number used by no other hot key of the
// process, under which the centre finds it when its key combination arrives.
// Hot keys are made through the class's factories and shared: the centre's
// table holds them while they are registered.
#pragma once

#include "QVKeyboardShortcut.h"

#include <QString>
#include <memory>

namespace zinnor {

class QVHotKeyResponder;
class QVManagedHotKey;
class QVUserDefaults;

class QVHotKey : public std::enable_shared_from_this<QVHotKey>
{
public:
    static std::shared_ptr<QVHotKey> hotKeyWithIdentifier(const QString &identifier, const QVKeyboardShortcut &shortcut,
                                                          QVHotKeyResponder *responder);
    // A hot key whose shortcut is the stored form under keyPath in source and
    // whose switch is the Boolean under enabledKeyPath (none when empty).
    static std::shared_ptr<QVManagedHotKey>
    managedHotKeyWithIdentifier(const QString &identifier, const QString &keyPath, const QString &enabledKeyPath,
                                QVUserDefaults *source, QVHotKeyResponder *responder);
    // The living hot key with the sequence ID, or null.
    static std::shared_ptr<QVHotKey> hotKeyForSequenceID(quint32 sequenceID);

    virtual ~QVHotKey();
    QVHotKey(const QVHotKey &) = delete;
    QVHotKey &operator=(const QVHotKey &) = delete;

    quint32 sequenceID() const { return m_sequenceID; }
    const QString &identifier() const { return m_identifier; }
    virtual QVKeyboardShortcut shortcut() const { return m_shortcut; }
    // Always true for a plain hot key.
    virtual bool enabled() const { return true; }
    // The responder, or null once it is gone.
    QVHotKeyResponder *responder() const;

    // Hand the press, repeat or release to the responder, if it still exists.
    void hotKeyDown();
    void hotKeyRepeat();
    void hotKeyUp();

protected:
    QVHotKey(const QString &identifier, const QVKeyboardShortcut &shortcut, QVHotKeyResponder *responder);
    // Enters a newly made hot key into the sequence registry.
    static void enterIntoRegistry(const std::shared_ptr<QVHotKey> &hotKey);

private:
    quint32 m_sequenceID;
    QString m_identifier;
    QVKeyboardShortcut m_shortcut;
    std::weak_ptr<QVHotKeyResponder *> m_responder;
};

} // namespace zinnor
