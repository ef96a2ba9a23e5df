#pragma once
// What an NPC says, on the voice source its activation adds: a line of a command, the joke, and
// an engagement's alert and taunts. The clips, volumes and delays stay the AI's scene fields;
// the voice reads them there.
#include "platform/asset.h"

class AI;

namespace npc {

class NpcVoice {
 public:
  explicit NpcVoice(AI& npc) : npc_(npc) {}

  /// Plays `clip` at a slightly random pitch.
  void say(const dt::AudioClip& clip, float spatialBlend);
  /// One of a pair, at random; the empty half of a half-filled pair says nothing.
  void sayOneOf(const dt::AudioClip& first, const dt::AudioClip& second);
  /// At each pass of an engagement: now and then a taunt, and the alert once per engagement.
  void engage();
  /// The engagement was given up: the next one opens with the alert again.
  void rearmAlert();

 private:
  AI& npc_;
};

}  // namespace npc
