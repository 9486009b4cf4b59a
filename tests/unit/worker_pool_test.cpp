// The threads that decode a batch of pictures: every job once, all done when the batch returns.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "worker_pool.h"

namespace {

TEST(WorkerPool, RunsEveryJobOnceAndReturnsWhenAllRan) {
    for (const unsigned helpers : {0u, 1u, 3u}) {
        SCOPED_TRACE(helpers);
        engine::WorkerPool pool(helpers);
        EXPECT_EQ(pool.helpers(), helpers);
        for (const size_t count : {size_t{0}, size_t{1}, size_t{50}}) {
            std::vector<std::atomic<int>> runs(count);
            pool.run(count, [&](size_t i) { runs[i]++; });
            for (size_t i = 0; i < count; ++i)
                EXPECT_EQ(runs[i].load(), 1) << i;
        }
    }
}

}  // namespace
