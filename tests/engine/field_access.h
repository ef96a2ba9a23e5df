#pragma once
// Reading and writing component fields by name, as scene files and the scenario driver do.
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/entity.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace dt::testing_support {

/// Paths resolve among the world's entities, active or not.
class WorldRefs final : public RefContext {
 public:
  explicit WorldRefs(World& world) : world_(world) {}
  Entity* resolve(std::string_view path) const override {
    return world_.findIncludingInactive(path);
  }
  std::string pathOf(const Entity& e) const override { return e.path(); }

 private:
  World& world_;
};

inline const FieldInfo& fieldOf(const Component& c, std::string_view name) {
  const FieldInfo* f = c.type().field(name);
  if (!f) throw std::logic_error(c.type().name + " has no field " + std::string(name));
  return *f;
}

inline Value getField(Component& c, std::string_view name) {
  return fieldOf(c, name).get(c, WorldRefs(c.world()));
}

/// Empty when the value was accepted, else the reason it was refused.
inline std::string setField(Component& c, std::string_view name, const Value& v) {
  return fieldOf(c, name).set(c, v, WorldRefs(c.world()));
}

inline void callOperation(Component& c, std::string_view name, int arg = 0) {
  const OperationInfo* op = c.type().operation(name);
  if (!op) throw std::logic_error(c.type().name + " has no operation " + std::string(name));
  op->call(c, arg);
}

}  // namespace dt::testing_support
