#include <gtest/gtest.h>

#include <vector>

#include "kit_world.h"
#include "platform/registry.h"

namespace dt::kit_test {
namespace {

std::vector<bool> toggleSeen;

/// Reads the toggle press in its late pass, as the camera rig does; it sits below the player, so
/// its late pass runs after the input state's.
class LateToggleReader : public Component {
 public:
  InputState* input = nullptr;
  void onLateFrame() override { toggleSeen.push_back(input->toggleCameraDown); }
};

const Registration<LateToggleReader> readerRegistration("LateToggleReader");

class InputStateTest : public KitWorldTest {
 protected:
  void SetUp() override {
    KitWorldTest::SetUp();
    toggleSeen.clear();
  }
};

TEST_F(InputStateTest, OneFramePressesAndTheLookDragLastOneFrame) {
  makePlayer();
  frames(1);
  input->onUseClick();
  input->onJumpClick();
  input->onReloadClick();
  input->onSelectNextClick();
  input->lookInput = {3, -2};
  input->crouchHold = true;
  input->moveInput = {0, 1};
  frames(1);
  EXPECT_FALSE(input->usePress);
  EXPECT_FALSE(input->jumpPress);
  EXPECT_FALSE(input->reloadPress);
  EXPECT_FALSE(input->selectNextPress);
  EXPECT_EQ(input->lookInput, (Vec2{0, 0}));
  // Held controls and the stick are the feeder's to let go.
  EXPECT_TRUE(input->crouchHold);
  EXPECT_EQ(input->moveInput, (Vec2{0, 1}));
}

TEST_F(InputStateTest, TheToggleCameraPressReachesALateReaderBelowThePlayerOnce) {
  makePlayer();
  auto* reader = camera->add<LateToggleReader>();
  reader->input = input;
  frames(1);
  input->toggleCameraDown = true;
  frames(3);
  EXPECT_EQ(toggleSeen, (std::vector<bool>{false, true, false, false}));
  EXPECT_FALSE(input->toggleCameraDown);
}

struct FireHoldCase {
  const char* what;
  bool withPlayer;
  bool restarting;
  bool kept;
};

TEST_F(InputStateTest, FireHoldIsDroppedWhileThePlayerIsMissingOrRestarting) {
  const FireHoldCase cases[] = {
      {"live player", true, false, true},
      {"restarting player", true, true, false},
      {"no player", false, false, false},
  };
  for (const FireHoldCase& c : cases) {
    SCOPED_TRACE(c.what);
    Entity& body = world.createEntity("body");
    auto* state = body.add<InputState>();
    if (c.withPlayer) body.add<PlayerStatus>()->restarting = c.restarting;
    frames(1);
    state->fireHold = true;
    state->meleePress = true;
    frames(1);
    EXPECT_EQ(state->fireHold, c.kept);
    EXPECT_TRUE(state->meleePress);  // only the game's fire release lets go of melee
    world.destroy(body);
  }
}

TEST_F(InputStateTest, TheInputStateFindsItsPlayerOnItsOwnEntity) {
  makePlayer();
  frames(1);
  EXPECT_EQ(input->player, player);
}

}  // namespace
}  // namespace dt::kit_test
