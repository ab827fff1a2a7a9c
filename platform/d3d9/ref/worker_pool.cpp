/*
 * Hands out the indices of a batch one at a time under mutex_, to the workers and to the thread
 * that calls Wait. Start publishes a batch by raising generation_, which wakes the workers; Wait
 * joins in, then blocks until finished_ reaches count_ and busy_ is 0. Without workers, Start runs
 * the whole batch itself.
 */
#include "d3d9/ref/worker_pool.h"

namespace d3d9::ref {

WorkerPool::WorkerPool(unsigned threads) {
    for (unsigned i = 1; i < threads; ++i) workers_.emplace_back([this] { WorkerLoop(); });
}

WorkerPool::~WorkerPool() {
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
    {
        std::lock_guard lock(mutex_);
        task_ = std::move(task);
        count_ = count;
        next_ = 0;
        finished_ = 0;
        ++generation_;
    }
    wake_.notify_all();
}

void WorkerPool::Wait() {
    if (workers_.empty()) return;
    RunTasks();
    std::unique_lock lock(mutex_);
    // Until every task is finished and no worker still looks at this batch.
    done_.wait(lock, [this] { return finished_ == count_ && busy_ == 0; });
    task_ = nullptr;
}

void WorkerPool::RunTasks() {
    for (;;) {
        int index;
        {
            std::lock_guard lock(mutex_);
            if (next_ >= count_) return;
            index = next_++;
        }
        // Runs unlocked so that tasks can overlap. task_ stays put meanwhile, because Start waits
        // for busy_ to reach 0 before replacing it; a worker that wakes after the batch is done
        // finds no index left.
        task_(index);
        {
            std::lock_guard lock(mutex_);
            ++finished_;
        }
    }
}

void WorkerPool::WorkerLoop() {
    unsigned seen = 0;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
            if (stopping_) return;
            seen = generation_;
            ++busy_;
        }
        RunTasks();
        {
            std::lock_guard lock(mutex_);
            --busy_;
        }
        done_.notify_all();
    }
}

}  // namespace d3d9::ref
