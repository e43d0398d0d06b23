// One shared instance per class. Services that exist once per process (the
// icon provider, the keyboard input-source manager, the Unicode info cache…)
// derive from QVShared<TheirClass>, override initSharedInstance() instead of
// doing their set-up in the constructor, and are reached through
// TheirClass::sharedInstance().
//
// Instances are made on first use under one process-wide recursive mutex, so an
// initSharedInstance() may ask other classes for their shared instances on the
// same thread without deadlock. They are never destroyed: the table keeps them
// for the life of the process. A subclass of a singleton class has its own
// instance, distinct from its base class's (QVShared<Sub, Base>).
#pragma once

#include <typeindex>

namespace zinnor {

class QVSingleton
{
public:
    QVSingleton(const QVSingleton &) = delete;
    QVSingleton &operator=(const QVSingleton &) = delete;

protected:
    QVSingleton() = default;
    // Shared instances live until the process ends; destroying one is a
    // programming error and aborts with "-[<class> dealloc] called".
    virtual ~QVSingleton();

    // Runs once, right after the shared instance is made. Overrides call the
    // inherited one first.
    virtual void initSharedInstance() { }

    using Factory = QVSingleton *(*)();
    // The instance registered for the type, made with the factory on first use.
    static QVSingleton *instanceFor(std::type_index type, Factory factory);

    // The class name that a destroyed instance reports.
    virtual const char *singletonClassName() const;
};

template<class Derived, class Base = QVSingleton> class QVShared : public Base
{
public:
    static Derived &sharedInstance()
    {
        return *static_cast<Derived *>(
            QVSingleton::instanceFor(typeid(Derived), []() -> QVSingleton * { return new Derived; }));
    }

protected:
    QVShared() = default;
    const char *singletonClassName() const override { return typeid(Derived).name(); }
};

} // namespace zinnor
