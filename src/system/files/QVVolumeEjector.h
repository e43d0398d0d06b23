// Which mounted volumes can be ejected, and ejecting them, through the
// desktop's disk service (UDisks2 on the system bus). The eject actions and
// the file manager services call it.
//
// A volume is the mount point of a file system that the service manages
// (its "Filesystem.MountPoints"). Volumes the service marks as the system's
// own or as hidden ("HintSystem", "HintIgnore": /home, /boot and the like)
// are not ejectable, so ejecting everything never unmounts internal disks;
// neither are volumes the service does not manage. Without the service
// nothing is ejectable.
//
// Ejecting a volume unmounts its file system, locks the encrypted device
// beneath a cleartext one, and when no file system of its drive stays
// mounted, ejects the drive when it is ejectable, else powers it off when it
// can be. Volumes are ejected one after another in the background; a failed
// step (a busy volume, a refusal) stops that volume and is told in an alert
// that names it, and its drive is left alone.
//
// The service is asked again at most once per event-loop turn. The bus is
// the one that DBUS_SYSTEM_BUS_ADDRESS names when it is set (tests put a
// private bus there), else the system bus. Main thread.
#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace zinnor {

class QVVolumeEjector : public QObject
{
    Q_OBJECT
public:
    static QVVolumeEjector &sharedInstance();
    static QString localizationTable() { return QStringLiteral("QVFileBrowserServices"); }

    // What the service tells of one block device and one drive.
    struct Block
    {
        QString objectPath;
        QStringList mountPoints;
        QString drive; // "/" when none
        QString cryptoBackingDevice; // "/" when none
        bool hintSystem = false;
        bool hintIgnore = false;
        bool hasFilesystem = false;
        bool isEncrypted = false;
    };
    struct Drive
    {
        QString objectPath;
        bool ejectable = false;
        bool canPowerOff = false;
    };
    struct State
    {
        QHash<QString, Block> blocks;
        QHash<QString, Drive> drives;
        // The block whose file system is mounted at the path, or null.
        const Block *blockMountedAt(const QString &mountPoint) const;
        // The drive of a block, also of a cleartext block through its backing
        // device; "/" when it has none.
        QString driveOfBlock(const Block &block) const;
        // Whether a file system of the drive is mounted.
        bool isDriveMounted(const QString &drive) const;
    };

    // The service's state now; nothing when the service cannot be asked.
    std::optional<State> state();
    // Whether the mount point is a volume that can be ejected.
    bool isEjectableVolume(const QString &mountPoint);

    // Ejects the volumes in the background, in order.
    void ejectVolumes(const QStringList &mountPoints);
    // Whether an ejection is under way.
    bool isEjecting() const { return m_ejecting; }
    // Forgets the state asked in this event-loop turn (tests change it).
    void forgetState() { m_cachedState.reset(); }

signals:
    // After each volume: whether it was ejected (unmounted, and its drive
    // handled when it was the last mounted file system of it).
    void volumeEjected(const QString &mountPoint, bool ejected);

private:
    QVVolumeEjector() = default;
    QDBusConnection bus() const;
    void ejectNext();
    void unmounted(const QString &mountPoint, const Block &block);
    void handleDrive(const QString &mountPoint, const QString &drive);
    void fail(const QString &mountPoint, const QString &reason);
    void finish(const QString &mountPoint, bool ejected);

    std::optional<State> m_cachedState;
    bool m_cacheScheduledForClearing = false;
    QStringList m_queue;
    bool m_ejecting = false;
};

} // namespace zinnor
