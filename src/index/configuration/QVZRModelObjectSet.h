// The configuration's set of rules or of type collections: an unordered set
// of model objects (walked in the order they were added) whose observer hears
// every change of every persisted property of every member. Adding a member
// starts that observation, removing it ends it, and so does the set's end.
#pragma once

#include "QVZRModelObject.h"
#include "QVZRObjectCollection.h"

#include <QList>
#include <QSet>

namespace zinnor {

class QVZRModelObjectSet : public QVZRObjectCollection
{
public:
    // The observer must outlive the set (the configuration owns its sets).
    QVZRModelObjectSet(qsizetype capacity, QVZRModelObjectObserver *observer);
    ~QVZRModelObjectSet() override;

    QVZRModelObjectSet(const QVZRModelObjectSet &) = delete;
    QVZRModelObjectSet &operator=(const QVZRModelObjectSet &) = delete;

    // Adds the object and observes its properties; nothing when it is a member.
    bool addObject(const std::shared_ptr<QVZRModelObject> &object);
    // Ends the observation and removes the object; nothing for a non-member.
    bool removeObject(const std::shared_ptr<QVZRModelObject> &object);
    void removeAllObjects();
    bool containsObject(const QVZRObject *object) const { return m_members.contains(object); }
    qsizetype count() const { return m_objects.size(); }
    const QList<std::shared_ptr<QVZRModelObject>> &allObjects() const { return m_objects; }

    // The members of the class T (or a subclass), in set order.
    template<class T> QList<std::shared_ptr<T>> objectsOfClass() const
    {
        QList<std::shared_ptr<T>> objects;
        for (const std::shared_ptr<QVZRModelObject> &object : m_objects) {
            if (std::shared_ptr<T> typed = std::dynamic_pointer_cast<T>(object))
                objects.append(std::move(typed));
        }
        return objects;
    }

    QVZRObjectList addObjects(const QVZRObjectList &objects) override;
    bool removeFirstOccurrenceOfObject(const std::shared_ptr<QVZRObject> &object) override;

private:
    QList<std::shared_ptr<QVZRModelObject>> m_objects;
    QSet<const QVZRObject *> m_members;
    QVZRModelObjectObserver *m_observer;
};

} // namespace zinnor
