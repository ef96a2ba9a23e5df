#pragma once
// Far meshes: a model may carry, beside a mesh node, a lighter copy of it made for distance, in a
// node of the same name with "_far" after it ("walker_body" and "walker_body_far"), skinned by
// the same skin. A copy of the model far from the eye shows the far mesh in place of the near
// one; the sun's shadow map always takes the far mesh, whose outline at the map's resolution is
// the near one's. A model without far nodes draws every mesh node as it is.
#include <string_view>
#include <vector>

#include "engine/model_asset.h"

namespace dt {

inline constexpr std::string_view kFarSuffix = "_far";

/// Per node of the model: the index of its far twin, or -1 (no twin, or the node is a twin
/// itself or draws no mesh). A twin must draw a mesh with the same skin as its near node.
std::vector<int> farTwins(const ModelAsset& model);

/// Whether a copy `distance` metres from the eye shows its far meshes, for a view `viewHeight`
/// pixels tall whose vertical field of view is `fieldOfView` degrees: once a metre covers fewer
/// than kFarPixelsPerMetre pixels on the screen, the near mesh's extra corners fall within a
/// pixel or two of the far one's.
inline constexpr float kFarPixelsPerMetre = 45.0f;
bool showsFar(float distance, float viewHeight, float fieldOfView);

}  // namespace dt
