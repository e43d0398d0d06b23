// A walk over a folder tree: one QVFile per entry, depth first in pre-order
// (a folder, then everything inside it, then its next sibling), with a depth
// limit, optional invisible files, optional entering of packages, protection
// against loops through symbolic links, and skipping a folder's descendants.
// The file and application scanners of the indexing engine, the action
// scanner and the folder items that list their children walk with it, on
// the indexing thread or the main thread; one walker is used by one thread.
//
// Each folder's names are read once, when its walker is made (a subfolder's
// when the subfolder itself is handed out), in the order the file system lists
// them. A plain file is handed out as the listing gave it, without a look-up
// of its own (that look-up would cost more than the whole listing); entries
// of other kinds that vanish in the meantime are passed over.
#pragma once

#include "QVEnumerator.h"
#include "QVFile.h"
#include "QVFolderListings.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <limits>
#include <memory>
#include <optional>

namespace zinnor {

enum QVFileEnumeratorOption : unsigned {
    QVFileEnumeratorIncludeInvisibleFiles = 1, // hand out invisible entries (QVFile::isInvisible) too
    QVFileEnumeratorEnterPackages = 2, // enter packages like folders
    QVFileEnumeratorFollowSymlinks = 4, // enter symbolic links to folders, each real target once per walk
    // A walk of "/Applications" goes on with the system applications folder
    // (systemApplicationsFolder); this system has none, so nothing is merged.
    QVFileEnumeratorMergeSystemApplications = 8,
    QVFileEnumeratorLogPaths = 16, // log every entry path before it is examined
};

class QVFileEnumerator : public QVEnumerator<std::shared_ptr<QVFile>>
{
public:
    static constexpr quint64 UnlimitedDepth = std::numeric_limits<quint64>::max();

    // A walker over the folder at the path; depth is how many levels below it
    // may be entered (0: only its own entries).
    QVFileEnumerator(const QString &path, quint64 depth, unsigned options);
    // The same, noting the subfolders of every folder the walk reads in the
    // listings (which may be null).
    QVFileEnumerator(const QString &path, quint64 depth, unsigned options, std::shared_ptr<QVFolderListings> listings);
    ~QVFileEnumerator() override;
    // Unlimited depth, no options.
    static std::shared_ptr<QVFileEnumerator> enumeratorAtPath(const QString &path);

    // The next entry, or nothing when the walk is over.
    std::optional<std::shared_ptr<QVFile>> nextObject() override;

    // Passes over the descendants of the folder handed out last; no effect
    // when that entry was not going to be entered (a file, a package, a folder
    // at the depth limit, a link already seen).
    void skipDescendants();

    // The names of the folder being listed now (of the innermost walker).
    QStringList currentDirectoryContents() const;

    // The folder of the system's own applications that a walk of
    // "/Applications" may merge: none on this system (a null string).
    static QString systemApplicationsFolder();

private:
    QVFileEnumerator(const QString &path, quint64 depth, unsigned options, std::shared_ptr<QSet<QString>> resolvedPaths,
                     int level, QString resolvedPath, std::shared_ptr<QVFolderListings> listings);
    void readContents();
    void closeDirectory();
    std::shared_ptr<QVFile> fileForEntry(const QString &path, QStringView name, quint8 kind);
    // The path of the entry, and its name as the path's last characters.
    QString entryPath(qsizetype index, QStringView *name) const;

    // One entry of the listing: its name's bytes in m_names and its d_type
    // (DT_UNKNOWN when the file system gives none). The names stay bytes
    // until an entry is handed out: its path is then made in one string.
    struct Entry
    {
        qsizetype offset;
        qsizetype length;
        quint8 kind;
    };

    std::unique_ptr<QVFileEnumerator> m_childEnumerator;
    QString m_directoryPath;
    QByteArray m_names;
    QList<Entry> m_entries; // empty when the folder cannot be read
    mutable std::optional<QStringList> m_contents; // the names decoded, on first request
    // Read once per folder, at its first entry: the folder with every link
    // resolved (null when that fails) and the names its ".hidden" lists.
    bool m_folderFactsRead = false;
    QString m_resolvedDirectoryPath;
    std::optional<QStringList> m_hiddenNames;
    // The folder kept open while its entries are handed out, so they are
    // looked up by name; -1 when not kept.
    int m_directoryDescriptor = -1;
    int m_level = 0; // how many walkers enclose this one
    std::shared_ptr<QSet<QString>> m_resolvedPaths; // shared by the whole walk; null unless following links
    std::shared_ptr<QVFolderListings> m_listings; // shared by the whole walk; null: none kept
    qsizetype m_index = 0;
    quint64 m_depth = 0;
    unsigned m_options = 0;
    bool m_mergeSystemApplications = false;
    bool m_lastFromChild = false; // the entry handed out last came from the child walker
    bool m_lastEntered = false; // … or was entered by this walker
};

} // namespace zinnor
