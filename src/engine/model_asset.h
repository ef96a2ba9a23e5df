#pragma once
// A model as the game draws and animates it, read from a glTF binary file (.glb) under
// assets/models/: meshes in the engine's axes (metres, left-handed: +X right, +Y up, +Z
// forward; the file's right-handed axes are mirrored on reading), materials with an
// optional base-colour image, a node tree, skins and animation clips. Everything is checked when
// the file is read, so that drawing and sampling never meet an index out of range.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/mat4.h"
#include "platform/math.h"

namespace dt {

/// One vertex as the renderer uploads it. `joints` index the primitive's skin (0 for an unskinned
/// primitive); the four weights add up to 1.
struct ModelVertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
  std::uint8_t joints[4] = {0, 0, 0, 0};
  float weights[4] = {1, 0, 0, 0};
};

struct ModelPrimitive {
  std::vector<ModelVertex> vertices;
  std::vector<std::uint32_t> indices;  ///< Triangles; every index < vertices.size().
  int material = -1;                   ///< Into ModelAsset::materials, or -1 for the default.
};

struct ModelMesh {
  std::string name;
  std::vector<ModelPrimitive> primitives;
};

/// 8-bit RGBA, rows from the top.
struct ModelImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

struct ModelMaterial {
  std::string name;
  Color baseColor{1, 1, 1, 1};
  Color emissive{0, 0, 0, 1};
  int image = -1;  ///< Into ModelAsset::images: the base-colour texture, or -1 for none.
};

struct ModelNode {
  std::string name;
  int parent = -1;  ///< A node always comes after its parent in ModelAsset::nodes.
  Vec3 translation;
  Quat rotation;
  Vec3 scale{1, 1, 1};
  int mesh = -1;
  int skin = -1;
};

struct ModelSkin {
  std::vector<int> joints;        ///< Node indices; at most kMaxJoints of them.
  std::vector<Mat4> inverseBind;  ///< One per joint.
};

enum class ChannelPath : std::uint8_t { Translation, Rotation, Scale };

/// Keys of one node's translation, rotation or scale, linearly interpolated (rotations by
/// normalised interpolation); `values` holds 3 floats a key, or 4 (x, y, z, w) for rotations. A
/// channel whose keys are all alike is kept as its one key, and dropped when that key is its
/// node's rest value: sample a clip over the rest pose.
struct ModelChannel {
  int node = 0;
  ChannelPath path = ChannelPath::Translation;
  int timeline = 0;  ///< Into ModelClip::timelines: the channel's key times.
  std::vector<float> values;
};

struct ModelClip {
  std::string name;
  float duration = 0;  ///< Seconds: the last key of any channel.
  /// The distinct lists of key times (seconds, ascending) of the channels: usually one, shared
  /// by every channel, so that a pose finds its keys once per list rather than per channel.
  std::vector<std::vector<float>> timelines;
  std::vector<ModelChannel> channels;
};

struct ModelAsset {
  static constexpr int kMaxJoints = 64;

  std::vector<ModelMesh> meshes;
  std::vector<ModelMaterial> materials;
  std::vector<ModelImage> images;
  std::vector<ModelNode> nodes;  ///< Parents before children.
  std::vector<ModelSkin> skins;
  std::vector<ModelClip> clips;

  /// The clip or node of that name, or -1.
  int findClip(std::string_view name) const;
  int findNode(std::string_view name) const;
};

/// Reads a glTF binary held in memory. A file that is not glTF binary, is damaged, refers to data
/// outside itself or holds something this game cannot draw is refused: nullopt, and `error`
/// says what is wrong in one line, prefixed with `label` (the file's name).
std::optional<ModelAsset> parseModel(std::span<const std::uint8_t> bytes, std::string_view label,
                                     std::string& error);
std::optional<ModelAsset> readModelFile(const std::string& path, std::string& error);

}  // namespace dt
