#pragma once
// A model's vertices put in the world on the CPU, once a frame: skinned by their joints' palette
// matrices (or carried by one matrix for a rigid mesh) and placed by the copy's transform. Every
// pass that draws the copy (the sun's depth, the view) then reads the same placed vertices, so a
// crowd of skinned zombies is skinned once a frame instead of once a pass on the graphics side.
#include <cstdint>
#include <span>

#include "engine/mat4.h"
#include "engine/model_asset.h"

namespace dt {

/// One vertex as the drawing passes read it: world place, world normal (not of unit length:
/// the vertex shader normalises it), the model's uv and the copy's tint in 8 bits a channel.
struct PlacedVertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
  std::uint8_t tint[4] = {255, 255, 255, 255};
};

/// A tint in 8 bits a channel, each clamped to 0..1 and rounded.
void packTint(Color tint, std::uint8_t out[4]);

/// Writes `in.size()` vertices to `out`, each carried by `matrices`: for a skinned mesh one per
/// joint of its skin (the copy's place times the joint's palette matrix), blended by the vertex's
/// weights; for a rigid mesh a single matrix (the copy's place times its node's), joints ignored.
/// Only joints of a weight above zero are read, so an unused joint index may lie past the end.
/// Normals go through the same blended matrix (its upper 3x3), as positions do.
void placeVertices(std::span<const ModelVertex> in, std::span<const Mat4> matrices, bool skinned,
                   const std::uint8_t tint[4], PlacedVertex* out);

}  // namespace dt
