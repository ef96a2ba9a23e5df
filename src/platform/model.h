#pragma once
// How an entity looks when it is a made model rather than a plain shape: a glTF binary under
// assets/models/, placed, turned and scaled by the entity's transform. A skinned model is posed
// by the Animator on this entity or the nearest ancestor that has one: the animator picks the
// clips (its states) and the model shows them, cross-fading from the one before.
#include <string>

#include "platform/asset.h"
#include "platform/component.h"
#include "platform/math.h"

namespace dt {

struct ModelTag {
  static constexpr const char* kind = "model";
};
/// "zombie_walker" is assets/models/zombie_walker.glb.
using Model = AssetRef<ModelTag>;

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
};

}  // namespace dt
