// What the tests' own services on a private bus (PrivateBus.h) share: a
// connection of their own, an object registered under a path with the
// service's name, answered on a thread of the service's own, so that the
// blocking calls of the code under test are answered while the main thread
// waits; and the calls it records, under a lock.
//
// A service calls serve() last in its constructor and stopServing() first in
// its destructor: no message reaches an object that is not whole.
#pragma once

#include "PrivateBus.h"

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QThread>

namespace zinnor {

class FakeBusService : public QDBusVirtualObject
{
public:
    bool isValid() const { return m_registered; }
    // What the service recorded, in order.
    QStringList calls() const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }
    QString introspect(const QString &) const override { return QString(); }

protected:
    FakeBusService(PrivateBus &bus, const QString &connectionName)
        : m_connection(bus.connect(connectionName))
    { }
    ~FakeBusService() override { stopServing(); }

    void serve(const QString &service, const QString &path,
               QDBusConnection::VirtualObjectRegisterOption option = QDBusConnection::SingleNode)
    {
        m_servedPath = path;
        m_servedName = service;
        m_registered = m_connection.registerVirtualObject(path, this, option) && m_connection.registerService(service);
        moveToThread(&m_thread);
        m_thread.start();
    }
    void stopServing()
    {
        if (!m_thread.isRunning())
            return;
        m_connection.unregisterService(m_servedName);
        m_connection.unregisterObject(m_servedPath);
        m_thread.quit();
        m_thread.wait();
    }
    QDBusConnection m_connection;
    mutable QMutex m_mutex;
    // Guarded by the lock.
    QStringList m_calls;

private:
    QThread m_thread;
    QString m_servedPath;
    QString m_servedName;
    bool m_registered = false;
};

} // namespace zinnor
