/*
 * Takes snapshots of UDisks2's objects over D-Bus and runs a queue of mount points through
 * unmounting, locking and ejecting or powering off. Each step is an asynchronous call whose
 * finished handler starts the next one: ejectNext, unmounted, handleDrive, finish, and from there
 * ejectNext again. An error at any step goes through fail, which also ends in finish, so the queue
 * moves on after a failed volume. The snapshot is shared through m_cachedState, and the steps drop
 * it before they look, because each of them changes what the service would answer.
 */
#include "QVVolumeEjector.h"

#include "QVSystemBus.h"

#include "QVFileSystemNames.h"
#include "QVLocalization.h"
#include "QVModalAlert.h"
#include "QVSystemLogging.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QTimer>

namespace zinnor {

namespace {

const QString UDisksService = QStringLiteral("org.freedesktop.UDisks2");
const QString UDisksManagerPath = QStringLiteral("/org/freedesktop/UDisks2");
const QString BlockInterface = QStringLiteral("org.freedesktop.UDisks2.Block");
const QString FilesystemInterface = QStringLiteral("org.freedesktop.UDisks2.Filesystem");
const QString EncryptedInterface = QStringLiteral("org.freedesktop.UDisks2.Encrypted");
const QString DriveInterface = QStringLiteral("org.freedesktop.UDisks2.Drive");
// UDisks2 writes "/" where a property names no object. No block or drive has that path, so looking
// it up in a State's tables finds nothing.
const QString NoObject = QStringLiteral("/");

// Asking the state is quick; a service that hangs must not hold the window.
constexpr int StateTimeout = 2000;
// Unmounting writes what is still cached to the disk, which takes a while on
// a slow stick.
constexpr int EjectTimeout = 5 * 60 * 1000;

QString localize(const QString &key)
{
    return QVLocalizeString<QVVolumeEjector>(key);
}

// A missing property gives an invalid variant and so an empty path, which becomes "/" too; callers
// have one value to test for "none".
QString objectPath(const QVariant &value)
{
    const QString path = value.value<QDBusObjectPath>().path();
    return path.isEmpty() ? NoObject : path;
}

// "aay": file names as NUL-ended byte strings.
QStringList mountPoints(const QVariant &value)
{
    QByteArrayList names;
    // The value may come still marshalled or already converted to a list, so both forms are read.
    if (value.canConvert<QDBusArgument>()) {
        const QDBusArgument argument = value.value<QDBusArgument>();
        argument.beginArray();
        while (!argument.atEnd()) {
            QByteArray name;
            argument >> name;
            names.append(name);
        }
        argument.endArray();
    } else {
        names = value.value<QByteArrayList>();
    }
    QStringList paths;
    for (QByteArray name : std::as_const(names)) {
        // The ending NUL would otherwise become part of the path and no comparison with a mount
        // point would match. The bytes "/media/STICK\0" give "/media/STICK"; an entry of NULs
        // alone is dropped.
        while (name.endsWith('\0'))
            name.chop(1);
        if (!name.isEmpty())
            paths.append(QVDecodeFileName(name));
    }
    return paths;
}

QString volumeName(const QString &mountPoint)
{
    // "/media/user/STICK" gives "STICK"; a path without a last component, such as "/", is shown
    // whole.
    const QString name = QFileInfo(mountPoint).fileName();
    return name.isEmpty() ? mountPoint : name;
}

QDBusMessage methodCall(const QString &path, const QString &interface, const QString &method)
{
    QDBusMessage message = QDBusMessage::createMethodCall(UDisksService, path, interface, method);
    // Unmount, Lock, Eject and PowerOff each take one argument, a map of options; it must be sent
    // even when empty, or the signature does not match.
    message.setArguments({QVariantMap()});
    return message;
}

} // namespace

QVVolumeEjector &QVVolumeEjector::sharedInstance()
{
    static QVVolumeEjector *instance = new QVVolumeEjector;
    return *instance;
}

QDBusConnection QVVolumeEjector::bus() const
{
    return QVSystemBus();
}

// The result points into this State's table, so it is valid only while that State lives unchanged.
// Paths are compared as exact strings: "/media/a/" does not find "/media/a".
const QVVolumeEjector::Block *QVVolumeEjector::State::blockMountedAt(const QString &mountPoint) const
{
    for (const Block &block : blocks) {
        if (block.hasFilesystem && block.mountPoints.contains(mountPoint))
            return &block;
    }
    return nullptr;
}

QString QVVolumeEjector::State::driveOfBlock(const Block &block) const
{
    if (block.drive != NoObject)
        return block.drive;
    // A cleartext block has drive "/" and names the encrypted partition beneath it, whose drive is
    // taken instead. Only one such step is followed. For a plain block without a drive the lookup
    // of "/" fails and the answer stays "/".
    const auto backing = blocks.constFind(block.cryptoBackingDevice);
    return backing == blocks.cend() ? NoObject : backing->drive;
}

// Expects a real drive path: with "/" it would match mounted blocks that have no drive at all.
// handleDrive therefore checks that the drive is known first.
bool QVVolumeEjector::State::isDriveMounted(const QString &drive) const
{
    for (const Block &block : blocks) {
        if (block.hasFilesystem && !block.mountPoints.isEmpty() && driveOfBlock(block) == drive)
            return true;
    }
    return false;
}

std::optional<QVVolumeEjector::State> QVVolumeEjector::state()
{
    if (m_cachedState)
        return m_cachedState;
    QDBusConnection connection = bus();
    // Failures are not cached, so the next call asks again. The call below blocks the thread for
    // up to StateTimeout.
    if (!connection.isConnected())
        return std::nullopt;
    const QDBusMessage reply
        = connection.call(QDBusMessage::createMethodCall(UDisksService, UDisksManagerPath,
                                                         QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                                                         QStringLiteral("GetManagedObjects")),
                          QDBus::Block, StateTimeout);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()
        || !reply.arguments().first().canConvert<QDBusArgument>())
        return std::nullopt;

    State state;
    const QDBusArgument objects = reply.arguments().first().value<QDBusArgument>();
    // The reply maps object paths to interfaces, and interfaces to properties. One argument serves
    // as cursor for both levels, so every begin needs its matching end, in order; atEnd() speaks
    // of the innermost open map.
    objects.beginMap();
    while (!objects.atEnd()) {
        QDBusObjectPath path;
        objects.beginMapEntry();
        objects >> path;
        QHash<QString, QVariantMap> interfaces;
        objects.beginMap();
        while (!objects.atEnd()) {
            QString name;
            QVariantMap properties;
            objects.beginMapEntry();
            objects >> name >> properties;
            objects.endMapEntry();
            interfaces.insert(name, properties);
        }
        objects.endMap();
        objects.endMapEntry();

        // The interfaces of one object describe the same device, so the mount points come from
        // Filesystem next to Block. Absent hints read as false.
        if (interfaces.contains(BlockInterface)) {
            const QVariantMap properties = interfaces.value(BlockInterface);
            Block block;
            block.objectPath = path.path();
            block.drive = objectPath(properties.value(QStringLiteral("Drive")));
            block.cryptoBackingDevice = objectPath(properties.value(QStringLiteral("CryptoBackingDevice")));
            block.hintSystem = properties.value(QStringLiteral("HintSystem")).toBool();
            block.hintIgnore = properties.value(QStringLiteral("HintIgnore")).toBool();
            block.hasFilesystem = interfaces.contains(FilesystemInterface);
            block.isEncrypted = interfaces.contains(EncryptedInterface);
            if (block.hasFilesystem)
                block.mountPoints = mountPoints(interfaces.value(FilesystemInterface).value(QStringLiteral("MountPoints")));
            state.blocks.insert(block.objectPath, block);
        }
        if (interfaces.contains(DriveInterface)) {
            const QVariantMap properties = interfaces.value(DriveInterface);
            Drive drive;
            drive.objectPath = path.path();
            drive.ejectable = properties.value(QStringLiteral("Ejectable")).toBool();
            drive.canPowerOff = properties.value(QStringLiteral("CanPowerOff")).toBool();
            state.drives.insert(drive.objectPath, drive);
        }
    }
    objects.endMap();

    // Asked several times while one command is handled (menus, names,
    // opening), the answer holds until the event loop turns.
    m_cachedState = state;
    // The flag keeps one timer pending at most. If the cache is dropped and filled again in the
    // same turn, the timer already waiting clears the new state as well.
    if (!m_cacheScheduledForClearing) {
        m_cacheScheduledForClearing = true;
        QTimer::singleShot(0, this, [this] {
            m_cachedState.reset();
            m_cacheScheduledForClearing = false;
        });
    }
    return state;
}

bool QVVolumeEjector::isEjectableVolume(const QString &mountPoint)
{
    // Here "/" is the root directory, which is refused without asking the service.
    if (mountPoint.isEmpty() || mountPoint == NoObject)
        return false;
    const std::optional<State> current = state();
    if (!current)
        return false;
    const Block *block = current->blockMountedAt(mountPoint);
    if (!block || block->hintSystem || block->hintIgnore)
        return false;
    // A cleartext device inherits the hints of the encrypted one beneath it.
    const auto backing = current->blocks.constFind(block->cryptoBackingDevice);
    // A block with no backing device finds no entry and passes; its own hints were checked above.
    return backing == current->blocks.cend() || !(backing->hintSystem || backing->hintIgnore);
}

void QVVolumeEjector::ejectVolumes(const QStringList &mountPoints)
{
    for (const QString &mountPoint : mountPoints) {
        if (!m_queue.contains(mountPoint))
            m_queue.append(mountPoint);
    }
    // During an ejection the volumes only join the queue; finish gets to them through ejectNext.
    if (!m_ejecting)
        ejectNext();
}

// Every volume taken from the queue must reach finish exactly once, directly or through fail. A
// path that returned without it would leave m_ejecting set and the queue standing still.
void QVVolumeEjector::ejectNext()
{
    if (m_queue.isEmpty()) {
        m_ejecting = false;
        return;
    }
    m_ejecting = true;
    const QString mountPoint = m_queue.takeFirst();
    m_cachedState.reset();
    const std::optional<State> current = state();
    if (!current) {
        fail(mountPoint, localize(QStringLiteral("The disk service is not available.")));
        return;
    }
    const Block *found = current->blockMountedAt(mountPoint);
    if (!found) {
        fail(mountPoint, localize(QStringLiteral("The disk service does not manage it.")));
        return;
    }
    // Copied because current ends with this function, while the handler below needs the block
    // after the reply.
    const Block block = *found;
    auto *watcher = new QDBusPendingCallWatcher(
        bus().asyncCall(methodCall(block.objectPath, FilesystemInterface, QStringLiteral("Unmount")), EjectTimeout),
        this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, mountPoint, block] {
        // Deleted later, since the watcher is still emitting the signal that runs this handler.
        watcher->deleteLater();
        if (watcher->isError()) {
            fail(mountPoint, watcher->error().message());
            return;
        }
        unmounted(mountPoint, block);
    });
}

void QVVolumeEjector::unmounted(const QString &mountPoint, const Block &block)
{
    m_cachedState.reset();
    const std::optional<State> current = state();
    // The saved block is used because the new state is needed only to look up its backing device.
    // Without a state the drive is "/", and handleDrive then leaves the drive alone.
    const QString drive = current ? current->driveOfBlock(block) : NoObject;
    if (block.cryptoBackingDevice == NoObject) {
        handleDrive(mountPoint, drive);
        return;
    }
    // Locking has to wait for the unmount: the encrypted device cannot be closed while its
    // cleartext file system is in use.
    auto *watcher = new QDBusPendingCallWatcher(
        bus().asyncCall(methodCall(block.cryptoBackingDevice, EncryptedInterface, QStringLiteral("Lock")),
                        EjectTimeout),
        this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, mountPoint, drive] {
        watcher->deleteLater();
        if (watcher->isError()) {
            fail(mountPoint, watcher->error().message());
            return;
        }
        handleDrive(mountPoint, drive);
    });
}

void QVVolumeEjector::handleDrive(const QString &mountPoint, const QString &drivePath)
{
    m_cachedState.reset();
    const std::optional<State> current = state();
    // The default iterator is never compared, as !current is tested first. With two mounted
    // partitions on a stick, ejecting the first ends here as a success; ejecting the second finds
    // nothing mounted and goes on to the drive.
    const auto drive = current ? current->drives.constFind(drivePath) : QHash<QString, Drive>::const_iterator();
    // Another file system of the drive is still in use: the drive stays.
    if (!current || drive == current->drives.cend() || current->isDriveMounted(drivePath)) {
        finish(mountPoint, true);
        return;
    }
    QString method;
    // A drive that offers both is ejected and not powered off. One that offers neither still
    // counts as ejected, since its volume is unmounted.
    if (drive->ejectable)
        method = QStringLiteral("Eject");
    else if (drive->canPowerOff)
        method = QStringLiteral("PowerOff");
    if (method.isEmpty()) {
        finish(mountPoint, true);
        return;
    }
    auto *watcher = new QDBusPendingCallWatcher(
        bus().asyncCall(methodCall(drivePath, DriveInterface, method), EjectTimeout), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, mountPoint] {
        watcher->deleteLater();
        if (watcher->isError()) {
            fail(mountPoint, watcher->error().message());
            return;
        }
        finish(mountPoint, true);
    });
}

void QVVolumeEjector::fail(const QString &mountPoint, const QString &reason)
{
    qCWarning(lcSystem, "Could not eject %s: %s", qUtf8Printable(mountPoint), qUtf8Printable(reason));
    QVAlertRequest alert;
    alert.style = QVAlertRequest::Style::warning;
    alert.messageText = localize(QStringLiteral("The volume “%1” could not be ejected.")).arg(volumeName(mountPoint));
    alert.informativeText = reason;
    alert.buttonTitles = {localize(QStringLiteral("OK"))};
    // m_ejecting is still true, so volumes requested while this call runs only wait in the queue.
    QVRunModalAlert(alert);
    // False does not imply that the volume is still mounted: Lock or the drive's step may have
    // failed after the unmount.
    finish(mountPoint, false);
}

void QVVolumeEjector::finish(const QString &mountPoint, bool ejected)
{
    // Dropped before the signal so that receivers asking for the state see the result. They run
    // before the next volume starts, with isEjecting() still true even after the last one; volumes
    // they add are picked up by ejectNext.
    m_cachedState.reset();
    emit volumeEjected(mountPoint, ejected);
    ejectNext();
}

} // namespace zinnor

#include "moc_QVVolumeEjector.cpp"
