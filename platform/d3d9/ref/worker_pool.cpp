/*
 * Shares numbered tasks between worker threads and the calling thread. Start publishes a batch
 * under the mutex; woken workers, and the caller once it enters Wait, draw indices from one atomic
 * counter until it reaches the count. Wait clears the batch only when nothing is unfinished and no
 * worker is busy, which lets RunTasks read task_ and count_ without the lock.
 */
#include "d3d9/ref/worker_pool.h"

#include <algorithm>

namespace d3d9::ref {

WorkerPool::WorkerPool(unsigned threads) {
    // The count starts at 1 because the caller is one of the threads; 0 or 1 creates no workers.
    for (unsigned i = 1; i < threads; ++i) workers_.emplace_back([this] { WorkerLoop(); });
}

WorkerPool::~WorkerPool() {
    Wait();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
}

void WorkerPool::Run(int count, std::function<void(int)> task) {
    Start(count, std::move(task));
    Wait();
}

void WorkerPool::Start(int count, std::function<void(int)> task) {
    Wait();
    if (count <= 0) return;
    if (workers_.empty()) {
        for (int i = 0; i < count; ++i) task(i);
        return;
    }
    std::unique_lock lock(mutex_);
    task_ = std::move(task);
    count_ = count;
    next_.store(0, std::memory_order_relaxed);
    unfinished_.store(count, std::memory_order_relaxed);
    ++generation_;
    // A worker for each task: the caller helps with what is left at its Wait.
    wanted_ = std::min<unsigned>(static_cast<unsigned>(count), static_cast<unsigned>(workers_.size()));
    signalled_ = 0;
    WakeMore(lock);
}

void WorkerPool::WakeMore(std::unique_lock<std::mutex>& lock) {
    if (next_.load(std::memory_order_relaxed) >= count_) return;
    // The inner min keeps the unsigned subtraction from wrapping; with wanted_ 5 and signalled_ 4,
    // one more worker is woken.
    const unsigned more = std::min(2u, wanted_ - std::min(wanted_, signalled_));
    signalled_ += more;
    lock.unlock();
    for (unsigned i = 0; i < more; ++i) wake_.notify_one();
}

void WorkerPool::Wait() {
    if (workers_.empty()) return;
    {
        std::lock_guard lock(mutex_);
        if (task_ == nullptr) return;
    }
    RunTasks();
    std::unique_lock lock(mutex_);
    // Until every task is finished and no worker still looks at this batch.
    done_.wait(lock, [this] { return unfinished_.load(std::memory_order_acquire) == 0 && busy_ == 0; });
    task_ = nullptr;
    // A worker that wakes late finds no place left and sleeps on instead of joining a finished
    // batch.
    wanted_ = 0;
    signalled_ = 0;
}

void WorkerPool::RunTasks() {
    for (;;) {
        // Threads overshoot the count when tasks run out: with 3 tasks, indices 3 and up just end
        // the loop.
        const int index = next_.fetch_add(1, std::memory_order_relaxed);
        if (index >= count_) return;
        task_(index);
        unfinished_.fetch_sub(1, std::memory_order_acq_rel);
    }
}

void WorkerPool::WorkerLoop() {
    unsigned seen = 0;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || (generation_ != seen && wanted_ > 0); });
            if (stopping_) return;
            seen = generation_;
            --wanted_;
            if (signalled_ > 0) --signalled_;
            ++busy_;
            WakeMore(lock);
        }
        RunTasks();
        bool last;
        {
            std::lock_guard lock(mutex_);
            last = --busy_ == 0 && unfinished_.load(std::memory_order_acquire) == 0;
        }
        if (last) done_.notify_one();
    }
}

}  // namespace d3d9::ref
