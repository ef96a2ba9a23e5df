// The entity table behind handles: an id is a slot and its generation.
#include <limits>

#include "engine/engine_access.h"
#include "engine/world_impl.h"
#include "platform/handle.h"

namespace dt {

std::uint64_t EngineAccess::takeSlot(EntitySlots& slots) {
  std::uint32_t slot = 0;
  if (!slots.free_.empty()) {
    slot = slots.free_.back();
    slots.free_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(slots.slots_.size());
    slots.slots_.emplace_back();
  }
  EntitySlots::Slot& s = slots.slots_[slot];
  ++s.generation;  // the first entity of a slot is generation 1, so no id is 0
  s.live = (static_cast<std::uint64_t>(s.generation) << 32) | slot;
  return s.live;
}

void EngineAccess::retireSlot(EntitySlots& slots, std::uint64_t id) {
  const std::uint32_t slot = EntitySlots::slotOf(id);
  if (slot < slots.slots_.size() && slots.slots_[slot].live == id) slots.slots_[slot].live = 0;
}

void EngineAccess::freeSlot(EntitySlots& slots, std::uint64_t id) {
  const std::uint32_t slot = EntitySlots::slotOf(id);
  if (slot >= slots.slots_.size()) return;
  EntitySlots::Slot& s = slots.slots_[slot];
  if (s.generation != EntitySlots::generationOf(id)) return;  // not this slot's entity
  s.live = 0;
  // A slot whose generations are used up is never handed out again: an id must not come back.
  if (s.generation != std::numeric_limits<std::uint32_t>::max()) slots.free_.push_back(slot);
}

const EntitySlots& entitySlotsOf(const World& world) {
  return implOf(const_cast<World&>(world)).slots;
}

void throwGoneTarget() { throw GoneTarget("reached through a reference whose target is gone"); }

}  // namespace dt
