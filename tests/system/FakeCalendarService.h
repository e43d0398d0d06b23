// A calendar service of the tests' own on a private bus (PrivateBus.h): it
// owns "org.gnome.evolution.dataserver.Calendar8", opens any source through
// CalendarFactory.OpenCalendar/OpenTaskList (each source gets a calendar
// object) and records what Calendar.CreateObjects and ModifyObjects are
// given, as "<method> <source uid>" and the objects' texts. Calls to an
// unknown object or method get an error, and so do the changes once
// refuseChanges() gave the service's reason.
//
// It runs on a thread of its own, so that the blocking calls of the code
// under test are answered while the main thread waits.
#pragma once

#include "FakeBusService.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

namespace zinnor {

class FakeCalendarService : public FakeBusService
{
public:
    static inline const QString kService = QStringLiteral("org.gnome.evolution.dataserver.Calendar8");
    static inline const QString kRoot = QStringLiteral("/org/gnome/evolution/dataserver");
    static inline const QString kFactoryPath = kRoot + QStringLiteral("/CalendarFactory");

    explicit FakeCalendarService(PrivateBus &bus, const QString &connectionName = QStringLiteral("fake-calendar"))
        : FakeBusService(bus, connectionName)
    {
        serve(kService, kRoot, QDBusConnection::SubPath);
    }
    ~FakeCalendarService() override { stopServing(); }

    // The objects given to CreateObjects and ModifyObjects, in order.
    QStringList objects() const
    {
        QMutexLocker lock(&m_mutex);
        return m_objects;
    }

    // From now on CreateObjects and ModifyObjects are answered with an
    // error of the reason (recorded as calls, objects not kept).
    void refuseChanges(const QString &reason)
    {
        QMutexLocker lock(&m_mutex);
        m_refusal = reason;
    }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        QDBusConnection bus = connection;
        const QString member = message.member();
        const QString object = message.path();
        QMutexLocker lock(&m_mutex);
        if (object == kFactoryPath && (member == u"OpenCalendar" || member == u"OpenTaskList")) {
            const QString source = message.arguments().value(0).toString();
            const QString path = kRoot + QStringLiteral("/Calendar/%1").arg(m_sources.size() + 1);
            m_sources.insert(path, source);
            m_calls.append(member + u' ' + source);
            bus.send(message.createReply(QVariantList{path, kService}));
            return true;
        }
        const auto source = m_sources.constFind(object);
        if (source != m_sources.cend() && member == u"Open") {
            m_calls.append(member + u' ' + *source);
            bus.send(message.createReply());
            return true;
        }
        if (source != m_sources.cend() && (member == u"CreateObjects" || member == u"ModifyObjects")) {
            m_calls.append(member + u' ' + *source);
            if (!m_refusal.isEmpty()) {
                bus.send(message.createErrorReply(QStringLiteral("org.gnome.evolution.dataserver.Error"), m_refusal));
                return true;
            }
            const QStringList given = message.arguments().value(0).toStringList();
            m_objects += given;
            bus.send(member == u"CreateObjects" ? message.createReply(QVariant(QStringList{QStringLiteral("uid")}))
                                                : message.createReply());
            return true;
        }
        bus.send(message.createErrorReply(QStringLiteral("org.gnome.evolution.dataserver.Error"),
                                          QStringLiteral("No such object or method")));
        return true;
    }

private:
    QMap<QString, QString> m_sources;
    QStringList m_objects;
    QString m_refusal;
};

} // namespace zinnor
