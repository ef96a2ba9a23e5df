#pragma once
// The engine's door to the private state of entities and components.
#include <memory>
#include <string>

#include "platform/entity.h"
#include "platform/handle.h"

namespace dt {

struct EngineAccess {
  static Entity* newEntity(World& world, std::uint64_t id, std::string name) {
    return new Entity(world, id, std::move(name));
  }
  static Component& attach(Entity& e, std::unique_ptr<Component> c, const TypeInfo& type) {
    ++Entity::treeChanges_;
    c->entity_ = &e;
    c->world_ = &e.world();
    c->transform_ = &e.transform();
    c->type_ = &type;
    e.components_.push_back(std::move(c));
    return *e.components_.back();
  }
  // The tree's shape is only changed through these (and Entity::setParent), each counted as a
  // change of the tree (Entity::treeChanges()).
  static std::vector<Entity*>& children(Entity& e) {
    ++Entity::treeChanges_;
    return e.children_;
  }
  static Entity*& parent(Entity& e) {
    ++Entity::treeChanges_;
    return e.parent_;
  }
  static void setActiveInHierarchy(Entity& e, bool a) {
    if (e.activeInHierarchy_ != a) ++Entity::treeChanges_;
    e.activeInHierarchy_ = a;
  }
  static void setActiveSelf(Entity& e, bool a) { e.activeSelf_ = a; }
  static void markDestroyed(Entity& e) {
    ++Entity::treeChanges_;
    e.destroyed_ = true;
  }
  static bool& keptOnLoad(Entity& e) { return e.keptOnLoad_; }
  static std::vector<std::unique_ptr<Component>>& components(Entity& e) { return e.components_; }

  static bool& created(Component& c) { return c.created_; }
  static bool& active(Component& c) { return c.active_; }
  static bool& started(Component& c) { return c.started_; }
  static bool& startQueued(Component& c) { return c.startQueued_; }
  static bool& destroyed(Component& c) { return c.destroyed_; }
  static std::uint64_t& order(Component& c) { return c.order_; }
  static bool& enabledFlag(Component& c) { return c.enabled_; }
  static std::uint8_t idleHandlers(const Component& c) { return c.idleHandlers_; }
  static std::uint32_t& routineCount(Component& c) { return c.routines_; }
  static std::uint8_t& setAside(Component& c) { return c.setAside_; }
  static std::uint32_t routineCount(const Component& c) { return c.routines_; }
  static constexpr std::uint8_t kIdleFrame = Component::kIdleFrame;
  static constexpr std::uint8_t kIdleLateFrame = Component::kIdleLateFrame;
  static constexpr std::uint8_t kIdlePhysicsStep = Component::kIdlePhysicsStep;

  // The entity table (platform/handle.h), in engine/entity_slots.cpp.
  /// A fresh id: a free slot under its next generation, or a new slot.
  static std::uint64_t takeSlot(EntitySlots& slots);
  /// The entity is destroyed: handles to it read null from now on.
  static void retireSlot(EntitySlots& slots, std::uint64_t id);
  /// The entity is freed: its slot may go to a later entity.
  static void freeSlot(EntitySlots& slots, std::uint64_t id);

  /// Sets who hears of the transform's moves (nullptr: nobody).
  static void watch(Transform& t, TransformWatcher* watcher) {
    t.watcher_ = watcher;
    if (watcher) t.noteWatchedBelow();
  }
  static TransformWatcher* watcher(const Transform& t) { return t.watcher_; }
  /// Starts a new move epoch: every transform's next change is told again. The watcher calls
  /// this once it has caught up with what it was told.
  static void settleMoves() { ++Transform::moveEpoch_; }
};

}  // namespace dt
