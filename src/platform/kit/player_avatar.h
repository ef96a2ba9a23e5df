#pragma once
// The player's visible body for the third-person view: shown while the camera is behind the
// player, hidden in first person, where it would fill the view. While it stands between the
// camera and what the crosshair rests on (the main camera's line of sight passes through one of
// its shapes) it fades to coveringAlpha, so the player always sees the zombie under the aim. A
// made model (ModelRenderer) fades through its tint and is taken for the box modelSize about
// modelCenter on its own entity. An Animator on the model is told how the body moves each frame:
// the bools "Moving", "Crouch" and "Aim", each only when the animator declares it. When
// it starts it is shown to the view on the player's main camera (the PlayerView role, which the
// game's camera rig plays), which tells it when a switch back to first person completes.
#include <utility>
#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/math.h"

namespace dt {

class Animator;
class MeshRenderer;
class ModelRenderer;
class PlayerMotor;
class PlayerStatus;
class PlayerView;

class PlayerAvatar : public Component {
 public:
  /// The body that is shown and hidden: a child, so that hiding it never stops this component.
  /// The first child when empty.
  Handle<Entity> model;
  /// Handed to the rig when it starts: keep the camera behind the player instead of letting it
  /// circle an idle player.
  bool constantLooking = false;
  /// Game time the last switch back to first person completed; the rig writes it.
  float lastFirstPersonTime = 0;
  /// The player whose main camera carries the rig; found above this entity when empty.
  Handle<PlayerStatus> player;
  /// What only first person shows, the arms holding each weapon: every model under it is drawn
  /// while the body is hidden and left undrawn while the body shows (its entities stay active, so
  /// the weapons keep working). None when empty.
  Handle<Entity> firstPersonModels;

  /// Share of its shapes' own alpha the body keeps while it covers the aim. [Limit: 0 to 1]
  float coveringAlpha = 0.3f;
  /// How fast it fades out and back, in shares of full alpha per real second. [Limit: > 0]
  float fadeSpeed = 6;
  /// The box a made model fills, on its own entity's axes: what the line of sight is tested on.
  Vec3 modelCenter{0, 0.9f, 0};
  Vec3 modelSize{0.8f, 1.8f, 0.8f};
  /// The main camera's line of sight passes through the body (state, each late frame).
  bool coversAim = false;
  /// Share of their own alpha the body's shapes show now: 1 unfaded (state).
  float fade = 1;

  /// The model is showing.
  bool shown() const;

  void onFirstFrame() override;
  /// In the late pass, after the rig has chosen this frame's view.
  void onLateFrame() override;

 private:
  PlayerView* view() const;
  void fadeWhileCoveringAim();
  bool lineOfSightHitsBody() const;
  void animateBody();

  // Each shape of the model with the alpha the scene gave it.
  std::vector<std::pair<MeshRenderer*, float>> shapes_;
  std::vector<std::pair<ModelRenderer*, float>> models_;
  Handle<Animator> animator_;
  Handle<PlayerMotor> motor_;
};

}  // namespace dt
