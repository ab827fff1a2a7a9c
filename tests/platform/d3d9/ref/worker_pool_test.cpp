// The worker pool runs every task of a batch exactly once, whatever the
// number of threads and tasks, and a batch is over when Wait returns.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "d3d9/ref/worker_pool.h"

namespace {

TEST(WorkerPool, RunsEveryTaskOnceInEveryBatch) {
    for (unsigned threads : {1u, 2u, 3u, 8u, 16u}) {
        d3d9::ref::WorkerPool pool(threads);
        EXPECT_EQ(pool.Threads(), threads);
        for (int batch = 0; batch < 300; ++batch) {
            const int count = batch % 40;  // from none to more tasks than threads
            std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
            auto task = [&](int i) { runs[static_cast<std::size_t>(i)].fetch_add(1); };
            // Started batches end at the next call, run batches before it returns.
            if (batch % 2 == 0) {
                pool.Start(count, task);
                pool.Wait();
            } else {
                pool.Run(count, task);
            }
            for (int i = 0; i < count; ++i) {
                ASSERT_EQ(runs[static_cast<std::size_t>(i)].load(), 1)
                    << threads << " threads, batch " << batch << ", task " << i;
            }
        }
        // A started batch that nobody waits for ends when the next one starts.
        std::atomic<int> total = 0;
        pool.Start(50, [&](int) { total.fetch_add(1); });
        pool.Start(50, [&](int) { total.fetch_add(1); });
        pool.Wait();
        EXPECT_EQ(total.load(), 100) << threads << " threads";
    }
}

}  // namespace
