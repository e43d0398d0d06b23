// Entry point of the launcher: the heap is set up for a long-running process,
// then everything happens in QVZRStartApplication(),
// which tests call the same way.
#include "QVFreeMemory.h"
#include "QVZRStart.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

using namespace zinnor;

int main(int argc, char **argv)
{
    // For a bench that starts the program: the monotonic clock on entering
    // main(), to hold against its own clock at the fork (the time the dynamic
    // loader and the static initialisers took).
    if (std::getenv("ZINNOR_PRINT_MAIN_CLOCK")) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::fprintf(stderr, "main() at %lld ns\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    }
    QVSetUpGeneralHeap();
    return QVZRStartApplication(argc, argv);
}
