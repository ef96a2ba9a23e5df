/*
 * Keeps each source's play state by the clock and passes plays on to the attached output, if there
 * is one. Both ways of playing end in start(), which works out when the sound will end, counts and
 * records the play, and only then hands it to the output. isPlaying() answers from those stored
 * end times alone, so it gives the same result with or without an output. Stopping, deactivating
 * and destroying a source all tell the output to silence it.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio_output.h"
#include "engine/property_field.h"
#include "engine/world_impl.h"
#include "platform/audio.h"
#include "platform/entity.h"
#include "platform/log.h"
#include "platform/world.h"

namespace dt {

namespace {

constexpr float kForever = std::numeric_limits<float>::infinity();

const PropertyRegistration<AudioSource> sourceRegistration(
    "AudioSource", [](TypeBuilder<AudioSource>& t, std::vector<FieldInfo>& fields) {
      t.field("clip", &AudioSource::clip)
          .field("volume", &AudioSource::volume)
          .field("pitch", &AudioSource::pitch)
          .field("loop", &AudioSource::loop)
          .field("mute", &AudioSource::mute)
          .field("playOnActivate", &AudioSource::playOnActivate)
          .field("spatialBlend", &AudioSource::spatialBlend)
          .field("minDistance", &AudioSource::minDistance)
          .field("maxDistance", &AudioSource::maxDistance)
          .field("music", &AudioSource::music)
          .operation("play", &AudioSource::play)
          .operation("stop", &AudioSource::stop);
      // These are registered through getters and cannot be written: they report what the source
      // has done, while the fields above are its settings.
      fields.push_back(readOnlyField<AudioSource>("playCount", &AudioSource::playCount));
      fields.push_back(readOnlyField<AudioSource>("lastClip", &AudioSource::lastClip));
      fields.push_back(readOnlyField<AudioSource>("isPlaying", &AudioSource::isPlaying));
      fields.push_back(readOnlyField<AudioSource>("heardVolume", &AudioSource::heardVolume));
    });

const Registration<AudioListener> listenerRegistration("AudioListener");

// Indexed by the value of SoundKind and shared by all sources.
float kindVolumes[2] = {1, 1};

}  // namespace

void setSoundVolume(SoundKind kind, float volume) {
  // A volume of 2.5 becomes 1 and -1 becomes 0. Clamping would let NaN through, so anything not
  // finite is turned into full volume first.
  kindVolumes[static_cast<int>(kind)] = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1;
}

float soundVolume(SoundKind kind) { return kindVolumes[static_cast<int>(kind)]; }

// Worked out on demand, so a change to the kind's volume shows at once. start() does not include
// that factor in the level it records and sends.
float AudioSource::heardVolume() const {
  return volume * soundVolume(music ? SoundKind::Music : SoundKind::Effects);
}

// End times are stored on this clock, so whatever compares with them must read it here too.
float AudioSource::now() const { return world().time().unscaledTime; }

void AudioSource::play() {
  if (!clip) {
    log::warning(entity().path() + ": AudioSource.play with no clip set");
    return;
  }
  start(clip, 1, false);
}

void AudioSource::playOneShot(const AudioClip& c, float volumeScale) {
  if (!c) {
    log::warning(entity().path() + ": AudioSource.playOneShot with no clip");
    return;
  }
  start(c, volumeScale, true);
}

void AudioSource::start(const AudioClip& c, float volumeScale, bool oneShot) {
  if (!isActiveAndEnabled()) {
    // An inactive source is silent; a play that would not be heard is not recorded either.
    log::warning(entity().path() + ": AudioSource cannot play \"" + c.name +
                 "\" while it is inactive");
    return;
  }
  const float t = now();
  // Pitch 0 holds the clip still: it never ends by itself.
  const float duration = pitch != 0 ? audioClipLength(c) / std::abs(pitch) : kForever;
  if (oneShot) {
    // One-shots overlap, so only the latest end matters: if one runs until 5 and a new one would
    // end at 4, the source still counts as playing until 5.
    oneShotEnd_ = std::max(oneShotEnd_, t + duration);
  } else {
    clipPlaying_ = true;
    // Overwrites the end of the clip played before, since a normal play replaces it. A looping
    // clip has no end and plays until stop().
    clipEnd_ = loop ? kForever : t + duration;
  }
  ++playCount_;
  lastClip_ = c;
  countPlay(c.name);
  const float level = volume * volumeScale;
  // Recorded before the output is looked up, so headless runs keep the same record. A muted play
  // is recorded too, with its mute flag.
  recordAudioPlay({world().time().frameCount, t, entity().path(), c, oneShot, level, mute});
  if (AudioOutput* out = audioOutput()) {
    out->play({this, c, level, pitch, loop && !oneShot, oneShot, mute, spatialBlend, minDistance,
               maxDistance, transform().position()});
  }
}

void AudioSource::countPlay(const std::string& clipName) {
  const std::uint64_t load = implOf(world()).scenesLoaded;
  // The counts are cleared lazily, by the first play after a scene load, so loading need not visit
  // every source.
  if (loadOfPlays_ != load) {
    playsSinceLoad_.clear();
    loadOfPlays_ = load;
  }
  auto it = std::find_if(playsSinceLoad_.begin(), playsSinceLoad_.end(),
                         [&](const ClipPlays& p) { return p.clip == clipName; });
  if (it == playsSinceLoad_.end()) {
    playsSinceLoad_.push_back({clipName, 1});
  } else {
    ++it->count;
  }
}

int AudioSource::playsSinceLoad(std::string_view clipName) const {
  // Counts left from an earlier load may still be stored if nothing has played since, so they are
  // ignored here rather than cleared.
  if (loadOfPlays_ != implOf(world()).scenesLoaded) return 0;
  for (const ClipPlays& p : playsSinceLoad_) {
    if (p.clip == clipName) return p.count;
  }
  return 0;
}

void AudioSource::stop() {
  // clipEnd_ may keep its old value, because isPlaying() reads it only while clipPlaying_ is set.
  clipPlaying_ = false;
  oneShotEnd_ = 0;
  // Told even when our clock says the clip is over: the mixer's idea of its length may be longer.
  if (AudioOutput* out = audioOutput()) out->stop(*this);
}

bool AudioSource::isPlaying() const {
  const float t = now();
  return (clipPlaying_ && t < clipEnd_) || t < oneShotEnd_;
}

void AudioSource::onActivated() {
  if (playOnActivate) play();
}

void AudioSource::onDeactivated() { stop(); }

void AudioSource::onDestroyed() {
  // The output may hold this source's address; it must forget it before the memory goes.
  if (AudioOutput* out = audioOutput()) out->stop(*this);
}

}  // namespace dt
