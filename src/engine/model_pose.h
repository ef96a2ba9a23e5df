#pragma once
// Posing a model: a clip sampled at a time, two poses blended (a cross-fade between animator
// states), and the matrices the renderer needs: each node's place in the model, and each skin
// joint's palette matrix (the joint's place times its inverse bind matrix).
#include <vector>

#include "engine/mat4.h"
#include "engine/model_asset.h"

namespace dt {

struct NodePose {
  Vec3 translation;
  /// Unit only to within interpolation (see lerpRotation in the source): normalise before
  /// comparing angles; the matrices made from it are pure rotations.
  Quat rotation;
  Vec3 scale{1, 1, 1};
};

/// One local pose per node of the model, in ModelAsset::nodes order.
using Pose = std::vector<NodePose>;

/// Every node at its rest place.
void restPose(const ModelAsset& model, Pose& out);

/// The clip at `time` seconds over a pose that already holds the nodes the clip leaves alone
/// (usually the rest pose). A looping clip wraps; one that does not holds its last key.
void sampleClip(const ModelClip& clip, double time, bool loop, Pose& inout);

/// `weight` 0 is `from`, 1 is `to`; rotations interpolated on the short way.
void blendPoses(const Pose& from, const Pose& to, float weight, Pose& out);

/// Each node's matrix in the model's space: parents come first, so one pass suffices.
void nodeMatrices(const ModelAsset& model, const Pose& pose, std::vector<Mat4>& out);

/// A skin's palette: joint matrices in the model's space for the vertex shader.
void skinPalette(const ModelSkin& skin, const std::vector<Mat4>& nodes, std::vector<Mat4>& out);

}  // namespace dt

#include <span>

namespace dt {

struct ClipPlayback;
struct NodeTurn;

/// Poses kept between calls, so that posing a crowd allocates nothing after the first model.
struct PoseScratch {
  Pose shown;
  Pose fading;
  Pose mixed;
  std::vector<Mat4> nodes;
  const Pose* posed = nullptr;  ///< Which of the poses above the nodes were made from.
};

/// The node matrices (into scratch.nodes) of the model showing `current`, faded in over
/// `previous` by `blend` (1: current alone), with each of `turns` applied to its node after the
/// clips (a turn naming no node of the model is skipped). An unknown or empty clip shows the rest
/// pose.
void poseNodes(const ModelAsset& model, const ClipPlayback& current, const ClipPlayback& previous,
               float blend, PoseScratch& scratch, std::span<const NodeTurn> turns = {});

}  // namespace dt
