// A collection that the configuration changes undoably: its sets of rules and
// type collections, and the one item array of a hand-edited rule. Insertions
// and removals answer what they really changed, so that only real changes are
// made undoable and announced.
#pragma once

#include "QVZRObject.h"

namespace zinnor {

class QVZRObjectCollection
{
public:
    virtual ~QVZRObjectCollection() = default;

    // Adds the objects; answers those that were added (a set refuses members
    // it has already).
    virtual QVZRObjectList addObjects(const QVZRObjectList &objects) = 0;
    // Removes the first occurrence of the object; whether there was one.
    virtual bool removeFirstOccurrenceOfObject(const std::shared_ptr<QVZRObject> &object) = 0;
};

} // namespace zinnor
