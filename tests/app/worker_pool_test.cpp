/*
 * Runs small jobs through runWorkers and checks the reports it returns, which carry the piece's
 * index, a success flag and either the returned text or the reason for the failure. The jobs run
 * in child processes, so their results come back through the reports, while the progress callback
 * runs in the test's own process and can change its variables. A failed piece or a raised stop
 * flag keeps further pieces from starting.
 */
#include "app/worker_pool.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <stdexcept>
#include <thread>

#include "driver/scenario/temporary_folder.h"

namespace dt::app {
namespace {

// Each piece runs in a child: anything it does to this process' memory stays in the child.
TEST(WorkerPool, GathersResultsByIndexWhateverOrderTheyFinishIn) {
  WorkerPoolOptions options;
  options.jobs = 4;
  std::vector<std::size_t> progress;
  // The callback receives the running count of finished pieces, not an index, hence 1 to 6 in
  // order although the pieces finish out of order.
  options.progress = [&](std::size_t done) { progress.push_back(done); };
  testing::internal::CaptureStdout();
  // The sleeps go from 360 ms for piece 0 down to 60 ms for piece 5. Of the four that start
  // together, piece 3 is done first, after 180 ms.
  const std::vector<WorkerReport> reports =
      runWorkers(6, options, [](std::size_t i, const std::string& folder) {
        // The later pieces finish first.
        std::this_thread::sleep_for(std::chrono::milliseconds(60 * (6 - i)));
        std::cout << "to the piece's own file, not to the terminal\n";
        return "piece " + std::to_string(i) + " in " + folder;
      });
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  ASSERT_EQ(reports.size(), 6u);
  std::set<std::string> folders;
  for (std::size_t i = 0; i < reports.size(); ++i) {
    EXPECT_EQ(reports[i].index, i);
    EXPECT_TRUE(reports[i].ok) << reports[i].text;
    const std::string start = "piece " + std::to_string(i) + " in ";
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. It has to hold before the folder is cut out of the text.
    ASSERT_EQ(reports[i].text.rfind(start, 0), 0u) << reports[i].text;
    const std::string folder = reports[i].text.substr(start.size());
    folders.insert(folder);
    EXPECT_FALSE(std::filesystem::exists(folder)) << "the scratch folder is removed";
  }
  EXPECT_EQ(folders.size(), 6u) << "a scratch folder each";
  EXPECT_EQ(progress, (std::vector<std::size_t>{1, 2, 3, 4, 5, 6}));
}

TEST(WorkerPool, APieceThatCrashesOrFailsIsReportedWithWhyAndNothingMoreStarts) {
  struct Case {
    const char* name;
    std::function<void()> fault;
    const char* reason;
  };
  const Case cases[] = {
      // SIGKILL rather than a real fault: the sanitizers catch SIGSEGV and turn it into an exit.
      {"killed", [] { std::raise(SIGKILL); }, "killed by signal 9 (Killed)"},
      {"abort", [] { std::abort(); }, "killed by signal 6 (Aborted)"},
      {"exit",
       [] {
         // Two lines go to the error stream, and the expected reason quotes just the last.
         std::cerr << "first line\nthe scene would not load\n";
         std::cerr.flush();
         ::_exit(3);
       },
       "exit code 3: the scene would not load"},
      {"throw", [] { throw std::runtime_error("no such gun"); }, "exit code 1: no such gun"},
  };
  for (const Case& c : cases) {
    WorkerPoolOptions options;
    // With one job at a time nothing else is under way when piece 2 fails, which makes the count
    // of three reports exact.
    options.jobs = 1;
    const std::vector<WorkerReport> reports =
        runWorkers(5, options, [&](std::size_t i, const std::string&) -> std::string {
          if (i == 2) c.fault();
          return "fine";
        });
    ASSERT_EQ(reports.size(), 3u) << c.name << ": pieces 0 to 2 ran, none after the failure";
    EXPECT_TRUE(reports[0].ok && reports[1].ok) << c.name;
    EXPECT_FALSE(reports[2].ok) << c.name;
    EXPECT_EQ(reports[2].index, 2u) << c.name;
    EXPECT_EQ(reports[2].text, c.reason) << c.name;
  }
}

TEST(WorkerPool, AStopStartsNothingMore) {
  // Static, so the progress callback can set it without a capture.
  static volatile std::sig_atomic_t stop = 0;
  WorkerPoolOptions options;
  options.jobs = 2;
  options.stop = &stop;
  options.progress = [](std::size_t done) {
    if (done == 2) stop = 1;
  };
  const std::vector<WorkerReport> reports =
      runWorkers(20, options, [](std::size_t, const std::string&) { return std::string("x"); });
  // When the second piece is done, the other of the two jobs may already be on a third, so both
  // two and three reports are right.
  EXPECT_GE(reports.size(), 2u);
  EXPECT_LE(reports.size(), 3u) << "at most the piece under way when the stop came";
  for (const WorkerReport& r : reports) EXPECT_TRUE(r.ok);
}

}  // namespace
}  // namespace dt::app
