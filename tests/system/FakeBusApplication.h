// An application of the tests' own that the bus starts by name
// (PrivateBus.h): it owns the bus name and answers the
// org.freedesktop.Application calls at the object path of that name,
// recording each as "<member> <signature>" followed by the URIs it was
// given, one per line. Told to, it answers every call with an error.
#pragma once

#include "FakeBusService.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>

namespace zinnor {

class FakeBusApplication : public FakeBusService
{
public:
    FakeBusApplication(PrivateBus &bus, const QString &busName, const QString &objectPath, bool failing = false)
        : FakeBusService(bus, QStringLiteral("fake-application-") + busName)
        , m_failing(failing)
    {
        serve(busName, objectPath);
    }
    ~FakeBusApplication() override { stopServing(); }

    // The platform data of each call, in order.
    QList<QVariantMap> platformData() const
    {
        QMutexLocker lock(&m_mutex);
        return m_platformData;
    }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.interface() != QLatin1String("org.freedesktop.Application"))
            return false;
        QDBusConnection bus = connection;
        QMutexLocker lock(&m_mutex);
        const QVariantList arguments = message.arguments();
        QString call = message.member() + u' ' + message.signature();
        if (message.member() == u"Open")
            call += u'\n' + arguments.value(0).toStringList().join(u'\n');
        m_calls.append(call);
        m_platformData.append(qdbus_cast<QVariantMap>(arguments.value(arguments.size() - 1)));
        bus.send(m_failing ? message.createErrorReply(QStringLiteral("org.test.Error.Broken"), QStringLiteral("broken"))
                           : message.createReply());
        return true;
    }

private:
    bool m_failing;
    QList<QVariantMap> m_platformData;
};

} // namespace zinnor
