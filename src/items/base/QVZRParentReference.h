// An item's weak reference to its parent, in four bytes instead of a
// std::weak_ptr's sixteen. The index holds one per item, and the items of a
// rule mostly share one parent: the reference is the number of a slot in a
// process-wide table, which keeps one weak pointer per parent for all the
// references to it. The slot goes back to the table with the last reference.
//
// Like a weak pointer it never keeps the parent alive: lock() gives null
// once the parent is gone. A reference is used by one thread at a time, like
// its item; different references may be made, locked and dropped on any
// threads at once.
#pragma once

#include <QtGlobal>
#include <memory>
#include <utility>

namespace zinnor {

class QVZRObject;

class QVZRParentReference
{
public:
    // No parent.
    QVZRParentReference() = default;
    // A reference to the object (none for null). Throws std::length_error
    // when the table has no slot left (millions of parents at once).
    explicit QVZRParentReference(const std::shared_ptr<QVZRObject> &object);
    ~QVZRParentReference()
    {
        if (m_slot)
            release(m_slot);
    }

    QVZRParentReference(const QVZRParentReference &) = delete;
    QVZRParentReference &operator=(const QVZRParentReference &) = delete;
    QVZRParentReference(QVZRParentReference &&other) noexcept
        : m_slot(std::exchange(other.m_slot, 0))
    { }
    QVZRParentReference &operator=(QVZRParentReference &&other) noexcept
    {
        if (this != &other) {
            const quint32 old = std::exchange(m_slot, std::exchange(other.m_slot, 0));
            if (old)
                release(old);
        }
        return *this;
    }

    // The parent while it lives, else null.
    std::shared_ptr<QVZRObject> lock() const;
    void reset() { *this = QVZRParentReference(); }
    // Whether it was made for no object.
    bool isNull() const { return m_slot == 0; }

    // The slots in use: one per parent that references point to. For tests.
    static qsizetype slotCountForTesting();

private:
    static void release(quint32 slot) noexcept;

    // The slot's number; 0 for none.
    quint32 m_slot = 0;
};

} // namespace zinnor
