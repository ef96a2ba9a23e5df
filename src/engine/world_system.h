#pragma once
// Engine subsystems (physics, navigation, UI routing, audio) hook into the frame through this
// interface; components never see it.
namespace dt {

class World;
class Entity;
class Component;

class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  /// Right after input is sampled (step 1).
  virtual void afterInput(World&) {}
  /// Inside each fixed step, after the physics-step handlers (step 2).
  virtual void fixedStep(World&, float /*seconds*/) {}
  /// After the late per-frame handlers (step 7).
  virtual void afterLateFrame(World&) {}
  /// A component is about to be destroyed; nothing of it may be kept past this call.
  virtual void componentDestroyed(Component&) {}
  /// A component became active in the hierarchy, or stopped being so.
  virtual void componentActivated(Component&) {}
  virtual void componentDeactivated(Component&) {}
  /// A new scene has been placed and its created and activated calls have run.
  virtual void sceneLoaded(World&) {}
};

}  // namespace dt
