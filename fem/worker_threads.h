// A few threads kept for one object's repeated parallel work (a factorisation and its solves), so
// that each parallel step costs a wake-up instead of starting and joining threads.
#pragma once

#include <functional>
#include <memory>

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
    // Tells the threads to end and does not wait for them: on a busy machine a thread may take
    // long to be given a processor again, only to end.
    ~WorkerThreads();

    // The threads that may work in Run, the caller's included.
    int Size() const { return size_; }

    // Calls task(0) on the calling thread and task(w), w in [1, Size()), on each thread that is
    // ready before that call has returned; returns when every call made has returned, then rethrows
    // the first exception any of them threw. A task therefore takes its work from what is left
    // (a shared counter), so that a thread that starts late, or not at all, holds nothing up.
    // One Run at a time: a second caller waits for the first.
    void Run(const std::function<void(int)>& task);

private:
    struct Shared;
    static void Serve(const std::shared_ptr<Shared>& shared, int worker);

    std::shared_ptr<Shared> shared_;  // outlives this object in threads that have not ended yet
    int size_ = 1;
};

}  // namespace fem
