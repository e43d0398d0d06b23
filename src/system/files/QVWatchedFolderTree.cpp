#include "QVWatchedFolderTree.h"

#include <QHashFunctions>
#include <QVarLengthArray>

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace zinnor {

namespace {

// The tables grow past three quarters full, and are made no smaller than
// this.
constexpr size_t MinimumSlots = 16;

size_t slotsFor(size_t count)
{
    size_t slotCount = MinimumSlots;
    while (count * 4 > slotCount * 3)
        slotCount *= 2;
    return slotCount;
}

} // namespace

// ---------------------------------------------------------------------------
// The index of folder numbers.

template<class Matches> QVWatchedFolderTree::Node QVWatchedFolderTree::Index::find(size_t hash, Matches &&matches) const
{
    if (m_slots.empty())
        return NoNode;
    const size_t mask = m_slots.size() - 1;
    for (size_t slot = slotOf(hash);; slot = (slot + 1) & mask) {
        const Node node = m_slots[slot];
        if (node == NoNode)
            return NoNode;
        if (matches(node))
            return node;
    }
}

template<class HashOf> void QVWatchedFolderTree::Index::insert(Node node, size_t hash, HashOf &&hashOf)
{
    if ((m_count + 1) * 4 > m_slots.size() * 3)
        rehash(std::max(MinimumSlots, m_slots.size() * 2), hashOf);
    const size_t mask = m_slots.size() - 1;
    size_t slot = slotOf(hash);
    while (m_slots[slot] != NoNode)
        slot = (slot + 1) & mask;
    m_slots[slot] = node;
    ++m_count;
}

template<class HashOf> void QVWatchedFolderTree::Index::erase(Node node, size_t hash, HashOf &&hashOf)
{
    if (m_slots.empty())
        return;
    const size_t mask = m_slots.size() - 1;
    size_t hole = slotOf(hash);
    while (m_slots[hole] != node) {
        if (m_slots[hole] == NoNode)
            return;
        hole = (hole + 1) & mask;
    }
    // The entries after it that could have sat in the hole move back, so
    // that no lookup stops short at an empty slot.
    for (size_t next = (hole + 1) & mask; m_slots[next] != NoNode; next = (next + 1) & mask) {
        const size_t home = slotOf(hashOf(m_slots[next]));
        if (((next - home) & mask) >= ((next - hole) & mask)) {
            m_slots[hole] = m_slots[next];
            hole = next;
        }
    }
    m_slots[hole] = NoNode;
    --m_count;
}

void QVWatchedFolderTree::Index::clear()
{
    m_slots = {};
    m_count = 0;
    m_shift = 64;
}

template<class HashOf> void QVWatchedFolderTree::Index::squeeze(HashOf &&hashOf)
{
    if (m_count == 0)
        clear();
    else if (const size_t slotCount = slotsFor(m_count); slotCount < m_slots.size())
        rehash(slotCount, hashOf);
}

template<class HashOf> void QVWatchedFolderTree::Index::rehash(size_t slotCount, HashOf &&hashOf)
{
    std::vector<Node> old = std::exchange(m_slots, std::vector<Node>(slotCount, NoNode));
    m_shift = 64 - std::countr_zero(slotCount);
    const size_t mask = slotCount - 1;
    for (const Node node : old) {
        if (node == NoNode)
            continue;
        size_t slot = slotOf(hashOf(node));
        while (m_slots[slot] != NoNode)
            slot = (slot + 1) & mask;
        m_slots[slot] = node;
    }
}

// ---------------------------------------------------------------------------
// The tree.

void QVWatchedFolderTree::reset(const QByteArray &topPath)
{
    m_topPath = topPath;
    m_entries = {};
    m_entries.emplace_back(); // the top folder
    m_free = NoNode;
    m_names = {};
    m_deadNameBytes = 0;
    m_watchCount = 0;
    m_lastParent = NoNode;
    m_byWatch.clear();
    m_byName.clear();
}

QByteArrayView QVWatchedFolderTree::nameOf(Node node) const
{
    const Entry &entry = m_entries[node];
    return QByteArrayView(m_names.data() + entry.nameOffset, qsizetype(entry.nameLength));
}

size_t QVWatchedFolderTree::childHash(Node parent, QByteArrayView name) const
{
    return qHash(name, size_t(parent));
}

size_t QVWatchedFolderTree::childHashOf(Node node) const
{
    return childHash(m_entries[node].parent, nameOf(node));
}

size_t QVWatchedFolderTree::watchHashOf(Node node) const
{
    return watchHash(m_entries[node].wd);
}

QVWatchedFolderTree::Node QVWatchedFolderTree::findChild(Node parent, QByteArrayView name) const
{
    return m_byName.find(childHash(parent, name),
                         [&](Node node) { return m_entries[node].parent == parent && nameOf(node) == name; });
}

QVWatchedFolderTree::Node QVWatchedFolderTree::findWatch(int wd) const
{
    if (wd < 0)
        return NoNode;
    return m_byWatch.find(watchHash(wd), [&](Node node) { return m_entries[node].wd == wd; });
}

QVWatchedFolderTree::Node QVWatchedFolderTree::find(QByteArrayView path, bool make)
{
    if (path == QByteArrayView(m_topPath))
        return TopNode;
    // What follows the top folder's path and its slash.
    QByteArrayView rest;
    if (m_topPath == "/") {
        if (!path.startsWith('/'))
            return NoNode;
        rest = path.sliced(1);
    } else {
        const qsizetype top = m_topPath.size();
        if (top == 0 || path.size() <= top + 1 || !path.startsWith(m_topPath) || path[top] != '/')
            return NoNode;
        rest = path.sliced(top + 1);
    }
    // Every name on the way is there: no slash first, last or twice.
    qsizetype last = -1;
    for (const char *at = rest.data(), *end = at + rest.size();;) {
        const auto *slash = static_cast<const char *>(std::memchr(at, '/', size_t(end - at)));
        if (!slash)
            break;
        if (slash == at)
            return NoNode;
        last = qsizetype(slash - rest.data());
        at = slash + 1;
    }
    if (rest.isEmpty() || last == rest.size() - 1)
        return NoNode;
    const auto childOf = [&](Node parent, QByteArrayView name) {
        const Node child = findChild(parent, name);
        return child == NoNode && make ? makeChild(parent, name) : child;
    };
    // Paths come in runs below one folder (the folders of one listing, the
    // events of one folder): its folder is remembered.
    if (last >= 0 && m_lastParent != NoNode) {
        const QByteArrayView parentPath = path.first(path.size() - rest.size() + last);
        if (parentPath == QByteArrayView(m_lastParentPath.data(), qsizetype(m_lastParentPath.size())))
            return childOf(m_lastParent, rest.sliced(last + 1));
    }
    Node node = TopNode;
    while (true) {
        const auto *found = static_cast<const char *>(std::memchr(rest.data(), '/', size_t(rest.size())));
        const qsizetype slash = found ? qsizetype(found - rest.data()) : -1;
        if (slash < 0) {
            if (node != TopNode) {
                m_lastParent = node;
                m_lastParentPath.assign(path.data(), size_t(path.size() - rest.size() - 1));
            }
            return childOf(node, rest);
        }
        node = childOf(node, rest.first(slash));
        if (node == NoNode)
            return NoNode;
        rest = rest.sliced(slash + 1);
    }
}

QVWatchedFolderTree::Node QVWatchedFolderTree::makeChild(Node parent, QByteArrayView name)
{
    Node node;
    if (m_free != NoNode) {
        node = m_free;
        m_free = m_entries[node].next;
        m_entries[node] = Entry{};
    } else {
        node = Node(m_entries.size());
        m_entries.emplace_back();
    }
    Entry &entry = m_entries[node];
    entry.nameOffset = quint32(m_names.size());
    entry.nameLength = quint32(name.size());
    m_names.insert(m_names.end(), name.begin(), name.end());
    link(node, parent);
    m_byName.insert(node, childHash(parent, name), [this](Node other) { return childHashOf(other); });
    return node;
}

void QVWatchedFolderTree::setWatch(Node node, int wd)
{
    Entry &entry = m_entries[node];
    if (entry.wd >= 0) {
        m_byWatch.erase(node, watchHash(entry.wd), [this](Node other) { return watchHashOf(other); });
        --m_watchCount;
    }
    entry.wd = wd;
    if (wd >= 0) {
        m_byWatch.insert(node, watchHash(wd), [this](Node other) { return watchHashOf(other); });
        ++m_watchCount;
    }
}

void QVWatchedFolderTree::link(Node node, Node parent)
{
    Entry &entry = m_entries[node];
    Entry &above = m_entries[parent];
    entry.parent = parent;
    entry.previous = NoNode;
    entry.next = above.firstChild;
    if (entry.next != NoNode)
        m_entries[entry.next].previous = node;
    above.firstChild = node;
}

void QVWatchedFolderTree::unlink(Node node)
{
    Entry &entry = m_entries[node];
    if (entry.previous != NoNode)
        m_entries[entry.previous].next = entry.next;
    else
        m_entries[entry.parent].firstChild = entry.next;
    if (entry.next != NoNode)
        m_entries[entry.next].previous = entry.previous;
    entry.parent = NoNode;
    entry.next = NoNode;
    entry.previous = NoNode;
}

void QVWatchedFolderTree::freeSubtree(Node node, std::vector<int> &removed)
{
    m_lastParent = NoNode;
    const auto byName = [this](Node other) { return childHashOf(other); };
    const auto byWatch = [this](Node other) { return watchHashOf(other); };
    std::vector<Node> below;
    for (Node child = m_entries[node].firstChild; child != NoNode; child = m_entries[child].next)
        below.push_back(child);
    m_entries[node].firstChild = NoNode;
    // Each folder's children are listed before it is freed: freeing takes
    // its links.
    while (!below.empty()) {
        const Node folder = below.back();
        below.pop_back();
        Entry &entry = m_entries[folder];
        for (Node child = entry.firstChild; child != NoNode; child = m_entries[child].next)
            below.push_back(child);
        m_byName.erase(folder, childHashOf(folder), byName);
        if (entry.wd >= 0) {
            removed.push_back(entry.wd);
            m_byWatch.erase(folder, watchHash(entry.wd), byWatch);
            --m_watchCount;
        }
        m_deadNameBytes += entry.nameLength;
        entry = Entry{};
        entry.next = m_free;
        m_free = folder;
    }
    if (node == TopNode) {
        if (m_entries[node].wd >= 0)
            removed.push_back(m_entries[node].wd);
        setWatch(node, -1);
        return;
    }
    if (m_entries[node].wd >= 0)
        removed.push_back(m_entries[node].wd);
    setWatch(node, -1);
    prune(node);
}

void QVWatchedFolderTree::prune(Node node)
{
    while (node != TopNode && m_entries[node].wd < 0 && m_entries[node].firstChild == NoNode) {
        m_lastParent = NoNode;
        const Node parent = m_entries[node].parent;
        m_byName.erase(node, childHashOf(node), [this](Node other) { return childHashOf(other); });
        unlink(node);
        Entry &entry = m_entries[node];
        m_deadNameBytes += entry.nameLength;
        entry = Entry{};
        entry.next = m_free;
        m_free = node;
        node = parent;
    }
}

void QVWatchedFolderTree::compactNames()
{
    // Names of freed and renamed folders stay in the block until they are
    // more than half of it.
    if (m_deadNameBytes == 0 || m_deadNameBytes * 2 < m_names.size())
        return;
    std::vector<char> names;
    names.reserve(m_names.size() - m_deadNameBytes);
    for (Node node = 1; node < m_entries.size(); ++node) {
        Entry &entry = m_entries[node];
        if (entry.parent == NoNode)
            continue; // free
        const QByteArrayView name = nameOf(node);
        entry.nameOffset = quint32(names.size());
        names.insert(names.end(), name.begin(), name.end());
    }
    m_names = std::move(names);
    m_deadNameBytes = 0;
}

QByteArray QVWatchedFolderTree::pathOf(Node node) const
{
    QVarLengthArray<Node, 32> chain;
    qsizetype length = m_topPath.size();
    for (Node folder = node; folder != TopNode; folder = m_entries[folder].parent) {
        chain.push_back(folder);
        length += 1 + qsizetype(m_entries[folder].nameLength);
    }
    QByteArray path;
    path.reserve(length);
    path = m_topPath;
    for (auto folder = chain.crbegin(); folder != chain.crend(); ++folder) {
        if (!path.endsWith('/'))
            path += '/';
        path += nameOf(*folder);
    }
    return path;
}

int QVWatchedFolderTree::watchAt(QByteArrayView path) const
{
    const Node node = find(path);
    return node == NoNode ? -1 : m_entries[node].wd;
}

QByteArray QVWatchedFolderTree::pathOfWatch(int wd) const
{
    const Node node = findWatch(wd);
    return node == NoNode ? QByteArray() : pathOf(node);
}

bool QVWatchedFolderTree::insert(QByteArrayView path, int wd, int *displaced)
{
    if (displaced)
        *displaced = -1;
    if (wd < 0)
        return false;
    if (const Node holder = findWatch(wd); holder != NoNode) {
        if (pathOf(holder) == path)
            return true;
        // Held elsewhere: it moves here. Let go of first, as that may free
        // the folders on the way here that hold nothing else.
        forgetWatch(wd);
    }
    const Node node = find(path, true);
    if (node == NoNode)
        return false;
    if (displaced)
        *displaced = m_entries[node].wd;
    setWatch(node, wd);
    return true;
}

void QVWatchedFolderTree::forgetWatch(int wd)
{
    const Node node = findWatch(wd);
    if (node == NoNode)
        return;
    setWatch(node, -1);
    prune(node);
    compactNames();
}

void QVWatchedFolderTree::removeSubtree(QByteArrayView path, std::vector<int> &removed)
{
    const Node node = find(path);
    if (node == NoNode)
        return;
    freeSubtree(node, removed);
    compactNames();
}

void QVWatchedFolderTree::move(QByteArrayView from, QByteArrayView to, std::vector<int> &displaced)
{
    if (from == to)
        return;
    const Node node = find(from);
    if (node == NoNode)
        return;
    const auto below = [](QByteArrayView path, QByteArrayView folder) {
        return path.size() > folder.size() && path.startsWith(folder)
            && (folder.endsWith('/') || path[folder.size()] == '/');
    };
    if (node == TopNode || below(to, from) || below(from, to)) {
        // One path lies within the other: the watches are taken out and set
        // again one by one at their new paths, over what is there.
        std::vector<std::pair<QByteArray, int>> moved;
        for (const int wd : watches()) {
            QByteArray path = pathOfWatch(wd);
            if (path == from || below(path, from))
                moved.emplace_back(std::move(path), wd);
        }
        std::vector<int> taken;
        freeSubtree(node, taken);
        removeSubtree(to, displaced);
        for (const auto &[path, wd] : moved) {
            QByteArray target = to.toByteArray() + path.sliced(from.size());
            int old = -1;
            if (!insert(target, wd, &old))
                displaced.push_back(wd);
            else if (old >= 0)
                displaced.push_back(old);
        }
        compactNames();
        return;
    }

    // Whatever was at the new place goes; the folder's entry moves there,
    // and the folders below it follow.
    removeSubtree(to, displaced);
    const qsizetype slash = to.endsWith('/') ? -1 : to.lastIndexOf('/');
    const QByteArrayView parentPath = slash == 0 ? to.first(1) : to.first(std::max<qsizetype>(slash, 0));
    const Node parent = slash < 0 ? NoNode : find(parentPath, true);
    if (parent == NoNode) {
        freeSubtree(node, displaced);
        compactNames();
        return;
    }
    const QByteArrayView name = to.sliced(slash + 1);
    m_lastParent = NoNode;
    const auto byName = [this](Node other) { return childHashOf(other); };
    const Node oldParent = m_entries[node].parent;
    m_byName.erase(node, childHashOf(node), byName);
    unlink(node);
    if (nameOf(node) != name) {
        Entry &entry = m_entries[node];
        m_deadNameBytes += entry.nameLength;
        entry.nameOffset = quint32(m_names.size());
        entry.nameLength = quint32(name.size());
        m_names.insert(m_names.end(), name.begin(), name.end());
    }
    link(node, parent);
    m_byName.insert(node, childHash(parent, name), byName);
    prune(oldParent);
    compactNames();
}

QList<QByteArray> QVWatchedFolderTree::watchedPaths() const
{
    QList<QByteArray> paths;
    paths.reserve(qsizetype(m_watchCount));
    for (Node node = 0; node < m_entries.size(); ++node) {
        if (m_entries[node].wd >= 0)
            paths.append(pathOf(node));
    }
    return paths;
}

std::vector<int> QVWatchedFolderTree::watches() const
{
    std::vector<int> wds;
    wds.reserve(m_watchCount);
    for (const Entry &entry : m_entries) {
        if (entry.wd >= 0)
            wds.push_back(entry.wd);
    }
    return wds;
}

void QVWatchedFolderTree::squeeze()
{
    compactNames();
    m_names.shrink_to_fit();
    // Free entries at the end are given back; those in between are reused.
    m_entries.shrink_to_fit();
    m_byWatch.squeeze([this](Node other) { return watchHashOf(other); });
    m_byName.squeeze([this](Node other) { return childHashOf(other); });
}

} // namespace zinnor
