#pragma once
// Where plays go to be heard. Headless there is no output and sources only keep time and records;
// the window's mixer attaches itself here and fills the clip-length table as it loads clips.
#include <string>

#include "platform/asset.h"
#include "platform/math.h"

namespace dt {

class AudioSource;
struct AudioPlayRecord;

struct PlayRequest {
  /// Who plays; valid until the output is told to stop it.
  const AudioSource* source = nullptr;
  AudioClip clip;
  float volume = 1;  ///< Already multiplied by a one-shot's scale.
  float pitch = 1;
  bool loop = false;
  /// A play that is not a one-shot replaces whatever clip the source played before.
  bool oneShot = false;
  bool muted = false;
  float spatialBlend = 0;
  float minDistance = 1;    ///< metres
  float maxDistance = 500;  ///< metres
  Vec3 position;            ///< The source's world position when it started.
};

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual void play(const PlayRequest& request) = 0;
  /// Silences everything the source plays; also sent before a source is destroyed.
  virtual void stop(const AudioSource& source) = 0;
};

/// The process's output, not owned; nullptr (the default) plays nothing.
void setAudioOutput(AudioOutput* output);
AudioOutput* audioOutput();

/// Length of clips missing from the table, seconds at pitch 1. Starts at 1. [Limit: > 0]
void setDefaultClipLength(float seconds);
void setClipLength(const std::string& clip, float seconds);
void clearClipLengths();

}  // namespace dt

namespace dt {

/// Adds to the process's record of plays (audioPlayRecords()).
void recordAudioPlay(AudioPlayRecord record);

}  // namespace dt
