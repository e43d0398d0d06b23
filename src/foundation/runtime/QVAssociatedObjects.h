// Extra values carried by an object that does not have a field for them,
// kept in a side table keyed by the object's address and by the address of a
// static variable of the caller (keys compare by address, never by content):
//
//   static const char kBadgeKey = 0;
//   QVAssociatedObjects::set(item, &kBadgeKey, std::make_shared<Badge>(...));
//   auto badge = QVAssociatedObjects::get<std::shared_ptr<Badge>>(item, &kBadgeKey);
//
// Values are stored by value (a shared_ptr keeps its object alive, a weak_ptr or
// raw pointer does not). The owner must call removeAll(owner) when it goes away;
// QObjects do so automatically through setForObject(). The table is guarded by a
// mutex, so readers and writers may be on different threads.
#pragma once

#include <any>
#include <optional>

class QObject;

namespace zinnor {

namespace QVAssociatedObjects {

void set(const void *owner, const void *key, std::any value);
// Ties the values to a QObject: they are dropped when it is destroyed.
void setForObject(QObject *owner, const void *key, std::any value);
std::any value(const void *owner, const void *key);
void remove(const void *owner, const void *key);
void removeAll(const void *owner);

// The value when one of type T is stored under the key, else a default T.
template<class T> T get(const void *owner, const void *key)
{
    const std::any stored = value(owner, key);
    if (const T *typed = std::any_cast<T>(&stored))
        return *typed;
    return T();
}

} // namespace QVAssociatedObjects

} // namespace zinnor
