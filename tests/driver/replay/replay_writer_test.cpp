/*
 * Checks that what a session writes down can be played again exactly. The first tests take the
 * smallest pieces, numbers and quoted words, through the scenario parser and back. The next
 * compares the whole text written for a short run of calls. The last plays a real round while
 * recording it, then hands the script to the scenario runner, which must finish without a failure.
 */
#include "driver/replay/replay_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>

#include "driver/replay/script_text.h"
#include "driver/scenario/entity_path.h"
#include "driver/scenario/executor.h"
#include "driver/scenario/tokenizer.h"
#include "driver/scenario/value_text.h"
#include "engine/scene_loader.h"
#include "platform/entity.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/touch_input.h"
#include "platform/world.h"

namespace dt::replay {
namespace {

// Compares bits because -0.0f == 0.0f holds, so a lost sign would pass an ordinary comparison.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(ScriptText, NumbersReadBackAsTheVeryFloatWritten) {
  for (float f : {1.0f / 60, 0.1f, 95.6f, 1e-7f, -0.0f, 0.0f, 123456.7f, -3.25f,
                  std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min()}) {
    const std::optional<Value> back = scenario::parseNumber(number(f));
    ASSERT_TRUE(back.has_value()) << number(f);
    EXPECT_TRUE(sameBits(static_cast<float>(back->asNumber()), f)) << number(f);
  }
}

// The words are read back as part of a whole command line, where a bare # could start a comment, a
// space would split the word and an empty word would vanish.
TEST(ScriptText, TokensReadBackWholeWhateverTheyHold) {
  EXPECT_EQ(token("w"), "w");
  EXPECT_EQ(token("left shift"), "\"left shift\"");
  for (const char* text : {"left shift", "#", "#ff8800", "a\"b\\c", "", "zombie#2", "tab\there"}) {
    EXPECT_EQ(scenario::tokenize("key down " + token(text)),
              (std::vector<std::string>{"key", "down", text}))
        << token(text);
  }
}

TEST(ReplayWriter, WritesInputBetweenFramesAndRunsOfEmptyFramesAsOne) {
  std::ostringstream out;
  {
    // The writer lives in a block of its own, so it is gone before the text is compared and
    // anything it writes on destruction is included.
    ReplayWriter w(out);
    w.start(5, {{"coinsvalue", 3}, {"name", std::string("a b")}}, "Gameplay");
    w.frame(0.02f, {1280, 720});
    w.frame(0.02f, {1280, 720});
    w.keyDown("left shift");
    w.frame(0.02f, {1280, 720});
    w.pointerDown(1, {10.5f, 20});
    w.axisImpulse("Mouse Scroll Wheel", 0.5f);
    w.frame(0.03125f, {1920, 1080});
    w.pointerUp(1, {10.5f, 20});
    w.keyUp("left shift");
  }
  // Settings that stay the same are not repeated: the third frame has no dt line of its own, and
  // 1280 by 720 brings no screen line, while the later resize does. Input ends a run of frames,
  // which is why the first three frames become 2 and 1.
  EXPECT_EQ(out.str(),
            "seed 5\n"
            "store clear\n"
            "store set coinsvalue int 3\n"
            "store set name string \"a b\"\n"
            "load Gameplay\n"
            "dt " +
                number(0.02f) +
                "\n"
                "frames 2\n"
                "key down \"left shift\"\n"
                "frames 1\n"
                "touch 1 down 10.5 20\n"
                "axis add \"Mouse Scroll Wheel\" 0.5\n"
                "screen 1920 1080\n"
                "dt 0.03125\n"
                "frames 1\n"
                "touch 1 up 10.5 20\n"
                "key up \"left shift\"\n");
}

/// A desktop session as the window plays it, without the window: raw input fed to the world and
/// to the recorder alike, frames of uneven length, a resized screen.
TEST(ReplayWriter, ARecordedSessionOfRawInputReplaysToTheSameRound) {
  log::setEcho(false);
  WorldConfig config;
  config.sceneFolders = defaultSceneFolders();
  config.seed = 77;
  World world(config);
  std::ostringstream out;
  ReplayWriter recorder(out);
  // The store is recorded before the scene loads, matching the script, which sets the store and
  // only then loads.
  recorder.start(77, world.settings().entries(), "Gameplay");
  ASSERT_TRUE(world.loadSceneNow("Gameplay"));
  Input& in = world.input();
  Vec2 screen{1280, 720};
  int frame = 0;
  // The frame counter runs on across calls, so the times cycle from 0.012 to 0.020 seconds over
  // nine frames. The recorder gets the same time and screen size as the world.
  auto run = [&](int n) {
    for (int i = 0; i < n; ++i, ++frame) {
      const float dt = 0.012f + 0.001f * static_cast<float>(frame % 9);
      in.setScreenSize(screen);
      recorder.frame(dt, screen);
      world.frame(dt);
    }
  };
  // Each helper feeds the world's input and the recorder the same event; one given to only one of
  // them would make the replay differ.
  auto down = [&](int id, Vec2 at) { in.pointerDown(id, at), recorder.pointerDown(id, at); };
  auto move = [&](int id, Vec2 at) { in.pointerMove(id, at), recorder.pointerMove(id, at); };
  auto up = [&](int id, Vec2 at) { in.pointerUp(id, at), recorder.pointerUp(id, at); };
  auto key = [&](const char* name, bool press) {
    press ? in.keyDown(name) : in.keyUp(name);
    press ? recorder.keyDown(name) : recorder.keyUp(name);
  };

  run(60);
  down(1, {176, 544});  // the stick, pushed forward and to the right
  move(1, {236, 464});
  down(2, {900, 300});  // a look drag at the same time
  run(20);
  move(2, {1010, 280});
  run(100);
  up(1, {236, 464});
  up(2, {1010, 280});
  key("d", true);
  in.addAxisImpulse(kScrollWheelAxis, 0.1f);
  recorder.axisImpulse(kScrollWheelAxis, 0.1f);
  run(50);
  key("d", false);
  // The new size reaches the input only in the next run, so frames must pass before the tap below,
  // which is placed 85 pixels from the new right edge at x = 1835.
  screen = {1920, 1080};  // the window made bigger: the pause button moved with its corner
  run(10);
  down(3, {1920 - 85, 85});
  up(3, {1920 - 85, 85});
  run(5);
  // Takes the world as it stands after the last frame, so it comes after every run and before the
  // text is read.
  recorder.finish(world);

  const Entity* round = world.find("Gameplay");
  ASSERT_NE(round, nullptr);
  const Value paused = round->components()[0]
                           ->type()
                           .field("pausebool")
                           ->get(*round->components()[0], scenario::PatternRefs(world));
  // Without this, a session whose tap missed the button could still replay without a failure and
  // prove little.
  EXPECT_EQ(paused, Value(true));  // the session did what it set out to
  const std::string script = out.str();
  std::ostringstream replayed;
  EXPECT_EQ(scenario::runScript(script, {}, replayed), 0) << replayed.str();
  log::setEcho(true);
}

}  // namespace
}  // namespace dt::replay
