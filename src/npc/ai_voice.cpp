// The NPC's voice.
#include "npc/ai_voice.h"

#include "npc/AI.h"
#include "npc/ai_tables.h"
#include "platform/audio.h"
#include "platform/random.h"
#include "platform/world.h"

namespace npc {
namespace {

/// Plays one of `clips` at `volume`, fully placed in the world.
void playOneOf(AI& npc, const std::vector<dt::AudioClip>& clips, float volume) {
  dt::Random& random = npc.world().random();
  dt::AudioSource& source = *npc.vocalFx;
  source.volume = volume;
  source.pitch = random.range(kVoicePitchMin, kVoicePitchMax);
  source.spatialBlend = 1;
  // Both callers test for an empty list first, as there would be no clip to pick here.
  source.playOneShot(clips[random.range(0, static_cast<int>(clips.size()))]);
}

}  // namespace

// Leaves the source's volume as it stands, unlike playOneOf(), which sets it for each clip.
void NpcVoice::say(const dt::AudioClip& clip, float spatialBlend) {
  dt::AudioSource& source = *npc_.vocalFx;
  source.clip = clip;
  source.pitch = npc_.world().random().range(kVoicePitchMin, kVoicePitchMax);
  source.spatialBlend = spatialBlend;
  source.playOneShot(clip);
}

void NpcVoice::sayOneOf(const dt::AudioClip& first, const dt::AudioClip& second) {
  // A draw of 0.7 picks the first clip; 0.5 or less picks the second.
  const dt::AudioClip& clip = npc_.world().random().value() > kFirstClipThreshold ? first : second;
  if (clip) say(clip, 1);
}

void NpcVoice::engage() {
  const float now = npc_.world().time().gameTime;
  // A taunt waits for the engagement's alert, where there is one to play.
  if (now > npc_.lastTauntTime + npc_.tauntDelay &&
      npc_.world().random().value() < npc_.tauntChance &&
      (npc_.alertTaunt || npc_.alertSnds.empty()) && !npc_.tauntSnds.empty()) {
    playOneOf(npc_, npc_.tauntSnds, npc_.tauntVol);
    npc_.lastTauntTime = now;
  }
  // Never follows a taunt in the same pass: a taunt needs alertTaunt set or no alert clips, and
  // either one fails this test.
  if (!npc_.alertTaunt && !npc_.alertSnds.empty()) {
    playOneOf(npc_, npc_.alertSnds, npc_.alertVol);
    // The alert restarts the taunt delay too: with an alert at 10 s and a tauntDelay of 2, no
    // taunt comes until after 12 s.
    npc_.lastTauntTime = now;
    npc_.alertTaunt = true;
  }
}

void NpcVoice::rearmAlert() { npc_.alertTaunt = false; }

}  // namespace npc
