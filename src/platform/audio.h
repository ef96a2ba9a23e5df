#pragma once
// Sound as the game sees it: sources that play clips, a listener that marks the ear, and a record
// of every play so that tests and scenario scripts can check what would have been heard.
//
// Sources keep time in unscaled seconds: sounds go on while the game is paused (the round-failed
// sound plays at time scale 0). A clip's length comes from the mixer when one is attached, else
// from a table or a default length (see engine/audio_output.h).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/asset.h"
#include "platform/component.h"

namespace dt {

/// The two loudness settings a player has: music, and everything else.
enum class SoundKind { Effects, Music };

/// The process's loudness of a kind of sound, 0 to 1 (1 until set); the mixer multiplies every
/// source of the kind by it, while it plays too, so a change is heard at once.
void setSoundVolume(SoundKind kind, float volume);
float soundVolume(SoundKind kind);

class AudioSource : public Component {
 public:
  AudioClip clip;
  /// [Limit: 0 to 1]
  float volume = 1;
  /// Playback speed; 2 plays an octave up in half the time. [Limit: > 0]
  float pitch = 1;
  bool loop = false;
  /// A muted source plays on silently: it counts as playing and its plays are recorded.
  bool mute = false;
  /// Plays `clip` each time the source becomes active.
  bool playOnActivate = false;
  /// 0 heard the same everywhere, 1 fully placed at the entity. [Limit: 0 to 1]
  float spatialBlend = 0;
  /// Metres within which a placed sound is at full volume. [Limit: > 0]
  float minDistance = 1;
  /// Metres beyond which a placed sound gets no quieter. [Limit: >= minDistance]
  float maxDistance = 500;
  /// The source plays music: the music volume applies to it, the effects volume otherwise.
  bool music = false;

  /// How loud the source is heard now: its volume times the volume of its kind of sound.
  float heardVolume() const;

  /// Starts `clip` from its beginning, cutting what this source was playing of it.
  void play();
  /// Silences the source: its clip and every one-shot still sounding.
  void stop();
  /// Plays `c` once over whatever the source is playing, at volume * volumeScale.
  void playOneShot(const AudioClip& c, float volumeScale = 1);
  /// The clip or a one-shot is still sounding.
  bool isPlaying() const;
  /// Plays and one-shots of this source so far, and the clip of the latest.
  int playCount() const { return playCount_; }
  const AudioClip& lastClip() const { return lastClip_; }
  /// Plays and one-shots of the clip named `clipName` that this source started since the scene
  /// was loaded (a source kept through a load starts counting afresh).
  int playsSinceLoad(std::string_view clipName) const;

  void onActivated() override;
  void onDeactivated() override;
  void onDestroyed() override;

 private:
  void start(const AudioClip& c, float volumeScale, bool oneShot);
  void countPlay(const std::string& clipName);
  float now() const;

  int playCount_ = 0;
  AudioClip lastClip_;
  struct ClipPlays {
    std::string clip;
    int count = 0;
  };
  std::vector<ClipPlays> playsSinceLoad_;  // few clips a source: a list beats a map
  std::uint64_t loadOfPlays_ = 0;          // the scene load the counts belong to
  bool clipPlaying_ = false;
  float clipEnd_ = 0;     // unscaled seconds; infinite while looping
  float oneShotEnd_ = 0;  // when the last one-shot still sounding ends
};

/// The ear: 3D sounds are heard from this entity. A scene holds one, on the main camera.
class AudioListener : public Component {};

/// One play or one-shot, as it happened.
struct AudioPlayRecord {
  std::uint64_t frame = 0;  ///< World frame count at the play.
  float time = 0;           ///< Unscaled seconds since the world started.
  std::string entityPath;
  AudioClip clip;
  bool oneShot = false;
  /// The source's volume times the one-shot's scale.
  float volume = 1;
  bool muted = false;
};

/// Plays always kept in the record; older ones go in batches, so it holds up to twice this. The
/// record is for looking back over a short stretch (a test), and a long round plays a sound at
/// every footstep.
inline constexpr std::size_t kRecentAudioPlays = 1000;

/// The plays of every source in the process since the last clear, oldest first: every one of them
/// over a short stretch, the most recent ones (at least kRecentAudioPlays) over a long one.
const std::vector<AudioPlayRecord>& audioPlayRecords();
void clearAudioPlayRecords();

/// Seconds the clip lasts at pitch 1.
float audioClipLength(const AudioClip& clip);

}  // namespace dt
