// Scene fields of the physics components and the camera, with their limits.
#include "engine/field_limits.h"
#include "platform/camera.h"
#include "platform/character_mover.h"
#include "platform/collider.h"
#include "platform/rigid_body.h"

namespace dt {

namespace {

// Registers the fields every collider shares, then returns the builder so that the caller can
// chain its own. The type's info goes out through the reference, because limits are set in a later
// statement, when the builder is gone.
template <class C>
TypeBuilder<C> colliderType(const char* name, TypeInfo*& info) {
  info = &registerType<C>(name);
  TypeBuilder<C> t(*info);
  // Explicit field types: the members live in the Collider base.
  t.template field<Vec3>("center", &C::center);
  t.template field<bool>("isTrigger", &C::isTrigger);
  return t;
}

void registerBox() {
  TypeInfo* info = nullptr;
  colliderType<BoxCollider>("BoxCollider", info).field("size", &BoxCollider::size);
  // Zero passes, so a size of (2, 0, 2) is accepted while (2, -1, 2) is not. The name must match
  // the string given to field() above.
  limitField(*info, "size", eachAtLeast(0));
}

void registerSphere() {
  TypeInfo* info = nullptr;
  colliderType<SphereCollider>("SphereCollider", info).field("radius", &SphereCollider::radius);
  limitField(*info, "radius", atLeast(0));
}

// Each limit looks at one field alone: a height of 1 with a radius of 2 passes both.
void registerCapsule() {
  TypeInfo* info = nullptr;
  colliderType<CapsuleCollider>("CapsuleCollider", info)
      .field("radius", &CapsuleCollider::radius)
      .field("height", &CapsuleCollider::height);
  limitField(*info, "radius", atLeast(0));
  limitField(*info, "height", atLeast(0));
}

// Three indices make a triangle, so six pass and seven do not; an empty list passes, zero being a
// multiple of three.
void registerMesh() {
  TypeInfo* info = nullptr;
  colliderType<MeshCollider>("MeshCollider", info)
      .field("vertices", &MeshCollider::vertices)
      .field("indices", &MeshCollider::indices);
  // Indices past the end of the vertices are found when the collider enters the world, since
  // the two fields may come in either order.
  limitField(*info, "indices", allOf(lengthMultipleOf(3), eachAtLeast(0)));
}

void registerMover() {
  TypeInfo& info = registerType<CharacterMover>("CharacterMover");
  TypeBuilder<CharacterMover>(info)
      .field<Vec3>("center", &CharacterMover::center)
      .field("radius", &CharacterMover::radius)
      .field("height", &CharacterMover::height)
      .field("stepOffset", &CharacterMover::stepOffset)
      .field("slopeLimit", &CharacterMover::slopeLimit)
      .field("skinWidth", &CharacterMover::skinWidth);
  // Stricter than the capsule collider, whose radius may be zero.
  limitField(info, "radius", above(0));
  limitField(info, "height", atLeast(0));
  limitField(info, "stepOffset", atLeast(0));
  limitField(info, "slopeLimit", between(0, 90));
  limitField(info, "skinWidth", above(0));
}

void registerBody() {
  TypeInfo& info = registerType<RigidBody>("RigidBody");
  TypeBuilder<RigidBody>(info)
      .field("mass", &RigidBody::mass)
      .field("isKinematic", &RigidBody::isKinematic)
      .field("useGravity", &RigidBody::useGravity)
      .field("velocity", &RigidBody::velocity)
      .field("angularVelocity", &RigidBody::angularVelocity)
      .field("drag", &RigidBody::drag)
      .field("angularDrag", &RigidBody::angularDrag);
  // Bullet takes a mass of zero to mean a static object, so zero is refused here; isKinematic is a
  // field of its own.
  limitField(info, "mass", above(0));
  limitField(info, "drag", atLeast(0));
  limitField(info, "angularDrag", atLeast(0));
}

void registerCamera() {
  TypeInfo& info = registerType<Camera>("Camera");
  TypeBuilder<Camera>(info)
      .field("fieldOfView", &Camera::fieldOfView)
      .field("nearClip", &Camera::nearClip)
      .field("farClip", &Camera::farClip);
  // Both ends are excluded: a perspective projection divides by the tangent of half the angle,
  // which is zero at 0 and unbounded at 180.
  limitField(info, "fieldOfView", openRange(0, 180));
  // A perspective depth range collapses when the near plane lies at zero.
  limitField(info, "nearClip", above(0));
  limitField(info, "farClip", above(0));
}

// Initialising this constant runs the registrations during static initialisation, so they cannot
// count on globals of other source files being constructed yet. Nothing reads the value; a new
// component needs its call added here.
[[maybe_unused]] const bool registered = [] {
  registerBox();
  registerSphere();
  registerCapsule();
  registerMesh();
  registerMover();
  registerBody();
  registerCamera();
  return true;
}();

}  // namespace

}  // namespace dt
