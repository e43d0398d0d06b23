// A message bus of the test's own (a private dbus-daemon), with no services
// to start but those of the service folder a test may give: nothing on it
// but what the test puts there. Connections made through connect() are
// closed when the bus goes.
#pragma once

#include "TestSupport.h"

#include <QDBusConnection>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace zinnor {

class PrivateBus
{
public:
    explicit PrivateBus(const QString &serviceFolder = QString())
    {
        const QString config = m_folder.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig><type>session</type><listen>unix:dir="
            + m_folder.path().toUtf8()
            + "</listen>"
            + (serviceFolder.isEmpty() ? QByteArray()
                                       : "<servicedir>" + serviceFolder.toHtmlEscaped().toUtf8() + "</servicedir>")
            + "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
              "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
        file.close();
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1")});
        QByteArray address;
        if (!QVTest::waitForOutput(m_daemon, address, "\n"))
            return;
        m_address = QString::fromUtf8(address.left(address.indexOf('\n'))).trimmed();
    }
    ~PrivateBus()
    {
        for (const QString &name : std::as_const(m_connections))
            QDBusConnection::disconnectFromBus(name);
        m_daemon.kill();
        m_daemon.waitForFinished();
    }
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    bool isValid() const { return !m_address.isEmpty(); }
    // The address clients connect to (for the variables that name a bus).
    const QString &address() const { return m_address; }

    // A new connection to the bus under the name (unique within the process).
    QDBusConnection connect(const QString &name)
    {
        m_connections.append(name);
        return QDBusConnection::connectToBus(m_address, name);
    }

private:
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_address;
    QStringList m_connections;
};

} // namespace zinnor
