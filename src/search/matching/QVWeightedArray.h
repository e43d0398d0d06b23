// Keeps the best objects of a stream by a float weight, without sorting on
// every insertion: once full, it keeps its entries' weights in a heap with
// the lowest in front (of equal weights, the entry nearest the front of the
// array), replaces that entry in place when something better arrives, and
// sorts only when its objects are asked for. A replacement costs the
// logarithm of the capacity, so a large capacity (a caller's "every match")
// costs no more per object than a small one. The abbreviation matcher feeds every matching candidate into one;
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

namespace zinnor {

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
        m_isSorted = false;
        if (m_list.size() < m_capacity) {
            m_list.push_back(Entry{std::move(object), weight});
            if (m_list.size() == m_capacity)
                buildLowestWeights();
            return std::nullopt;
        }
        Entry &lowest = m_list[m_lowest.front().index];
        std::optional<Entry> lost = std::move(lowest);
        lowest = Entry{std::move(object), weight};
        replaceLowestWeight(weight);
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
            // Sorting moved the entries; a later add must replace the lowest,
            // not whatever now sits at its old index.
            if (m_list.size() == m_capacity && m_capacity != 0)
                buildLowestWeights();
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

    // A full array's entries by weight: of two equal weights the one nearer
    // the front of the array counts as lower, so the front of the heap is the
    // earliest entry of the lowest weight, the one a newcomer replaces.
    struct Slot
    {
        float weight;
        size_t index;
        bool operator<(const Slot &other) const
        {
            return weight < other.weight || (weight == other.weight && index < other.index);
        }
    };

    void buildLowestWeights()
    {
        m_lowest.resize(m_list.size());
        for (size_t i = 0; i < m_list.size(); ++i)
            m_lowest[i] = Slot{m_list[i].weight, i};
        // A min-heap: std::make_heap keeps the greatest in front under the
        // reversed comparison.
        std::make_heap(m_lowest.begin(), m_lowest.end(), [](const Slot &a, const Slot &b) { return b < a; });
        m_lowestWeight = m_lowest.front().weight;
    }

    // The front entry now holds this weight: it sinks to its place.
    void replaceLowestWeight(float weight)
    {
        const size_t count = m_lowest.size();
        const Slot moving{weight, m_lowest.front().index};
        size_t hole = 0;
        for (;;) {
            size_t child = 2 * hole + 1;
            if (child >= count)
                break;
            if (child + 1 < count && m_lowest[child + 1] < m_lowest[child])
                ++child;
            if (!(m_lowest[child] < moving))
                break;
            m_lowest[hole] = m_lowest[child];
            hole = child;
        }
        m_lowest[hole] = moving;
        m_lowestWeight = m_lowest.front().weight;
    }

    quint64 m_capacity;
    // What a newcomer must exceed; 0 until the list first becomes full.
    float m_lowestWeight = 0.0f;
    bool m_isSorted = false;
    std::vector<Entry> m_list;
    // Once the list is full: where its weights sit, as a heap (see Slot).
    std::vector<Slot> m_lowest;
};

} // namespace zinnor
