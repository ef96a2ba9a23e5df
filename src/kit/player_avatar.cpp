/*
 * Shows the player's body in third person and the first-person models otherwise, fades the body
 * while it covers the camera's line of sight, and passes the player's state to the animator.
 * Visibility is settled first in each late frame, because both fading and animating depend on
 * shown(). The renderers and their original alphas are gathered once, in the first frame, and
 * every later fade is computed from those values.
 */
#include "platform/kit/player_avatar.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/animator.h"
#include "platform/entity.h"
#include "platform/kit/player_motor.h"
#include "platform/kit/player_status.h"
#include "platform/kit/player_view.h"
#include "platform/mesh.h"
#include "platform/model.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace dt {

namespace {

// A ray from `origin` along `dir` (any length) meets the box of `half` extents about the origin
// in front of its start: the slab test.
bool rayMeetsBox(Vec3 origin, Vec3 dir, Vec3 half) {
  // Starting at 0 rules out boxes behind the origin, while an origin inside the box counts as a
  // hit. With half extents of 1 and a direction of +z, a start at z = -5 enters at 4 and leaves at
  // 6. From z = 5 the range is -6 to -4, which ends before 0, so it misses.
  float nearT = 0;
  float farT = std::numeric_limits<float>::infinity();
  const float o[3] = {origin.x, origin.y, origin.z};
  const float d[3] = {dir.x, dir.y, dir.z};
  const float h[3] = {half.x, half.y, half.z};
  for (int axis = 0; axis < 3; ++axis) {
    // A ray parallel to this pair of faces never crosses them: it lies between them all the way or
    // misses the box. Dividing by the tiny component would be meaningless.
    if (std::fabs(d[axis]) < 1e-9f) {
      if (std::fabs(o[axis]) > h[axis]) return false;
      continue;
    }
    float t1 = (-h[axis] - o[axis]) / d[axis];
    float t2 = (h[axis] - o[axis]) / d[axis];
    if (t1 > t2) std::swap(t1, t2);
    nearT = std::max(nearT, t1);
    farT = std::min(farT, t2);
    // The ray is inside the box only while it is between all three pairs of faces, so an empty
    // overlap means a miss.
    if (nearT > farT) return false;
  }
  return true;
}

// Stores plain pointers, so the renderers must outlive their use by the avatar. Renderers added
// under the model after this walk are not faded.
void collectShapes(Entity& e, std::vector<std::pair<MeshRenderer*, float>>& shapes,
                   std::vector<std::pair<ModelRenderer*, float>>& models) {
  if (MeshRenderer* m = e.get<MeshRenderer>()) shapes.emplace_back(m, m->color.a);
  if (ModelRenderer* m = e.get<ModelRenderer>()) models.emplace_back(m, m->tint.a);
  for (Entity* child : e.children()) collectShapes(*child, shapes, models);
}

// Two points are converted and then subtracted, which carries the entity's scale and rotation into
// the direction. Its length may change, but rayMeetsBox accepts any length.
bool sightMeetsBox(const Transform& t, Vec3 from, Vec3 ahead, Vec3 center, Vec3 size) {
  const Vec3 o = t.inverseTransformPoint(from) - center;
  return rayMeetsBox(o, t.inverseTransformPoint(ahead) - center - o, size * 0.5f);
}

}  // namespace

bool PlayerAvatar::shown() const { return model && model->activeSelf(); }

PlayerView* PlayerAvatar::view() const { return player ? player->view() : nullptr; }

// References already set are kept, and only empty ones are filled from the hierarchy. The model
// must be known before its renderers are collected, and the player before the motor and the view
// are looked up.
void PlayerAvatar::onFirstFrame() {
  if (!model) model = entity().child(0);
  if (!player) player = entity().getInParent<PlayerStatus>();
  if (model) {
    collectShapes(*model, shapes_, models_);
    animator_ = model->get<Animator>();
    if (!animator_) animator_ = model->getInChildren<Animator>(true);
  }
  if (player) motor_ = player->entity().get<PlayerMotor>();
  if (PlayerView* rig = view()) rig->showAvatar(*this);
}

void PlayerAvatar::onLateFrame() {
  if (!model) return;
  // Without a rig there is no third-person camera to be seen from.
  const PlayerView* rig = view();
  bool show = rig && rig->thirdPerson();
  if (model->activeSelf() != show) model->setActive(show);
  if (firstPersonModels) {
    for (ModelRenderer* arms : firstPersonModels->getAllInChildren<ModelRenderer>(true)) {
      // Equal values mean the arms are in the wrong state, since they must be visible exactly when
      // the body is not. Only those are switched.
      if (arms->enabled() == show) arms->setEnabled(!show);
    }
  }
  fadeWhileCoveringAim();
  animateBody();
}

void PlayerAvatar::animateBody() {
  if (!animator_ || !shown()) return;
  auto say = [this](const char* name, bool value) {
    // A model's animator may lack some of these parameters; those are skipped.
    if (animator_->hasParameter(name)) animator_->setBool(name, value);
  };
  say("Moving", motor_ && motor_->moving);
  // Prone shares the crouch parameter, so the animator cannot tell the two stances apart.
  say("Crouch", motor_ && (motor_->isCrouching || motor_->isProne));
  say("Aim", player && player->zoomed);
}

bool PlayerAvatar::lineOfSightHitsBody() const {
  if (!player || !player->mainCamera) return false;
  const Transform& eye = player->mainCamera->transform();
  const Vec3 from = eye.position();
  // This point only gives the direction. The test has no far limit, so the body counts at any
  // distance ahead of the camera.
  const Vec3 ahead = from + eye.forward();
  // Each shape fills the box of its size on its own entity's axes; round shapes are taken whole.
  const bool shape = std::any_of(shapes_.begin(), shapes_.end(), [&](const auto& s) {
    const MeshRenderer& m = *s.first;
    return m.isActiveAndEnabled() && sightMeetsBox(m.transform(), from, ahead, {}, m.size);
  });
  // All models share one configured centre and size, unlike the shapes, which each carry their own
  // size.
  return shape || std::any_of(models_.begin(), models_.end(), [&](const auto& s) {
           const ModelRenderer& m = *s.first;
           return m.isActiveAndEnabled() &&
                  sightMeetsBox(m.transform(), from, ahead, modelCenter, modelSize);
         });
}

void PlayerAvatar::fadeWhileCoveringAim() {
  coversAim = shown() && lineOfSightHitsBody();
  const float want = coversAim ? coveringAlpha : 1.0f;
  // Unscaled time keeps the fade running at its normal pace while game time is slowed or frozen.
  const float step = fadeSpeed * world().time().unscaledDeltaTime;
  // Moves by at most one step and stops at the target. Fading towards 0.3 with a step of 0.1, 1.0
  // becomes 0.9, and 0.35 becomes 0.3, not 0.25.
  const float next = want < fade ? std::max(want, fade - step) : std::min(want, fade + step);
  // A hidden body comes back whole next time it shows.
  fade = shown() ? next : 1.0f;
  // Multiplying the recorded alpha, not the current one, keeps fades from compounding: an original
  // 0.8 at a fade of 0.5 is 0.4 in every frame, and returns to 0.8 at 1.
  for (auto& [shape, alpha] : shapes_) shape->color.a = alpha * fade;
  for (auto& [made, alpha] : models_) made->tint.a = alpha * fade;
}

static const Registration<PlayerAvatar> registration(
    "PlayerAvatar", [](TypeBuilder<PlayerAvatar>& t) {
      t.field("model", &PlayerAvatar::model)
          .field("constantLooking", &PlayerAvatar::constantLooking)
          .field("lastFirstPersonTime", &PlayerAvatar::lastFirstPersonTime)
          .field("player", &PlayerAvatar::player)
          .field("firstPersonModels", &PlayerAvatar::firstPersonModels)
          .field("coveringAlpha", &PlayerAvatar::coveringAlpha)
          .field("fadeSpeed", &PlayerAvatar::fadeSpeed)
          .field("modelCenter", &PlayerAvatar::modelCenter)
          .field("modelSize", &PlayerAvatar::modelSize)
          .field("coversAim", &PlayerAvatar::coversAim)
          .field("fade", &PlayerAvatar::fade);
    });

}  // namespace dt
