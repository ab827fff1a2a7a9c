// A fixed set of threads that share out numbered tasks. Every task writes
// only its own part of the target, so the picture does not depend on which
// thread ran which task.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace d3d9::ref {

class WorkerPool {
public:
    // threads counts the calling thread: 1 runs everything on the caller.
    explicit WorkerPool(unsigned threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    unsigned Threads() const { return static_cast<unsigned>(workers_.size()) + 1; }

    // Runs task(0) .. task(count - 1) across the threads and returns when all are done.
    void Run(int count, std::function<void(int)> task);
    // Starts task(0) .. task(count - 1) on the other threads and returns at once.
    void Start(int count, std::function<void(int)> task);
    // Helps with the started tasks and returns when all are done (at once when none are).
    void Wait();

private:
    void WorkerLoop();
    void RunTasks();
    // Wakes up to two more sleeping workers while the batch has tasks that
    // nobody has taken and fewer workers than tasks have joined. Each worker
    // that wakes does the same, so the wake-ups spread as a tree instead of
    // all falling on the thread that started the batch.
    void WakeMore(std::unique_lock<std::mutex>& lock);

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::function<void(int)> task_;
    int count_ = 0;
    std::atomic<int> next_ = 0;        // the next task to take
    std::atomic<int> unfinished_ = 0;  // tasks not yet done
    unsigned generation_ = 0;
    unsigned wanted_ = 0;     // workers that may still join the batch (under mutex_)
    unsigned signalled_ = 0;  // wake-ups sent and not yet taken (under mutex_)
    unsigned busy_ = 0;       // workers inside the batch (under mutex_)
    bool stopping_ = false;
};

}  // namespace d3d9::ref
