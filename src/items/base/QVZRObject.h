// The root of the objects that make up the index: items, indexing rules, type
// collections and the configuration itself. It answers the questions that an
// item asks along its chain of parents (which configuration, which rule, is it
// an item), names its class for class-by-name look-ups and change
// notifications, and reads and writes named values (key-value coding) for the
// configuration's undoable updates.
//
// Objects of the index are held by std::shared_ptr; an item refers to its
// parent weakly (QVZRItem), its owner holds it strongly. The interfaces that
// a class may combine (QVZRItemStore, QVZRItemRule, QVZRModelObject) derive
// from it virtually, so an indexing rule is one object of the index.
#pragma once

#include <QMetaType>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>

namespace zinnor {

class QVZRItemStore;
class QVZRItemRule;

class QVZRObject : public std::enable_shared_from_this<QVZRObject>
{
public:
    virtual ~QVZRObject();

    QVZRObject(const QVZRObject &) = delete;
    QVZRObject &operator=(const QVZRObject &) = delete;

    // The class name, as stored in files and used by the class registries.
    virtual QString className() const = 0;

    // The class name under which the configuration announces changes of the
    // object (QVZRModelObjectsChange::className); the class name itself
    // unless a family shares one.
    virtual QString notificationClassName() const { return className(); }

    // What undo titles call count objects of this kind ("Add %@").
    virtual QString undoActionSubject(qsizetype count) const;

    // The configuration above the object (the object itself for the
    // configuration), null when there is none.
    virtual std::shared_ptr<QVZRItemStore> configuration() const { return nullptr; }
    // The store of model objects, through which undoable edits of the object
    // go: the configuration above it (an item asks its parent, so an item
    // without one has none).
    virtual std::shared_ptr<QVZRItemStore> modelObjectStore() const { return configuration(); }
    // The indexing rule above the object (a rule answers itself), null when none.
    virtual std::shared_ptr<QVZRItemRule> indexingRule() const { return nullptr; }
    virtual bool isItem() const { return false; }

    // Key-value coding. A key the class does not know is a programming error
    // (std::invalid_argument).
    virtual QVariant valueForKey(const QString &key) const;
    virtual void setValueForKey(const QVariant &value, const QString &key);
    virtual void setValuesForKeysWithDictionary(const QVariantMap &values);
    QVariantMap dictionaryWithValuesForKeys(const QStringList &keys) const;

protected:
    QVZRObject() = default;

    [[noreturn]] void throwUndefinedKey(const QString &key) const;
};

using QVZRObjectList = QList<std::shared_ptr<QVZRObject>>;
// Objects compare and hash by identity.
using QVZRObjectSet = QSet<std::shared_ptr<QVZRObject>>;

inline size_t qHash(const std::shared_ptr<QVZRObject> &object, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<const void *>(object.get()), seed);
}

// The objects of a list as objects of the index (the element type must derive
// from QVZRObject).
template<typename T> QVZRObjectList QVZRObjectListOf(const QList<std::shared_ptr<T>> &list)
{
    QVZRObjectList objects;
    objects.reserve(list.size());
    for (const std::shared_ptr<T> &element : list)
        objects.append(element);
    return objects;
}

} // namespace zinnor

Q_DECLARE_METATYPE(zinnor::QVZRObjectSet)
