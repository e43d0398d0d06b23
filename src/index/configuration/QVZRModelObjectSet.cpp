#include "QVZRModelObjectSet.h"

namespace zinnor {

QVZRModelObjectSet::QVZRModelObjectSet(qsizetype capacity, QVZRModelObjectObserver *observer)
    : m_observer(observer)
{
    m_objects.reserve(capacity);
    m_members.reserve(capacity);
}

QVZRModelObjectSet::~QVZRModelObjectSet()
{
    removeAllObjects();
}

bool QVZRModelObjectSet::addObject(const std::shared_ptr<QVZRModelObject> &object)
{
    if (!object || m_members.contains(object.get()))
        return false;
    m_objects.append(object);
    m_members.insert(object.get());
    const QVariantMap properties = object->properties();
    for (auto property = properties.cbegin(); property != properties.cend(); ++property)
        object->addObserver(m_observer, property.key());
    return true;
}

bool QVZRModelObjectSet::removeObject(const std::shared_ptr<QVZRModelObject> &object)
{
    if (!object || !m_members.contains(object.get()))
        return false;
    const QVariantMap properties = object->properties();
    for (auto property = properties.cbegin(); property != properties.cend(); ++property)
        object->removeObserver(m_observer, property.key());
    m_members.remove(object.get());
    m_objects.removeOne(object);
    return true;
}

void QVZRModelObjectSet::removeAllObjects()
{
    const QList<std::shared_ptr<QVZRModelObject>> objects = m_objects;
    for (const std::shared_ptr<QVZRModelObject> &object : objects)
        removeObject(object);
}

QVZRObjectList QVZRModelObjectSet::addObjects(const QVZRObjectList &objects)
{
    QVZRObjectList added;
    for (const std::shared_ptr<QVZRObject> &object : objects) {
        if (addObject(std::dynamic_pointer_cast<QVZRModelObject>(object)))
            added.append(object);
    }
    return added;
}

bool QVZRModelObjectSet::removeFirstOccurrenceOfObject(const std::shared_ptr<QVZRObject> &object)
{
    return removeObject(std::dynamic_pointer_cast<QVZRModelObject>(object));
}

} // namespace zinnor
