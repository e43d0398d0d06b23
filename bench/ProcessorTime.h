// The processor time (user and system, every thread) of this process or of
// its finished children, in seconds: beside the wall time, a figure that
// other work on a busy machine disturbs less.
#pragma once

#include <sys/resource.h>

namespace zinnor {

inline double processorSeconds(int who = RUSAGE_SELF)
{
    struct rusage usage;
    getrusage(who, &usage);
    const auto seconds = [](const timeval &time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace zinnor
