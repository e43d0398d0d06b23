/*
 * Walks a folder tree depth first and hands out one file object per call, a folder before its
 * contents. Each walker reads its folder's whole listing up front and steps through it by index;
 * on entering a subfolder it makes a nested walker and takes objects from that one until it is
 * exhausted. Nested walkers share the set of link targets already entered and the optional
 * collector of listings. Flags kept from the last object returned tell skipDescendants() what to
 * drop.
 */
#include "QVFileEnumerator.h"

#include "QVFileSystemNames.h"
#include "QVFoundationLogging.h"

#include <QDir>
#include <QFile>

#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace zinnor {

namespace {

// The longest name accepted from a folder listing.
constexpr qsizetype MaximumNameLength = 1024;
// How many nested walkers keep their folder open to look entries up by name;
// deeper ones look them up by path, so a deep tree does not use up the
// process's descriptors.
constexpr int MaximumOpenFolderLevels = 32;

// Avoids a doubled slash: "/" and "etc" give "/etc", "/a" and "b" give "/a/b".
QString joinedPath(const QString &folder, const QString &name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

} // namespace

QVFileEnumerator::QVFileEnumerator(const QString &path, quint64 depth, unsigned options)
    : QVFileEnumerator(path, depth, options, nullptr, 0, QString(), nullptr)
{ }

QVFileEnumerator::QVFileEnumerator(const QString &path, quint64 depth, unsigned options,
                                   std::shared_ptr<QVFolderListings> listings)
    : QVFileEnumerator(path, depth, options, nullptr, 0, QString(), std::move(listings))
{ }

QVFileEnumerator::~QVFileEnumerator()
{
    m_childEnumerator.reset();
    closeDirectory();
}

// Resetting the descriptor to -1 lets readContents(), nextObject() and the destructor each call
// this without closing a number twice, which by then could belong to another open file.
void QVFileEnumerator::closeDirectory()
{
    if (m_directoryDescriptor >= 0)
        ::close(m_directoryDescriptor);
    m_directoryDescriptor = -1;
}

// The public constructors come here with level 0 and no set of resolved paths, which marks the top
// walker; nested walkers get their parent's set and a level one higher.
QVFileEnumerator::QVFileEnumerator(const QString &path, quint64 depth, unsigned options,
                                   std::shared_ptr<QSet<QString>> resolvedPaths, int level, QString resolvedPath,
                                   std::shared_ptr<QVFolderListings> listings)
    : m_directoryPath(path)
    , m_level(level)
    , m_resolvedPaths(std::move(resolvedPaths))
    , m_listings(std::move(listings))
    , m_depth(depth)
    , m_options(options)
{
    // Must run before the resolved path is stored, because it clears that field along with the
    // other facts about the folder.
    readContents();
    // A subfolder that its parent listed as a folder lies in the parent's
    // resolved folder under its own name: no need to resolve it again.
    m_resolvedDirectoryPath = std::move(resolvedPath);
    if ((options & QVFileEnumeratorMergeSystemApplications) && !systemApplicationsFolder().isEmpty()
        && QDir::cleanPath(path) == QLatin1String("/Applications")) {
        m_mergeSystemApplications = true;
    }
    m_options &= ~unsigned(QVFileEnumeratorMergeSystemApplications); // children never merge

    // Only the top walker makes the set; the nested ones share it. The top folder's own resolved
    // path goes in first, so a link further down that leads back to it is listed but not entered
    // again.
    if ((m_options & QVFileEnumeratorFollowSymlinks) && !m_resolvedPaths) {
        m_resolvedPaths = std::make_shared<QSet<QString>>();
        if (const std::shared_ptr<QVFile> top = QVFile::fileWithPath(path))
            m_resolvedPaths->insert(top->fileByResolvingSymlinksInPath()->path());
    }
}

// With no options set, invisible files are left out, packages are listed but not entered, and
// symbolic links are not followed.
std::shared_ptr<QVFileEnumerator> QVFileEnumerator::enumeratorAtPath(const QString &path)
{
    return std::make_shared<QVFileEnumerator>(path, UnlimitedDepth, 0);
}

QString QVFileEnumerator::systemApplicationsFolder()
{
    return QString();
}

// Also called again when the walk moves on to a second folder, so everything learnt about the
// previous one is dropped first. A folder that cannot be opened leaves an empty listing and the
// walk simply finds nothing in it.
void QVFileEnumerator::readContents()
{
    m_names.clear();
    m_entries.clear();
    m_contents.reset();
    m_folderFactsRead = false;
    m_resolvedDirectoryPath.clear();
    m_hiddenNames.reset();
    closeDirectory();
    m_index = 0;
    // The listing is read straight from the descriptor, which then stays
    // open for looking the entries up: no directory stream, and no second
    // descriptor to keep.
    const int folder
        = ::open(QVEncodeFileName(m_directoryPath).constData(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (folder < 0)
        return;
    alignas(dirent64) char buffer[32 * 1024];
    for (;;) {
        const ssize_t read = ::getdents64(folder, buffer, sizeof buffer);
        // Zero is the end of the folder and a negative value an error; either way the entries
        // gathered so far are kept.
        if (read <= 0)
            break;
        for (ssize_t offset = 0; offset < read;) {
            const auto *entry = reinterpret_cast<const dirent64 *>(buffer + offset);
            offset += entry->d_reclen;
            const char *name = entry->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
                continue;
            const qsizetype length = qsizetype(qstrlen(name));
            // Names lie end to end in one byte buffer without terminators, so the offset must be
            // taken before the append: "a.txt" and then "src" give offsets 0 and 5 with lengths 5
            // and 3.
            m_entries.append(Entry{m_names.size(), length, entry->d_type});
            m_names.append(name, length);
        }
    }
    if (m_listings) {
        QList<QVFolderListings::Subfolder> subfolders;
        for (const Entry &entry : std::as_const(m_entries)) {
            // Some file systems do not report an entry's kind; such an entry is passed on with its
            // flag set, as it may or may not be a folder.
            if (entry.kind == DT_DIR || entry.kind == DT_UNKNOWN)
                subfolders.append({m_names.mid(entry.offset, entry.length), entry.kind == DT_UNKNOWN});
        }
        m_listings->addListing(QVEncodeFileName(QDir::cleanPath(m_directoryPath)), std::move(subfolders));
    }
    // Levels 0 to 31 keep their descriptor, so a chain of nested walkers holds at most 32 folders
    // open. An empty folder has nothing to look up and is closed at once.
    if (m_level < MaximumOpenFolderLevels && !m_entries.isEmpty())
        m_directoryDescriptor = folder;
    else
        ::close(folder);
}

// The name handed back is a view into the returned path's own characters, valid only while that
// string lives unchanged.
QString QVFileEnumerator::entryPath(qsizetype index, QStringView *name) const
{
    const Entry &entry = m_entries.at(index);
    const QByteArrayView bytes(m_names.constData() + entry.offset, entry.length);
    const bool slash = !m_directoryPath.endsWith(u'/');
    QString path;
    // Most names are ASCII: widened straight into the path.
    if (QtPrivate::isAscii(QLatin1StringView(bytes))) {
        path.reserve(m_directoryPath.size() + 1 + entry.length);
        path.append(m_directoryPath);
        if (slash)
            path.append(u'/');
        path.append(QLatin1StringView(bytes));
        *name = QStringView(path).sliced(path.size() - entry.length);
        return path;
    }
    // A decoded name can have a different length from its bytes, so the view is measured by the
    // decoded size and not by entry.length.
    const QString decoded = QVDecodeFileName(bytes.toByteArray());
    path = slash ? m_directoryPath + u'/' + decoded : m_directoryPath + decoded;
    *name = QStringView(path).sliced(path.size() - decoded.size());
    return path;
}

std::shared_ptr<QVFile> QVFileEnumerator::fileForEntry(const QString &path, QStringView name, quint8 kind)
{
    // A link, or an entry of unknown kind, takes the full resolution; any
    // other entry lies in the resolved folder under its own name.
    if (kind == DT_LNK || kind == DT_UNKNOWN)
        return QVFile::fileWithPath(path);
    // The folder's resolved path and hidden names are worked out at the first entry that needs
    // them and serve all later ones. The flag is set before the attempt, so a folder that cannot
    // be resolved is not tried again for each entry.
    if (!m_folderFactsRead) {
        m_folderFactsRead = true;
        char resolved[PATH_MAX];
        // A path handed down by the parent walker is kept, which saves the realpath() call.
        if (m_resolvedDirectoryPath.isEmpty() && ::realpath(QVEncodeFileName(m_directoryPath).constData(), resolved))
            m_resolvedDirectoryPath = QVDecodeFileName(resolved);
        if (!m_resolvedDirectoryPath.isEmpty())
            m_hiddenNames = QVFile::hiddenNamesInFolder(m_resolvedDirectoryPath);
    }
    if (m_resolvedDirectoryPath.isEmpty())
        return QVFile::fileWithPath(path);
    return QVFile::fileWithFolderEntry(path, m_resolvedDirectoryPath, name, m_hiddenNames ? &*m_hiddenNames : nullptr,
                                       m_directoryDescriptor, kind == DT_REG);
}

std::optional<std::shared_ptr<QVFile>> QVFileEnumerator::nextObject()
{
    for (;;) {
        std::shared_ptr<QVFile> file;
        bool fromChild = false;
        QString childResolvedPath; // of an entry listed as a folder, when known
        // While a nested walker exists its objects come first, so a subfolder is finished before
        // the next entry here is looked at, even when it was the last entry.
        if (m_childEnumerator) {
            std::optional<std::shared_ptr<QVFile>> next = m_childEnumerator->nextObject();
            if (!next) {
                m_childEnumerator.reset();
                continue;
            }
            file = std::move(*next);
            fromChild = true;
        } else {
            if (m_index >= m_entries.size()) {
                closeDirectory();
                if (!m_mergeSystemApplications)
                    return std::nullopt;
                // Cleared before the second listing is read, so the walk moves on to the other
                // folder only once.
                m_mergeSystemApplications = false;
                m_directoryPath = systemApplicationsFolder();
                readContents();
                continue;
            }
            const quint8 kind = m_entries.at(m_index).kind;
            QStringView name;
            QString entryPath = this->entryPath(m_index++, &name);
            bool validName = true;
            if (name.size() > MaximumNameLength) {
                qCWarning(lcFoundation).noquote()
                    << QStringLiteral("Internal Error: the folder listing returned an invalid file name (length = %1)")
                           .arg(name.size());
                // The name is a view into the old path, which this assignment replaces; validName
                // keeps it from being used below.
                entryPath = joinedPath(m_directoryPath, QStringLiteral("INVALID_FILE_NAME"));
                validName = false;
            }
            // Logged before the checks for existence and visibility, so entries that are then
            // passed over appear too.
            if (m_options & QVFileEnumeratorLogPaths)
                qCInfo(lcFoundation).noquote() << entryPath;
            file = validName ? fileForEntry(entryPath, name, kind) : QVFile::fileWithPath(entryPath);
            if (validName && kind == DT_DIR && !m_resolvedDirectoryPath.isEmpty() && m_depth != 0) {
                // The length test multiplies first to spare the encoding: a UTF-16 unit takes at
                // most three bytes in UTF-8, so with a PATH_MAX of 4096 paths of up to 1365 units
                // are not encoded just to be measured.
                childResolvedPath = joinedPath(m_resolvedDirectoryPath, name.toString());
                // One the system could not resolve is resolved (and fails)
                // by the subfolder's walker itself.
                if (childResolvedPath.size() * 3 >= PATH_MAX && QVEncodeFileName(childResolvedPath).size() >= PATH_MAX)
                    childResolvedPath.clear();
            }
        }

        // A link whose target is missing, or an entry that has since gone, ends up here.
        if (!file->exists())
            continue;
        // An invisible folder is dropped before a nested walker is made, so its contents are not
        // walked either.
        if (!(m_options & QVFileEnumeratorIncludeInvisibleFiles) && file->isInvisible())
            continue;

        m_lastFromChild = fromChild;
        m_lastEntered = false;
        if (!fromChild && m_depth != 0) {
            std::shared_ptr<QVFile> examined = file;
            bool alreadySeen = false;
            if ((m_options & QVFileEnumeratorFollowSymlinks) && file->isSymlink()) {
                examined = file->fileByResolvingSymlinksInPath();
                alreadySeen = m_resolvedPaths->contains(examined->path());
                if (!alreadySeen)
                    m_resolvedPaths->insert(examined->path());
            }
            // isDirectory() is false for a symbolic link, so a link is entered only when the
            // option above has replaced it with its resolved target.
            const bool enter = !alreadySeen && examined->isDirectory()
                && (!examined->isPackage() || (m_options & QVFileEnumeratorEnterPackages));
            if (enter) {
                // Depth counts the levels still to be entered: with 1, a subfolder's walker gets 0
                // and lists its entries without entering them. The unlimited value is passed on
                // unchanged, since counting it down would make it an ordinary limit.
                const quint64 childDepth = m_depth == UnlimitedDepth ? UnlimitedDepth : m_depth - 1;
                // The nested walker uses the path as found, so files below a followed link are
                // reported under the link and not under its target. Its listing is read here,
                // before the folder itself is returned.
                m_childEnumerator.reset(new QVFileEnumerator(file->path(), childDepth, m_options, m_resolvedPaths,
                                                             m_level + 1, std::move(childResolvedPath), m_listings));
                m_lastEntered = true;
            }
        }
        return file;
    }
}

// Acts on the object returned last. One that came from a nested walker is passed down to the
// walker that returned it; after a plain file, or on a second call, nothing happens. The folder's
// own listing has already been read by then, and only the walk through it is dropped.
void QVFileEnumerator::skipDescendants()
{
    if (m_lastFromChild) {
        // The nested walker may be gone while the flag is still set, once nextObject() has
        // reported the end.
        if (m_childEnumerator)
            m_childEnumerator->skipDescendants();
        return;
    }
    if (m_lastEntered) {
        m_childEnumerator.reset();
        m_lastEntered = false;
    }
}

// The deepest active walker answers, so right after a folder is returned and entered these are
// that folder's names. Invisible entries are included, and the decoded list is kept until another
// listing is read.
QStringList QVFileEnumerator::currentDirectoryContents() const
{
    if (m_childEnumerator)
        return m_childEnumerator->currentDirectoryContents();
    if (!m_contents) {
        QStringList names;
        names.reserve(m_entries.size());
        for (const Entry &entry : m_entries)
            names.append(QVDecodeFileName(QByteArray(m_names.constData() + entry.offset, entry.length)));
        m_contents = std::move(names);
    }
    return *m_contents;
}

} // namespace zinnor
