// The C++ runtime's throw entry, interposed for the forced crash log
// (QVZRExceptionCrasher.h): every throw of the process passes here first.
// The zinnor executable exports this symbol, so that throws inside shared
// libraries resolve to it as well; it then hands the throw on to the
// runtime's own entry, found as the next definition after this one.
#include "QVZRExceptionCrasher.h"

#include <cstdlib>
#include <dlfcn.h>
#include <typeinfo>

namespace zinnor {

namespace {

// The compiler's own declaration of the entry takes the type as void *.
using ThrowEntry = void (*)(void *, void *, void (*)(void *));

ThrowEntry runtimeThrow()
{
    static const ThrowEntry entry = reinterpret_cast<ThrowEntry>(dlsym(RTLD_NEXT, "__cxa_throw"));
    return entry;
}

} // namespace

extern "C" [[noreturn]] __attribute__((visibility("default"))) void __cxa_throw(void *object, void *type,
                                                                                void (*destructor)(void *))
{
    QVZRExceptionCrasher::exceptionWillBeThrown(object, static_cast<const std::type_info *>(type));
    const ThrowEntry entry = runtimeThrow();
    // Without the runtime's entry nothing could be thrown at all.
    if (!entry)
        std::abort();
    entry(object, type, destructor);
    std::abort();
}

} // namespace zinnor
