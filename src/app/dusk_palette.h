#pragma once
// The colours of the world at dusk, in linear 0..1 RGB: one place to tune the mood.
#include "platform/math.h"

namespace dt::app {

/// Straight up.
inline constexpr Vec3 kSkyZenith{0.09f, 0.11f, 0.22f};
/// At the horizon, where the sun has just set; distant things fade into it.
inline constexpr Vec3 kSkyHorizon{0.56f, 0.38f, 0.36f};
/// Below the horizon, where no ground is drawn.
inline constexpr Vec3 kSkyBelow{0.20f, 0.17f, 0.22f};
/// The glow around the sun's direction.
inline constexpr Vec3 kSunGlow{0.95f, 0.55f, 0.30f};

/// The key light and the light from the sky when a scene has no Light.
inline constexpr Vec3 kDefaultSunColor{1.0f, 0.78f, 0.56f};
inline constexpr Vec3 kDefaultAmbient{0.20f, 0.22f, 0.32f};
/// Direction the default sunlight travels: low in the west, shining east and down.
inline constexpr Vec3 kDefaultSunDirection{0.55f, -0.45f, 0.70f};
/// Faces turned towards the ground get this much of the ambient light.
inline constexpr float kGroundBounce = 0.45f;

/// Exponential-squared fog towards the horizon colour: half faded at about 0.83 / density metres.
inline constexpr float kFogDensity = 0.018f;

}  // namespace dt::app
