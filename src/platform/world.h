#pragma once
// The running game: one scene of entities, the frame loop, clocks, the scheduler of routines and
// delayed calls, and the services every component reaches (random source, settings store, input).
//
// One frame, in order:
//   1. input is sampled;
//   2. fixed steps: for each whole fixed step of accumulated scaled time, physics-step handlers,
//      the physics advance, then trigger and collision events (none at time scale 0);
//   3. first-frame calls of components activated since the last frame, in scene order;
//   4. per-frame handlers, in scene order;
//   5. routines whose wait is over resume;
//   6. delayed calls that are due run, earliest due first;
//   7. late per-frame handlers.
// Then destruction of entities marked during the frame, then a requested scene load.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/math.h"

namespace dt {

class Entity;
class Component;
class Input;
class Random;
class SettingsStore;

struct WorldConfig {
  /// Folders searched, in order, for "NAME.json" when a scene is loaded by name.
  std::vector<std::string> sceneFolders;
  /// The store; when null the world uses a store that lives in memory.
  SettingsStore* settings = nullptr;
  std::uint64_t seed = 0x5eed;
};

/// The folders a program searches for scenes: $DEADTIME_SCENES, then scenes/ beside the
/// executable or above it, then the source tree's scenes/.
std::vector<std::string> defaultSceneFolders();

/// A component that goes on running while the game is covered (see World::setCovered): the
/// full-screen surfaces that cover it.
class RunsWhileCovered {
 public:
  virtual ~RunsWhileCovered() = default;
};

class World {
 public:
  explicit World(WorldConfig config = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // ---- the frame -----------------------------------------------------------------------------
  /// Runs one frame that took `unscaledSeconds` of real time. Its scaled length is held to
  /// kLongestScaledFrame, and it runs at most kMostFixedStepsPerFrame physics steps.
  void frame(double unscaledSeconds);
  const Clock& time() const;
  /// Negative scales are refused with a warning.
  void setTimeScale(float scale);
  void setFixedDeltaTime(float seconds);
  /// Whether the game is covered (a video over it, as a phone holds an app it hides), asked as
  /// each frame begins. A covered frame runs in real time for input, the UI and components that
  /// are RunsWhileCovered, and for nothing else; game time stands still. Empty: never covered.
  void setCoverTest(std::function<bool()> test);
  bool covered() const;

  // ---- services ------------------------------------------------------------------------------
  Random& random();
  SettingsStore& settings();
  /// Switches to another store (not owned); the world's own in-memory store is dropped.
  void useSettings(SettingsStore& store);
  Input& input();

  // ---- notices -------------------------------------------------------------------------------
  /// A short line that the window shows over the game for `seconds` of real time; a new one
  /// replaces it. The world itself tells the player once when progress cannot be saved.
  void showNotice(std::string text, float seconds);
  /// The line on show now; empty when none.
  const std::string& notice() const;

  // ---- entities ------------------------------------------------------------------------------
  /// A new, active root entity. Components added to it are created at once.
  Entity& createEntity(std::string name);
  /// A copy of `original` and everything under it, named NAME(Clone), placed at the given world
  /// pose under `parent` (a root when null), in the original's active state. References inside
  /// the copied tree point to the copies.
  Entity& instantiate(const Entity& original, Vec3 position, Quat rotation,
                      Entity* parent = nullptr);
  Entity& instantiate(const Entity& original);
  /// Marks the entity and its descendants for destruction at the end of the frame, or after
  /// `delaySeconds` of scaled time.
  void destroy(Entity& entity, float delaySeconds = 0);
  /// Keeps the entity's root, with its subtree, alive through scene loads.
  void keepOnLoad(Entity& entity);

  /// The first active entity with this name, or a slash path from a root ("HUD/timer").
  Entity* find(std::string_view nameOrPath) const;
  /// As find(), but inactive entities count too.
  Entity* findIncludingInactive(std::string_view nameOrPath) const;
  std::vector<Entity*> findAllWithTag(std::string_view tag) const;
  /// Every live entity in creation order (destroyed ones excluded).
  std::vector<Entity*> entities() const;
  /// Every live component in creation order, the order the frame calls them in (destroyed ones
  /// excluded): what a drawing pass walks to stack the widgets as the scene lists them.
  std::vector<Component*> components() const;
  /// Root entities in scene order.
  std::vector<Entity*> roots() const;

  // ---- scenes --------------------------------------------------------------------------------
  /// Loads the scene at the end of this frame. A scene that is missing or cannot be read is
  /// logged as an error and the current scene keeps running.
  void loadScene(std::string_view name);
  /// Loads at once, outside any frame (start-up, tests, tools). False and a logged error when the
  /// scene cannot be loaded; the current scene is then untouched.
  bool loadSceneNow(std::string_view name);
  /// Loads scene text at once, as if it were the file `label` named `sceneName`.
  bool loadSceneText(std::string_view sceneName, std::string_view text, std::string_view label);
  const std::string& sceneName() const;
  /// Where the named scene's file is, or empty when no folder has it.
  std::string sceneFile(std::string_view name) const;
  /// Another scene as its file builds it, without loading it: for reading one scene's data from
  /// another (the shop shows the round's guns). Null, with the reason logged, when it cannot be
  /// read.
  std::unique_ptr<class ScenePreview> previewScene(std::string_view name);

  // ---- calls from outside the frame ---------------------------------------------------------
  /// Runs `call` as the handler `handler` of `component`, for a driver that works a component from
  /// outside the frame: whatever it throws is logged as that handler's failure, as the frame does
  /// with its own calls, and goes no further.
  void runAsHandler(Component& component, const char* handler, const std::function<void()>& call);

  struct Impl;

 private:
  // The engine's own view of the world (engine/world_impl.h); outside the engine `Impl` stays an
  // incomplete type.
  friend Impl& implOf(World& world);
  std::unique_ptr<Impl> impl_;
};

/// The entities of a scene file with the values the file gives them, references among them
/// resolved, but none of them in the world: nothing of them runs, moves or is drawn, and they go
/// when the preview does.
class ScenePreview {
 public:
  virtual ~ScenePreview() = default;
  /// The entity at a slash path from one of the file's roots ("Player/LookPivot"), or null.
  virtual Entity* find(std::string_view path) const = 0;
};

}  // namespace dt
