#pragma once
// The player's own settings: how loud the music and the effects are, how fast and which way the
// view turns, and whether shadows are drawn. They live in the settings store under keys of their
// own ("settings." and a word), apart from the game's progress keys, and every reader clamps what
// it finds there, so a hand-edited store can never make the game silent forever or spin the view.
#include "platform/settings_store.h"

namespace dt {

struct PlayerSettings {
  /// Loudness of sources that play music (AudioSource::music). [Limit: 0 to 1]
  float musicVolume = 1;
  /// Loudness of every other source. [Limit: 0 to 1]
  float effectsVolume = 1;
  /// Factor on the look speed of the mouse and of the touch look area. [Limit: 0.25 to 3]
  float lookSpeed = 1;
  /// Moving the mouse or a finger up looks down.
  bool invertLook = false;
  /// The sun casts shadows; the window reads it every frame, so a switch shows at once.
  bool shadows = true;
};

inline constexpr const char* kMusicVolumeKey = "settings.musicvolume";      // float
inline constexpr const char* kEffectsVolumeKey = "settings.effectsvolume";  // float
inline constexpr const char* kLookSpeedKey = "settings.lookspeed";          // float
inline constexpr const char* kInvertLookKey = "settings.invertlook";        // int 0 or 1
inline constexpr const char* kShadowsKey = "settings.shadows";              // int 0 or 1

inline constexpr float kMinLookSpeed = 0.25f;
inline constexpr float kMaxLookSpeed = 3.0f;

/// What the store holds, clamped into range; a missing key reads as the default above.
PlayerSettings readPlayerSettings(SettingsStore& store);
/// Stores all five values (each write is durable when it returns).
void writePlayerSettings(SettingsStore& store, const PlayerSettings& settings);
/// Sets the process's music and effects volumes (see audio.h) from the settings.
void applySoundSettings(const PlayerSettings& settings);

}  // namespace dt
