// The folders of a file-system event stream's tree and the inotify watch each
// holds. A stream on a home watches tens of thousands of folders for as long
// as the launcher runs, so each folder is kept once and small: as its parent
// and its own name (the names of all folders in one block of bytes), with two
// tables of folder numbers to find it, by watch and by parent and name. A
// path is rebuilt from the names when it is asked for; moving a folder moves
// only that folder's entry, the folders below follow it.
//
// Every path is the top folder's path (given to reset) or a path below it,
// in the file system's bytes, with single slashes and no slash at the end (the
// top folder may be "/"). A folder without a watch is kept only while a
// folder below it has one, so that the latter keeps its place.
//
// Not thread-safe: the stream uses it on its own thread.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <string>
#include <vector>

namespace zinnor {

class QVWatchedFolderTree
{
public:
    QVWatchedFolderTree() { reset({}); }

    // Forgets every folder; the tree's top folder is at the path.
    void reset(const QByteArray &topPath);

    // The number of watches held.
    int watchCount() const { return int(m_watchCount); }
    // The watch of the folder at the path; -1 when it holds none.
    int watchAt(QByteArrayView path) const;
    bool holdsWatch(int wd) const { return findWatch(wd) != NoNode; }
    // The path of the folder holding the watch; empty when none does.
    QByteArray pathOfWatch(int wd) const;

    // Gives the folder at the path the watch (a folder that held it lets it
    // go); displaced: the watch the folder held before, or -1. False
    // (nothing changes) when the path is not the top folder or below it.
    bool insert(QByteArrayView path, int wd, int *displaced = nullptr);
    // The folder holding the watch holds it no more; the folders below it
    // keep theirs.
    void forgetWatch(int wd);
    // Removes the folder at the path and every folder below it; appends
    // their watches.
    void removeSubtree(QByteArrayView path, std::vector<int> &removed);
    // Moves the folder at from, with every folder below it, to the path to,
    // where it replaces what was there: the watches of what was at to and
    // below are appended to displaced. A folder moved outside the top folder
    // is removed, its watches appended to displaced too.
    void move(QByteArrayView from, QByteArrayView to, std::vector<int> &displaced);

    // The paths of the folders that hold a watch, and the watches, unordered.
    QList<QByteArray> watchedPaths() const;
    std::vector<int> watches() const;

    // Gives back what the tables hold beyond their use (after a walk that
    // set many watches at once).
    void squeeze();

private:
    using Node = quint32;
    static constexpr Node NoNode = ~Node(0);
    static constexpr Node TopNode = 0;

    struct Entry
    {
        Node parent = NoNode;
        Node firstChild = NoNode;
        Node next = NoNode; // the next sibling; the next free entry when free
        Node previous = NoNode;
        qint32 wd = -1;
        quint32 nameOffset = 0;
        quint32 nameLength = 0;
    };

    // Folder numbers in open addressing (linear probing, no tombstones);
    // the key of a slot is looked up in the folder's entry.
    class Index
    {
    public:
        template<class Matches> Node find(size_t hash, Matches &&matches) const;
        template<class HashOf> void insert(Node node, size_t hash, HashOf &&hashOf);
        template<class HashOf> void erase(Node node, size_t hash, HashOf &&hashOf);
        void clear();
        template<class HashOf> void squeeze(HashOf &&hashOf);

    private:
        size_t slotOf(size_t hash) const { return size_t((quint64(hash) * 0x9E3779B97F4A7C15ull) >> m_shift); }
        template<class HashOf> void rehash(size_t slotCount, HashOf &&hashOf);

        std::vector<Node> m_slots;
        size_t m_count = 0;
        int m_shift = 64;
    };

    QByteArrayView nameOf(Node node) const;
    size_t childHash(Node parent, QByteArrayView name) const;
    size_t watchHash(int wd) const { return size_t(quint32(wd)); }
    size_t childHashOf(Node node) const;
    size_t watchHashOf(Node node) const;
    Node findChild(Node parent, QByteArrayView name) const;
    Node findWatch(int wd) const;
    // The folder at the path; NoNode when it is not kept. With make, the
    // folders on the way are made when missing (NoNode only when the path is
    // not below the top).
    Node find(QByteArrayView path, bool make = false);
    Node find(QByteArrayView path) const { return const_cast<QVWatchedFolderTree *>(this)->find(path, false); }
    Node makeChild(Node parent, QByteArrayView name);
    void setWatch(Node node, int wd);
    void link(Node node, Node parent);
    void unlink(Node node);
    // Frees the folder and every folder below it (their watches appended),
    // but not the top folder, which only loses its watch and its children.
    void freeSubtree(Node node, std::vector<int> &removed);
    // Frees the folder and those above it that hold no watch and no other
    // folder.
    void prune(Node node);
    QByteArray pathOf(Node node) const;
    void compactNames();

    QByteArray m_topPath;
    std::vector<Entry> m_entries;
    Node m_free = NoNode;
    std::vector<char> m_names;
    size_t m_deadNameBytes = 0;
    size_t m_watchCount = 0;
    // The folder of the last path found below a folder, and its path.
    mutable Node m_lastParent = NoNode;
    mutable std::string m_lastParentPath;
    Index m_byWatch;
    Index m_byName;
};

} // namespace zinnor
