/*
 * Pairs each near mesh node with its far twin by name, and decides by on-screen size when a copy
 * is far enough to show the twins.
 */
#include "engine/model_detail.h"

#include <cmath>
#include <string>

#include "platform/math.h"

namespace dt {

namespace {

bool endsWithFar(std::string_view name) {
  // Strictly longer, so a node named just "_far" is not a twin.
  return name.size() > kFarSuffix.size() &&
         name.substr(name.size() - kFarSuffix.size()) == kFarSuffix;
}

}  // namespace

std::vector<int> farTwins(const ModelAsset& model) {
  std::vector<int> twins(model.nodes.size(), -1);
  for (std::size_t n = 0; n < model.nodes.size(); ++n) {
    const ModelNode& node = model.nodes[n];
    if (node.mesh < 0 || endsWithFar(node.name)) continue;
    const int twin = model.findNode(node.name + std::string(kFarSuffix));
    if (twin >= 0 && model.nodes[static_cast<std::size_t>(twin)].mesh >= 0 &&
        model.nodes[static_cast<std::size_t>(twin)].skin == node.skin) {
      twins[n] = twin;
    }
  }
  return twins;
}

bool showsFar(float distance, float viewHeight, float fieldOfView) {
  const float tanHalf = std::tan(0.5f * fieldOfView * kDegToRad);
  // Written as negations so that NaN also keeps the near mesh.
  if (!(distance > 0) || !(tanHalf > 0)) return false;
  // At 1080 pixels and 60 degrees this is about 935 / distance, which falls below 45 from roughly
  // 20.8 m.
  const float pixelsPerMetre = viewHeight / (2 * distance * tanHalf);
  return pixelsPerMetre < kFarPixelsPerMetre;
}

}  // namespace dt
