#pragma once
// Small worlds of known geometry for the physics and character mover tests.
#include <string>
#include <vector>

#include "platform/character_mover.h"
#include "platform/collider.h"
#include "platform/component.h"
#include "platform/contact.h"
#include "platform/entity.h"
#include "platform/physics.h"
#include "platform/rigid_body.h"
#include "platform/world.h"

namespace dt::test {

/// Writes down every trigger and collision event its entity gets.
class EventLog : public Component {
 public:
  struct Event {
    std::string kind;   // "enter", "stay", "exit" or "collision"
    std::string other;  // the other entity's name
    Contact contact;
  };
  std::vector<Event> events;

  int count(const std::string& kind) const;
  void onTriggerEnter(Entity& other) override { events.push_back({"enter", other.name(), {}}); }
  void onTriggerStay(Entity& other) override { events.push_back({"stay", other.name(), {}}); }
  void onTriggerExit(Entity& other) override { events.push_back({"exit", other.name(), {}}); }
  void onCollision(const Contact& c) override {
    events.push_back({"collision", c.other ? c.other->name() : "", c});
  }
};

/// Builders of entities with one collider each, at a world position.
Entity& addBox(World& w, const std::string& name, Vec3 position, Vec3 size, int layer = 0);
Entity& addSphere(World& w, const std::string& name, Vec3 position, float radius);
Entity& addTriggerBox(World& w, const std::string& name, Vec3 position, Vec3 size);
/// A 40 x 40 m floor whose top is at y = top.
Entity& addFloor(World& w, float top = 0);
/// A mover whose capsule (radius 0.5, height 2) stands with its feet at `feet`.
CharacterMover& addMover(World& w, Vec3 feet);
/// Runs frames of one fixed step each.
void runSteps(World& w, int steps);

}  // namespace dt::test
