// The bundle paths of the components changed last, most recent first, for
// the sidebar's filter; bounded by a length the user picks.
#pragma once

#include <QString>
#include <QStringList>

namespace zinnor {

class QVZRLRUComponentList
{
public:
    static constexpr quint64 DefaultListLength = 15;

    QVZRLRUComponentList() = default;
    explicit QVZRLRUComponentList(quint64 numberOfEntries);
    // The first min(n, count) paths in their order.
    QVZRLRUComponentList(quint64 numberOfEntries, const QStringList &componentPaths);

    // Moves a listed path to the front; a new one goes in front, dropping the
    // oldest when the list is full. An empty path does nothing.
    void addEntry(const QString &path);
    // A renamed component keeps its place; an empty new path removes the old
    // one; an old path that is not listed adds the new one.
    void updateEntry(const QString &oldPath, const QString &newPath);
    // Keeps the most recent entries that fit; zero is ignored.
    void setListLength(quint64 length);

    const QStringList &allComponents() const { return m_entries; }
    quint64 listLength() const { return m_listLength; }

private:
    QStringList m_entries;
    quint64 m_listLength = DefaultListLength;
};

} // namespace zinnor
