// Work handed to the main thread runs there, in order, when the main thread drains it.
#include "adnet/main_thread_queue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(MainThreadQueueTest, WorkPostedFromAnyThreadRunsInOrderOnlyWhenTheOwnerDrains) {
  dt::MainThreadQueue queue;
  std::vector<int> ran;
  queue.post([&] { ran.push_back(1); });
  std::thread other([&] {
    queue.post([&] { ran.push_back(2); });
    // Draining from a thread other than the one that made the queue returns 0 and leaves both
    // items for the owner.
    EXPECT_EQ(queue.drain(), 0) << "another thread runs nothing";
  });
  other.join();
  EXPECT_TRUE(ran.empty());
  EXPECT_FALSE(queue.empty());
  EXPECT_EQ(queue.drain(), 2);
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  EXPECT_TRUE(queue.empty());
}

// Work may post more work from inside drain(). The new item is left for later, so work that keeps
// reposting itself cannot make one drain() endless.
TEST(MainThreadQueueTest, WorkPostedWhileDrainingWaitsForTheNextDrain) {
  dt::MainThreadQueue queue;
  int runs = 0;
  queue.post([&] {
    ++runs;
    queue.post([&] { ++runs; });
  });
  EXPECT_EQ(queue.drain(), 1);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(queue.drain(), 1);
  EXPECT_EQ(runs, 2);
}

}  // namespace
