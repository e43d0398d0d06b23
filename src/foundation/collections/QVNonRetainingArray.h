// An array of object pointers that does not own its elements: the owner keeps
// them alive for as long as they are in the array. The abbreviation matcher
// keeps such lists of items it holds elsewhere, so that the lists neither keep
// items alive nor pay for reference counting.
//
// Slots grow by doubling: adding to a full array doubles the capacity, adding
// many at once doubles it as often as needed. Index errors are programming
// errors and throw std::out_of_range with the texts below.
#pragma once

#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

namespace zinnor {

namespace QVNonRetainingArrayDetail {
[[noreturn]] void throwIndexError(const char *method, const char *relation, std::size_t index, std::size_t count);
[[noreturn]] void throwEmptyError();
[[noreturn]] void throwResizeError(std::size_t capacity);
} // namespace QVNonRetainingArrayDetail

// Thrown when the slots cannot be enlarged.
class QVAllocationError : public std::bad_alloc
{
public:
    explicit QVAllocationError(std::string message)
        : m_message(std::move(message))
    { }
    const char *what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
};

template<typename T> class QVNonRetainingArray
{
public:
    static constexpr std::size_t defaultCapacity = 64;

    // The capacity is the initial number of slots, at least 1.
    explicit QVNonRetainingArray(std::size_t capacity = defaultCapacity)
        : m_capacity(capacity < 1 ? 1 : capacity)
    {
        m_objects = static_cast<T **>(std::malloc(m_capacity * sizeof(T *)));
        if (!m_objects)
            QVNonRetainingArrayDetail::throwResizeError(m_capacity);
    }
    ~QVNonRetainingArray() { std::free(m_objects); }

    QVNonRetainingArray(const QVNonRetainingArray &other)
        : QVNonRetainingArray(other.m_capacity)
    {
        addObjectsFromArray(other);
    }
    QVNonRetainingArray &operator=(const QVNonRetainingArray &other)
    {
        if (this != &other) {
            m_count = 0;
            addObjectsFromArray(other);
        }
        return *this;
    }

    std::size_t count() const { return m_count; }
    std::size_t capacity() const { return m_capacity; }

    T *objectAtIndex(std::size_t index) const
    {
        if (index >= m_count)
            QVNonRetainingArrayDetail::throwIndexError("objectAtIndex:", ">=", index, m_count);
        return m_objects[index];
    }

    void insertObject(T *object, std::size_t index)
    {
        if (index > m_count)
            QVNonRetainingArrayDetail::throwIndexError("insertObject:atIndex:", ">", index, m_count);
        if (m_count == m_capacity)
            resize(m_capacity * 2);
        std::memmove(m_objects + index + 1, m_objects + index, (m_count - index) * sizeof(T *));
        m_objects[index] = object;
        ++m_count;
    }

    void removeObjectAtIndex(std::size_t index)
    {
        if (index >= m_count)
            QVNonRetainingArrayDetail::throwIndexError("removeObjectAtIndex:", ">=", index, m_count);
        std::memmove(m_objects + index, m_objects + index + 1, (m_count - index - 1) * sizeof(T *));
        --m_count;
    }

    void addObject(T *object)
    {
        if (m_count == m_capacity)
            resize(m_capacity * 2);
        m_objects[m_count++] = object;
    }

    void removeLastObject()
    {
        if (m_count == 0)
            QVNonRetainingArrayDetail::throwEmptyError();
        --m_count;
    }

    void replaceObjectAtIndex(std::size_t index, T *object)
    {
        if (index >= m_count)
            QVNonRetainingArrayDetail::throwIndexError("replaceObjectAtIndex:withObject:", ">=", index, m_count);
        m_objects[index] = object;
    }

    void addObjectsFromArray(const QVNonRetainingArray &other)
    {
        const std::size_t otherCount = other.m_count; // other may be this array
        std::size_t capacity = m_capacity;
        while (m_count + otherCount > capacity)
            capacity *= 2;
        if (capacity != m_capacity)
            resize(capacity);
        std::memcpy(m_objects + m_count, other.m_objects, otherCount * sizeof(T *));
        m_count += otherCount;
    }

    // Removes the first element that is this very object (by address); later
    // occurrences stay.
    void removeObjectIdenticalTo(const T *object)
    {
        for (std::size_t index = 0; index < m_count; ++index) {
            if (m_objects[index] == object) {
                removeObjectAtIndex(index);
                return;
            }
        }
    }

    T *const *begin() const { return m_objects; }
    T *const *end() const { return m_objects + m_count; }

private:
    void resize(std::size_t capacity)
    {
        T **objects = static_cast<T **>(std::realloc(m_objects, capacity * sizeof(T *)));
        if (!objects)
            QVNonRetainingArrayDetail::throwResizeError(capacity);
        m_objects = objects;
        m_capacity = capacity;
    }

    T **m_objects = nullptr;
    std::size_t m_capacity = 0;
    std::size_t m_count = 0;
};

} // namespace zinnor
