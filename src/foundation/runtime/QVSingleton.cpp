#include "QVSingleton.h"

#include <QtGlobal>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

namespace zinnor {

namespace {

std::recursive_mutex &tableMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

struct Table
{
    std::unordered_map<std::type_index, QVSingleton *> instances;
    // A one-entry cache in front of the table: the class asked last.
    std::type_index lastType = typeid(void);
    QVSingleton *lastInstance = nullptr;
};

Table &table()
{
    static Table *instanceTable = new Table;
    return *instanceTable;
}

} // namespace

QVSingleton::~QVSingleton()
{
    qCritical("-[%s dealloc] called", singletonClassName());
    std::abort();
}

const char *QVSingleton::singletonClassName() const
{
    return "QVSingleton";
}

QVSingleton *QVSingleton::instanceFor(std::type_index type, Factory factory)
{
    std::lock_guard<std::recursive_mutex> locker(tableMutex());
    Table &instances = table();
    if (instances.lastType == type)
        return instances.lastInstance;
    QVSingleton *&instance = instances.instances[type];
    if (!instance) {
        QVSingleton *made = factory();
        instance = made;
        made->initSharedInstance();
    }
    // initSharedInstance may have looked up other classes; remember this one last.
    instances.lastType = type;
    instances.lastInstance = instance;
    return instance;
}

} // namespace zinnor
