#include "platform/kit/corpse_cleanup.h"

#include "platform/collider.h"
#include "platform/entity.h"
#include "platform/kit/kill_counter.h"
#include "platform/model.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/rigid_body.h"
#include "platform/world.h"

namespace dt {

namespace {

// A drop is released on an even draw from 0 to 19: one death in two.
constexpr int kDropDrawEnd = 20;

// The body's models sink into the ground over the last part of its stay, so that it leaves the
// street instead of blinking out; a model stands at its body's origin, so it goes down from there.
constexpr float kSinkSeconds = 1.5f;
constexpr float kSinkDepth = 1.2f;

}  // namespace

void CorpseCleanup::onFirstFrame() { award(); }

void CorpseCleanup::award() {
  if (awarded_) return;
  awarded_ = true;
  kill->countKill(entity());
  startTime = world().time().gameTime;
}

void CorpseCleanup::onPhysicsStep() {
  if (!awarded_) return;
  const float left = startTime + bodyStayTime - world().time().gameTime;
  if (left < 0) {
    cleanUp();
  } else if (left < kSinkSeconds) {
    for (ModelRenderer* model : entity().getAllInChildren<ModelRenderer>()) {
      Transform& t = model->entity().transform();
      const Vec3 at = t.localPosition();
      t.setLocalPosition({at.x, -kSinkDepth * (1 - left / kSinkSeconds), at.z});
    }
  }
}

void CorpseCleanup::cleanUp() {
  if (dropEntity && world().random().range(0, kDropDrawEnd) % 2 == 0) {
    dropEntity->setActive(true);
    dropEntity->setParent(nullptr, true);
  }
  for (ArrowProjectile* arrow : entity().getAllInChildren<ArrowProjectile>(true)) {
    Entity& shaft = arrow->entity();
    shaft.setParent(nullptr, true);
    if (auto* body = shaft.get<RigidBody>()) body->isKinematic = false;
    if (auto* box = shaft.get<BoxCollider>()) box->isTrigger = false;
    shaft.setTag("Usable");
    arrow->falling = true;
  }
  world().destroy(entity());
}

namespace {

const Registration<CorpseCleanup> corpseRegistration(
    "CorpseCleanup", [](TypeBuilder<CorpseCleanup>& t) {
      t.field("kill", &CorpseCleanup::kill)
          .field("bodyStayTime", &CorpseCleanup::bodyStayTime)
          .field("dropEntity", &CorpseCleanup::dropEntity)
          .field("startTime", &CorpseCleanup::startTime)
          // A body that nothing counts is never counted nor paid.
          .required("kill");
    });

const Registration<ArrowProjectile> arrowRegistration("ArrowProjectile",
                                                      [](TypeBuilder<ArrowProjectile>& t) {
                                                        t.field("falling",
                                                                &ArrowProjectile::falling);
                                                      });

}  // namespace

}  // namespace dt
