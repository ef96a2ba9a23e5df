// The driver's `set` keeps to what a scene may load with: a field that a component's declared
// checks need cannot be cleared or pointed at an entity without the parts it needs, and a refused
// set leaves the field as it was, so the frames after it run.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "driver/scenario/executor.h"
#include "driver/scenario/script_error.h"
#include "platform/entity.h"
#include "platform/kit/player_status.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "round/gameplay.h"

namespace dt::scenario {
namespace {

class SetGuard : public ::testing::Test {
 protected:
  void SetUp() override {
    log::setEcho(false);
    options.sceneFolders = {std::string(DT_SOURCE_DIR) + "/scenes"};
    executor = std::make_unique<Executor>(options, out);
    run("load Gameplay\nframes 1");
  }
  void TearDown() override { log::setEcho(true); }

  void run(std::string_view lines) {
    for (const Command& c : Executor::syntax().parse(lines)) executor->run(c);
  }
  /// The script error a line ends with, or empty when it runs.
  std::string refusal(std::string_view line) {
    try {
      run(line);
    } catch (const ScriptError& e) {
      return e.what();
    }
    return {};
  }

  RunOptions options;
  std::ostringstream out;
  std::unique_ptr<Executor> executor;
};

TEST_F(SetGuard, WhatTheRoundCannotRunWithoutIsRefusedAndKeptAsItWas) {
  World& world = executor->world();
  Gameplay* round = world.find("Gameplay")->get<Gameplay>();
  PlayerStatus* status = world.find("Player")->get<PlayerStatus>();
  UIImage* fireButton = round->firebtn.get();
  Entity* weapons = status->weaponObj.get();
  ASSERT_NE(fireButton, nullptr);
  ASSERT_NE(weapons, nullptr);

  struct Case {
    const char* line;
    const char* error;
  };
  const Case cases[] = {
      {"set Gameplay Gameplay.firebtn null",
       R"(Gameplay.firebtn: refused, the scene would break a check: entity "Gameplay", field )"
       R"("Gameplay.firebtn": required field not set)"},
      // Not the player status's own need: the camera rig reaches the weapons through it.
      {"set Player PlayerStatus.weaponObj null",
       R"(PlayerStatus.weaponObj: refused, the scene would break a check: entity )"
       R"("Player/LookPivot/MainCamera", field "CameraControl.playerObj": its )"
       R"(PlayerStatus.weaponObj: required field not set)"},
      {"set MainCamera CameraControl.playerObj HUD",
       R"(CameraControl.playerObj: refused, the scene would break a check: entity )"
       R"("Player/LookPivot/MainCamera", field "CameraControl.playerObj": "HUD" has no )"
       "PlayerStatus"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(refusal(c.line), c.error);
  }
  EXPECT_EQ(round->firebtn, fireButton);
  EXPECT_EQ(status->weaponObj, weapons);
  EXPECT_EQ(refusal("frames 30"), "");
}

TEST_F(SetGuard, FieldsNoCheckNeedsAreSetAsBefore) {
  EXPECT_EQ(refusal("set Gameplay Gameplay.zombiespawnnextvalue 100000"), "");
  EXPECT_EQ(refusal("set HUD/firebtn UIButton.interactable false"), "");
  EXPECT_EQ(refusal("expect field Gameplay Gameplay.zombiespawnnextvalue == 100000"), "");
  EXPECT_EQ(refusal("frames 5"), "");
}

}  // namespace
}  // namespace dt::scenario
