// Helpers wait on one condition for the next step and report its end on another.
#include "fem/worker_threads.h"

#include <sched.h>

#include <algorithm>
#include <system_error>

namespace fem {

int UsableProcessors() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0) return std::max(CPU_COUNT(&allowed), 1);
    return static_cast<int>(std::max(std::thread::hardware_concurrency(), 1u));
}

WorkerThreads::WorkerThreads(int helpers) {
    for (int w = 1; w <= helpers; ++w) {
        try {
            threads_.emplace_back([this, w] { Serve(w); });
        } catch (const std::system_error&) {
            break;  // no thread to spare: the ones started do the work
        }
    }
    failures_.resize(threads_.size() + 1);
}

WorkerThreads::~WorkerThreads() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    start_.notify_all();
    threads_.clear();  // joins
}

void WorkerThreads::Serve(int worker) {
    std::uint64_t seen = 0;
    for (;;) {
        const std::function<void(int)>* task = nullptr;
        {
            std::unique_lock lock(mutex_);
            start_.wait(lock, [&] { return stopping_ || step_ != seen; });
            if (stopping_) return;
            seen = step_;
            task = task_;
        }
        try {
            (*task)(worker);
        } catch (...) {
            failures_[static_cast<std::size_t>(worker)] = std::current_exception();
        }
        {
            const std::lock_guard lock(mutex_);
            --running_;
        }
        done_.notify_one();
    }
}

void WorkerThreads::Run(const std::function<void(int)>& task) {
    const std::lock_guard whole_step(run_);
    for (std::exception_ptr& failure : failures_) failure = nullptr;
    {
        const std::lock_guard lock(mutex_);
        task_ = &task;
        running_ = static_cast<int>(threads_.size());
        ++step_;
    }
    start_.notify_all();
    try {
        task(0);
    } catch (...) {
        failures_[0] = std::current_exception();
    }
    {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return running_ == 0; });
        task_ = nullptr;
    }
    for (const std::exception_ptr& failure : failures_) {
        if (failure) std::rethrow_exception(failure);
    }
}

}  // namespace fem
