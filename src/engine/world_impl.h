#pragma once
// The world's private state. Only engine files include this.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/delayed_calls.h"
#include "engine/routine_runner.h"
#include "engine/world_system.h"
#include "platform/clock.h"
#include "platform/entity.h"
#include "platform/handle.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/settings_store.h"
#include "platform/world.h"

namespace dt {

/// Entities built from a scene file, not yet part of the world.
class DialogList;

struct StagedScene {
  std::vector<std::unique_ptr<Entity>> entities;  // creation (scene) order
};

struct World::Impl {
  explicit Impl(World& w, WorldConfig cfg);

  World& world;
  WorldConfig config;
  Clock clock;
  double accumulator = 0;  // scaled time the physics steps have still to cover
  bool warnedDroppedSteps = false;
  std::array<double, 8> recentDeltas{};
  std::size_t recentCount = 0;

  Input input;
  Random random;
  std::unique_ptr<SettingsStore> ownStore;
  SettingsStore* store = nullptr;
  bool toldCannotSave = false;

  std::string noticeText;
  float noticeLeft = 0;  // seconds of real time

  /// Which entity each id names: declared before anything holding entities, so that it outlives
  /// them (an entity gives its slot back as it is freed).
  EntitySlots slots;
  std::vector<std::unique_ptr<Entity>> entities;  // creation order, destroyed ones until freed
  std::unordered_map<std::uint64_t, Entity*> byId;
  std::vector<Component*> components;  // creation order: the scene order of calls
  /// For each frame handler (FrameHandler order), the components not yet found without one,
  /// in creation order; those found inactive after a pass are set aside until they are
  /// activated again (a crowd's corpse clean-ups wait switched off, one per zombie).
  std::array<std::vector<Component*>, 3> handlerLists;
  /// The pass over a handler list under way, if any: its place and its end, which a component
  /// put back into the list during the pass moves along.
  struct HandlerPass {
    std::size_t* at = nullptr;
    std::size_t* end = nullptr;
  };
  std::array<HandlerPass, 3> handlerPasses;
  /// Puts a component set aside by the passes back into their lists, in creation order.
  void putBackIntoPasses(Component& c);
  std::vector<Component*> startQueue;
  RoutineRunner routines;
  DelayedCalls delayed;
  struct DelayedDestroy {
    std::uint64_t entity;
    double due;
  };
  std::vector<DelayedDestroy> delayedDestroys;
  std::vector<std::uint64_t> marked;  // roots of subtrees marked this frame
  std::optional<std::string> pendingScene;
  bool inFrame = false;
  std::function<bool()> coverTest;  // between the start of a frame and its end-of-frame work
  std::string sceneName;
  std::uint64_t scenesLoaded = 0;  // counts every scene committed, so "since the load" is known
  std::vector<std::unique_ptr<WorldSystem>> systems;
  DialogList* dialogList = nullptr;  // one of the systems
  std::uint64_t nextOrder = 1;

  // ---- handler calls -------------------------------------------------------------------------
  /// Runs one handler; a fault is logged with the entity's name and the handler skipped.
  template <class F>
  void call(Component& c, const char* handler, F&& f);
  void reportFault(Component& c, const char* handler, const char* what);

  // ---- lifecycle -----------------------------------------------------------------------------
  Entity& newEntity(std::string name, Entity* parent);
  void registerTree(Entity& root);
  void registerComponent(Component& c);
  /// Recomputes the active-in-hierarchy flag below `e` and runs the transitions it causes.
  void refreshActive(Entity& e);
  /// The same for `e` alone; false when its flag did not change (nor, then, any below it).
  bool refreshActiveOf(Entity& e);
  void activateComponent(Component& c);
  void deactivateComponent(Component& c);
  void markForDestroy(Entity& e);
  void destroyMarked();
  /// Runs the deactivated and destroyed handlers of `e` and everything below it, children first.
  void teardown(Entity& e);
  void teardownOf(Entity& e);
  void freeDestroyed();

  // ---- frame steps ---------------------------------------------------------------------------
  void advanceClock(double unscaledSeconds, bool coveredFrame = false);
  void fullFrame();
  void runFixedSteps();
  void runFirstFrames(bool coveredOnly = false);
  enum class FrameHandler { Frame, LateFrame, PhysicsStep };
  void runFrameHandlers(FrameHandler which, bool coveredOnly = false);
  void coveredFrame();
  void tickNotice(float unscaledSeconds);

  // ---- scenes --------------------------------------------------------------------------------
  bool commitScene(std::string_view name, StagedScene staged);
};

template <class F>
void World::Impl::call(Component& c, const char* handler, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    reportFault(c, handler, e.what());
  } catch (...) {
    reportFault(c, handler, "unknown error");
  }
}

inline World::Impl& implOf(World& w) { return *w.impl_; }

/// Adds an engine subsystem to the world's frame.
void addSystem(World& world, std::unique_ptr<WorldSystem> system);

}  // namespace dt
