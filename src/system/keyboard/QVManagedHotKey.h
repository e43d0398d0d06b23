// A hot key bound to two user-defaults values: its shortcut (the stored form
// under keyPath) and its on/off switch (the Boolean under enabledKeyPath).
// Both are read each time they are asked for, and a change of either registers
// the hot key again with the default centre, so editing a setting takes
// effect at once. The main window and the clipboard history register theirs
// through QVHotKeyCenter::registerManagedHotKeyWithUserDefaultsKey().
#pragma once

#include "QVHotKey.h"
#include "QVUserDefaults.h"

#include <QObject>
#include <QPointer>

namespace zinnor {

class QVManagedHotKey : public QVHotKey
{
public:
    ~QVManagedHotKey() override;

    // The stored form under keyPath; clear when there is no value.
    QVKeyboardShortcut shortcut() const override;
    // True without a switch or without a value under it, else its value.
    bool enabled() const override;

    QVUserDefaults *source() const { return m_source; }
    const QString &keyPath() const { return m_keyPath; }
    const QString &enabledKeyPath() const { return m_enabledKeyPath; }

private:
    friend class QVHotKey;
    QVManagedHotKey(const QString &identifier, const QString &keyPath, const QString &enabledKeyPath,
                    QVUserDefaults *source, QVHotKeyResponder *responder);
    void startObserving();
    void observedValueDidChange();

    QPointer<QVUserDefaults> m_source;
    QString m_keyPath;
    QString m_enabledKeyPath;
    // The context of the observations: they end when it is destroyed.
    QObject m_observation;
};

} // namespace zinnor
