// A few threads kept for one object's repeated parallel work (a factorisation and its solves), so
// that each parallel step costs a wake-up instead of starting and joining threads.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace fem {

// The processors this process may run on (its affinity mask, which taskset and container limits
// narrow), at least 1; std::thread::hardware_concurrency counts the whole machine's.
int UsableProcessors();

class WorkerThreads {
public:
    // Starts up to `helpers` threads; fewer when the system has none to spare.
    explicit WorkerThreads(int helpers);
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;
    ~WorkerThreads();

    // The threads that work in Run, the caller's included.
    int Size() const { return static_cast<int>(threads_.size()) + 1; }

    // Calls task(w) once for each w in [0, Size()), w = 0 on the calling thread, and returns when
    // every call has returned; then rethrows the first exception any of them threw. One Run at a time:
    // a second caller waits for the first.
    void Run(const std::function<void(int)>& task);

private:
    void Serve(int worker);

    std::mutex run_;  // held by the caller of Run for the whole step
    std::mutex mutex_;
    std::condition_variable start_;
    std::condition_variable done_;
    const std::function<void(int)>* task_ = nullptr;
    std::uint64_t step_ = 0;  // counts the steps started; a worker runs each once
    int running_ = 0;         // helpers still in the current step
    bool stopping_ = false;
    std::vector<std::exception_ptr> failures_;
    std::vector<std::jthread> threads_;
};

}  // namespace fem
