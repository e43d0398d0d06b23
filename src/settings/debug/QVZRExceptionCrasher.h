// The forced crash log: once switched on, every C++ exception thrown in the
// process is logged as "<type> <reason>" (the demangled type name and, for a
// std::exception, its what()) and ends the process with abort() before any
// handler runs, so that the crash report has the throwing code on its stack.
// The debug controller switches it on at launch (the panel's choice or the
// user default "ForceCrashLog"); nothing switches it off for the rest of the
// run.
//
// The throws reach it through the runtime's throw entry, which the zinnor
// executable interposes (QVZRThrowInterposer.cpp, exported so that throws in
// shared libraries pass it too) and which calls exceptionWillBeThrown()
// before handing the throw on. A program without the interposer logs nothing
// and crashes on nothing. Any thread.
#pragma once

#include <QString>
#include <typeinfo>

namespace zinnor {

class QVZRExceptionCrasher
{
public:
    QVZRExceptionCrasher() = delete;

    // Switches the forced crash log on for the rest of the process.
    static void forceCrashLog();
    static bool isForcingCrashLog();

    // Called for every throw, before the runtime looks for a handler: when the
    // forced crash log is on, logs the exception and aborts.
    static void exceptionWillBeThrown(void *object, const std::type_info *type);

    // "<type> <reason>": the demangled type name and, when the thrown object
    // is a std::exception, its what() (exposed for tests).
    static QString describeException(void *object, const std::type_info *type);
};

} // namespace zinnor
