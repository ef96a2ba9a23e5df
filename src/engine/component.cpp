/*
 * Answers whether a component is running and passes its requests on to World::Impl, which keeps
 * the delayed calls and routines. Enabling reaches the world only when it can take effect now.
 * Scheduling and starting routines check the component's state first, so a refused request queues
 * nothing.
 */
#include "platform/component.h"

#include "engine/engine_access.h"
#include "engine/world_impl.h"
#include "platform/log.h"
#include "platform/registry.h"

namespace dt {

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && entity_->activeInHierarchy();
}

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The flag stays changed even when the world is not told.
  if (!entity_->activeInHierarchy() || destroyed_ || !created_) return;
  World::Impl& w = implOf(world());
  if (enabled) {
    w.activateComponent(*this);
  } else {
    w.deactivateComponent(*this);
  }
}

void Component::invoke(std::string_view name, float seconds) {
  const OperationInfo* op = type_->operation(name);
  if (!op) {
    log::error(entity_->name() + ": " + type_->name + " has no operation \"" + std::string(name) +
               "\" to call later");
    return;
  }
  // A destroyed component may already have been torn down, its pending calls dropped: nothing
  // may be scheduled for it any more.
  if (destroyed_) return;
  World::Impl& w = implOf(world());
  // Even with zero seconds, a call scheduled from a running delayed call waits for the next frame.
  w.delayed.schedule(*this, *op, w.clock.exactGameTime, seconds);
}

RoutineHandle Component::startRoutine(Routine routine) {
  // enabled_ is not checked, so a disabled component on an active entity can start routines.
  if (destroyed_ || !entity_->activeInHierarchy()) {
    log::warning(entity_->name() + ": " + type_->name +
                 " cannot start a routine while its entity is inactive");
    return {};
  }
  return implOf(world()).routines.start(*this, std::move(routine));
}

void Component::stopRoutine(RoutineHandle handle) { implOf(world()).routines.stop(handle); }

void Component::stopAllRoutines() { implOf(world()).routines.stopAll(*this); }

}  // namespace dt
