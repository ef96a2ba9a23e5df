#pragma once
// A reference to an entity's transform as a scene field: written as the entity's path, like an
// entity reference, so that components that keep a transform rather than its entity (the camera
// rig, the zombies' player transform) can still be set, copied and dumped by name.
#include <string>

#include "platform/entity.h"
#include "platform/field_codec.h"
#include "platform/transform.h"

namespace dt {

template <>
struct FieldCodec<Transform*> {
  static std::string typeName() { return "transform"; }
  static Value encode(const Transform* t, const RefContext& refs) {
    return FieldCodec<Entity*>::encode(t ? &t->entity() : nullptr, refs);
  }
  static std::string decode(const Value& v, Transform*& out, const RefContext& refs) {
    Entity* e = nullptr;
    std::string err = FieldCodec<Entity*>::decode(v, e, refs);
    if (!err.empty()) return err;
    out = e ? &e->transform() : nullptr;
    return {};
  }
  static void copy(Transform* from, Transform*& to, const CloneMap& map) {
    Entity* e = map.map(from ? &from->entity() : nullptr);
    to = e ? &e->transform() : nullptr;
  }
};

}  // namespace dt
