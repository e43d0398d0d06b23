#include "QVZRExceptionCrasher.h"

#include "QVSettingsLogging.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <exception>

namespace zinnor {

namespace {

std::atomic<bool> &forcing()
{
    static std::atomic<bool> on{false};
    return on;
}

// The type's readable name; its mangled name when it cannot be demangled.
QString demangledName(const std::type_info *type)
{
    if (!type)
        return QStringLiteral("<unknown type>");
    int status = 0;
    char *name = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    const QString result = QString::fromUtf8(status == 0 && name ? name : type->name());
    std::free(name);
    return result;
}

} // namespace

void QVZRExceptionCrasher::forceCrashLog()
{
    forcing().store(true);
}

bool QVZRExceptionCrasher::isForcingCrashLog()
{
    return forcing().load();
}

QString QVZRExceptionCrasher::describeException(void *object, const std::type_info *type)
{
    QString description = demangledName(type);
    // The runtime's own catch matching tells whether the object is a
    // std::exception and where that base lies inside it.
    void *base = object;
    if (object && type && typeid(std::exception).__do_catch(type, &base, 1))
        description += u' ' + QString::fromUtf8(static_cast<const std::exception *>(base)->what());
    return description;
}

void QVZRExceptionCrasher::exceptionWillBeThrown(void *object, const std::type_info *type)
{
    if (!isForcingCrashLog())
        return;
    // Logging may itself throw (out of memory): that throw ends the process
    // at once instead of coming back here.
    static thread_local bool describing = false;
    if (describing)
        std::abort();
    describing = true;
    const QString description = describeException(object, type);
    qCCritical(lcSettings, "%s", qUtf8Printable(description));
    std::fflush(stderr);
    std::abort();
}

} // namespace zinnor
