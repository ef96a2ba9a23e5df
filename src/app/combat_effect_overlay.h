#pragma once
// The fight's effects over the 3D view, before the UI: each live muzzle flash, tracer, spark
// burst and blood puff projected onto the screen and drawn as flat shapes that fade with age,
// the hit marker round the crosshair at the view's centre, and the red edge while the player is
// hurt. No depth test: they live for a fraction of a second and sit where the shot went.
#include "engine/render_view.h"
#include "platform/combat_effects.h"
#include "platform/ui.h"

struct ImDrawList;

namespace dt::app {

/// What the effects change in the 3D view itself: the eye's shake, metres along its right and
/// up, and the muzzle flash's light, 0 to 1, which brightens the scene's ambient.
struct ViewNudge {
  Vec2 shake;
  float flash = 0;
};

ViewNudge viewNudge(const CombatEffects& effects);

/// Draws the effects seen through `view` onto `viewport` (window pixels from the top left).
void drawCombatEffects(const CombatEffects& effects, const RenderView& view,
                       const ScreenRect& viewport, ImDrawList& list);

}  // namespace dt::app
