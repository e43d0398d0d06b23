// A display manager of the tests' own on a private bus (PrivateBus.h): either
// the freedesktop seat interface at a seat path ("SwitchToUser",
// "SwitchToGreeter") or GNOME's local display factory
// ("CreateTransientDisplay"). It records every call as "<method>" followed
// by its string arguments, and runs on a thread of its own.
#pragma once

#include "FakeBusService.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

namespace zinnor {

class FakeDisplayManager : public FakeBusService
{
public:
    enum class Kind { seat, transientDisplay };
    static inline const QString kSeatPath = QStringLiteral("/org/freedesktop/DisplayManager/Seat0");

    FakeDisplayManager(PrivateBus &bus, Kind kind, const QString &connectionName = QStringLiteral("fake-dm"))
        : FakeBusService(bus, connectionName)
        , m_path(kind == Kind::seat ? kSeatPath : QStringLiteral("/org/gnome/DisplayManager/LocalDisplayFactory"))
    {
        serve(kind == Kind::seat ? QStringLiteral("org.freedesktop.DisplayManager")
                                 : QStringLiteral("org.gnome.DisplayManager"),
              m_path);
    }
    ~FakeDisplayManager() override { stopServing(); }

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
    QString m_path;
};

} // namespace zinnor
