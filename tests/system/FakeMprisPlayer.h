// A music player of the tests' own on a private bus (PrivateBus.h): it owns
// "org.mpris.MediaPlayer2.<name>" and answers the parts of the MPRIS
// interface that Zinnor uses (the "DesktopEntry", "SupportedUriSchemes" and
// "Metadata" properties, Player.OpenUri). It records the URIs it was asked
// to open.
//
// It runs on a thread of its own, so that the blocking questions of the code
// under test are answered while the main thread waits. What it records is
// guarded by a lock; read it through the accessors.
#pragma once

#include "FakeBusService.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

namespace zinnor {

class FakeMprisPlayer : public FakeBusService
{
public:
    FakeMprisPlayer(PrivateBus &bus, const QString &name, const QString &desktopEntry,
                    QStringList schemes = {QStringLiteral("file"), QStringLiteral("http")})
        : FakeBusService(bus, QStringLiteral("fake-mpris-") + name)
        , m_desktopEntry(desktopEntry)
        , m_schemes(std::move(schemes))
    {
        serve(QStringLiteral("org.mpris.MediaPlayer2.") + name, QStringLiteral("/org/mpris/MediaPlayer2"));
    }
    ~FakeMprisPlayer() override { stopServing(); }

    QStringList openedURIs() const
    {
        QMutexLocker lock(&m_mutex);
        return m_opened;
    }
    void setPlayingURL(const QString &url)
    {
        QMutexLocker lock(&m_mutex);
        m_playing = url;
    }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        QDBusConnection bus = connection;
        const QVariantList arguments = message.arguments();
        QMutexLocker lock(&m_mutex);
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties") && message.member() == u"Get") {
            const QString property = arguments.value(1).toString();
            QVariant value;
            if (property == u"DesktopEntry")
                value = m_desktopEntry;
            else if (property == u"SupportedUriSchemes")
                value = m_schemes;
            else if (property == u"Metadata")
                value = QVariant::fromValue(QVariantMap{{QStringLiteral("xesam:url"), m_playing}});
            if (!value.isValid()) {
                bus.send(message.createErrorReply(QDBusError::UnknownProperty, QStringLiteral("no such property")));
                return true;
            }
            bus.send(message.createReply(QVariant::fromValue(QDBusVariant(value))));
            return true;
        }
        if (message.interface() == QLatin1String("org.mpris.MediaPlayer2.Player") && message.member() == u"OpenUri") {
            m_opened.append(arguments.value(0).toString());
            bus.send(message.createReply());
            return true;
        }
        return false;
    }

private:
    QString m_desktopEntry;
    QStringList m_schemes;
    QStringList m_opened;
    QString m_playing;
};

} // namespace zinnor
