#include "QVZRParentReference.h"

#include "QVZRObject.h"

#include <QHash>
#include <array>
#include <atomic>
#include <mutex>
#include <stdexcept>

namespace zinnor {

namespace {

struct Slot
{
    // Written only while no reference points to the slot, so that lock()
    // reads it without the table's lock.
    std::weak_ptr<QVZRObject> object;
    const QVZRObject *address = nullptr;
    // The references to the slot; guarded by the table's lock.
    quint32 references = 0;
    quint32 nextFree = 0;
};

// Slots are made in chunks that never move or go away, so that a reference
// reads its slot while another thread adds slots.
constexpr quint32 ChunkBits = 10;
constexpr quint32 ChunkSize = 1u << ChunkBits;
constexpr quint32 MaxChunks = 1u << 12;

struct ParentSlotTable
{
    std::mutex mutex;
    // The slot of each parent object's address.
    QHash<const QVZRObject *, quint32> slotOfAddress;
    quint32 firstFree = 0;
    // Slot 0 stands for no parent and is never handed out.
    quint32 slotCount = 1;
    qsizetype used = 0;
    std::array<std::atomic<Slot *>, MaxChunks> chunks{};
};

// Never destroyed: items may go after the program's other statics.
ParentSlotTable &parentSlotTable()
{
    static ParentSlotTable *const instance = new ParentSlotTable;
    return *instance;
}

Slot &slotAt(const ParentSlotTable &t, quint32 number)
{
    return t.chunks[number >> ChunkBits].load(std::memory_order_acquire)[number & (ChunkSize - 1)];
}

bool sameOwner(const std::weak_ptr<QVZRObject> &a, const std::shared_ptr<QVZRObject> &b)
{
    return !a.owner_before(b) && !b.owner_before(a);
}

} // namespace

QVZRParentReference::QVZRParentReference(const std::shared_ptr<QVZRObject> &object)
{
    if (!object)
        return;
    ParentSlotTable &t = parentSlotTable();
    std::lock_guard locker(t.mutex);
    const auto found = t.slotOfAddress.constFind(object.get());
    if (found != t.slotOfAddress.cend()) {
        Slot &slot = slotAt(t, *found);
        // Else the slot is of an object gone before at the same address,
        // which references still point to: the object gets a slot of its own.
        if (sameOwner(slot.object, object)) {
            ++slot.references;
            m_slot = *found;
            return;
        }
    }
    quint32 number = t.firstFree;
    if (number) {
        t.firstFree = slotAt(t, number).nextFree;
    } else {
        if (t.slotCount == ChunkSize * MaxChunks)
            throw std::length_error("too many parents of items at once");
        number = t.slotCount++;
        std::atomic<Slot *> &chunk = t.chunks[number >> ChunkBits];
        if (!chunk.load(std::memory_order_relaxed))
            chunk.store(new Slot[ChunkSize], std::memory_order_release);
    }
    Slot &slot = slotAt(t, number);
    slot.object = object;
    slot.address = object.get();
    slot.references = 1;
    slot.nextFree = 0;
    t.slotOfAddress.insert(object.get(), number);
    ++t.used;
    m_slot = number;
}

std::shared_ptr<QVZRObject> QVZRParentReference::lock() const
{
    if (!m_slot)
        return nullptr;
    return slotAt(parentSlotTable(), m_slot).object.lock();
}

void QVZRParentReference::release(quint32 number) noexcept
{
    ParentSlotTable &t = parentSlotTable();
    std::weak_ptr<QVZRObject> last;
    {
        std::lock_guard locker(t.mutex);
        Slot &slot = slotAt(t, number);
        if (--slot.references > 0)
            return;
        const auto found = t.slotOfAddress.constFind(slot.address);
        if (found != t.slotOfAddress.cend() && *found == number)
            t.slotOfAddress.erase(found);
        // Dropped outside the lock: the last weak pointer frees the object's
        // memory.
        last = std::move(slot.object);
        slot.address = nullptr;
        slot.nextFree = t.firstFree;
        t.firstFree = number;
        --t.used;
    }
}

qsizetype QVZRParentReference::slotCountForTesting()
{
    ParentSlotTable &t = parentSlotTable();
    std::lock_guard locker(t.mutex);
    return t.used;
}

} // namespace zinnor
