/*
 * Picks the camera that draws the scene and builds the matrices that carry world points to screen
 * pixels. makeRenderView takes the eye and its axes from the camera or a fallback pose, then
 * combines lookFrom and perspective into one matrix, which worldToScreen applies to a point.
 */
#include "engine/render_view.h"

#include <cmath>

#include "platform/camera.h"
#include "platform/entity.h"
#include "platform/world.h"

namespace dt {

const Camera* findMainCamera(const World& world) {
  if (const Entity* named = world.find(kMainCameraName)) {
    if (const Camera* camera = named->get<Camera>(); camera && camera->isActiveAndEnabled()) {
      return camera;
    }
  }
  for (const Entity* e : world.entities()) {
    if (!e->activeInHierarchy()) continue;
    if (const Camera* camera = e->get<Camera>(); camera && camera->isActiveAndEnabled()) {
      return camera;
    }
  }
  return nullptr;
}

Mat4 perspective(float fieldOfView, float aspect, float nearClip, float farClip) {
  const float f = 1 / std::tan(0.5f * fieldOfView * kDegToRad);
  Mat4 p;
  p.m.fill(0);
  p.at(0, 0) = f / aspect;
  p.at(1, 1) = f;
  // The two clip distances must differ. With 0.3 and 1000 these terms are about 1.0006 and
  // -0.6002; after the divide by eye depth, z = 0.3 gives -1 and z = 1000 gives 1.
  p.at(2, 2) = (farClip + nearClip) / (farClip - nearClip);
  p.at(2, 3) = -2 * farClip * nearClip / (farClip - nearClip);
  p.at(3, 2) = 1;
  return p;
}

Mat4 lookFrom(Vec3 eye, Vec3 right, Vec3 up, Vec3 forward) {
  Mat4 v;
  const Vec3 rows[3] = {right, up, forward};
  for (int r = 0; r < 3; ++r) {
    v.at(r, 0) = rows[r].x;
    v.at(r, 1) = rows[r].y;
    v.at(r, 2) = rows[r].z;
    // Moves the eye to the origin: with unrotated axes and the eye at z = -10, the world origin
    // lands 10 ahead.
    v.at(r, 3) = -dot(rows[r], eye);
  }
  return v;
}

namespace {

}  // namespace

RenderView makeRenderView(const Camera* camera, Vec2 screenSize) {
  RenderView v;
  if (screenSize.x > 0 && screenSize.y > 0) v.aspect = screenSize.x / screenSize.y;
  Quat rotation;
  if (camera) {
    const Transform& t = camera->transform();
    v.eye = t.position();
    rotation = t.rotation();
    v.fieldOfView = camera->fieldOfView;
    v.nearClip = camera->nearClip;
    v.farClip = camera->farClip;
  } else {
    v.eye = {0, 4, -10};
    rotation = lookRotation(Vec3{} - v.eye);
  }
  v.right = rotation * Vec3{1, 0, 0};
  v.up = rotation * Vec3{0, 1, 0};
  v.forward = rotation * Vec3{0, 0, 1};
  v.view = lookFrom(v.eye, v.right, v.up, v.forward);
  v.projection = perspective(v.fieldOfView, v.aspect, v.nearClip, v.farClip);
  v.viewProjection = v.projection * v.view;
  return v;
}

Vec3 worldToScreen(const RenderView& view, Vec3 world, Vec2 screenSize) {
  const Vec3 ndc = projectPoint(view.viewProjection, world);
  // Screen y grows downward, hence the flip: on 1920x1080, (0, 0) lands at (960, 540) and y = 1 on
  // the top row.
  return {(ndc.x + 1) * 0.5f * screenSize.x, (1 - ndc.y) * 0.5f * screenSize.y, ndc.z};
}

}  // namespace dt
