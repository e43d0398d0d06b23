// Classes by name: stored class names (rules, scanners, identifier prefixes,
// actions) are turned back into objects through one registry of factories per
// base type, keyed by the class name that `className()` returns.
//
//   QVClassRegistry<QVZRIndexingRule>::registerClass("QVZRFolderRule", [] { return std::make_shared<...>(); });
//   auto rule = QVClassRegistry<QVZRIndexingRule>::create("QVZRFolderRule");
#pragma once

#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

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
