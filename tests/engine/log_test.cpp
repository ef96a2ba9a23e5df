// The diagnostic log: bounded memory in a long run, every line kept while a Capture is open.
#include "platform/log.h"

#include <gtest/gtest.h>

#include <string>

namespace dt {
namespace {

// The log is shared by the whole process, so it is emptied before and after each test, and echo is
// off while a test writes thousands of lines or provokes errors. TearDown switches echo on again
// even when an assertion has ended the test early.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::setEcho(false);
    log::clear();
  }
  void TearDown() override {
    log::clear();
    log::setEcho(true);
  }
};

// Writes count lines numbered from the given index, so the text of a kept line tells its position
// in the run and gaps or reordering show up.
void writeNumbered(int from, int count) {
  for (int i = from; i < from + count; ++i) log::info("line " + std::to_string(i));
}

TEST_F(LogTest, AShortRunKeepsEveryLineInOrder) {
  log::info("a");
  log::warning("b");
  log::error("c");
  ASSERT_EQ(log::lines().size(), 3u);
  EXPECT_EQ(log::written(), 3u);
  EXPECT_EQ(log::lines()[0].text, "a");
  EXPECT_EQ(log::lines()[1].level, log::Level::Warning);
  EXPECT_EQ(log::lines()[2].level, log::Level::Error);
}

TEST_F(LogTest, ALongRunKeepsOnlyTheMostRecentLinesButCountsThemAll) {
  // The extra 7 keeps the total from being a multiple of kRecentLines, so the run does not end
  // exactly on such a boundary.
  const int total = static_cast<int>(10 * log::kRecentLines) + 7;
  writeNumbered(0, total);
  const auto& kept = log::lines();
  EXPECT_EQ(log::written(), static_cast<std::uint64_t>(total));
  EXPECT_GE(kept.size(), log::kRecentLines);
  EXPECT_LT(kept.size(), 2 * log::kRecentLines);
  // The kept lines are the last ones, in order, with nothing missing among them.
  const int first = total - static_cast<int>(kept.size());
  for (std::size_t i = 0; i < kept.size(); ++i) {
    ASSERT_EQ(kept[i].text, "line " + std::to_string(first + static_cast<int>(i)));
  }
}

TEST_F(LogTest, ACaptureKeepsEveryLineWrittenWhileItIsOpen) {
  writeNumbered(0, 10);
  const int many = static_cast<int>(3 * log::kRecentLines);
  {
    log::Capture capture;
    writeNumbered(10, many);
    // The ten lines from before the capture count too: opening one stops the dropping of old lines
    // and does not start a new log.
    ASSERT_EQ(log::lines().size(), static_cast<std::size_t>(10 + many));
    EXPECT_EQ(log::lines().front().text, "line 0");
    EXPECT_EQ(log::lines().back().text, "line " + std::to_string(9 + many));
  }
  // Closed: the next lines let the log shrink back to the recent ones.
  log::info("after");
  EXPECT_LT(log::lines().size(), 2 * log::kRecentLines);
  EXPECT_EQ(log::lines().back().text, "after");
  // Ten lines before the capture, many inside it and one after it. Dropping lines lowers the size
  // but not this count.
  EXPECT_EQ(log::written(), static_cast<std::uint64_t>(11 + many));
}

// Closing the inner capture must not end the outer one's hold. A plain on/off flag would be
// cleared by the inner one, and the long run that follows would then lose its first lines.
TEST_F(LogTest, CapturesNestAndTheOuterOneStillKeepsEverything) {
  log::Capture outer;
  {
    log::Capture inner;
    writeNumbered(0, 5);
  }
  writeNumbered(5, static_cast<int>(3 * log::kRecentLines));
  EXPECT_EQ(log::lines().size(), 5 + 3 * log::kRecentLines);
  EXPECT_EQ(log::lines().front().text, "line 0");
}

TEST_F(LogTest, ClearForgetsTheLinesAndTheCount) {
  writeNumbered(0, 5);
  log::clear();
  EXPECT_TRUE(log::lines().empty());
  EXPECT_EQ(log::written(), 0u);
  log::info("fresh");
  EXPECT_EQ(log::written(), 1u);
  EXPECT_EQ(log::lines().front().text, "fresh");
}

TEST_F(LogTest, TheTerminalShowsLinesFromTheEchoLevelUpAndTheLogKeepsThemAll) {
  // SetUp has turned echo off, and this test needs the terminal output.
  log::setEcho(true);
  const log::Level before = log::echoLevel();
  struct Case {
    log::Level level;
    const char* shown;
  };
  // The echo level is an inclusive lower bound: with Warning, warnings and errors are shown, while
  // all four lines still reach the log.
  for (const Case& c : {Case{log::Level::Debug, "[debug] d\n[info] i\n[warning] w\n[error] e\n"},
                        Case{log::Level::Info, "[info] i\n[warning] w\n[error] e\n"},
                        Case{log::Level::Warning, "[warning] w\n[error] e\n"},
                        Case{log::Level::Error, "[error] e\n"}}) {
    // Without this the lines of the previous case would add to the four expected below.
    log::clear();
    log::setEchoLevel(c.level);
    ::testing::internal::CaptureStderr();
    log::debug("d");
    log::info("i");
    log::warning("w");
    log::error("e");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.shown) << log::levelName(c.level);
    ASSERT_EQ(log::lines().size(), 4u);
    EXPECT_EQ(log::lines()[0].level, log::Level::Debug);
    EXPECT_EQ(log::lines()[0].text, "d");
  }
  log::setEchoLevel(before);
}

TEST_F(LogTest, LevelsReadBackByName) {
  for (log::Level level :
       {log::Level::Debug, log::Level::Info, log::Level::Warning, log::Level::Error}) {
    EXPECT_EQ(log::levelNamed(log::levelName(level)), level);
  }
  // An unknown name gives an empty result instead of a default level, and the match is
  // case-sensitive, so a capital letter is enough to miss.
  EXPECT_EQ(log::levelNamed("loud"), std::nullopt);
  EXPECT_EQ(log::levelNamed("Info"), std::nullopt);
}

}  // namespace
}  // namespace dt
