// Collects objects with a relevance value and hands them back best first.
// A scanner that cannot sort its results until it has seen them all adds each
// with its relevance and asks for the order at the end.
#pragma once

#include <QList>
#include <algorithm>

namespace zinnor {

template<typename T> class QVRelevanceArray
{
public:
    struct Entry
    {
        T object;
        double relevance = 0;
    };

    void addObject(T object, double relevance) { m_entries.append(Entry{std::move(object), relevance}); }

    qsizetype count() const { return m_entries.size(); }
    const QList<Entry> &entries() const { return m_entries; }

    // Sorts the entries in place, highest relevance first, and returns their
    // objects in that order. The order of equal relevances is not defined.
    QList<T> objectsSortedByRelevance()
    {
        std::sort(m_entries.begin(), m_entries.end(),
                  [](const Entry &a, const Entry &b) { return a.relevance > b.relevance; });
        QList<T> objects;
        objects.reserve(m_entries.size());
        for (const Entry &entry : m_entries)
            objects.append(entry.object);
        return objects;
    }

private:
    QList<Entry> m_entries;
};

} // namespace zinnor
