#pragma once
// An NPC's weapon: one strike or shot per fire(), from the NPC's eyes towards the point where it
// last knew its target to be, hurting the player through PlayerStatus or another character
// through its DamageReceiver. A burst weapon goes on with the rest of its burst by itself while
// the NPC keeps a target.
#include "platform/asset.h"
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/layer_mask.h"

namespace dt {

class AudioSource;

class NpcWeapon : public Component {
 public:
  /// Damage of one hit.
  float damage = 10;
  /// Reach of a strike or shot, metres. [Limit: > 0]
  float range = 3;
  /// Largest angle off the aim line, degrees, of a shot at a point farther than 2.5 m. Nearer
  /// points are hit dead on. [Limit: >= 0]
  float spread = 3;
  /// Layers the weapon meets besides the NPC's sight mask. The round's player body sits on the
  /// layer that queries pass over, so the round's zombies add it here to reach the player.
  LayerMask extraHitLayers;
  /// Push a hit hands to the body it lands on.
  float force = 2;
  /// Shots of one burst, the first one included. [Limit: >= 1]
  int burstShots = 1;
  /// Seconds between the shots of a burst. [Limit: > 0]
  float burstInterval = 0.1f;
  /// Played on `audio` at every strike or shot, when both are set.
  AudioClip fireSound;
  Handle<AudioSource> audio;

  /// One strike or shot, and the rest of a burst after it.
  void fire();

 private:
  void shoot();
  Routine finishBurst();
};

}  // namespace dt
