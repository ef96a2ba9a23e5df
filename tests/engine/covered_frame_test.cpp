// While something covers the game, only what runs while covered gets frames, and game time stands
// still; the rest picks up where it was once the cover is gone.
#include "core_probe.h"
#include "platform/registry.h"

namespace dt::core_test {
namespace {

class CoverKeeper : public Component, public RunsWhileCovered {
 public:
  int frames = 0;
  void onFrame() override { ++frames; }
};

const Registration<CoverKeeper> registration("CoreCoverKeeper");

using CoveredFrames = CoreTest;

TEST_F(CoveredFrames, OnlyWhatRunsWhileCoveredGetsFramesAndGameTimeStandsStill) {
  probe("game");
  bool cover = false;
  world->setCoverTest([&] { return cover; });
  Entity& keeperEntity = world->createEntity("keeper");
  CoverKeeper* keeper = keeperEntity.add<CoverKeeper>();
  frames(2);
  take();
  const float before = world->time().gameTime;
  const int keeperBefore = keeper->frames;

  cover = true;
  frames(30);
  EXPECT_TRUE(take().empty()) << "the covered game got calls";
  EXPECT_EQ(world->time().gameTime, before);
  EXPECT_EQ(keeper->frames, keeperBefore + 30);
  EXPECT_GT(world->time().unscaledTime, 0.5f);

  cover = false;
  frames(1);
  EXPECT_THAT(take(), ::testing::Contains("game.onFrame"));
  EXPECT_GT(world->time().gameTime, before);
}

TEST_F(CoveredFrames, AComponentActivatedUnderTheCoverStartsOnlyWhenItLifts) {
  bool cover = true;
  world->setCoverTest([&] { return cover; });
  probe("late");
  frames(3);
  EXPECT_THAT(take(), ::testing::Not(::testing::Contains("late.onFirstFrame")));
  cover = false;
  frames(1);
  EXPECT_THAT(take(), ::testing::Contains("late.onFirstFrame"));
}

}  // namespace
}  // namespace dt::core_test
