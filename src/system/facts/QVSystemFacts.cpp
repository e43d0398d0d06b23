/*
 * Gathers facts from system calls, /proc, os-release files, bundles and the desktop's own stores.
 * For mounts and routes the parsing is apart from the reading: QVMountedVolumePaths and
 * QVIsInternetReachable fetch the kernel's text and hand it to functions that work on bytes alone.
 * Failures come back as empty, null or false answers. The only changeable state declared here is
 * the mount table override, which both mount queries consult first; it has no lock, so it must not
 * be set while another thread asks about mounts.
 */
#include "QVSystemFacts.h"

#include "QVAddressBook.h"
#include "QVCollectionExtensions.h"
#include "QVDesktopApplications.h"
#include "QVDesktopEntry.h"
#include "QVEventStore.h"
#include "QVFile.h"
#include "QVFileSystemNames.h"
#include "QVPathExtensions.h"
#include "QVRecentDocuments.h"
#include "QVPropertyList.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStorageInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>

namespace zinnor {

std::optional<QVariantMap> QVInfoDictionaryOfBundleAtPath(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    if (QVDesktopEntry::isDesktopEntryPath(path)) {
        const std::optional<QVDesktopEntry> entry = QVDesktopEntry::read(path);
        if (!entry)
            return std::nullopt;
        // The identifier is put in for every readable entry, while name and program are added only
        // when the entry has them, so a missing key means a missing value.
        QVariantMap info{
            {QStringLiteral("CFBundleIdentifier"), QVDesktopApplications::bundleIdentifierOfDesktopEntry(path)}};
        if (!entry->name().isNull())
            info.insert(QStringLiteral("CFBundleName"), entry->name());
        if (!entry->executableProgram().isNull())
            info.insert(QStringLiteral("CFBundleExecutable"), entry->executableProgram());
        return info;
    }
    // A directory bundle keeps it in "Contents"; a flat one at its top.
    QString infoPath = path + QStringLiteral("/Contents/Info.plist");
    if (!QFileInfo::exists(infoPath))
        infoPath = path + QStringLiteral("/Info.plist");
    const QVariant info = QVPropertyList::readFile(infoPath);
    // A property list with another kind of root gives nothing, while an empty dictionary is still
    // a valid answer.
    if (info.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return info.toMap();
}

QString QVBundleIdentifierOfBundleAtPath(const QString &path)
{
    const std::optional<QVariantMap> info = QVInfoDictionaryOfBundleAtPath(path);
    return info ? stringForKey(*info, QStringLiteral("CFBundleIdentifier")) : QString();
}

// ---------------------------------------------------------------------------
// The operating system and the machine.

namespace {

// The value of an os-release line, its quotes and escapes removed.
QString osReleaseValue(QStringView raw)
{
    raw = raw.trimmed();
    // At least two characters are needed, otherwise a lone quote would count as both the opening
    // and the closing one.
    if (raw.size() >= 2 && (raw.front() == u'"' || raw.front() == u'\'') && raw.back() == raw.front())
        raw = raw.sliced(1, raw.size() - 2);
    QString value;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        // The backslash is dropped and the next character taken literally, so a\"b becomes a"b; a
        // backslash in last place has nothing to escape and is kept.
        if (raw[i] == u'\\' && i + 1 < raw.size())
            ++i;
        value.append(raw[i]);
    }
    return value;
}

// The structure lives on this stack frame, so the function passed in must return its own copy of
// the text. It is a plain function pointer, which means that lambdas given here cannot capture. A
// null string stands for a failed uname.
QString kernelField(QString (*field)(const struct utsname &))
{
    struct utsname name;
    if (::uname(&name) != 0)
        return QString();
    return field(name);
}

} // namespace

std::optional<QVOperatingSystemVersion> QVReadOperatingSystemVersion(const QString &path)
{
    const QStringList candidates = path.isEmpty()
        ? QStringList{QStringLiteral("/etc/os-release"), QStringLiteral("/usr/lib/os-release")}
        : QStringList{path};
    for (const QString &candidate : candidates) {
        QFile file(candidate);
        // The first candidate that opens decides the answer, even if it lacks some keys; values
        // are not merged from the second file.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QHash<QString, QString> values;
        const QString text = QString::fromUtf8(file.readAll());
        for (QStringView line : QStringTokenizer(text, u'\n')) {
            line = line.trimmed();
            const qsizetype equals = line.indexOf(u'=');
            // Skips comments, lines without "=" and lines with an empty key. VERSION_ID="12" is
            // stored as VERSION_ID with the value 12, and a key that occurs again replaces the
            // earlier value.
            if (line.startsWith(u'#') || equals <= 0)
                continue;
            values.insert(line.first(equals).toString(), osReleaseValue(line.sliced(equals + 1)));
        }
        QVOperatingSystemVersion version;
        version.productName = values.value(QStringLiteral("NAME"), QStringLiteral("Linux"));
        version.productVersion = values.value(QStringLiteral("VERSION_ID"));
        version.productBuildVersion = values.value(QStringLiteral("BUILD_ID"));
        // Tests for empty rather than absent, so a line with an empty BUILD_ID also falls back to
        // the kernel release.
        if (version.productBuildVersion.isEmpty())
            version.productBuildVersion
                = kernelField([](const struct utsname &name) { return QString::fromLocal8Bit(name.release); });
        return version;
    }
    return std::nullopt;
}

QString QVOperatingSystemVersionDescription()
{
    const std::optional<QVOperatingSystemVersion> version = QVReadOperatingSystemVersion();
    if (!version)
        return QStringLiteral("Unknown");
    // The three values go in with one arg call, so a "%2" inside a product name is not taken for a
    // placeholder.
    return QStringLiteral("%1 %2 (Build %3)")
        .arg(version->productName, version->productVersion, version->productBuildVersion);
}

QString QVOperatingSystemVersionString()
{
    const std::optional<QVOperatingSystemVersion> version = QVReadOperatingSystemVersion();
    if (!version)
        return QStringLiteral("Unknown");
    return QStringLiteral("%1.%2").arg(version->productVersion, version->productBuildVersion);
}

QString QVProcessorArchitectureNameForMachine(const QString &machine)
{
    if (machine == QLatin1String("Power Macintosh"))
        return QStringLiteral("PowerPC");
    if (machine == QLatin1String("i386"))
        return QStringLiteral("Intel");
    return machine;
}

QString QVProcessorArchitectureName()
{
    const QString machine
        = kernelField([](const struct utsname &name) { return QString::fromLocal8Bit(name.machine); });
    return machine.isNull() ? QString() : QVProcessorArchitectureNameForMachine(machine);
}

// ---------------------------------------------------------------------------
// Volumes and files.

namespace {

// "\040" and the other octal escapes of the mount table.
QString unescapedMountField(const QByteArray &field)
{
    // Bytes are collected first and decoded together, because a character of several bytes may be
    // written as several escapes.
    QByteArray bytes;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // Needs three more characters after the backslash. "/mnt/My\040Disk" yields octal 040,
        // which is 32, a space, and the loop then jumps over the digits. If they are not octal,
        // the backslash is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int value = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                bytes.append(char(value));
                i += 3;
                continue;
            }
        }
        bytes.append(field[i]);
    }
    return QVDecodeFileName(bytes);
}

bool isHiddenVolume(const QString &mountPoint, const QByteArray &type)
{
    static const QSet<QByteArray> systemTypes{
        "proc",       "sysfs",     "devtmpfs", "devpts",          "tmpfs",       "cgroup",   "cgroup2",
        "securityfs", "debugfs",   "tracefs",  "pstore",          "bpf",         "mqueue",   "hugetlbfs",
        "configfs",   "fusectl",   "autofs",   "binfmt_misc",     "nsfs",        "efivarfs", "ramfs",
        "rpc_pipefs", "selinuxfs", "squashfs", "fuse.gvfsd-fuse", "fuse.portal",
    };
    // The type is tested before the folder, so a tmpfs is hidden wherever it is mounted, even
    // below "/run/media/".
    if (systemTypes.contains(type))
        return true;
    for (const char *folder : {"/proc", "/sys", "/dev", "/run", "/snap"}) {
        // The added slash keeps "/device" from matching "/dev". Of the folders listed, only "/run"
        // can hold a mount point that stays visible: "/run/media/user/disk" is shown, "/run/lock"
        // is not.
        if (mountPoint == QLatin1String(folder) || mountPoint.startsWith(QLatin1String(folder) + u'/'))
            return !mountPoint.startsWith(QLatin1String("/run/media/"));
    }
    return false;
}

} // namespace

QStringList QVMountedVolumePathsInTable(const QByteArray &mountTable, bool includeHiddenVolumes)
{
    QStringList paths;
    for (const QByteArray &line : mountTable.split('\n')) {
        // The fields used are the second, the mount point, and the third, the type. Splitting at
        // blanks before unescaping is what keeps a mount point with spaces in one field. The empty
        // piece after the last newline has too few fields and drops out.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 3)
            continue;
        const QString mountPoint = unescapedMountField(fields.at(1));
        // A place mounted twice is listed once, at its first listed position. Only paths already
        // in the result are compared, so a hidden autofs line does not stop a later visible file
        // system at the same place from being listed.
        if (paths.contains(mountPoint))
            continue;
        if (!includeHiddenVolumes && isHiddenVolume(mountPoint, fields.at(2)))
            continue;
        paths.append(mountPoint);
    }
    return paths;
}

namespace {

// Returns a reference to the one static value, so that the setter and the queries share it.
std::optional<QByteArray> &mountTableOverride()
{
    static std::optional<QByteArray> table;
    return table;
}

} // namespace

void QVSetMountTableForTesting(const std::optional<QByteArray> &mountTable)
{
    mountTableOverride() = mountTable;
}

QStringList QVMountedVolumePaths(bool includeHiddenVolumes)
{
    if (mountTableOverride())
        return QVMountedVolumePathsInTable(*mountTableOverride(), includeHiddenVolumes);
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    if (!mounts.open(QIODevice::ReadOnly))
        return {};
    return QVMountedVolumePathsInTable(mounts.readAll(), includeHiddenVolumes);
}

QSet<QString> QVMountPointsOfPaths(const QStringList &paths)
{
    QSet<QString> mountPoints;
    // Hidden volumes are included here: without them a path below "/proc" would be credited to
    // "/".
    const QStringList table
        = mountTableOverride() ? QVMountedVolumePathsInTable(*mountTableOverride(), true) : QStringList();
    for (const QString &path : paths) {
        struct stat status;
        // stat follows links, so a link whose target is gone is skipped like a missing path.
        if (path.isEmpty() || ::stat(QVEncodeFileName(path).constData(), &status) != 0)
            continue;
        if (mountTableOverride()) {
            const QString canonical = QFileInfo(path).canonicalFilePath();
            QString best;
            for (const QString &mountPoint : table) {
                // The longest holder wins: with "/", "/mnt" and "/mnt/a" in the table,
                // "/mnt/a/file" belongs to "/mnt/a". The slash keeps "/mnt/ab" out of "/mnt/a".
                // The root needs its own test, since adding a slash to it would give "//", which
                // no canonical path starts with.
                const bool holds = mountPoint == u'/' || canonical == mountPoint
                    || canonical.startsWith(mountPoint + u'/');
                if (holds && mountPoint.size() > best.size())
                    best = mountPoint;
            }
            if (!best.isEmpty())
                mountPoints.insert(best);
            continue;
        }
        const QStorageInfo storage(path);
        if (storage.isValid())
            mountPoints.insert(storage.rootPath());
    }
    return mountPoints;
}

bool QVPathIsOnNonBootVolume(const QString &path)
{
    if (path.isNull())
        return false;
    const QSet<QString> mountPoints = QVMountPointsOfPaths({path});
    // The set is empty when the path does not exist or its volume cannot be told, and the answer
    // is then false.
    return mountPoints.size() == 1 && *mountPoints.cbegin() != u'/';
}

QString QVRenamePath(const QString &oldPath, const QString &newPath)
{
    if (oldPath.isEmpty() || newPath.isEmpty())
        return QString();
    // rename replaces a file already at the new path and fails when the two paths lie on different
    // file systems.
    if (::rename(QVEncodeFileName(oldPath).constData(), QVEncodeFileName(newPath).constData()) != 0)
        return QString();
    return newPath;
}

QString QVRenamePathWithoutReplacing(const QString &oldPath, const QString &newPath)
{
    if (oldPath.isEmpty() || newPath.isEmpty()) {
        // No system call has run yet, so errno is set by hand to keep the promise that a null
        // string comes with a reason.
        errno = EINVAL;
        return QString();
    }
    const QByteArray from = QVEncodeFileName(oldPath);
    const QByteArray to = QVEncodeFileName(newPath);
    // The kernel checks and renames in one step, so nothing can take the name in between.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return newPath;
    // Only these two codes lead to the fallback. Others, such as EEXIST or EACCES, are final and
    // stay in errno for the caller. If EINVAL was about the paths themselves, as when a folder is
    // moved into itself, the plain rename below reports it again.
    if (errno != EINVAL && errno != ENOSYS)
        return QString();
    // The file system cannot refuse to replace: look first.
    struct stat status;
    // lstat rather than stat, so a link with a missing target also counts as a taken name.
    if (::lstat(to.constData(), &status) == 0) {
        errno = EEXIST;
        return QString();
    }
    if (::rename(from.constData(), to.constData()) != 0)
        return QString();
    return newPath;
}

bool QVPathsNameSameFile(const QString &path, const QString &otherPath)
{
    struct stat first;
    struct stat second;
    // Inode numbers are unique only within one device, so both must agree. Two hard links to a
    // file compare as the same; a path that cannot be examined makes the answer false, even
    // against itself.
    return ::lstat(QVEncodeFileName(path).constData(), &first) == 0
        && ::lstat(QVEncodeFileName(otherPath).constData(), &second) == 0 && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}

QList<QUrl> QVFileURLsForPathsWithOptions(const QStringList &paths, bool skipMissing, bool resolve)
{
    QList<QUrl> urls;
    for (QString path : paths) {
        // Resolving comes before the existence check, so it is the final target that is tested and
        // returned.
        if (resolve)
            path = QVResolvedAliasPath(stringByResolvingSymlinksInPathUsingRealpath(path));
        struct stat status;
        if (skipMissing && ::stat(QVEncodeFileName(path).constData(), &status) != 0)
            continue;
        urls.append(QVFileURLForPath(path));
    }
    return urls;
}

QList<QUrl> QVExistingFileURLsForPaths(const QStringList &paths)
{
    return QVFileURLsForPathsWithOptions(paths, true, true);
}

QList<QUrl> QVResolvedFileURLsForPaths(const QStringList &paths)
{
    return QVFileURLsForPathsWithOptions(paths, true, false);
}

QList<QUrl> QVFileURLsForPaths(const QStringList &paths)
{
    return QVFileURLsForPathsWithOptions(paths, false, false);
}

QDateTime QVDistantPast()
{
    // A valid date, unlike a default QDateTime, so it can be compared and sorts before real file
    // dates.
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
}

QDateTime QVSpotlightDateOfPath(const QString &path, const QString &attributeName)
{
    Q_UNUSED(path);
    Q_UNUSED(attributeName);
    return QVDistantPast();
}

QDateTime QVLastUsedDateOfPath(const QString &path)
{
    // The desktop's recently-used list knows when documents were last used.
    const QDateTime used = QVRecentlyUsedDateOfPath(path);
    return used.isValid() ? used : QVSpotlightDateOfPath(path, QStringLiteral("kMDItemLastUsedDate"));
}

QDateTime QVDateAddedOfPath(const QString &path)
{
    return QVSpotlightDateOfPath(path, QStringLiteral("kMDItemDateAdded"));
}

bool QVRoutingTablesHaveDefaultRoute(const QByteArray &ipv4Routes, const QByteArray &ipv6Routes)
{
    constexpr uint RouteUp = 0x1;
    // Iface Destination Gateway Flags ...: a default route has destination 0.
    const QList<QByteArray> ipv4Lines = ipv4Routes.split('\n');
    // Starts at 1 because the IPv4 table opens with a heading line; the IPv6 table has none and is
    // read from its first line.
    for (qsizetype i = 1; i < ipv4Lines.size(); ++i) {
        const QList<QByteArray> fields = ipv4Lines.at(i).simplified().split(' ');
        if (fields.size() < 4 || fields.at(0) == "lo")
            continue;
        bool ok = false;
        // Flags are hexadecimal: "0003" has the lowest bit set, so the route is up. A field that
        // does not parse rules the line out.
        const uint flags = fields.at(3).toUInt(&ok, 16);
        if (ok && fields.at(1) == "00000000" && (flags & RouteUp))
            return true;
    }
    // Destination, prefix length, source, its length, next hop, metric,
    // references, use, flags, interface.
    for (const QByteArray &line : ipv6Routes.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // The loopback interface is passed over because a default entry on it leads nowhere
        // outside the machine.
        if (fields.size() < 10 || fields.at(9) == "lo")
            continue;
        bool ok = false;
        const uint flags = fields.at(8).toUInt(&ok, 16);
        // An IPv6 default route needs both 32 zero digits as destination and prefix length "00";
        // the zero address with a longer prefix is a narrower route.
        if (ok && fields.at(0) == QByteArray(32, '0') && fields.at(1) == "00" && (flags & RouteUp))
            return true;
    }
    return false;
}

bool QVIsInternetReachable()
{
    auto read = [](const char *path) {
        QFile file(QString::fromLatin1(path));
        // An unreadable table counts as empty, so a machine without IPv6 is judged by its IPv4
        // routes alone.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    return QVRoutingTablesHaveDefaultRoute(read("/proc/net/route"), read("/proc/net/ipv6_route"));
}

// ---------------------------------------------------------------------------
// Contacts and calendars.

QUrl QVQuickLookURLForContactRecord(const QString &uniqueId)
{
    // Only the form of the identifier is checked here, hence the null outputs; anything else is
    // turned away before the shared address book is used.
    if (!QVAddressBook::splitRecordIdentifier(uniqueId, nullptr, nullptr))
        return QUrl();
    const QString file = QVAddressBook::sharedAddressBook().fileForRecord(uniqueId);
    return file.isEmpty() ? QUrl() : QUrl::fromLocalFile(file);
}

std::shared_ptr<QVEventStore> QVEventStoreWithAccessToEntityType(QVEventStoreEntityType entityType, QVError *error)
{
    // No access is asked for here: the store answers when a calendar or list
    // of the kind can be read.
    auto store = std::make_shared<QVEventStore>();
    // An empty list is the only sign of failure looked at, so having no calendars and being unable
    // to read them give the same error.
    if (store->calendarsForEntityType(entityType).isEmpty()) {
        QVSetError(error, QVError(QVEventStoreErrorDomain, 1, QStringLiteral("No calendars found")));
        return nullptr;
    }
    return store;
}

} // namespace zinnor
