/*
 * Draws short-lived combat effects as flat ImGui shapes over the finished view.
 * drawCombatEffects() sets up one Projector per call, turns the progress of each live effect into
 * an age from 0 to 1 and passes both to the function for its kind, which places, sizes and fades
 * it. The hit marker and the red edge need no projection and come last, on top of the rest.
 * viewNudge() draws nothing; it reads the same effects for a shake and a flash strength.
 */
#include "app/combat_effect_overlay.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace dt::app {
namespace {

constexpr float kFlashSize = 0.035f;  // metres, the radius of the flash's glow
constexpr int kSparkCount = 7;
constexpr int kBloodDrops = 5;

// Only alpha is clamped, since the fades are worked out in it. ImGui multiplies in the current
// style's alpha, so a context must be active.
ImU32 colour(float r, float g, float b, float a) {
  return ImGui::GetColorU32(ImVec4(r, g, b, std::clamp(a, 0.0f, 1.0f)));
}

// Turns world points into screen points. It holds references to the view and viewport, so it must
// not outlive the call that made it.
struct Projector {
  const RenderView& view;
  const ScreenRect& viewport;
  float focal;  // pixels per metre at one metre

  /// Whether `p` is in front of the eye; `at` its screen point, `scale` pixels per metre there.
  bool project(Vec3 p, ImVec2& at, float& scale) const {
    // Depth is measured along the view direction, not as distance to the eye. Points nearer than
    // the near clip are refused before the division below; at and scale are then left unset, so
    // callers must test the result.
    const float depth = dot(p - view.eye, view.forward);
    if (depth < view.nearClip) return false;
    const Vec3 s = worldToScreen(view, p, viewport.size);
    at = ImVec2(viewport.min.x + s.x, viewport.min.y + s.y);
    // With a focal of 600, a point 3 m deep gets 200 pixels per metre.
    scale = focal / depth;
    return true;
  }
};

// Two directions across the surface a burst sits on, for spreading it.
void across(Vec3 normal, Vec3& u, Vec3& v) {
  // An effect without a normal gets a fixed direction, as normalising a zero vector has no answer.
  const Vec3 n = lengthSquared(normal) > 0 ? normalized(normal) : Vec3{0, 0, -1};
  // The helper axis must not be nearly parallel to n, or the cross product shrinks to nothing. For
  // a floor with n = (0, 1, 0) the x axis is taken instead of y.
  u = normalized(cross(n, std::abs(n.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0}));
  v = cross(n, u);
}

void flash(const Projector& p, const CombatEffect& e, float age, ImDrawList& list) {
  ImVec2 at;
  float scale;
  if (!p.project(e.from, at, scale)) return;
  // Never under 5 pixels, so distant shots stay visible: at 200 pixels per metre the radius starts
  // at 7, at 100 it would be 3.5 and becomes 5. It grows by 60 percent over the flash's life.
  const float r = std::max(5.0f, kFlashSize * scale) * (1 + age * 0.6f);
  const ImU32 glow = colour(1, 0.75f, 0.3f, 0.85f * (1 - age));
  list.AddCircleFilled(at, r, glow);
  // A four-pointed star round the glow, so that it reads as fire and not as a ball.
  for (const ImVec2 d :
       {ImVec2(1.8f, 0.3f), ImVec2(-1.8f, -0.3f), ImVec2(0.2f, 1.5f), ImVec2(-0.2f, -1.5f)}) {
    list.AddLine(at, ImVec2(at.x + d.x * r, at.y + d.y * r), glow, r * 0.35f);
  }
  list.AddCircleFilled(at, r * 0.5f, colour(1, 0.97f, 0.8f, 1 - age));
}

// Head and tail are shares of the path. At age 0 the streak covers 0 to 0.3, at 0.25 it covers
// 0.25 to 0.7, and from about 0.44 on it rests at 0.55 to 1 and only fades.
void tracer(const Projector& p, const CombatEffect& e, float age, ImDrawList& list) {
  // A short bright streak running from the muzzle to the end within the tracer's life.
  const float head = std::min(1.0f, age * 1.6f + 0.3f), tail = std::max(0.0f, head - 0.45f);
  ImVec2 a, b;
  float sa, sb;
  // The streak is dropped whole if either end lies before the near clip; it is not cut at the
  // plane.
  if (!p.project(e.from + (e.to - e.from) * tail, a, sa) ||
      !p.project(e.from + (e.to - e.from) * head, b, sb))
    return;
  list.AddLine(a, b, colour(1, 0.9f, 0.6f, 0.8f * (1 - age)), 2.0f);
}

// Throws sparks or blood drops out in an even ring that leans away from the surface.
void burst(const Projector& p, const CombatEffect& e, float age, ImDrawList& list) {
  Vec3 u, v;
  across(e.normal, u, v);
  // Without a normal this stays zero, so the ring spreads flat across the fallback direction that
  // across() picked.
  const Vec3 n = lengthSquared(e.normal) > 0 ? normalized(e.normal) : Vec3{};
  const bool blood = e.kind == EffectKind::Blood;
  const int count = blood ? kBloodDrops : kSparkCount;
  for (int i = 0; i < count; ++i) {
    const float turn = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
    // Outward 1.2 against sideways 1 tilts each direction about 40 degrees from the normal.
    const Vec3 out = normalized(n * 1.2f + u * std::cos(turn) + v * std::sin(turn));
    const float reach = (blood ? 0.25f : 0.35f) * age;
    ImVec2 a, b;
    float sa, sb;
    if (!p.project(e.from + out * reach, b, sb)) continue;
    if (blood) {
      // The drop grows from 4 to 9 cm: at 200 pixels per metre its radius goes from 8 to 18
      // pixels, and far away it stays at 2.
      const float r = std::max(2.0f, (0.04f + 0.05f * age) * sb);
      list.AddCircleFilled(b, r, colour(0.55f, 0.02f, 0.02f, 0.9f * (1 - age)));
    } else if (p.project(e.from + out * (reach * 0.5f), a, sa)) {
      list.AddLine(a, b, colour(1, 0.8f - 0.4f * age, 0.3f, 1 - age), 2.0f);
    }
  }
}

// Four diagonal strokes round the centre, sized in pixels whatever the viewport. The strength left
// serves directly as alpha.
void hitMarker(const ScreenRect& viewport, float left, ImDrawList& list) {
  const ImVec2 c(viewport.min.x + viewport.size.x * 0.5f, viewport.min.y + viewport.size.y * 0.5f);
  const float in = 8, out = 16;
  for (const float sx : {-1.0f, 1.0f}) {
    for (const float sy : {-1.0f, 1.0f}) {
      list.AddLine(ImVec2(c.x + sx * in, c.y + sy * in), ImVec2(c.x + sx * out, c.y + sy * out),
                   colour(1, 1, 1, left), 2.5f);
    }
  }
}

void hurtEdge(const ScreenRect& viewport, float left, ImDrawList& list) {
  // The clear end keeps the same red with zero alpha, so the gradient fades out without shifting
  // in hue.
  const ImU32 edge = colour(0.75f, 0, 0, 0.6f * left), clear = colour(0.75f, 0, 0, 0);
  const ImVec2 a(viewport.min.x, viewport.min.y), b(viewport.max().x, viewport.max().y);
  // A fifth of the shorter side: 144 pixels at 1280 by 720. The bands overlap in the corners,
  // which come out stronger.
  const float band = std::min(viewport.size.x, viewport.size.y) * 0.2f;
  // ImGui takes the corner colours clockwise from the upper left; each band puts the edge colour
  // on its outer side.
  list.AddRectFilledMultiColor(a, ImVec2(b.x, a.y + band), edge, edge, clear, clear);
  list.AddRectFilledMultiColor(ImVec2(a.x, b.y - band), b, clear, clear, edge, edge);
  list.AddRectFilledMultiColor(a, ImVec2(a.x + band, b.y), edge, clear, clear, edge);
  list.AddRectFilledMultiColor(ImVec2(b.x - band, a.y), b, clear, edge, edge, clear);
}

}  // namespace

ViewNudge viewNudge(const CombatEffects& effects) {
  ViewNudge nudge;
  nudge.shake = effects.shake();
  for (const CombatEffect& e : effects.live()) {
    // Takes the strongest muzzle flash, not the sum, so overlapping shots in rapid fire cannot add
    // up. A flash counts 1 when new and 0 at its end.
    if (e.kind == EffectKind::MuzzleFlash)
      nudge.flash = std::max(nudge.flash, 1 - std::clamp(e.progress(effects.now()), 0.0f, 1.0f));
  }
  return nudge;
}

void drawCombatEffects(const CombatEffects& effects, const RenderView& view,
                       const ScreenRect& viewport, ImDrawList& list) {
  const float halfAngle = view.fieldOfView * 0.5f * 3.14159265f / 180.0f;
  // The field of view is in degrees and spans the height: at 90 degrees and 720 pixels the focal
  // is 360.
  const Projector p{view, viewport, viewport.size.y * 0.5f / std::tan(halfAngle)};
  const float now = effects.now();
  for (const CombatEffect& e : effects.live()) {
    const float age = std::clamp(e.progress(now), 0.0f, 1.0f);
    switch (e.kind) {
      case EffectKind::MuzzleFlash:
        flash(p, e, age, list);
        break;
      case EffectKind::Tracer:
        tracer(p, e, age, list);
        break;
      case EffectKind::Sparks:
      case EffectKind::Blood:
        burst(p, e, age, list);
        break;
    }
  }
  if (const float left = effects.hitMarker(); left > 0) hitMarker(viewport, left, list);
  if (const float left = effects.hurt(); left > 0) hurtEdge(viewport, left, list);
}

}  // namespace dt::app
