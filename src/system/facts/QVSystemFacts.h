// Facts about the machine and about files: the operating system's name,
// version and build, the processor family, a bundle's information dictionary
// and identifier, mounted volumes and the mount points of paths, renaming,
// file URL lists for previews and opening, file dates, contact record files,
// whether the internet is reachable, and an event store. The workspace, the
// inter-application services, the file browser and terminal services, the
// recent documents manager and most subsystems above call them. None keeps
// state.
#pragma once

#include "QVError.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace zinnor {

// The information dictionary of a bundle, read from disk without caching: a
// directory bundle's Info.plist; for a desktop entry (the application form of
// this system) a dictionary made from it with "CFBundleIdentifier" (its desktop
// file id without ".desktop"), "CFBundleName" and "CFBundleExecutable".
// Nothing for an empty path or an unreadable bundle.
std::optional<QVariantMap> QVInfoDictionaryOfBundleAtPath(const QString &path);

// Its "CFBundleIdentifier" when that is a string, else a null string.
QString QVBundleIdentifierOfBundleAtPath(const QString &path);

// ---------------------------------------------------------------------------
// The operating system and the machine.

// The running system as the freedesktop "os-release" file names it: "NAME",
// "VERSION_ID", and as the build "BUILD_ID" or else the kernel release.
struct QVOperatingSystemVersion
{
    QString productName;
    QString productVersion;
    QString productBuildVersion;
};
// Read from the given file, or from "/etc/os-release" and then
// "/usr/lib/os-release"; nothing when none can be read.
std::optional<QVOperatingSystemVersion> QVReadOperatingSystemVersion(const QString &path = QString());

// "<name> <version> (Build <build>)", or "Unknown".
QString QVOperatingSystemVersionDescription();
// "<version>.<build>", or "Unknown".
QString QVOperatingSystemVersionString();

// The machine field of the kernel's identification, "Power Macintosh" shown
// as "PowerPC" and "i386" as "Intel", any other unchanged ("x86_64",
// "aarch64"); a null string when it cannot be read.
QString QVProcessorArchitectureName();
QString QVProcessorArchitectureNameForMachine(const QString &machine);

// ---------------------------------------------------------------------------
// Volumes and files.

// The mount points of the mounted file systems in the order of the mount
// table; the system's own file systems (proc, sysfs, cgroups, devices, run-time
// folders and the like) count as hidden volumes and are left out unless asked
// for.
QStringList QVMountedVolumePaths(bool includeHiddenVolumes);
// The same for a mount table in the form of "/proc/self/mounts".
QStringList QVMountedVolumePathsInTable(const QByteArray &mountTable, bool includeHiddenVolumes);
// The mount points of the file systems that hold the paths; paths that do
// not exist are skipped.
QSet<QString> QVMountPointsOfPaths(const QStringList &paths);
// Tests: a mount table in place of the system's (nothing: the system's
// again). The mount points of paths are then the longest mount point of the
// table that holds each path's canonical form.
void QVSetMountTableForTesting(const std::optional<QByteArray> &mountTable);
// Whether the path lies on one mounted file system other than the root's.
bool QVPathIsOnNonBootVolume(const QString &path);
// Renames with the system call: the new path, or a null string on failure.
QString QVRenamePath(const QString &oldPath, const QString &newPath);
// Renames only when nothing is at the new path (renameat2 with
// RENAME_NOREPLACE; on a file system without it, a check before the
// rename): the new path, or a null string with errno set (EEXIST when the
// name is taken).
QString QVRenamePathWithoutReplacing(const QString &oldPath, const QString &newPath);
// Whether both paths name the same file (device and inode; links not
// followed).
bool QVPathsNameSameFile(const QString &path, const QString &otherPath);

// File URLs of paths, in order. Resolving turns each path into its real path
// and then its alias target (QVResolvedAliasPath); skipping leaves out paths
// where no file exists.
QList<QUrl> QVFileURLsForPathsWithOptions(const QStringList &paths, bool skipMissing, bool resolve);
QList<QUrl> QVExistingFileURLsForPaths(const QStringList &paths); // skip and resolve (previews)
QList<QUrl> QVResolvedFileURLsForPaths(const QStringList &paths); // skip, no resolution
QList<QUrl> QVFileURLsForPaths(const QStringList &paths); // neither

// The date of a file's metadata-index attribute: there is no metadata index
// on this system, so always the distant past (QVDistantPast()).
QDateTime QVSpotlightDateOfPath(const QString &path, const QString &attributeName);
QDateTime QVLastUsedDateOfPath(const QString &path); // "kMDItemLastUsedDate"
QDateTime QVDateAddedOfPath(const QString &path); // "kMDItemDateAdded"
// 1 January of the year 1, UTC.
QDateTime QVDistantPast();

// Whether a route to the internet exists: a default route over a network
// interface that is up (IPv4 or IPv6), as the kernel's routing tables show.
bool QVIsInternetReachable();
// The same for routing tables in the forms of "/proc/net/route" and
// "/proc/net/ipv6_route".
bool QVRoutingTablesHaveDefaultRoute(const QByteArray &ipv4Routes, const QByteArray &ipv6Routes);

// ---------------------------------------------------------------------------
// Contacts and calendars.

// The file of a contact record for previews (QVAddressBook::fileForRecord);
// empty for anything that is no record of the address book.
QUrl QVQuickLookURLForContactRecord(const QString &uniqueId);

// Entity types of an event store.
enum class QVEventStoreEntityType { Event = 0, Reminder = 1 };
class QVEventStore;
inline const QString QVEventStoreErrorDomain = QStringLiteral("QVEventStoreErrorDomain");
// The event store (QVEventStore) when a calendar (or, for reminders, a task
// list) of the kind can be read; else null with the error "No calendars
// found".
std::shared_ptr<QVEventStore> QVEventStoreWithAccessToEntityType(QVEventStoreEntityType entityType,
                                                                 QVError *error = nullptr);

} // namespace zinnor
