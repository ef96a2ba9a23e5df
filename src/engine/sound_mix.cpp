/*
 * Works out a gain per ear from where a sound lies, and adds voices into a stereo buffer. The two
 * halves meet only in the gain a voice carries, and its cursor lets successive mixVoice calls
 * continue the clip.
 */
#include "engine/sound_mix.h"

#include <algorithm>
#include <cmath>

namespace dt {

float distanceGain(float distance, float minDistance, float maxDistance) {
  // Negated so that a NaN minDistance also gives full gain.
  if (!(minDistance > 0)) return 1;
  // With limits 2 and 10, a distance of 40 is held at 10 and gives 0.2.
  const float d = std::min(distance, std::max(maxDistance, minDistance));
  return d <= minDistance ? 1.0f : minDistance / d;
}

StereoGain spatialGain(Vec3 source, Vec3 listener, Vec3 listenerRight, float spatialBlend,
                       float minDistance, float maxDistance) {
  const float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
  const Vec3 offset = source - listener;
  const float distance = length(offset);
  // A zero offset has no direction to divide out.
  const float pan =
      distance > 0 ? std::clamp(dot(offset / distance, listenerRight), -1.0f, 1.0f) : 0.0f;
  const float level = distanceGain(distance, minDistance, maxDistance);
  // Only the far ear is turned down: pan 0.5 at level 1 gives left 0.5, right 1.
  const float placedLeft = level * (1 - std::max(0.0f, pan));
  const float placedRight = level * (1 + std::min(0.0f, pan));
  return {(1 - blend) + blend * placedLeft, (1 - blend) + blend * placedRight};
}

void mixVoice(Voice& voice, float* out, std::size_t frames) {
  if (!voice.clip || voice.clip->samples.empty()) voice.finished = true;
  if (voice.finished) return;
  const std::vector<float>& s = voice.clip->samples;
  const double length = static_cast<double>(s.size());
  for (std::size_t f = 0; f < frames; ++f) {
    // Tested before reading, so a clip ending exactly with the buffer is marked finished on the
    // next call.
    if (voice.cursor >= length) {
      if (!voice.loop) {
        voice.finished = true;
        return;
      }
      voice.cursor = std::fmod(voice.cursor, length);
    }
    const auto i = static_cast<std::size_t>(voice.cursor);
    const float t = static_cast<float>(voice.cursor - static_cast<double>(i));
    // The sample after the last is the first again when looping, silence otherwise.
    const float next = i + 1 < s.size() ? s[i + 1] : (voice.loop ? s[0] : 0.0f);
    const float sample = s[i] + (next - s[i]) * t;
    out[2 * f] += sample * voice.gain.left;
    out[2 * f + 1] += sample * voice.gain.right;
    voice.cursor += voice.step;
  }
}

}  // namespace dt
