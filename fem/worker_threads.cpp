// Helpers wait on one condition for the next step; the caller closes the step when its own share is
// done, so that a helper that wakes after that leaves it alone.
#include "fem/worker_threads.h"

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace fem {

struct WorkerThreads::Shared {
    std::mutex run;  // held by the caller of Run for the whole step
    std::mutex mutex;
    std::condition_variable start;
    std::condition_variable done;
    const std::function<void(int)>* task = nullptr;
    std::uint64_t step = 0;  // counts the steps started
    bool open = false;       // the current step takes helpers still
    int busy = 0;            // helpers inside the current step's task
    bool stopping = false;
    std::vector<std::exception_ptr> failures;
};

int UsableProcessors() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0) return std::max(CPU_COUNT(&allowed), 1);
    return static_cast<int>(std::max(std::thread::hardware_concurrency(), 1u));
}

WorkerThreads::WorkerThreads(int helpers) : shared_(std::make_shared<Shared>()) {
    for (int w = 1; w <= helpers; ++w) {
        try {
            std::thread([shared = shared_, w] { Serve(shared, w); }).detach();
        } catch (const std::system_error&) {
            break;  // no thread to spare: the ones started do the work
        }
        size_ = w + 1;
    }
    shared_->failures.resize(static_cast<std::size_t>(size_));
}

WorkerThreads::~WorkerThreads() {
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
    }
    shared_->start.notify_all();
}

void WorkerThreads::Serve(const std::shared_ptr<Shared>& shared, int worker) {
    Shared& s = *shared;
    std::uint64_t seen = 0;
    for (;;) {
        const std::function<void(int)>* task = nullptr;
        {
            std::unique_lock lock(s.mutex);
            s.start.wait(lock, [&] { return s.stopping || s.step != seen; });
            if (s.stopping) return;
            seen = s.step;
            if (!s.open) continue;  // woke too late for this step
            task = s.task;
            ++s.busy;
        }
        try {
            (*task)(worker);
        } catch (...) {
            s.failures[static_cast<std::size_t>(worker)] = std::current_exception();
        }
        {
            const std::lock_guard lock(s.mutex);
            --s.busy;
        }
        s.done.notify_one();
    }
}

void WorkerThreads::Run(const std::function<void(int)>& task) {
    Shared& s = *shared_;
    const std::lock_guard whole_step(s.run);
    std::fill(s.failures.begin(), s.failures.end(), nullptr);
    {
        const std::lock_guard lock(s.mutex);
        s.task = &task;
        s.open = true;
        ++s.step;
    }
    s.start.notify_all();
    try {
        task(0);
    } catch (...) {
        s.failures[0] = std::current_exception();
    }
    {
        std::unique_lock lock(s.mutex);
        s.open = false;
        s.done.wait(lock, [&] { return s.busy == 0; });
        s.task = nullptr;
    }
    for (const std::exception_ptr& failure : s.failures) {
        if (failure) std::rethrow_exception(failure);
    }
}

}  // namespace fem
