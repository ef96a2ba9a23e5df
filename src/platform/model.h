#pragma once
// How an entity looks when it is a made model rather than a plain shape: a glTF binary under
// assets/models/, placed, turned and scaled by the entity's transform. A skinned model is posed
// by the Animator on this entity or the nearest ancestor that has one: the animator picks the
// clips (its states) and the model shows them, cross-fading from the one before.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/asset.h"
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/math.h"

namespace dt {

struct ModelTag {
  static constexpr const char* kind = "model";
};
/// "zombie_walker" is assets/models/zombie_walker.glb.
using Model = AssetRef<ModelTag>;

/// A named node of a model turned over the pose its clips give: a rotor, a camera's head.
struct NodeTurn {
  std::string node;
  /// Follows the node's own rotation (rest or clip), so it turns the node about its own axes.
  Quat turn;
};

/// Where a named node of a model is in the world, and how it is turned.
struct NodePlace {
  Vec3 position;
  Quat rotation;
};

/// A clip being shown: which, how far into it, and whether it wraps at its end.
struct ClipPlayback {
  std::string clip;  ///< Empty: the model's rest pose.
  double time = 0;   ///< Seconds into the clip. [Limit: >= 0]
  bool loop = true;  ///< Otherwise the clip holds its last pose once it is over.
};

class ModelRenderer : public Component {
 public:
  Model model;
  /// Multiplies every material's colour; alpha below 1 fades the model out.
  Color tint{1, 1, 1, 1};
  /// Whether the model darkens what lies under it when shadows are on.
  bool castShadows = true;

  /// Written by the driving animator every frame, read when the model is drawn.
  ClipPlayback current;
  ClipPlayback previous;
  /// 0 at the start of a cross-fade (the previous clip shows), 1 once it is over. [Limit: 0 to 1]
  float blend = 1;
  /// Written by the components that turn a part of the model (ModelNodeLink), read when posed.
  std::vector<NodeTurn> nodeTurns;

  /// Turns the named node by `turn` from now on, replacing the turn it had.
  void turnNode(std::string_view node, Quat turn);
  /// Where the named node is in the world as the model is posed now (clip, cross-fade, turns and
  /// the entity's transform): nothing when the model cannot be read or has no such node.
  std::optional<NodePlace> nodePlace(std::string_view node) const;
};

/// Makes a named node of a model turn with this entity: each late frame the node is turned by this
/// entity's rotation relative to the model's entity. Whatever turns this entity (a spinner, a
/// look-at) so turns that one part, and the rest of the model stays put. Where this entity sits
/// does not matter, only how it is turned.
class ModelNodeLink : public Component {
 public:
  /// The entity whose ModelRenderer shows the model.
  Handle<Entity> model;
  /// The node's name in the model's file.
  std::string node;

  void onLateFrame() override;
};

/// Keeps this entity where a named node of a model is, as the model is posed now: each late
/// frame, after the animators have picked their clips, this entity takes the node's world place
/// and turn. A collider on this entity so follows a part that a clip moves (a door's leaf on its
/// hinge). The reverse of ModelNodeLink, which turns a node with its entity.
class ModelNodeFollower : public Component {
 public:
  /// The entity whose ModelRenderer shows the model.
  Handle<Entity> model;
  /// The node's name in the model's file.
  std::string node;

  void onLateFrame() override;
};

}  // namespace dt
