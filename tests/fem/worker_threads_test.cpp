// The kept threads: a step's shares are each taken once whichever threads come, a failure on any of
// them reaches the caller, and the threads serve the next steps after it.
#include "fem/worker_threads.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace fem {
namespace {

TEST(WorkerThreads, EveryShareIsTakenOnceAndFailuresReachTheCaller) {
    for (const int helpers : {0, 1, 3}) {
        WorkerThreads threads(helpers);
        ASSERT_GE(threads.Size(), 1);
        ASSERT_LE(threads.Size(), helpers + 1);
        const auto size = static_cast<std::size_t>(threads.Size());
        // Shares taken from a counter: each exactly once, whichever threads came; the caller always
        // comes, and no thread comes twice to one step.
        for (int step = 1; step <= 50; ++step) {
            std::atomic<int> next{0};
            std::vector<std::atomic<int>> taken(100);
            std::vector<std::atomic<int>> calls(size);
            threads.Run([&](int w) {
                ++calls[static_cast<std::size_t>(w)];
                for (int share = next++; share < 100; share = next++) ++taken[static_cast<std::size_t>(share)];
            });
            for (const std::atomic<int>& count : taken) ASSERT_EQ(count.load(), 1) << "helpers " << helpers;
            EXPECT_EQ(calls[0].load(), 1);
            for (const std::atomic<int>& count : calls) EXPECT_LE(count.load(), 1);
        }
        // The caller's share waits until every thread has come, so that each one's failure is seen.
        for (int failing = 0; failing < threads.Size(); ++failing) {
            std::atomic<int> came{0};
            try {
                threads.Run([&](int w) {
                    ++came;
                    while (w == 0 && came.load() < threads.Size()) std::this_thread::yield();
                    if (w == failing) throw std::runtime_error("worker " + std::to_string(w));
                });
                ADD_FAILURE() << "no exception from worker " << failing;
            } catch (const std::runtime_error& error) {
                EXPECT_EQ(std::string(error.what()), "worker " + std::to_string(failing));
            }
            std::atomic<int> after{0};
            threads.Run([&](int) { ++after; });
            EXPECT_GE(after.load(), 1);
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
