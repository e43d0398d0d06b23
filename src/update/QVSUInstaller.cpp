/*
 * Checks an unpacked update and swaps it into an installation prefix. The check functions change
 * nothing and return a reason as text, null when all is well; replaceParts() does the writing and
 * reports through its bool and the QVError. It runs none of the checks itself, so checkNewTree()
 * has to pass on the same source first. No state is kept between calls: what an interrupted run
 * left behind shows only as hidden files beside the targets, which the next replaceParts() looks
 * for. Links are handled as links throughout, so nothing is copied or deleted through one.
 */
#include "QVSUInstaller.h"

#include "QVPropertyList.h"
#include "QVSUInstallationTarget.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zinnor {

namespace QVSUInstaller {

namespace {

const QString InstallerErrorDomain = QStringLiteral("org.zinnor.SoftwareUpdateInstallerErrorDomain");

// Returns false so that a caller can report and leave in one statement. Every failure carries code
// 1; only the text tells them apart.
bool fail(QVError *error, const QString &what)
{
    QVSetError(error, QVError(InstallerErrorDomain, 1, what));
    return false;
}

// lstat() looks at the entry itself, so a link whose target is gone still counts as present and is
// moved aside or reported like any other entry.
bool exists(const QString &path)
{
    struct stat status = {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

// The machine this program was built for, as ELF names it.
constexpr Elf64_Half thisMachine()
{
#if defined(__x86_64__)
    return EM_X86_64;
#elif defined(__aarch64__)
    return EM_AARCH64;
#elif defined(__riscv)
    return EM_RISCV;
#elif defined(__powerpc64__)
    return EM_PPC64;
#elif defined(__s390x__)
    return EM_S390;
#else
    // Real programs name a machine other than EM_NONE, so on an architecture not listed above
    // checkNewTree() turns their updates down.
    return EM_NONE;
#endif
}

// Copies a file, folder or link to a path that does not exist yet, modes
// kept, links copied as links.
bool copyEntry(const QString &from, const QString &to)
{
    // Works by kind of entry and calls itself for folders. A failure leaves what was copied so far
    // in place; replaceParts() clears it with removeCopies().
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    struct stat status = {};
    if (::lstat(source.constData(), &status) != 0)
        return false;
    if (S_ISLNK(status.st_mode)) {
        char buffer[4096];
        const ssize_t length = ::readlink(source.constData(), buffer, sizeof buffer - 1);
        if (length < 0)
            return false;
        // readlink() writes no terminating zero, which is why one byte of the buffer was held
        // back.
        buffer[length] = '\0';
        return ::symlink(buffer, target.constData()) == 0;
    }
    if (S_ISDIR(status.st_mode)) {
        // The folder starts as 0700 whatever the source says, because a read-only one (0555) would
        // refuse its own entries. The real mode follows once it is filled.
        if (::mkdir(target.constData(), 0700) != 0)
            return false;
        QDir folder(from);
        // QDir::System also lists broken links, sockets and devices. A broken link is copied,
        // while a socket or device makes the copy fail below instead of being dropped silently.
        for (const QString &name : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (!copyEntry(from + u'/' + name, to + u'/' + name))
                return false;
        }
        // The mask keeps the permission bits only: 04755 becomes 0755, so set-user-ID,
        // set-group-ID and sticky bits are not carried over.
        return ::chmod(target.constData(), status.st_mode & 0777) == 0;
    }
    if (!S_ISREG(status.st_mode))
        return false;
    // O_NOFOLLOW makes the open fail if a link has taken the file's place since lstat().
    const int in = ::open(source.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0)
        return false;
    // O_EXCL refuses a target that already exists, and 0600 keeps the unfinished copy private
    // until fchmod() sets the final mode, which the umask does not touch.
    const int out = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool copied = true;
    char buffer[65536];
    for (;;) {
        const ssize_t read = ::read(in, buffer, sizeof buffer);
        if (read == 0)
            break;
        // A write shorter than the read, as on a full disk, counts as a failure and is not
        // continued.
        if (read < 0 || ::write(out, buffer, size_t(read)) != read) {
            copied = false;
            break;
        }
    }
    // The call stands left of && here and in the next line so that it runs even after a failed
    // copy; the other way round the descriptor would stay open. close() is checked because some
    // file systems report a write error only then.
    copied = ::fchmod(out, status.st_mode & 0777) == 0 && copied;
    copied = ::close(out) == 0 && copied;
    ::close(in);
    return copied;
}

// A link to a folder is unlinked, not emptied through. An entry that is not there counts as
// removed, so removeCopies() may name parts that were never copied.
bool removeEntry(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return ::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT;
}

// Both names must lie on one file system, which is why the hidden names sit in the target's own
// folder. A folder cannot be renamed onto one that has entries, so the target has to be cleared
// first. On failure errno holds the reason.
bool systemRename(const QString &from, const QString &to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Why the Info.plist at the name below the folder does not vouch for the
// update the feed announced: it must name Zinnor and the entry's version,
// and that version must be newer than the installed one. The archive's
// signature covers this file, so an older signed archive offered again
// under a newer entry is caught here.
QString checkInfoPlist(const QString &folder, const QString &name, const QVSUVersion &entryVersion,
                       const QVSUVersion &installed)
{
    // With 2.0 installed and 2.1 announced, a plist naming 2.1 passes, 2.0 fails the match with
    // the feed, and an entry announcing 2.0 fails as not newer.
    QVError error;
    const QVariantMap info = QVPropertyList::readFile(folder + u'/' + name, &error).toMap();
    if (info.value(QStringLiteral("CFBundleIdentifier")).toString() != QLatin1String("org.zinnor.Zinnor"))
        return QStringLiteral("%1 does not describe Zinnor").arg(name);
    const std::optional<QVSUVersion> version
        = QVSUVersion::versionWithVersionNumber(info.value(QStringLiteral("CFBundleVersion")).toString());
    if (!version)
        return QStringLiteral("%1 names no version").arg(name);
    if (version->compareVersion(entryVersion) != 0)
        return QStringLiteral("version %1 where the feed announced %2").arg(version->versionNumber(), entryVersion.versionNumber());
    if (entryVersion.compareVersion(installed) <= 0)
        return QStringLiteral("version %1 is not newer than %2").arg(version->versionNumber(), installed.versionNumber());
    return QString();
}

} // namespace

// "/opt/z/bin/zinnor" gives "/opt/z/bin/.zinnor.zinnor-update-new". replaceParts() must find the
// same names on a later run to notice leftovers, so changing the suffix hides those of earlier
// versions.
QString newPartPath(const QString &target)
{
    const QFileInfo info(target);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".zinnor-update-new");
}

QString oldPartPath(const QString &target)
{
    const QFileInfo info(target);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".zinnor-update-old");
}

// Reads the file header only and never runs the file. A link is refused even when it leads to a
// fitting program.
bool isProgramOfThisMachine(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || QFileInfo(path).isSymLink() || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(sizeof(Elf64_Ehdr));
    // A file shorter than the header must stop here, since the copy below reads the full size.
    if (header.size() < qsizetype(sizeof(Elf64_Ehdr)) || !header.startsWith(ELFMAG))
        return false;
    Elf64_Ehdr elf;
    std::memcpy(&elf, header.constData(), sizeof elf);
    // The byte order is needed beside the machine: big-endian and little-endian PowerPC share
    // EM_PPC64. The class likewise parts 32-bit from 64-bit RISC-V.
    const unsigned char byteOrder = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? ELFDATA2LSB : ELFDATA2MSB;
    // ET_DYN is accepted because position-independent executables carry it.
    return elf.e_ident[EI_CLASS] == ELFCLASS64 && elf.e_ident[EI_DATA] == byteOrder && elf.e_machine == thisMachine()
        && (elf.e_type == ET_EXEC || elf.e_type == ET_DYN);
}

QString checkNewTree(const QString &source, const QVSUVersion &entryVersion, const QVSUVersion &installed)
{
    const QFileInfo top(source);
    if (!top.isDir() || top.isSymLink())
        return QStringLiteral("%1 is no folder").arg(source);
    // Only the installation's parts and the folders that lead to them.
    const QStringList &parts = QVSUInstallationTarget::parts();
    // The walk does not descend into linked folders, so a link is judged by its own path.
    QDirIterator walk(source, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString relative = QDir(source).relativeFilePath(walk.next());
        // For a part "share/zinnor", "share" passes as a folder on the way and
        // "share/zinnor/Info.plist" as content, while "share/zinnor2" fails: the added slash makes
        // whole names match.
        const bool allowed = std::any_of(parts.cbegin(), parts.cend(), [&relative](const QString &part) {
            return relative == part || relative.startsWith(part + u'/') || part.startsWith(relative + u'/');
        });
        if (!allowed)
            return QStringLiteral("%1 is not part of Zinnor").arg(relative);
        const QFileInfo info = walk.fileInfo();
        const bool partOrInside = std::any_of(parts.cbegin(), parts.cend(), [&relative](const QString &part) {
            return relative == part || relative.startsWith(part + u'/');
        });
        // Folders leading to the parts are folders, not links elsewhere.
        if (!partOrInside && (!info.isDir() || info.isSymLink()))
            return QStringLiteral("%1 is not a folder").arg(relative);
    }
    if (!isProgramOfThisMachine(source + QStringLiteral("/bin/zinnor")))
        return QStringLiteral("bin/zinnor is not a program of this machine");
    return checkInfoPlist(source, QStringLiteral("share/zinnor/Info.plist"), entryVersion, installed);
}

QString checkInstallerUpdate(const QString &content, const QVSUVersion &entryVersion, const QVSUVersion &installed)
{
    return checkInfoPlist(content, QStringLiteral("Info.plist"), entryVersion, installed);
}

bool replaceParts(const QString &source, const QString &prefix, QVError *error,
                  const std::function<bool(const QString &from, const QString &to)> &rename)
{
    // A given hook does the rename itself in place of systemRename(), and its false counts as a
    // failed move. The undo below calls systemRename() directly, so a failing hook cannot stop it.
    const auto move = [&rename](const QString &from, const QString &to) {
        return rename ? rename(from, to) : systemRename(from, to);
    };
    const QStringList &parts = QVSUInstallationTarget::parts();
    // Leftovers of an earlier run: someone has to look at them first.
    for (const QString &part : parts) {
        const QString target = prefix + u'/' + part;
        for (const QString &leftover : {newPartPath(target), oldPartPath(target)})
            if (exists(leftover))
                return fail(error, QStringLiteral("Leftover of an earlier update: %1").arg(leftover));
    }
    // A part the source lacks is left as it is in the prefix, neither replaced nor removed.
    QStringList present;
    for (const QString &part : parts)
        if (exists(source + u'/' + part))
            present << part;
    const auto removeCopies = [&] {
        for (const QString &part : std::as_const(present))
            removeEntry(newPartPath(prefix + u'/' + part));
    };
    // 1. Every new part beside its target.
    for (const QString &part : std::as_const(present)) {
        const QString target = prefix + u'/' + part;
        // Copying is the slow step and the likeliest to run out of space, so it is finished for
        // every part before any installed one is moved.
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !copyEntry(source + u'/' + part, newPartPath(target))) {
            removeCopies();
            return fail(error, QStringLiteral("Cannot copy %1 to %2").arg(part, newPartPath(target)));
        }
    }
    // 2. Each old part aside, the new one in; undone whole on any failure.
    struct Done
    {
        QString target;
        bool hadOld = false;
        bool newIn = false;
    };
    QList<Done> done;
    QString failure;
    for (const QString &part : std::as_const(present)) {
        Done step{prefix + u'/' + part};
        step.hadOld = exists(step.target);
        // If this move fails, the target is still in place and the step is not in the list, so
        // there is nothing to undo for it.
        if (step.hadOld && !move(step.target, oldPartPath(step.target))) {
            failure = QStringLiteral("Cannot move %1 aside: %2").arg(step.target, QString::fromLocal8Bit(strerror(errno)));
            break;
        }
        // Recorded before the new part moves in: should that fail, the undo must already know that
        // the old part lies aside.
        done << step;
        if (!move(newPartPath(step.target), step.target)) {
            failure = QStringLiteral("Cannot move the new %1 in: %2").arg(step.target, QString::fromLocal8Bit(strerror(errno)));
            break;
        }
        done.last().newIn = true;
    }
    if (!failure.isEmpty()) {
        // Undone last to first. If A is swapped and B's new part fails to move in, B's old part
        // returns, then A's new part goes out and A's old one returns. The new part has to leave
        // first, or a filled folder would block the old one's way back.
        for (auto it = done.crbegin(); it != done.crend(); ++it) {
            if (it->newIn)
                systemRename(it->target, newPartPath(it->target));
            if (it->hadOld)
                systemRename(oldPartPath(it->target), it->target);
        }
        removeCopies();
        return fail(error, failure);
    }
    // 3. The old parts go.
    for (const Done &step : std::as_const(done))
        if (step.hadOld)
            removeEntry(oldPartPath(step.target));
    return true;
}

} // namespace QVSUInstaller

} // namespace zinnor
