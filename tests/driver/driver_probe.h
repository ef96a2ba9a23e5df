#pragma once
// A component for the driver's tests only: fields of every common kind, operations with and
// without an argument, one that faults, and the three roles the driver reaches.
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/damageable.h"
#include "platform/handle.h"
#include "platform/math.h"

namespace dt::test {

class DriverProbe : public Component, public Damageable, public Relocatable, public Aimable {
 public:
  int count = 0;
  float speed = 0;
  std::string label;
  bool armed = false;
  Vec3 offset;
  Handle<Entity> target;
  std::vector<int> steps;
  int framesSeen = 0;
  float damageTaken = 0;
  Vec3 relocatedTo;
  Vec3 aimedAt;

  void bump() { ++count; }
  void add(int n) { count += n; }
  void fault();
  void say();

  void onFrame() override { ++framesSeen; }
  void applyDamage(float amount) override { damageTaken += amount; }
  void relocate(Vec3 position) override;
  void aimAt(Vec3 point) override { aimedAt = point; }
};

}  // namespace dt::test
