// A disk service of the tests' own on a private bus (PrivateBus.h): it owns
// "org.freedesktop.UDisks2" and answers the object manager's
// GetManagedObjects with the blocks and drives the test describes, and the
// calls Zinnor makes to eject (Filesystem.Unmount, Encrypted.Lock,
// Drive.Eject, Drive.PowerOff) the way the real service does: an unmounted
// file system loses its mount points, a busy one answers
// "org.freedesktop.UDisks2.Error.DeviceBusy". It records every call as
// "<method> <object path>".
//
// It runs on a thread of its own, so that the blocking questions of the code
// under test are answered while the main thread waits. Read what it recorded
// through the accessors.
#pragma once

#include "FakeBusService.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

namespace zinnor {

class FakeUDisks : public FakeBusService
{
public:
    static inline const QString kService = QStringLiteral("org.freedesktop.UDisks2");
    static inline const QString kPath = QStringLiteral("/org/freedesktop/UDisks2");

    struct Block
    {
        QStringList mountPoints; // a file system when not null
        QString drive = QStringLiteral("/");
        QString cryptoBackingDevice = QStringLiteral("/");
        bool hintSystem = false;
        bool hintIgnore = false;
        bool encrypted = false; // holds a cleartext device
        bool busy = false; // refuses to unmount
        bool filesystem = true;
    };
    struct Drive
    {
        bool ejectable = false;
        bool canPowerOff = true;
    };

    explicit FakeUDisks(PrivateBus &bus, const QString &connectionName = QStringLiteral("fake-udisks"))
        : FakeBusService(bus, connectionName)
    {
        qDBusRegisterMetaType<QByteArrayList>();
        qDBusRegisterMetaType<QVariantMap>();
        qDBusRegisterMetaType<QMap<QString, QVariantMap>>();
        serve(kService, kPath, QDBusConnection::SubPath);
    }
    ~FakeUDisks() override { stopServing(); }

    // Object paths below /org/freedesktop/UDisks2 ("block_devices/sdb1",
    // "drives/Stick").
    void setBlock(const QString &name, const Block &block)
    {
        QMutexLocker lock(&m_mutex);
        m_blocks.insert(kPath + u'/' + name, block);
    }
    void setDrive(const QString &name, const Drive &drive)
    {
        QMutexLocker lock(&m_mutex);
        m_drives.insert(kPath + u'/' + name, drive);
    }
    static QString path(const QString &name) { return kPath + u'/' + name; }

    // The calls other than asking for the objects.
    QStringList actions() const
    {
        QStringList answer = calls();
        answer.removeAll(QStringLiteral("GetManagedObjects ") + kPath);
        return answer;
    }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        QDBusConnection bus = connection;
        const QString member = message.member();
        const QString object = message.path();
        QMutexLocker lock(&m_mutex);
        m_calls.append(member + u' ' + object);
        if (member == u"GetManagedObjects" && object == kPath) {
            bus.send(message.createReply(QVariant::fromValue(managedObjects())));
            return true;
        }
        if (member == u"Unmount" && m_blocks.contains(object)) {
            Block &block = m_blocks[object];
            if (block.busy) {
                bus.send(message.createErrorReply(QStringLiteral("org.freedesktop.UDisks2.Error.DeviceBusy"),
                                                  QStringLiteral("Error unmounting: target is busy")));
                return true;
            }
            block.mountPoints.clear();
            bus.send(message.createReply());
            return true;
        }
        if ((member == u"Lock" && m_blocks.contains(object))
            || ((member == u"Eject" || member == u"PowerOff") && m_drives.contains(object))) {
            bus.send(message.createReply());
            return true;
        }
        bus.send(message.createErrorReply(QStringLiteral("org.freedesktop.UDisks2.Error.Failed"),
                                          QStringLiteral("No such object or method")));
        return true;
    }

private:
    QDBusArgument managedObjects() const
    {
        QMap<QString, QMap<QString, QVariantMap>> objects;
        for (auto it = m_blocks.cbegin(); it != m_blocks.cend(); ++it) {
            const Block &block = it.value();
            QMap<QString, QVariantMap> interfaces;
            interfaces.insert(QStringLiteral("org.freedesktop.UDisks2.Block"),
                              {{QStringLiteral("Drive"), QVariant::fromValue(QDBusObjectPath(block.drive))},
                               {QStringLiteral("CryptoBackingDevice"),
                                QVariant::fromValue(QDBusObjectPath(block.cryptoBackingDevice))},
                               {QStringLiteral("HintSystem"), block.hintSystem},
                               {QStringLiteral("HintIgnore"), block.hintIgnore}});
            if (block.filesystem) {
                QByteArrayList points;
                for (const QString &point : block.mountPoints)
                    points.append(QFile::encodeName(point) + '\0');
                interfaces.insert(QStringLiteral("org.freedesktop.UDisks2.Filesystem"),
                                  {{QStringLiteral("MountPoints"), QVariant::fromValue(points)}});
            }
            if (block.encrypted)
                interfaces.insert(QStringLiteral("org.freedesktop.UDisks2.Encrypted"), QVariantMap());
            objects.insert(it.key(), interfaces);
        }
        for (auto it = m_drives.cbegin(); it != m_drives.cend(); ++it)
            objects.insert(it.key(), {{QStringLiteral("org.freedesktop.UDisks2.Drive"),
                                       {{QStringLiteral("Ejectable"), it->ejectable},
                                        {QStringLiteral("CanPowerOff"), it->canPowerOff}}}});
        QDBusArgument argument;
        argument.beginMap(QMetaType::fromType<QDBusObjectPath>(), QMetaType::fromType<QMap<QString, QVariantMap>>());
        for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
            argument.beginMapEntry();
            argument << QDBusObjectPath(it.key()) << it.value();
            argument.endMapEntry();
        }
        argument.endMap();
        return argument;
    }

    QMap<QString, Block> m_blocks;
    QMap<QString, Drive> m_drives;
};

} // namespace zinnor
