#pragma once
// The arithmetic of the mixer, apart from any sound device: how loud a placed sound is at the
// listener, and how a playing clip is stepped through and added into a stereo buffer.
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/math.h"

namespace dt {

/// A clip ready to mix: mono samples in -1..1 at the output's rate.
struct MixClip {
  std::vector<float> samples;
};

/// How loud a placed sound is `distance` metres away: full within minDistance, falling as
/// minDistance / distance beyond it (an inverse law, as sound does), and no quieter past
/// maxDistance than at it.
float distanceGain(float distance, float minDistance, float maxDistance);

struct StereoGain {
  float left = 1;
  float right = 1;
};

/// What each ear gets of a sound at `source`, for a listener at `listener` whose right-hand
/// side is `listenerRight` (unit). A sound wholly to one side is silent in the other ear; one
/// straight ahead, behind or at the listener is even. `spatialBlend` 0 ignores the placement
/// altogether, 1 applies it fully, and values between mix the two.
StereoGain spatialGain(Vec3 source, Vec3 listener, Vec3 listenerRight, float spatialBlend,
                       float minDistance, float maxDistance);

/// One clip playing.
struct Voice {
  std::shared_ptr<const MixClip> clip;
  /// Position in the clip, samples.
  double cursor = 0;
  /// Clip samples per output frame: the pitch. 2 plays an octave up in half the time.
  double step = 1;
  bool loop = false;
  /// Volume per ear, placement and mute included.
  StereoGain gain;
  /// Set once a clip that does not loop has played to its end.
  bool finished = false;
};

/// Adds `frames` stereo frames of the voice (interleaved left, right) onto `out`, reading the
/// clip with linear interpolation, and moves the voice on by as much.
void mixVoice(Voice& voice, float* out, std::size_t frames);

}  // namespace dt
