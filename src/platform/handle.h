#pragma once
// A reference from one component to another entity, its transform or one of its components that
// reads null once the target is gone, instead of dangling.
//
// An entity's id names a slot of its world's entity table (the low 32 bits) and the generation of
// that slot (the high 32 bits): when the entity is destroyed the slot stops answering to the id at
// once, and when it is freed the slot goes to a later entity under the next generation. A handle
// keeps the table, the id and the target's address; it hands the address out only while the slot
// still answers to the id, one index and one compare. Components die with their entity, so the
// entity's id is all a component reference needs to check.
#include <cstdint>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "platform/component.h"

namespace dt {

class World;
class Transform;
struct EngineAccess;

/// Which entity holds each slot of a world now. Filled by the engine.
class EntitySlots {
 public:
  /// The entity with this id exists and is not destroyed.
  bool holds(std::uint64_t id) const {
    const auto slot = static_cast<std::uint32_t>(id);
    return slot < slots_.size() && slots_[slot].live == id;
  }

  static std::uint32_t slotOf(std::uint64_t id) { return static_cast<std::uint32_t>(id); }
  static std::uint32_t generationOf(std::uint64_t id) {
    return static_cast<std::uint32_t>(id >> 32);
  }

 private:
  friend struct EngineAccess;
  struct Slot {
    std::uint64_t live = 0;        // the id answered to; 0 while empty or its entity destroyed
    std::uint32_t generation = 0;  // of the entity in it, or of the last one
  };
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
};

/// The entity table of `world` (defined by the engine).
const EntitySlots& entitySlotsOf(const World& world);

/// Thrown by Handle's -> and * when the target is gone: a handler that reaches through a stale
/// reference fails as a handler (logged with its entity and type), not as a crash.
class GoneTarget : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};
[[noreturn]] void throwGoneTarget();

/// A Transform's or a component's entity; an entity is its own. A target known by an interface
/// that a component implements (the kit's NpcBrain) is reached through that component.
template <class U>
const Entity& entityOfTarget(const U& target) {
  if constexpr (std::is_same_v<U, Entity>) {
    return target;
  } else if constexpr (requires { target.entity(); }) {
    return target.entity();
  } else {
    return dynamic_cast<const Component&>(target).entity();
  }
}

/// A reference to an Entity, a Transform or a component of type T:
///   dt::Handle<dt::UIText> label;            label = e.get<dt::UIText>();
///   if (dt::UIText* t = label.get()) t->text = "3";
/// Assigning a raw pointer takes its target as it is now; get() is that target or nullptr.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}  // NOLINT(google-explicit-constructor): reads as a pointer does
  Handle(T* target) { reset(target); }  // NOLINT(google-explicit-constructor)

  Handle& operator=(T* target) {
    reset(target);
    return *this;
  }
  Handle& operator=(std::nullptr_t) {
    clear();
    return *this;
  }

  /// The target, or nullptr when none was set or it is destroyed.
  T* get() const { return slots_ && slots_->holds(id_) ? target_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  /// The target; a target that is gone throws GoneTarget. Check first where it may be gone.
  T* operator->() const { return live(); }
  T& operator*() const { return *live(); }

  /// The same target, both live; two empty or gone handles are equal too.
  friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }
  friend bool operator==(const Handle& a, const T* b) { return a.get() == b; }
  friend bool operator==(const Handle& a, std::nullptr_t) { return a.get() == nullptr; }

  /// Set to a target that has been destroyed since (an empty handle is not gone).
  bool gone() const { return id_ != 0 && !get(); }
  /// The id of the target's entity as it was set (0 when none), live or not.
  std::uint64_t entityId() const { return id_; }

 private:
  T* live() const {
    T* t = get();
    if (!t) throwGoneTarget();
    return t;
  }

  void clear() {
    slots_ = nullptr;
    id_ = 0;
    target_ = nullptr;
  }

  void reset(T* target) {
    if (!target) return clear();
    target_ = target;
    const auto& e = entityOfTarget(*target);
    slots_ = &entitySlotsOf(e.world());
    id_ = e.id();
  }

  const EntitySlots* slots_ = nullptr;
  std::uint64_t id_ = 0;
  T* target_ = nullptr;
};

/// The live targets of a list of handles, in order, those that are gone or empty left out:
///   for (dt::Entity* e : dt::liveTargets(targets)) e->setActive(false);
template <class T>
class LiveTargets {
 public:
  using List = std::vector<Handle<T>>;
  class Iterator {
   public:
    Iterator(typename List::const_iterator at, typename List::const_iterator end)
        : at_(at), end_(end) {
      skipGone();
    }
    T* operator*() const { return at_->get(); }
    Iterator& operator++() {
      ++at_;
      skipGone();
      return *this;
    }
    bool operator==(const Iterator& other) const { return at_ == other.at_; }

   private:
    void skipGone() {
      while (at_ != end_ && !at_->get()) ++at_;
    }
    typename List::const_iterator at_, end_;
  };

  explicit LiveTargets(const List& list) : list_(list) {}
  Iterator begin() const { return {list_.begin(), list_.end()}; }
  Iterator end() const { return {list_.end(), list_.end()}; }

 private:
  const List& list_;
};

template <class T>
LiveTargets<T> liveTargets(const std::vector<Handle<T>>& list) {
  return LiveTargets<T>(list);
}

}  // namespace dt
