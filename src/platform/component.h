#pragma once
// Base of every component. The engine calls the lifecycle handlers at fixed moments of the frame
// (see world.h); the defaults do nothing, so a component overrides only what it needs.
#include <cstdint>
#include <string_view>

#include "platform/math.h"
#include "platform/routine.h"

namespace dt {

class Entity;
class Transform;
class World;
struct TypeInfo;
struct Contact;
struct EngineAccess;

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  Entity& entity() const { return *entity_; }
  // Kept beside the entity when attached (neither ever changes): a crowd's routines and frame
  // handlers ask for them every frame, and the entity's own lines are then seldom in the cache.
  Transform& transform() const { return *transform_; }
  World& world() const { return *world_; }
  const TypeInfo& type() const { return *type_; }

  /// A disabled component gets no per-frame, physics or event calls. Its routines and delayed
  /// calls go on; deactivating the entity is what stops routines.
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  /// Enabled and on an entity that is active in the hierarchy.
  bool isActiveAndEnabled() const;
  /// Removed from its entity, or on an entity that is destroyed: no handler runs on it again.
  bool isDestroyed() const { return destroyed_; }

  /// Another component of type T on the same entity, or nullptr.
  template <class T>
  T* get() const;

  /// Runs operation `name` of this component after `seconds` of scaled time. Calls never cancel
  /// each other. An unknown name is a programmer error: it is logged and nothing is scheduled.
  void invoke(std::string_view name, float seconds);

  /// Starts a routine owned by this component; it runs to its first wait at once.
  RoutineHandle startRoutine(Routine routine);
  void stopRoutine(RoutineHandle handle);
  void stopAllRoutines();

  // Lifecycle handlers.
  virtual void onCreated() {}
  virtual void onActivated() {}
  virtual void onFirstFrame() {}
  // Left as they are, these three tell the world so, and it stops calling them on this
  // component: most components of a crowd have no per-frame work.
  virtual void onFrame() { idleHandlers_ |= kIdleFrame; }
  virtual void onLateFrame() { idleHandlers_ |= kIdleLateFrame; }
  virtual void onPhysicsStep() { idleHandlers_ |= kIdlePhysicsStep; }
  virtual void onTriggerEnter(Entity& /*other*/) {}
  virtual void onTriggerStay(Entity& /*other*/) {}
  virtual void onTriggerExit(Entity& /*other*/) {}
  virtual void onCollision(const Contact& /*contact*/) {}
  virtual void onDeactivated() {}
  virtual void onDestroyed() {}

 private:
  friend struct EngineAccess;
  friend class Entity;

  Entity* entity_ = nullptr;
  World* world_ = nullptr;
  Transform* transform_ = nullptr;
  const TypeInfo* type_ = nullptr;
  std::uint64_t order_ = 0;  // creation sequence: the scene order of handler calls
  bool enabled_ = true;
  bool created_ = false;  // onCreated has run
  bool active_ = false;   // onActivated has run without a matching onDeactivated
  bool started_ = false;  // onFirstFrame has run
  bool startQueued_ = false;
  bool destroyed_ = false;
  static constexpr std::uint8_t kIdleFrame = 1, kIdleLateFrame = 2, kIdlePhysicsStep = 4;
  std::uint8_t idleHandlers_ = 0;  // the frame handlers found left as they are
  // Routines started for this component and not yet ended (never fewer than there are): most
  // components have none, and stopping them all need not look through every routine then.
  std::uint32_t routines_ = 0;
  // The frame handler passes (a bit each, as idleHandlers_) that set this component aside while
  // it was inactive; it goes back into them when it is activated again.
  std::uint8_t setAside_ = 0;
};

}  // namespace dt
