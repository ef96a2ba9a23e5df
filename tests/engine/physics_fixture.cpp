/*
 * Builds entities with one collider or mover each in a given world, counts logged events by kind
 * and drives the world forward. The builders return references to the entity or mover they made,
 * so a test can go on adding components to it.
 */
#include "physics_fixture.h"

#include <algorithm>

#include "platform/registry.h"

namespace dt::test {

static const Registration<EventLog> eventLogRegistration("TestPhysicsEventLog");

int EventLog::count(const std::string& kind) const {
  return static_cast<int>(
      std::count_if(events.begin(), events.end(), [&](const Event& e) { return e.kind == kind; }));
}

Entity& addBox(World& w, const std::string& name, Vec3 position, Vec3 size, int layer) {
  Entity& e = w.createEntity(name);
  e.setLayer(layer);
  e.transform().setPosition(position);
  e.add<BoxCollider>()->size = size;
  return e;
}

Entity& addSphere(World& w, const std::string& name, Vec3 position, float radius) {
  Entity& e = w.createEntity(name);
  e.transform().setPosition(position);
  e.add<SphereCollider>()->radius = radius;
  return e;
}

Entity& addTriggerBox(World& w, const std::string& name, Vec3 position, Vec3 size) {
  Entity& e = addBox(w, name, position, size);
  e.get<BoxCollider>()->isTrigger = true;
  return e;
}

Entity& addFloor(World& w, float top) {
  // The box is 1 m thick and placed by its centre, half a metre under the surface: top = 0 spans y
  // from -1 to 0.
  return addBox(w, "floor", {0, top - 0.5f, 0}, {40, 1, 40});
}

CharacterMover& addMover(World& w, Vec3 feet) {
  Entity& e = w.createEntity("player");
  e.transform().setPosition(feet);
  auto* m = e.add<CharacterMover>();
  // Lifts the capsule by half its height of 2, so the entity's position is at the feet.
  m->center = {0, 1, 0};
  return *m;
}

void runSteps(World& w, int steps) {
  for (int i = 0; i < steps; ++i) w.frame(w.time().fixedDeltaTime);
}

}  // namespace dt::test
