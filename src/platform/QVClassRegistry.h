// Classes by name: stored class names (rules, scanners, identifier prefixes,
// actions) are turned back into objects through one registry of factories per
// base type, keyed by the class name that `className()` returns.
//
// Every registrable class writes its name once, in `static QString
// staticClassName()`, and code that knows the class registers and makes it by
// type, so that a misspelt or renamed class fails to compile instead of
// silently finding nothing:
//
//   QVClassRegistry<QVZRItem, QString, QString>::registerClass<QVZRPathItem>([](QString path, QString type) { … });
//   auto item = QVClassRegistry<QVZRItem, QString, QString>::create<QVZRPathItem>(path, type);
//
// The string forms remain for names read from stored files and for the few
// names that have no class here (QVZRStoredClassNames.h lists those).
#pragma once

#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace zinnor {

template<class Base, class... Args> class QVClassRegistry
{
public:
    using Factory = std::function<std::shared_ptr<Base>(Args...)>;

    // Registers (or replaces) the factory of a class name.
    static void registerClass(const QString &className, Factory factory)
    {
        QMutexLocker locker(&mutex());
        factories().insert(className, std::move(factory));
    }

    // Registers (or replaces) the factory of the class T under its name.
    template<class T> static void registerClass(Factory factory)
    {
        registerClass(T::staticClassName(), std::move(factory));
    }

    static bool contains(const QString &className)
    {
        QMutexLocker locker(&mutex());
        return factories().contains(className);
    }

    // A new object of the named class, or null when the name is unknown.
    static std::shared_ptr<Base> create(const QString &className, Args... args)
    {
        Factory factory;
        {
            QMutexLocker locker(&mutex());
            factory = factories().value(className);
        }
        return factory ? factory(std::forward<Args>(args)...) : nullptr;
    }

    template<class T> static bool contains() { return contains(T::staticClassName()); }

    // A new object of the class T as registered (a subclass's factory may
    // stand in for it), or null while none is registered.
    template<class T> static std::shared_ptr<Base> create(Args... args)
    {
        return create(T::staticClassName(), std::forward<Args>(args)...);
    }

    static QStringList classNames()
    {
        QMutexLocker locker(&mutex());
        QStringList names = factories().keys();
        names.sort();
        return names;
    }

private:
    static QHash<QString, Factory> &factories()
    {
        static QHash<QString, Factory> table;
        return table;
    }
    static QMutex &mutex()
    {
        static QMutex lock;
        return lock;
    }
};

} // namespace zinnor
