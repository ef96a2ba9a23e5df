/*
 * Casts a ray from the pointer into the scene, first to remember which entity a press landed on
 * and then, while the pointer is held, to check that it is still over that entity. Each frame
 * handles press, release and drag in turn, and eases back towards rest when the drag step
 * declines. isRotating, hit and hitEntityId_ carry the drag from one frame to the next.
 */
#include "frontend/gunandcharacterrotate.h"

#include "platform/camera.h"
#include "platform/entity.h"
#include "platform/input.h"
#include "platform/registry.h"
#include "platform/smoothing.h"
#include "platform/world.h"

namespace {

constexpr dt::Vec3 kUp{0, 1, 0};

// The primary pointer: the mouse, or the first finger still on the screen.
const dt::Input::Pointer* primaryPointer(const dt::Input& input) {
  return input.pointers().empty() ? nullptr : &input.pointers().front();
}

}  // namespace

void gunandcharacterrotate::onCreated() {
  for (dt::Entity* e : world().entities()) {
    if (!e->activeInHierarchy()) continue;
    dt::Camera* c = e->get<dt::Camera>();
    // The loop runs on after a match, so a later camera replaces an earlier one; without a match
    // cam keeps the value it had.
    if (c && c->isActiveAndEnabled() && e->compareTag("Untagged")) cam = c;
  }
  defaultAvatarRotation = dt::Quat{0, 180, 0, 0};
}

void gunandcharacterrotate::onFrame() {
  MouseButtonDown();
  MouseButotnUp();
  // Press and release run first, so a drag can start, or the return to rest begin, in the same
  // frame.
  if (!Drag()) SlowRotation();
}

void gunandcharacterrotate::MouseButtonDown() {
  const dt::Input& input = world().input();
  const dt::Input::Pointer* p = primaryPointer(input);
  if (!p || !p->pressed || !cam) return;
  const dt::Ray ray =
      dt::physics(world()).screenPointToRay(cam->entity(), p->position, input.screenSize());
  hit = dt::physics(world()).raycast(ray.origin, ray.direction);
  hitEntityId_ = hit ? hit->entity->id() : 0;
  // A press on another tagged model sets this too; Drag then compares the hit with its own entity,
  // so this model holds still instead of easing back.
  if (hit && hit->entity->compareTag(AVATAR_TAG)) isRotating = true;
}

void gunandcharacterrotate::MouseButotnUp() {
  const dt::Input::Pointer* p = primaryPointer(world().input());
  if (!p || !p->released) return;
  isRotating = false;
  hit.reset();
  hitEntityId_ = 0;
}

bool gunandcharacterrotate::Drag() {
  const dt::Input& input = world().input();
  const dt::Input::Pointer* p = primaryPointer(input);
  // False lets the return to rest go on; true, even without a turn, blocks it for this frame.
  if (!p || !p->held || !isRotating || !cam) return false;
  const dt::Ray ray =
      dt::physics(world()).screenPointToRay(cam->entity(), p->position, input.screenSize());
  const std::optional<dt::RayHit> now = dt::physics(world()).raycast(ray.origin, ray.direction);
  // The finger is over the model the drag began on, and that model is this one. Otherwise the
  // model neither turns nor returns to rest this frame.
  if (!now || !hit || now->entity->id() != hitEntityId_ || !now->entity->compareTag(AVATAR_TAG) ||
      now->entity != &entity()) {
    return true;
  }
  // About the model's own up axis; a finger moving right turns it by a negative angle.
  transform().setRotation(transform().rotation() *
                          dt::angleAxis(-(p->delta.x * speedRotation), kUp));
  return true;
}

// Each step covers a share of the remaining angle, so the motion slows near rest: at 0.03 and a
// frame of 0.02 seconds it is 0.0006 of what is left.
void gunandcharacterrotate::SlowRotation() {
  const dt::Quat rest = dt::normalized(defaultAvatarRotation);
  transform().setRotation(
      dt::slerp(transform().rotation(), rest, slowSpeedRotation * world().time().deltaTime));
}

namespace {

const dt::Registration<gunandcharacterrotate> registration(
    "gunandcharacterrotate", [](dt::TypeBuilder<gunandcharacterrotate>& t) {
      t.field("cam", &gunandcharacterrotate::cam)
          .field("defaultAvatarRotation", &gunandcharacterrotate::defaultAvatarRotation)
          .field("slowSpeedRotation", &gunandcharacterrotate::slowSpeedRotation)
          .field("speedRotation", &gunandcharacterrotate::speedRotation)
          .field("isRotating", &gunandcharacterrotate::isRotating);
    });

}  // namespace
