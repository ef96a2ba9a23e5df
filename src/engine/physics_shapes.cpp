/*
 * Turns a collider's fields and its entity's scale into a small comparable key, then builds a
 * Bullet shape from that key, so a caller can tell whether a shape is out of date by comparing
 * keys without building anything. The key comes first and must belong to the same collider,
 * because building casts by the key's kind and reads most sizes from the key alone; only a mesh
 * goes back to the component for its triangles. Poses are worked out separately and hold no scale,
 * since the shapes already carry it.
 */
#include "engine/physics_shapes.h"

#include <algorithm>
#include <cmath>

#include "engine/bullet_math.h"
#include "platform/character_mover.h"
#include "platform/entity.h"

namespace dt {

namespace {

enum ShapeKind { kBox, kSphere, kCapsule, kMesh, kMover };

float largest(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

// NaN and infinity fail as well as negatives; 0 passes.
bool usable(float v) { return std::isfinite(v) && v >= 0; }

std::string bad(const char* what, float v) {
  return std::string(what) + " " + std::to_string(v) + " is not a size (it must be 0 or more)";
}

// Height counts both round ends, while Bullet wants only the straight part: height 2 with radius
// 0.5 gives 1. A height below the diameter gives 0, which leaves a sphere.
std::unique_ptr<btCollisionShape> capsule(float radius, float height) {
  float cylinder = std::max(0.0f, height - 2 * radius);
  return std::make_unique<btCapsuleShape>(radius, cylinder);
}

BuiltShape meshShape(const MeshCollider& m, Vec3 scale) {
  BuiltShape out;
  std::size_t n = m.vertices.size();
  if (m.indices.empty() || m.indices.size() % 3 != 0) {
    out.error = "the mesh needs a whole number of triangles (indices in threes)";
    return out;
  }
  // Bullet reads vertices through these indices unchecked, so one bad index refuses the whole
  // mesh. The sign is tested before the cast, which would turn -1 into a huge number.
  for (int i : m.indices) {
    if (i < 0 || static_cast<std::size_t>(i) >= n) {
      out.error = "index " + std::to_string(i) + " is past the " + std::to_string(n) + " vertices";
      return out;
    }
  }
  // Bullet keeps pointers into these vectors, so they must not change size once their addresses
  // are taken below, and the storage must outlive the shape. Moving the owning pointer into the
  // result leaves the addresses as they are.
  auto storage = std::make_unique<MeshStorage>();
  for (Vec3 v : m.vertices) {
    Vec3 s = dt::scale(v, scale);
    storage->vertices.insert(storage->vertices.end(), {s.x, s.y, s.z});
  }
  storage->indices = m.indices;
  btIndexedMesh part;
  part.m_numTriangles = static_cast<int>(storage->indices.size() / 3);
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(storage->indices.data());
  part.m_triangleIndexStride = 3 * sizeof(int);
  part.m_numVertices = static_cast<int>(n);
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(storage->vertices.data());
  part.m_vertexStride = 3 * sizeof(btScalar);
  storage->array = std::make_unique<btTriangleIndexVertexArray>();
  storage->array->addIndexedMesh(part, PHY_INTEGER);
  // The triangle tree is built here, so the array must already be filled.
  out.shape = std::make_unique<btBvhTriangleMeshShape>(storage->array.get(), true);
  out.mesh = std::move(storage);
  return out;
}

}  // namespace

namespace {

int kindOf(const Collider& c) {
  if (dynamic_cast<const CharacterMover*>(&c)) return kMover;
  if (dynamic_cast<const BoxCollider*>(&c)) return kBox;
  if (dynamic_cast<const SphereCollider*>(&c)) return kSphere;
  if (dynamic_cast<const CapsuleCollider*>(&c)) return kCapsule;
  if (dynamic_cast<const MeshCollider*>(&c)) return kMesh;
  // Matches no case when building, so the collider gets an error instead of a shape.
  return -1;
}

}  // namespace

ShapeKey shapeKeyOf(const Collider& c) { return shapeKeyOf(c, kindOf(c)); }

// The kind decides unchecked casts, so it must be the collider's real one.
ShapeKey shapeKeyOf(const Collider& c, int kind) {
  ShapeKey key;
  key.kind = kind;
  // Returns before the scale is read: a mover keeps its size whatever its entity's scale.
  if (kind == kMover) {
    const auto& m = static_cast<const CharacterMover&>(c);
    key.dims = {m.radius, m.height, 0};
    return key;
  }
  const Vec3 s = c.transform().lossyScale();
  switch (kind) {
    case kBox: {
      const auto& b = static_cast<const BoxCollider&>(c);
      key.dims = {std::fabs(b.size.x * s.x), std::fabs(b.size.y * s.y), std::fabs(b.size.z * s.z)};
      // The absolute values above hide a negative size, so it is marked here and refused when
      // building. A negative scale is fine: size 2 at scale -3 gives 6.
      if (!(b.size.x >= 0 && b.size.y >= 0 && b.size.z >= 0)) key.extra = -1;
      break;
    }
    case kSphere:
      // A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1, -3, 2) gives
      // 1.5. A negative radius keeps its sign and is refused later.
      key.extra = static_cast<const SphereCollider&>(c).radius *
                  std::max(largest(s.x, s.y), std::fabs(s.z));
      break;
    case kCapsule: {
      const auto& cap = static_cast<const CapsuleCollider&>(c);
      key.dims = {cap.radius * largest(s.x, s.z), cap.height * std::fabs(s.y), 0};
      break;
    }
    case kMesh: {
      const auto& mesh = static_cast<const MeshCollider&>(c);
      // The sign of the scale is kept, so a mirrored mesh stays mirrored.
      key.dims = s;
      key.meshSize = mesh.vertices.size() * 1000003u + mesh.indices.size();
      break;
    }
    default:
      break;
  }
  return key;
}

namespace {

// The reason a capsule of these dimensions cannot be made, or empty when it can.
std::string capsuleError(Vec3 d, bool mover) {
  if (mover && !(d.x > 0 && std::isfinite(d.x))) return "a mover's radius must be above 0";
  if (!usable(d.x)) return bad("radius", d.x);
  if (!usable(d.y)) return bad("height", d.y);
  return {};
}

}  // namespace

BuiltShape buildShape(const Collider& c, const ShapeKey& key) {
  BuiltShape out;
  Vec3 d = key.dims;
  switch (key.kind) {
    case kBox:
      if (key.extra < 0 || !usable(d.x) || !usable(d.y) || !usable(d.z)) {
        out.error = "box size has a part below 0";
      } else {
        // Bullet takes half extents.
        out.shape = std::make_unique<btBoxShape>(toBt(d * 0.5f));
      }
      break;
    case kSphere:
      if (usable(key.extra)) {
        out.shape = std::make_unique<btSphereShape>(key.extra);
      } else {
        out.error = bad("radius", key.extra);
      }
      break;
    case kMover:
    case kCapsule:
      out.error = capsuleError(d, key.kind == kMover);
      if (out.error.empty()) out.shape = capsule(d.x, d.y);
      break;
    case kMesh:
      out = meshShape(static_cast<const MeshCollider&>(c), d);
      break;
    default:
      out.error = "this kind of collider has no shape";
  }
  return out;
}

namespace {

btTransform posed(const Collider& c, bool upright) {
  // One walk of the transform's chain for the place and the turn.
  const Transform::WorldPose pose = c.transform().worldPose();
  // The centre turns with the entity but is not scaled, in line with the mover's unscaled capsule.
  if (upright) return toBt(pose.position + pose.rotation * c.center, Quat::identity());
  return toBt(pose.transformPoint(c.center), pose.rotation);
}

}  // namespace

btTransform shapePoseOf(const Collider& c) {
  return posed(c, dynamic_cast<const CharacterMover*>(&c) != nullptr);
}

btTransform shapePoseOf(const Collider& c, const ShapeKey& key) {
  return posed(c, key.kind == kMover);
}

}  // namespace dt
