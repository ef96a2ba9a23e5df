// The player's use command and move orders, the joke, and footsteps.
#include <gtest/gtest.h>

#include "camera/CameraControl.h"
#include "npc_world.h"
#include "platform/audio.h"
#include "platform/kit/input_state.h"
#include "platform/kit/look_input.h"

namespace npc_test {
namespace {

class CommandTest : public NpcWorldTest {
 protected:
  void SetUp() override {
    NpcWorldTest::SetUp();
    // The use action reaches from the eyes: a camera behind the player's back would not.
    world.find("MainCamera")->get<CameraControl>()->thirdPersonActive = false;
    frames(2);
  }
  /// A friendly NPC that takes commands, 2 m in front of the player and facing it.
  AI& friendNearby(const std::function<void(AI&)>& setup = {}) {
    return spawn({0, 0, 2}, 180, [&](AI& a) {
      a.factionNum = 1;
      a.followOnUse = true;
      a.followFx1 = {"follow1"};
      a.followFx2 = {"follow2"};
      a.stayFx1 = {"stay1"};
      a.stayFx2 = {"stay2"};
      if (setup) setup(a);
    });
  }
  void usePress() {
    player().get<dt::InputState>()->onUseClick();
    frames(1);
  }
};

TEST_F(CommandTest, TheUseActionTogglesFollowAndStayButNotTwiceWithinHalfASecond) {
  AI& ai = friendNearby();
  seconds(0.6f);  // commands count from half a second of game time on
  usePress();
  EXPECT_TRUE(ai.followPlayer);
  EXPECT_EQ(ai.vocalFx->playCount(), 1);
  seconds(0.3f);
  usePress();
  EXPECT_TRUE(ai.followPlayer);  // ignored as a command
  seconds(0.3f);
  usePress();
  EXPECT_FALSE(ai.followPlayer);
  EXPECT_EQ(ai.vocalFx->playCount(), 2);
}

TEST_F(CommandTest, CommandsToNpcsOfAnotherFactionOrThatDoNotFollowOnUseDoNothing) {
  struct Case {
    int faction;
    bool followOnUse;
    bool obeys;
  };
  for (Case c : {Case{1, true, true}, Case{2, true, false}, Case{1, false, false}}) {
    SCOPED_TRACE(c.faction);
    AI& ai = friendNearby([&](AI& a) {
      a.factionNum = c.faction;
      a.followOnUse = c.followOnUse;
    });
    seconds(0.6f);
    ai.CommandNPC();
    EXPECT_EQ(ai.followPlayer, c.obeys);
    EXPECT_EQ(ai.vocalFx->playCount() > 0, c.obeys);
    world.destroy(ai.entity());
    frames(1);
  }
}

TEST_F(CommandTest, AStayOrderMakesTheSpotWhereTheNpcStandsItsPost) {
  AI& ai = spawn({0, 0, 12}, 180, [](AI& a) {
    a.factionNum = 1;
    a.followOnUse = true;
    a.followPlayer = true;
  });
  seconds(1.2f);  // walking or running towards the player
  ASSERT_GT(dt::distance(ai.transform().position(), {0, 0, 12}), 1);
  ai.CommandNPC();
  const dt::Vec3 there = ai.transform().position();
  EXPECT_FALSE(ai.followPlayer);
  EXPECT_EQ(ai.startPosition, there);
  seconds(2);
  EXPECT_LT(dt::distance(ai.transform().position(), there), 2.5f);
}

TEST_F(CommandTest, ACommandTurnsTheNpcToThePlayer) {
  // Off the z axis, so that the turn has some way to go.
  AI& ai = friendNearby([](AI& a) { a.transform().setPosition({0.6f, 0, 2}); });
  ai.transform().setRotation(dt::fromEuler(0, 90, 0));
  seconds(0.6f);
  ai.CommandNPC();
  EXPECT_TRUE(ai.turning);
  seconds(1);
  const dt::Vec3 toPlayer = dt::normalized(dt::Vec3{-0.6f, 0, -2});
  EXPECT_GT(dt::dot(ai.transform().forward(), toPlayer), 0.999f);
}

TEST_F(CommandTest, WhileTheJokePlaysTheStayAndFollowLinesStaySilent) {
  AI& ai = friendNearby([](AI& a) {
    a.jokeFx = {"joke"};  // one second long
    a.jokeActivate = 3;
  });
  seconds(0.6f);
  // Four presses in a row, each within half a second of the last: the fourth is the joke.
  for (int press = 1; press <= 4; ++press) {
    ai.CommandNPC();
    seconds(0.2f);
  }
  ASSERT_EQ(ai.vocalFx->lastClip().name, "joke");
  const int plays = ai.vocalFx->playCount();
  const float jokeAt = ai.jokePlaying;
  seconds(0.6f);
  ai.CommandNPC();  // accepted, but silent
  EXPECT_EQ(ai.vocalFx->playCount(), plays);
  while (now() <= jokeAt + 1) frames(1);
  seconds(0.6f);
  ai.CommandNPC();
  EXPECT_EQ(ai.vocalFx->playCount(), plays + 1);
  EXPECT_NE(ai.vocalFx->lastClip().name, "joke");
}

TEST_F(CommandTest, APressTooLateStartsTheJokeCountAgain) {
  AI& ai = friendNearby([](AI& a) {
    a.jokeFx = {"joke"};
    a.jokeActivate = 3;
  });
  seconds(0.6f);
  for (int press = 1; press <= 3; ++press) {
    ai.CommandNPC();
    seconds(0.2f);
  }
  EXPECT_EQ(ai.jokeCount, 3);
  seconds(0.5f);
  ai.CommandNPC();
  EXPECT_EQ(ai.jokeCount, 0);
}

TEST_F(CommandTest, AMoveOrderMakesANewPostAndEndsATurnInProgress) {
  AI& ai = friendNearby([](AI& a) { a.transform().setPosition({0.6f, 0, 2}); });
  ai.transform().setRotation(dt::fromEuler(0, 90, 0));
  seconds(0.6f);
  ai.CommandNPC();
  ASSERT_TRUE(ai.turning);
  ai.GoToPosition({8, 0, 8}, true);
  EXPECT_EQ(ai.startPosition, dt::Vec3(8, 0, 8));
  EXPECT_TRUE(ai.orderedMove);
  frames(1);
  EXPECT_FALSE(ai.turning);
  seconds(4);
  EXPECT_LT(dt::distance(ai.transform().position(), {8, 0, 8}), 2.5f);
}

TEST_F(CommandTest, TheUseActionAimedAtTheGroundSendsFollowersThere) {
  struct Npc {
    bool leads;
    int faction;
    bool follows;
    bool ordered;
  };
  const Npc npcs[] = {{false, 1, true, true},   {true, 1, true, false},  {false, 2, true, false},
                      {false, 1, false, false}, {false, 1, true, true}};
  std::vector<AI*> made;
  float x = -8;
  for (const Npc& n : npcs) {
    made.push_back(&spawn({x += 3, 0, -12}, 0, [&](AI& a) {
      a.leadPlayer = n.leads;
      a.factionNum = n.faction;
      a.followPlayer = n.follows;
      a.moveToFx1 = {"moveto1"};
      a.moveToFx2 = {"moveto2"};
      a.attackRange = 1;  // nobody fights here
      a.spawned = true;
    }));
  }
  frames(1);
  const dt::Vec3 point{6, 0, 14};
  player().getInChildren<dt::LookInput>()->aimAt(point);
  usePress();
  int spoke = 0;
  for (std::size_t i = 0; i < made.size(); ++i) {
    SCOPED_TRACE(i);
    AI& ai = *made[i];
    EXPECT_EQ(ai.orderedMove, npcs[i].ordered);
    if (npcs[i].ordered) {
      EXPECT_LT(dt::distance(ai.startPosition, point), 0.3f);
      EXPECT_FALSE(ai.followPlayer);
    }
    if (ai.vocalFx->playCount() > 0) {
      ++spoke;
      EXPECT_EQ(&ai, made[0]);  // the first ordered NPC speaks for them all
      EXPECT_FLOAT_EQ(ai.vocalFx->spatialBlend, 0);
    }
  }
  EXPECT_EQ(spoke, 1);
}

TEST_F(CommandTest, AWalkingNpcStepsOncePerStepTimeAndAStandingOneNotAtAll) {
  AI& ai = spawn({-10, 0, 8}, 90, [](AI& a) {
    a.factionNum = 1;
    a.footSteps = {{"step1"}, {"step2"}};
    a.walkStepTime = 1;
    a.walkSpeed = 1;
  });
  seconds(1);
  EXPECT_EQ(ai.footstepsFx->playCount(), 0);  // at its post
  ai.startPosition = {10, 0, 8};  // 20 m to walk at 1 m/s
  seconds(0.35f);
  ASSERT_FLOAT_EQ(ai.stepInterval, 1);
  const int before = ai.footstepsFx->playCount();
  seconds(5);
  EXPECT_EQ(ai.footstepsFx->playCount() - before, 5);
}

}  // namespace
}  // namespace npc_test
