// A display manager of the tests' own on a private bus (PrivateBus.h): either
// the freedesktop seat interface at a seat path ("SwitchToUser",
// "SwitchToGreeter") or GNOME's local display factory
// ("CreateTransientDisplay"). It records every call as "<method>" followed
// by its string arguments, and runs on a thread of its own.
#pragma once

#include "PrivateBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

class FakeDisplayManager : public QDBusVirtualObject
{
public:
    enum class Kind { seat, transientDisplay };
    static inline const QString kSeatPath = QStringLiteral("/org/freedesktop/DisplayManager/Seat0");

    FakeDisplayManager(PrivateBus &bus, Kind kind, const QString &connectionName = QStringLiteral("fake-dm"))
        : m_connection(bus.connect(connectionName))
        , m_path(kind == Kind::seat ? kSeatPath : QStringLiteral("/org/gnome/DisplayManager/LocalDisplayFactory"))
    {
        m_registered = m_connection.registerVirtualObject(m_path, this)
            && m_connection.registerService(kind == Kind::seat ? QStringLiteral("org.freedesktop.DisplayManager")
                                                               : QStringLiteral("org.gnome.DisplayManager"));
        moveToThread(&m_thread);
        m_thread.start();
    }
    ~FakeDisplayManager() override
    {
        m_connection.unregisterObject(m_path);
        m_thread.quit();
        m_thread.wait();
    }

    bool isValid() const { return m_registered; }
    QStringList calls() const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }

    QString introspect(const QString &) const override { return QString(); }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        QDBusConnection bus = connection;
        QStringList record{message.member()};
        for (const QVariant &argument : message.arguments())
            record.append(argument.toString());
        {
            QMutexLocker lock(&m_mutex);
            m_calls.append(record.join(u' '));
        }
        bus.send(message.createReply());
        return true;
    }

private:
    QDBusConnection m_connection;
    QString m_path;
    QThread m_thread;
    bool m_registered = false;
    mutable QMutex m_mutex;
    QStringList m_calls;
};
