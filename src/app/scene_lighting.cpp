/*
 * Searches the world's entities afresh on each call and stops at the first usable light; nothing
 * is cached or blended.
 */
#include "app/scene_lighting.h"

#include "app/dusk_palette.h"
#include "platform/entity.h"
#include "platform/light.h"
#include "platform/world.h"

namespace dt::app {

namespace {

Vec3 rgb(Color c, float scale) { return Vec3{c.r, c.g, c.b} * scale; }

}  // namespace

SceneLighting sceneLighting(const World& world) {
  for (const Entity* e : world.entities()) {
    if (!e->activeInHierarchy()) continue;
    const Light* light = e->get<Light>();
    if (!light || !light->enabled()) continue;
    // Intensity scales the light's own colour but not its ambient, which stays the same at
    // intensity 0.
    return {normalized(e->transform().forward()), rgb(light->color, light->intensity),
            rgb(light->ambient, 1)};
  }
  return {normalized(kDefaultSunDirection), kDefaultSunColor, kDefaultAmbient};
}

}  // namespace dt::app
