/*
 * Keeps values for arbitrary addresses in one process-wide table, reached by owner first and key
 * second. Each access takes the table's mutex, which is not recursive, so replaced and removed
 * values are moved into locals and destroyed after the unlock. QObject owners are also watched,
 * and their destruction leads to removeAll().
 */
#include "QVAssociatedObjects.h"

#include <QMutex>
#include <QObject>
#include <map>
#include <unordered_map>

namespace zinnor {

namespace {

struct SideTable
{
    QMutex mutex;
    std::unordered_map<const void *, std::map<const void *, std::any>> values;
    std::unordered_map<const void *, QMetaObject::Connection> watched;
};

SideTable &sideTable()
{
    // Never deleted, so owners that go away during static destruction still find a table.
    static SideTable *table = new SideTable;
    return *table;
}

} // namespace

namespace QVAssociatedObjects {

void set(const void *owner, const void *key, std::any value)
{
    if (!owner)
        return;
    std::any previous; // released outside the lock: its destructor may use the table
    SideTable &table = sideTable();
    QMutexLocker locker(&table.mutex);
    if (!value.has_value()) {
        auto it = table.values.find(owner);
        if (it != table.values.end()) {
            auto entry = it->second.find(key);
            if (entry != it->second.end()) {
                previous = std::move(entry->second);
                it->second.erase(entry);
            }
        }
        // The locker was declared after previous and is destroyed first, so the lock is free when
        // the removed value dies.
        return;
    }
    std::any &slot = table.values[owner][key];
    previous = std::move(slot);
    slot = std::move(value);
    locker.unlock();
}

void setForObject(QObject *owner, const void *key, std::any value)
{
    if (!owner)
        return;
    set(owner, key, std::move(value));
    // Locked only now, because set() takes the same mutex itself.
    SideTable &table = sideTable();
    QMutexLocker locker(&table.mutex);
    if (!table.watched.count(owner)) {
        // Connected once per owner. By the time destroyed is emitted the derived parts are gone,
        // but the pointer serves only as a key.
        table.watched[owner] = QObject::connect(owner, &QObject::destroyed, [owner] { removeAll(owner); });
    }
}

// The copy is made under the lock, so a later set() on another thread does not alter what the
// caller got.
std::any value(const void *owner, const void *key)
{
    SideTable &table = sideTable();
    QMutexLocker locker(&table.mutex);
    auto it = table.values.find(owner);
    if (it == table.values.end())
        return {};
    auto entry = it->second.find(key);
    return entry == it->second.end() ? std::any() : entry->second;
}

void remove(const void *owner, const void *key)
{
    set(owner, key, std::any());
}

void removeAll(const void *owner)
{
    std::map<const void *, std::any> dropped;
    SideTable &table = sideTable();
    QMutexLocker locker(&table.mutex);
    auto it = table.values.find(owner);
    if (it != table.values.end()) {
        dropped = std::move(it->second);
        table.values.erase(it);
    }
    // A new QObject may get the same address later and must then be connected afresh.
    table.watched.erase(owner);
    locker.unlock();
}

} // namespace QVAssociatedObjects

} // namespace zinnor
