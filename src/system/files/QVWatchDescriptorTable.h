// Inotify watch descriptors, each with a holder and a mask, in open addressing
// (linear probing, no tombstones): 16 bytes a slot, and a table between three
// eighths and three quarters full. The inotify instance of a thread keeps one
// entry per watched folder, tens of thousands for a home, for as long as the
// launcher runs. Descriptors are not negative.
#pragma once

#include <QtGlobal>
#include <algorithm>
#include <bit>
#include <utility>
#include <vector>

namespace zinnor {

template<class Holder> class QVWatchDescriptorTable
{
public:
    struct Slot
    {
        Holder *holder = nullptr;
        quint32 mask = 0;
        int wd = -1; // -1: empty
    };

    size_t size() const { return m_count; }
    size_t capacity() const { return m_slots.size(); }

    // The descriptor's slot, or null.
    const Slot *find(int wd) const
    {
        if (m_slots.empty() || wd < 0)
            return nullptr;
        const size_t mask = m_slots.size() - 1;
        for (size_t index = slotOf(wd);; index = (index + 1) & mask) {
            const Slot &slot = m_slots[index];
            if (slot.wd == wd)
                return &slot;
            if (slot.wd < 0)
                return nullptr;
        }
    }
    Slot *find(int wd) { return const_cast<Slot *>(std::as_const(*this).find(wd)); }

    // The descriptor's slot, made empty of holder and mask when it is new.
    // Other slots may move: pointers to them are stale afterwards.
    Slot &add(int wd)
    {
        if (Slot *slot = find(wd))
            return *slot;
        if ((m_count + 1) * 4 > m_slots.size() * 3)
            rehash(std::max(MinimumSlots, m_slots.size() * 2));
        const size_t mask = m_slots.size() - 1;
        size_t index = slotOf(wd);
        while (m_slots[index].wd >= 0)
            index = (index + 1) & mask;
        ++m_count;
        m_slots[index].wd = wd;
        return m_slots[index];
    }

    // Empties the slot. Other slots may move.
    void erase(Slot *slot)
    {
        const size_t mask = m_slots.size() - 1;
        size_t hole = size_t(slot - m_slots.data());
        // The slots after it that could have sat in the hole move back, so
        // that no lookup stops short at an empty slot.
        for (size_t next = (hole + 1) & mask; m_slots[next].wd >= 0; next = (next + 1) & mask) {
            const size_t home = slotOf(m_slots[next].wd);
            if (((next - home) & mask) >= ((next - hole) & mask)) {
                m_slots[hole] = m_slots[next];
                hole = next;
            }
        }
        m_slots[hole] = Slot{};
        --m_count;
    }

    // Gives back room when the table is less than an eighth full.
    void squeeze()
    {
        if (m_count * 8 >= m_slots.size() || m_slots.size() <= MinimumSlots)
            return;
        size_t slotCount = MinimumSlots;
        while (m_count * 4 > slotCount * 3)
            slotCount *= 2;
        rehash(slotCount);
    }

    // Calls visit(slot) for each slot in use; visit may not add or erase.
    template<class Visit> void forEach(Visit &&visit) const
    {
        for (const Slot &slot : m_slots) {
            if (slot.wd >= 0)
                visit(slot);
        }
    }

private:
    static constexpr size_t MinimumSlots = 16;

    size_t slotOf(int wd) const { return size_t((quint64(quint32(wd)) * 0x9E3779B97F4A7C15ull) >> m_shift); }

    void rehash(size_t slotCount)
    {
        std::vector<Slot> old = std::exchange(m_slots, std::vector<Slot>(slotCount));
        m_shift = 64 - std::countr_zero(slotCount);
        const size_t mask = slotCount - 1;
        for (const Slot &slot : old) {
            if (slot.wd < 0)
                continue;
            size_t index = slotOf(slot.wd);
            while (m_slots[index].wd >= 0)
                index = (index + 1) & mask;
            m_slots[index] = slot;
        }
    }

    std::vector<Slot> m_slots;
    size_t m_count = 0;
    int m_shift = 64;
};

} // namespace zinnor
