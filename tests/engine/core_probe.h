#pragma once
// Small components and a fixture shared by the engine core suites. A Probe writes every handler
// call it receives into one journal ("entity.handler"), so a test can compare the exact order of
// calls across components and frames.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/component.h"
#include "platform/entity.h"
#include "platform/handle.h"
#include "platform/log.h"
#include "platform/routine.h"
#include "platform/world.h"

namespace dt::core_test {

/// Every Probe handler call and routine step, oldest first.
std::vector<std::string>& journal();
void note(std::string line);

class Probe : public Component {
 public:
  // Registered fields (scene files, clones).
  int hits = 0;
  float speed = 1;
  std::string label;
  Handle<Entity> target;
  Handle<Probe> partner;
  std::vector<Handle<Entity>> targets;

  // Not registered: a clone starts with these at their defaults.
  int secret = 0;
  /// A handler (or "ping") whose name is here throws after it has been journaled.
  std::string failIn;
  /// Extra work per handler, run after the call is journaled.
  std::unordered_map<std::string, std::function<void(Probe&)>> on;

  void onCreated() override { record("onCreated"); }
  void onActivated() override { record("onActivated"); }
  void onFirstFrame() override { record("onFirstFrame"); }
  void onFrame() override { record("onFrame"); }
  void onLateFrame() override { record("onLateFrame"); }
  void onPhysicsStep() override { record("onPhysicsStep"); }
  void onDeactivated() override { record("onDeactivated"); }
  void onDestroyed() override { record("onDestroyed"); }

  // Registered operations.
  void ping() {
    ++hits;
    record("ping");
  }
  void add(int amount) {
    hits += amount;
    record("add" + std::to_string(amount));
  }

 private:
  void record(const std::string& handler);
};

/// A second type, so that component references can name a type that an entity lacks.
class Tally : public Component {
 public:
  int count = 0;
  void onFrame() override { ++count; }
};

/// Refers to Tally, registered after it: its field type names must still read "CoreTally".
class Holder : public Component {
 public:
  Handle<Tally> tally;
  std::vector<Handle<Tally>> tallies;
};

/// Logs "entity.tag" at once, then again after each wait of `seconds`, `times` times.
Routine ticker(Entity& owner, std::string tag, float seconds, int times);
/// Logs "entity.tag" at once, then after each of `frames` one-frame waits.
Routine frameTicker(Entity& owner, std::string tag, int frames);

/// A fresh world per test, a quiet log and an empty journal; scene files go to a private folder.
class CoreTest : public ::testing::Test {
 protected:
  CoreTest();
  ~CoreTest() override;

  /// An active root entity holding one Probe.
  Probe& probe(std::string name);
  /// A root entity that is inactive from the start, holding one Probe (which sees nothing yet).
  Probe& inertProbe(std::string name);

  /// The journal so far, emptied.
  std::vector<std::string> take();
  /// Log lines of a level since the test began.
  std::vector<std::string> logged(log::Level level) const;
  /// Writes NAME.json into the scene folder.
  void writeScene(const std::string& name, const std::string& text);

  void frames(int count, float seconds = 1.0f / 60.0f) {
    for (int i = 0; i < count; ++i) world->frame(seconds);
  }

  std::filesystem::path sceneDir;
  std::unique_ptr<World> world;
};

}  // namespace dt::core_test
