// Keeps the best objects of a stream by a float weight, without sorting on
// every insertion: it remembers where its lowest weight sits, replaces that
// entry when something better arrives, and sorts only when its objects are
// asked for. The abbreviation matcher feeds every matching candidate into one;
// whatever the array refuses or pushes out is handed back with its weight, so
// the matcher can keep it among the lesser matches.
//
// The array holds the objects as given (for the matcher: plain pointers or
// other cheap handles); it does not keep them alive.
#pragma once

#include <QList>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

template<typename T> class QVWeightedArray
{
public:
    struct Entry
    {
        T object;
        float weight;
    };

    // An empty array for at most `capacity` entries. Room for up to
    // MaxReservedCount entries is allocated at once; a larger capacity (a
    // caller's "no limit") grows as objects arrive. An array of capacity 0
    // refuses everything.
    explicit QVWeightedArray(quint64 capacity)
        : m_capacity(capacity)
    {
        m_list.reserve(size_t(std::min(capacity, MaxReservedCount)));
    }

    // Adds the object when its weight is greater than the lowest weight held
    // once the array is full (greater than 0 before: weights of 0 and below,
    // and NaN, are always refused). Returns the object that did not end up in
    // the array with its weight: the object itself when refused, the replaced
    // one when it was pushed out; nothing when nothing was lost.
    std::optional<Entry> addObject(T object, float weight)
    {
        if (!wouldKeep(weight))
            return Entry{std::move(object), weight};
        std::optional<Entry> lost;
        if (m_list.size() < m_capacity) {
            m_list.push_back(Entry{std::move(object), weight});
        } else {
            Entry &lowest = m_list[size_t(m_lowestWeightIndex)];
            lost = std::move(lowest);
            lowest = Entry{std::move(object), weight};
        }
        m_isSorted = false;
        if (m_list.size() == m_capacity)
            findLowestWeight();
        return lost;
    }

    // Whether addObject() would take an object of this weight (rather than
    // hand it back at once).
    bool wouldKeep(float weight) const { return weight > m_lowestWeight && m_capacity != 0; }

    // The kept objects, highest weight first (equal weights in no defined
    // order), in a list with room for `extraCapacity` more.
    QList<T> objects(qsizetype extraCapacity = 0)
    {
        if (!m_isSorted) {
            std::sort(m_list.begin(), m_list.end(), [](const Entry &a, const Entry &b) { return a.weight > b.weight; });
            m_isSorted = true;
            // Sorting moved the lowest entry; a later add must replace it, not
            // whatever now sits at its old index.
            if (m_list.size() == m_capacity && m_capacity != 0)
                findLowestWeight();
        }
        QList<T> result;
        result.reserve(qsizetype(m_list.size()) + extraCapacity);
        for (const Entry &entry : m_list)
            result.append(entry.object);
        return result;
    }

    quint64 count() const { return m_list.size(); }
    quint64 capacity() const { return m_capacity; }

private:
    // Far more than any result list shows (the registered limit is 64), and
    // still small: a capacity up to it is allocated up front.
    static constexpr quint64 MaxReservedCount = 4096;

    // The earliest entry of the lowest weight.
    void findLowestWeight()
    {
        quint64 index = 0;
        for (quint64 i = 1; i < m_list.size(); ++i) {
            if (m_list[size_t(i)].weight < m_list[size_t(index)].weight)
                index = i;
        }
        m_lowestWeightIndex = index;
        m_lowestWeight = m_list[size_t(index)].weight;
    }

    quint64 m_capacity;
    // Meaningful once the list is full.
    quint64 m_lowestWeightIndex = quint64(INT64_MAX);
    // What a newcomer must exceed; 0 until the list first becomes full.
    float m_lowestWeight = 0.0f;
    bool m_isSorted = false;
    std::vector<Entry> m_list;
};
