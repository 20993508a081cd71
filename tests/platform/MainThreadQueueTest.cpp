// Work handed to the main thread from other threads runs at the start of the next frame, in order.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/platform/Director.h"
#include "engine/platform/Scheduler.h"
#include "support/DirectorFixture.h"

using namespace engine;

namespace {

class MainThreadQueueTest : public DirectorFixture {};

TEST_F(MainThreadQueueTest, TasksFromOtherThreadsRunInOrderAtTheNextFrame) {
    constexpr int kThreads = 4;
    constexpr int kTasksPerThread = 500;
    std::vector<std::vector<int>> seen(kThreads);  // touched only on the main thread
    std::atomic<int> ranOnOtherThread{0};
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kTasksPerThread; ++i) {
                director().runOnMainThread([&, t, i] {
                    if (std::this_thread::get_id() != mainThread) ranOnOtherThread.fetch_add(1);
                    seen[t].push_back(i);
                });
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(director().getMainThreadQueue().pendingCount(),
              static_cast<size_t>(kThreads * kTasksPerThread));
    for (const auto& s : seen) EXPECT_TRUE(s.empty());  // nothing runs before the frame
    step();
    EXPECT_EQ(ranOnOtherThread.load(), 0);
    for (const auto& s : seen) {
        ASSERT_EQ(s.size(), static_cast<size_t>(kTasksPerThread));
        for (int i = 0; i < kTasksPerThread; ++i) ASSERT_EQ(s[i], i);  // each thread's order kept
    }
}

TEST_F(MainThreadQueueTest, TasksPostedByATaskWaitForTheFollowingFrame) {
    int stage = 0;
    director().runOnMainThread([&] {
        stage = 1;
        director().runOnMainThread([&] { stage = 2; });
    });
    step();
    EXPECT_EQ(stage, 1);
    step();
    EXPECT_EQ(stage, 2);
}

TEST_F(MainThreadQueueTest, ConcurrentPostsWhileFramesRun) {
    std::atomic<bool> stop{false};
    std::atomic<int> posted{0};
    int ran = 0;
    std::thread producer([&] {
        while (!stop.load()) {
            director().runOnMainThread([&] { ++ran; });
            posted.fetch_add(1);
            std::this_thread::yield();
        }
    });
    // Frame until the producer has handed over a good number of tasks.
    while (posted.load() < 2000) step();
    stop.store(true);
    producer.join();
    step();
    EXPECT_EQ(ran, posted.load());
}

}  // namespace
