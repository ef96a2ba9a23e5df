#include "engine/nav_geometry.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "platform/entity.h"
#include "platform/navigation.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace dt {

// The physics components are read by their registered names and fields, so navigation keeps
// working whichever physics backend registers them.
namespace {

constexpr std::string_view kBoxCollider = "BoxCollider";
constexpr std::string_view kMeshCollider = "MeshCollider";
constexpr std::string_view kRigidBody = "RigidBody";

// Field values are plain numbers and lists here; no reference is ever resolved.
class NoRefs final : public RefContext {
 public:
  Entity* resolve(std::string_view) const override { return nullptr; }
  std::string pathOf(const Entity& e) const override { return e.name(); }
};

std::optional<Value> fieldValue(const Component& c, std::string_view name) {
  const FieldInfo* f = c.type().field(name);
  if (!f) return std::nullopt;
  return f->get(c, NoRefs());
}

Vec3 vec3Field(const Component& c, std::string_view name, Vec3 fallback) {
  std::optional<Value> v = fieldValue(c, name);
  if (!v || !v->isList() || v->asList().size() != 3) return fallback;
  const Value::List& l = v->asList();
  for (const Value& n : l) {
    if (!n.isNumber()) return fallback;
  }
  return {static_cast<float>(l[0].asNumber()), static_cast<float>(l[1].asNumber()),
          static_cast<float>(l[2].asNumber())};
}

bool boolField(const Component& c, std::string_view name) {
  std::optional<Value> v = fieldValue(c, name);
  return v && v->isBool() && v->asBool();
}

// During a scene load entities are switched on one root at a time; their own flags already say
// what will be active once the load is done.
bool activeByFlags(const Entity& e) {
  for (const Entity* at = &e; at; at = at->parent()) {
    if (!at->activeSelf() || at->isDestroyed()) return false;
  }
  return true;
}

bool isLive(const Component& c) { return c.enabled() && !c.entity().isDestroyed(); }

// A collider under a body moves with it, and one under an agent is the agent's own body: neither
// is ground to bake.
bool belongsToMover(const Entity& e) {
  for (const Entity* at = &e; at; at = at->parent()) {
    for (const auto& c : at->components()) {
      if (!isLive(*c)) continue;
      if (c->type().name == kRigidBody || dynamic_cast<const NavAgent*>(c.get())) return true;
    }
  }
  return false;
}

void addBoxCollider(const Component& c, NavGeometry& out) {
  const Transform& t = c.entity().transform();
  Vec3 size = vec3Field(c, "size", {1, 1, 1});
  Vec3 center = vec3Field(c, "center", {});
  Vec3 half = scale(size * 0.5f, t.lossyScale());
  out.addBox(t.transformPoint(center), {std::abs(half.x), std::abs(half.y), std::abs(half.z)},
             t.rotation());
}

void addMeshCollider(const Component& c, NavGeometry& out) {
  std::optional<Value> verts = fieldValue(c, "vertices");
  std::optional<Value> idx = fieldValue(c, "indices");
  if (!verts || !idx || !verts->isList() || !idx->isList()) return;
  const Transform& t = c.entity().transform();
  const int first = out.vertexCount();
  const Value::List& vl = verts->asList();
  for (const Value& v : vl) {
    Vec3 p;
    if (v.isList() && v.asList().size() == 3) {
      p = {static_cast<float>(v.asList()[0].asNumber()),
           static_cast<float>(v.asList()[1].asNumber()),
           static_cast<float>(v.asList()[2].asNumber())};
    }
    out.addVertex(t.transformPoint(p));
  }
  const Value::List& il = idx->asList();
  const auto count = static_cast<std::int64_t>(vl.size());
  // A malformed triangle is skipped rather than baked into garbage; the collider's own checks
  // report it.
  for (std::size_t i = 0; i + 2 < il.size(); i += 3) {
    std::int64_t a = il[i].isInt() ? il[i].asInt() : -1;
    std::int64_t b = il[i + 1].isInt() ? il[i + 1].asInt() : -1;
    std::int64_t d = il[i + 2].isInt() ? il[i + 2].asInt() : -1;
    if (a < 0 || b < 0 || d < 0 || a >= count || b >= count || d >= count) continue;
    out.addTriangle(first + static_cast<int>(a), first + static_cast<int>(b),
                    first + static_cast<int>(d));
  }
}

}  // namespace

int NavGeometry::addVertex(Vec3 p) {
  vertices.push_back(p.x);
  vertices.push_back(p.y);
  vertices.push_back(p.z);
  return vertexCount() - 1;
}

void NavGeometry::addTriangle(int a, int b, int c) {
  triangles.push_back(a);
  triangles.push_back(b);
  triangles.push_back(c);
}

void NavGeometry::addBox(Vec3 center, Vec3 h, Quat rotation) {
  const int base = vertexCount();
  for (int i = 0; i < 8; ++i) {
    Vec3 corner{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
    addVertex(center + rotation * corner);
  }
  // Wound so that each face's normal points out of the box: Recast tells floors from walls by
  // the normal.
  static constexpr int kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                       {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& f : kFaces) {
    addTriangle(base + f[0], base + f[1], base + f[2]);
    addTriangle(base + f[0], base + f[2], base + f[3]);
  }
  // A tilted box (a ramp) has no flat top to keep; its inside is left to the triangles.
  if (std::abs((rotation * Vec3{0, 1, 0}).y) < 0.999f) return;
  NavSolid solid;
  const Vec3 top = rotation * Vec3{0, h.y, 0};
  solid.minY = center.y - std::abs(top.y);
  solid.maxY = center.y + std::abs(top.y);
  // The four vertical edges, in turning order round the footprint.
  for (int i : {0, 1, 5, 4}) {
    Vec3 corner{(i & 1) ? h.x : -h.x, 0, (i & 4) ? h.z : -h.z};
    Vec3 p = center + rotation * corner;
    solid.outline.push_back(p.x);
    solid.outline.push_back(p.z);
  }
  solids.push_back(std::move(solid));
}

void collectStaticColliders(World& world, NavGeometry& out) {
  for (Entity* e : world.entities()) {
    if (!activeByFlags(*e)) continue;
    bool checkedMover = false;
    bool mover = false;
    for (const auto& c : e->components()) {
      const std::string& type = c->type().name;
      if (type != kBoxCollider && type != kMeshCollider) continue;
      if (!isLive(*c) || boolField(*c, "isTrigger")) continue;
      if (!checkedMover) {
        mover = belongsToMover(*e);
        checkedMover = true;
      }
      if (mover) break;
      if (type == kBoxCollider) {
        addBoxCollider(*c, out);
      } else {
        addMeshCollider(*c, out);
      }
    }
  }
}

bool affectsStaticGeometry(const Component& c) {
  const std::string& type = c.type().name;
  return type == kBoxCollider || type == kMeshCollider || type == kRigidBody;
}

}  // namespace dt
