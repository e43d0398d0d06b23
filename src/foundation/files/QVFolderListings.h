// The subfolders of the folders a walk read, as their listings gave them,
// kept for whoever sets up watches on the same folders right after: a folder
// that has not changed since it was read need not be read again. A walk
// (QVFileEnumerator) fills it on one thread; it is then handed on, read-only,
// to another. Paths and names are in the file system's bytes.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>

namespace zinnor {

class QVFolderListings
{
public:
    // One entry of a folder that the listing gave as a folder, or whose kind
    // it could not tell (the reader then looks at it itself). Links and
    // other files are left out.
    struct Subfolder
    {
        QByteArray name;
        bool kindUnknown = false;
    };

    // listedAfter: a moment, in microseconds since 1970, before every
    // listing of the walk was read.
    explicit QVFolderListings(quint64 listedAfter)
        : m_listedAfter(listedAfter)
    { }

    quint64 listedAfter() const { return m_listedAfter; }
    void addListing(const QByteArray &folder, QList<Subfolder> subfolders)
    {
        m_folders.insert(folder, std::move(subfolders));
    }
    // The subfolders of the folder (its absolute path), or null when it was
    // not read.
    const QList<Subfolder> *subfoldersOf(const QByteArray &folder) const
    {
        const auto found = m_folders.constFind(folder);
        return found == m_folders.cend() ? nullptr : &*found;
    }
    qsizetype size() const { return m_folders.size(); }

private:
    quint64 m_listedAfter;
    QHash<QByteArray, QList<Subfolder>> m_folders;
};

} // namespace zinnor
