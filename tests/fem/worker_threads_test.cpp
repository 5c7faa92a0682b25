// The kept threads: every worker runs each step once, a failure on any of them reaches the caller,
// and the threads serve the next steps after it.
#include "fem/worker_threads.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

namespace fem {
namespace {

TEST(WorkerThreads, EachWorkerRunsEveryStepOnceAndFailuresReachTheCaller) {
    for (const int helpers : {0, 1, 3}) {
        WorkerThreads threads(helpers);
        ASSERT_GE(threads.Size(), 1);
        ASSERT_LE(threads.Size(), helpers + 1);
        std::vector<std::atomic<int>> runs(static_cast<std::size_t>(threads.Size()));
        for (int step = 1; step <= 50; ++step) {
            threads.Run([&](int w) { ++runs[static_cast<std::size_t>(w)]; });
            for (const std::atomic<int>& count : runs) ASSERT_EQ(count.load(), step) << "helpers " << helpers;
        }
        for (int failing = 0; failing < threads.Size(); ++failing) {
            try {
                threads.Run([&](int w) {
                    if (w == failing) throw std::runtime_error("worker " + std::to_string(w));
                });
                ADD_FAILURE() << "no exception from worker " << failing;
            } catch (const std::runtime_error& error) {
                EXPECT_EQ(std::string(error.what()), "worker " + std::to_string(failing));
            }
            std::atomic<int> after{0};
            threads.Run([&](int) { ++after; });
            EXPECT_EQ(after.load(), threads.Size());
        }
    }
}

// Narrowed to one processor (as taskset does), the process counts one, whatever the machine has.
TEST(WorkerThreads, UsableProcessorsFollowTheAffinityMask) {
    cpu_set_t before;
    CPU_ZERO(&before);
    ASSERT_EQ(sched_getaffinity(0, sizeof(before), &before), 0);
    EXPECT_EQ(UsableProcessors(), CPU_COUNT(&before));
    int first = 0;
    while (!CPU_ISSET(first, &before)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
    EXPECT_EQ(UsableProcessors(), 1);
    ASSERT_EQ(sched_setaffinity(0, sizeof(before), &before), 0);
}

}  // namespace
}  // namespace fem
