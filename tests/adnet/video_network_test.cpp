// The primary network: when it has a video ready, how a video ends by the settings or the
// viewer, in unscaled time, and that the ending reaches the listener only in a frame step on the
// main thread.
#include <optional>
#include <thread>

#include "adnet_world.h"

namespace adnet_test {
namespace {

using dt::FullScreenAd;
using dt::ShowResult;

class VideoNetworkTest : public AdNetTest {
 protected:
  // The base has to run first, since it makes the networks that net() reaches. Initialising here
  // lets the tests on this fixture ask for content at once.
  void SetUp() override {
    AdNetTest::SetUp();
    net().initialize("game-1", false);
  }
  dt::VideoAdNetwork& net() { return ads->video(); }

  /// Shows a video of "rewarded" and notes how it ends, and on which thread.
  void play() {
    auto content = net().content("rewarded");
    ASSERT_NE(content, nullptr);
    // The callback only records, so a test can count endings and see when they came. Both lists
    // grow together, and an index means the same ending in each.
    net().show(*content, [this](ShowResult r) {
      results.push_back(r);
      threads.push_back(std::this_thread::get_id());
    });
  }

  std::vector<ShowResult> results;
  std::vector<std::thread::id> threads;
};

struct EndCase {
  const char* name;
  ShowResult setting;
  float timeScale;
  bool viewerSkips;  ///< the viewer presses skip just before the last frame
  ShowResult result;
  int framesToEnd;  ///< frames of 0.25 s until the listener hears the result
  bool appears;
};

class VideoEndTest : public VideoNetworkTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(VideoEndTest, TheListenerHearsOnceHowTheVideoEndedInTheFrameItEnds) {
  const EndCase& c = GetParam();
  settings().videoResult = c.setting;
  settings().videoSeconds = 3;
  world.setTimeScale(c.timeScale);
  play();
  EXPECT_TRUE(results.empty()) << "never from inside show()";
  EXPECT_EQ(screen().fullScreen() == FullScreenAd::PrimaryVideo, c.appears);
  EXPECT_EQ(screen().tally().primaryVideosShown, c.appears ? 1 : 0);

  // Runs all frames but the last and requires silence throughout, so a result that comes too early
  // fails with its frame number. For FailedNeverAppears, with 1 frame to the end, the loop body
  // does not run.
  for (int frame = 1; frame < c.framesToEnd; ++frame) {
    frames(1);
    ASSERT_TRUE(results.empty()) << "frame " << frame;
  }
  if (c.viewerSkips) {
    ASSERT_TRUE(screen().skipVideo());
  }
  EXPECT_TRUE(results.empty()) << "the skip button reports in the frame step, not at once";
  frames(1);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0], c.result);
  EXPECT_EQ(threads[0], std::this_thread::get_id());
  EXPECT_EQ(screen().fullScreen(), FullScreenAd::None);
  // Another 5 s, longer than the 3 s video, to catch a second report.
  frames(20);
  EXPECT_EQ(results.size(), 1u) << "only once";
}

// At 0.25 s a frame, a 3 s video takes 12 frames to finish and 6 to reach the halfway point where
// the Skipped setting ends it. The viewer's skip comes after 4 frames and is heard in the fifth. A
// failure is heard in the first frame. Time scale 0 leaves the count of 12 unchanged.
INSTANTIATE_TEST_SUITE_P(
    Endings, VideoEndTest,
    ::testing::Values(
        EndCase{"WatchedToTheEnd", ShowResult::Finished, 1, false, ShowResult::Finished, 12, true},
        EndCase{"WatchedToTheEndWhileFrozen", ShowResult::Finished, 0, false, ShowResult::Finished,
                12, true},
        EndCase{"SkippedHalfway", ShowResult::Skipped, 0, false, ShowResult::Skipped, 6, true},
        EndCase{"SkippedByTheViewer", ShowResult::Finished, 0, true, ShowResult::Skipped, 5, true},
        EndCase{"FailedNeverAppears", ShowResult::Failed, 0, false, ShowResult::Failed, 1, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(VideoNetworkTest, TheLengthIsRealTimeWhateverTheFrameRate) {
  settings().videoSeconds = 2;
  play();
  frames(3, 0.5f);
  EXPECT_TRUE(results.empty());
  // Three frames of 0.5 s use 1.5 of the 2 seconds. The fourth reaches the end exactly.
  EXPECT_FLOAT_EQ(screen().videoSecondsLeft(), 0.5f);
  frames(1, 0.5f);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0], ShowResult::Finished);
  EXPECT_EQ(screen().videoSecondsLeft(), 0);
}

TEST_F(VideoNetworkTest, AVideoAskedForWhileAnotherFullScreenAdIsUpFails) {
  play();
  // This request finds the first video up, so its listener hears Failed in the next frame step,
  // while the first has yet to report.
  play();
  frames(1);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0], ShowResult::Failed);
  EXPECT_EQ(screen().fullScreen(), FullScreenAd::PrimaryVideo) << "the first plays on";
  EXPECT_EQ(screen().tally().primaryVideosShown, 1);
}

TEST_F(VideoNetworkTest, AVideoShownWithoutAListenerEndsQuietly) {
  net().show(*net().content("plain"));
  EXPECT_EQ(screen().fullScreen(), FullScreenAd::PrimaryVideo);
  // The length is left at its default here, so that default has to fit in these 12 frames, 3 s.
  frames(12);
  EXPECT_EQ(screen().fullScreen(), FullScreenAd::None);
}

// Ready and content are separate expectations because they part in one case: with another ad up,
// the placement is not ready to show but its content can still be fetched.
struct ReadyCase {
  const char* name;
  bool supported;
  bool initialise;
  bool filled;
  bool busy;
  const char* placement;
  bool ready;
  bool content;
};

class VideoReadyTest : public AdNetTest, public ::testing::WithParamInterface<ReadyCase> {};

TEST_P(VideoReadyTest, APlacementIsReadyOnlyOnAnInitialisedSupportedNetworkWithFill) {
  const ReadyCase& c = GetParam();
  settings().videoSupported = c.supported;
  settings().videoFilled = c.filled;
  if (c.initialise) ads->video().initialize("game-1", false);
  if (c.busy) {
    // The pointer goes at the end of this block, but a shown interstitial stays up and keeps the
    // screen busy for the checks below.
    auto i = ads->display().createInterstitial("i");
    i->loadAd({});
    i->show();
  }
  EXPECT_EQ(ads->video().isSupported(), c.supported);
  EXPECT_EQ(ads->video().isInitialized(), c.initialise && c.supported);
  EXPECT_EQ(ads->video().isReady(c.placement), c.ready);
  EXPECT_EQ(ads->video().content(c.placement) != nullptr, c.content);
}

INSTANTIATE_TEST_SUITE_P(
    Readiness, VideoReadyTest,
    ::testing::Values(ReadyCase{"Ready", true, true, true, false, "rewarded", true, true},
                      ReadyCase{"NotInitialised", true, false, true, false, "rewarded", false,
                                false},
                      ReadyCase{"Unsupported", false, true, true, false, "rewarded", false, false},
                      ReadyCase{"NoFill", true, true, false, false, "rewarded", false, false},
                      ReadyCase{"AnotherAdIsUp", true, true, true, true, "rewarded", false, true},
                      ReadyCase{"NoPlacement", true, true, true, false, "", false, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(VideoNetworkTest, InitialisationKeepsTheGameIdAndTestFlag) {
  EXPECT_EQ(sim().simulatedVideo().gameId(), "game-1");
  EXPECT_FALSE(sim().simulatedVideo().testMode());
  ads->video().initialize("game-2", true);
  EXPECT_EQ(sim().simulatedVideo().gameId(), "game-2");
  EXPECT_TRUE(sim().simulatedVideo().testMode());
}

TEST_F(VideoNetworkTest, AResultPostedFromAnotherThreadArrivesOnTheMainThreadInTheNextFrame) {
  std::optional<std::thread::id> ranOn;
  std::thread network(
      [&] { sim().mainThread().post([&] { ranOn = std::this_thread::get_id(); }); });
  // Joining first makes sure the post has happened, so an empty ranOn means the work is waiting
  // for the frame and not that the thread was late.
  network.join();
  EXPECT_FALSE(ranOn.has_value());
  frames(1);
  ASSERT_TRUE(ranOn.has_value());
  EXPECT_EQ(*ranOn, std::this_thread::get_id());
}

TEST_F(VideoNetworkTest, AListenerThatThrowsIsLoggedAndTheOthersStillHear) {
  auto content = net().content("rewarded");
  // A failing video never takes the screen, so both requests can be made in a row and both results
  // fall due in the same frame.
  settings().videoResult = ShowResult::Failed;
  net().show(*content, [](ShowResult) { throw std::runtime_error("listener broke"); });
  net().show(*content, [this](ShowResult r) { results.push_back(r); });
  frames(1);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0], ShowResult::Failed);
  bool logged = false;
  for (const auto& l : dt::log::lines())
    logged = logged || l.text.find("listener broke") != std::string::npos;
  EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace adnet_test
