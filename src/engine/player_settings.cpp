/*
 * Carries the player's settings between a key-value store and the game: reading repairs bad
 * numbers with defaults and limits, writing stores them as given, and a separate call hands the
 * two volumes to the audio.
 */
#include "platform/player_settings.h"

#include <algorithm>
#include <cmath>

#include "platform/audio.h"

namespace dt {

namespace {

float clampedOr(float value, float lo, float hi, float fallback) {
  // Tested before the clamp, which would let NaN through and turn infinity into a limit. A volume
  // of 1.7 becomes 1, an infinite one the default.
  if (!std::isfinite(value)) return fallback;
  return std::clamp(value, lo, hi);
}

}  // namespace

PlayerSettings readPlayerSettings(SettingsStore& store) {
  const PlayerSettings d;
  PlayerSettings s;
  s.musicVolume = clampedOr(store.getFloat(kMusicVolumeKey, d.musicVolume), 0, 1, d.musicVolume);
  s.effectsVolume =
      clampedOr(store.getFloat(kEffectsVolumeKey, d.effectsVolume), 0, 1, d.effectsVolume);
  s.lookSpeed = clampedOr(store.getFloat(kLookSpeedKey, d.lookSpeed), kMinLookSpeed, kMaxLookSpeed,
                          d.lookSpeed);
  s.invertLook = store.getInt(kInvertLookKey, d.invertLook ? 1 : 0) != 0;
  s.shadows = store.getInt(kShadowsKey, d.shadows ? 1 : 0) != 0;
  return s;
}

void writePlayerSettings(SettingsStore& store, const PlayerSettings& s) {
  store.setFloat(kMusicVolumeKey, s.musicVolume);
  store.setFloat(kEffectsVolumeKey, s.effectsVolume);
  store.setFloat(kLookSpeedKey, s.lookSpeed);
  store.setInt(kInvertLookKey, s.invertLook ? 1 : 0);
  store.setInt(kShadowsKey, s.shadows ? 1 : 0);
}

void applySoundSettings(const PlayerSettings& s) {
  setSoundVolume(SoundKind::Music, s.musicVolume);
  setSoundVolume(SoundKind::Effects, s.effectsVolume);
}

}  // namespace dt
