// An immutable array with a strong hash computed once, for arrays used as
// hash keys by the index and the search. Equality is
// element by element, also with a plain list of the same elements.
//
// The hash, in wrapping 32-bit arithmetic: 0 for no elements, the element's
// hash for one, else h = hash(e[i]) + h * 31 + i for each index i in order,
// starting from 0. Unlike an order-blind combination, swapping two different
// elements changes it.
#pragma once

#include <QHash>
#include <QList>
#include <stdexcept>
#include <string>

namespace zinnor {

template<typename T> class QVFastHashingArray
{
public:
    QVFastHashingArray() = default;
    explicit QVFastHashingArray(QList<T> elements)
        : m_elements(std::move(elements))
        , m_hash(computeHash(m_elements))
    { }

    qsizetype count() const { return m_elements.size(); }
    const T &objectAtIndex(qsizetype index) const
    {
        if (index < 0 || index >= m_elements.size())
            throw std::out_of_range("index out of bounds (" + std::to_string(index) + " > "
                                    + std::to_string(quint32(m_elements.size())) + ")");
        return m_elements.at(index);
    }
    quint32 hash() const { return m_hash; }
    const QList<T> &elements() const { return m_elements; }

    auto begin() const { return m_elements.cbegin(); }
    auto end() const { return m_elements.cend(); }

    bool operator==(const QVFastHashingArray &other) const
    {
        return m_hash == other.m_hash && m_elements == other.m_elements;
    }
    bool operator==(const QList<T> &other) const { return m_elements == other; }

private:
    static quint32 computeHash(const QList<T> &elements)
    {
        if (elements.size() == 1)
            return quint32(qHash(elements.first()));
        quint32 hash = 0;
        for (qsizetype i = 0; i < elements.size(); ++i)
            hash = quint32(qHash(elements.at(i))) + hash * 31u + quint32(i);
        return hash;
    }

    QList<T> m_elements;
    quint32 m_hash = 0;
};

template<typename T> size_t qHash(const QVFastHashingArray<T> &array, size_t seed = 0)
{
    return array.hash() ^ seed;
}

// A fast-hashing copy of a list.
template<typename T> QVFastHashingArray<T> fastHashingArray(const QList<T> &elements)
{
    return QVFastHashingArray<T>(elements);
}

} // namespace zinnor
