// What watching the running applications costs the main loop, with a number
// of extra processes of this user running (default 300, or the first
// argument). Prints
//  - the longest main-loop stall (the largest gap between ticks of a 1 ms
//    timer) while the poller notes what runs when watching starts and while
//    it makes 20 listings on its worker, with the worker's time per listing;
//  - a listing made on the spot on the main thread (poll()), as a tick cost
//    when every tick listed there: median and longest of 20, and one listing
//    right after as many new processes started (each is described once).
// Run by hand: build/bin/zinnor_running_applications_poll_bench [processes]
#include "MainLoopWatch.h"
#include "QVProcess.h"
#include "QVZRRunningApplicationsPoller.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace zinnor {

namespace {

std::vector<pid_t> startSleepers(int count)
{
    std::vector<pid_t> pids;
    char program[] = "/bin/sleep";
    char seconds[] = "600";
    char *arguments[] = {program, seconds, nullptr};
    for (int n = 0; n < count; ++n) {
        pid_t pid = 0;
        if (posix_spawn(&pid, program, nullptr, nullptr, arguments, environ) == 0)
            pids.push_back(pid);
    }
    return pids;
}

void stopSleepers(const std::vector<pid_t> &pids)
{
    for (pid_t pid : pids)
        ::kill(pid, SIGKILL);
    for (pid_t pid : pids)
        ::waitpid(pid, nullptr, 0);
}

double milliseconds(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

} // namespace zinnor

using namespace zinnor;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int processCount = argc > 1 ? std::max(0, atoi(argv[1])) : 300;
    std::vector<pid_t> sleepers = startSleepers(processCount);
    std::printf("%zu extra processes running\n", sleepers.size());

    QVZRRunningApplicationsPoller poller;
    QElapsedTimer clock;
    clock.start();
    poller.beginWatching();
    const double beginStall = MainLoopWatch::longestStepUntil([&] { return !poller.isListing(); });
    std::printf("start watching (first listing, on the worker): %.1f ms; longest main-loop stall %.1f ms\n",
                milliseconds(clock), beginStall);

    constexpr int Rounds = 20;
    double longestStall = 0;
    std::vector<double> listings;
    for (int round = 0; round < Rounds; ++round) {
        clock.restart();
        poller.pollInBackground();
        longestStall = std::max(longestStall, MainLoopWatch::longestStepUntil([&] { return !poller.isListing(); }));
        listings.push_back(milliseconds(clock));
    }
    std::sort(listings.begin(), listings.end());
    std::printf("listing on the worker: median %.1f ms; longest main-loop stall over %d listings %.1f ms\n",
                listings[Rounds / 2], Rounds, longestStall);

    std::vector<double> onTheSpot;
    for (int round = 0; round < Rounds; ++round) {
        clock.restart();
        poller.poll();
        onTheSpot.push_back(milliseconds(clock));
    }
    std::sort(onTheSpot.begin(), onTheSpot.end());
    std::printf("listing on the main thread: median %.1f ms, longest %.1f ms\n", onTheSpot[Rounds / 2],
                onTheSpot.back());

    std::vector<pid_t> newcomers = startSleepers(processCount);
    clock.restart();
    poller.poll();
    std::printf("listing on the main thread after %zu processes started: %.1f ms\n", newcomers.size(),
                milliseconds(clock));
    std::vector<pid_t> moreNewcomers = startSleepers(processCount);
    clock.restart();
    poller.pollInBackground();
    const double newcomersStall = MainLoopWatch::longestStepUntil([&] { return !poller.isListing(); });
    std::printf("listing on the worker after %zu processes started: %.1f ms; longest main-loop stall %.1f ms\n",
                moreNewcomers.size(), milliseconds(clock), newcomersStall);

    poller.endWatching();
    stopSleepers(sleepers);
    stopSleepers(newcomers);
    stopSleepers(moreNewcomers);
    return 0;
}
