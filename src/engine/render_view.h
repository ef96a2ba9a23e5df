#pragma once
// The view the 3D scene is drawn from: which camera is the main one, and the matrices that
// take world points onto the screen it looks through.
#include "engine/mat4.h"
#include "platform/math.h"

namespace dt {

class Camera;
class World;

/// Name of the entity whose camera draws the scene.
inline constexpr const char* kMainCameraName = "MainCamera";

/// The active, enabled Camera on the active entity "MainCamera", else the first active, enabled
/// Camera in scene order, else nullptr.
const Camera* findMainCamera(const World& world);

struct RenderView {
  Vec3 eye;
  /// The eye's axes in world space.
  Vec3 right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
  float fieldOfView = 60;  ///< Vertical, degrees.
  float nearClip = 0.3f;   ///< Metres.
  float farClip = 1000;    ///< Metres.
  float aspect = 16.0f / 9.0f;
  Mat4 view;        ///< World to eye space (x right, y up, z forward).
  Mat4 projection;  ///< Eye space to clip space; depth -1 at the near plane, 1 at the far one.
  Mat4 viewProjection;
};

/// World to eye space for an eye at `eye` with the given unit axes (x right, y up, z forward).
Mat4 lookFrom(Vec3 eye, Vec3 right, Vec3 up, Vec3 forward);

/// Eye space to clip space with the eye looking along +z, as OpenGL's clip space wants it.
Mat4 perspective(float fieldOfView, float aspect, float nearClip, float farClip);

/// The view through `camera` onto a screen `screenSize` pixels across. With no camera, a view
/// from 10 m behind and 4 m above the origin, looking at it, so that a scene without a camera
/// still shows something. A screen of no area counts as 16:9.
RenderView makeRenderView(const Camera* camera, Vec2 screenSize);

/// Where a world point lands on that screen, in pixels from the top left, and its depth in
/// clip terms (-1 near plane, 1 far plane). Points behind the eye give meaningless positions.
Vec3 worldToScreen(const RenderView& view, Vec3 world, Vec2 screenSize);

}  // namespace dt
