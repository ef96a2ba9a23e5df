#pragma once
// Sound through SDL2: the engine's audio output, mixing every clip the scene's sources play, at
// their volume and pitch, placed in 3D around the listener. Without a sound device (a server, a
// virtual display) it warns once and stays silent; the game goes on, and clips keep their true
// lengths.
#include <SDL.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/audio_output.h"
#include "engine/sound_mix.h"

namespace dt {
class World;
}

namespace dt::app {

class AudioMixer final : public AudioOutput {
 public:
  /// Loads every WAV file of the folders and attaches itself as the engine's output.
  explicit AudioMixer(std::vector<std::string> assetFolders);
  ~AudioMixer() override;
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  void play(const PlayRequest& request) override;
  void stop(const AudioSource& source) override;
  /// Follows moving sources, the listener and changes to volume, pitch and mute; once a frame.
  void update(const World& world);

  bool hasDevice() const { return device_ != 0; }
  /// Clips sounding now.
  std::size_t voiceCount() const;

 private:
  struct Playing {
    const AudioSource* source;
    bool oneShot;
    PlayRequest request;
    Voice voice;
  };
  struct Ear {
    Vec3 position;
    Vec3 right{1, 0, 0};
  };

  void openDevice();
  void loadFolder(const std::string& folder);
  std::shared_ptr<const MixClip> clip(const std::string& name);
  void place(Playing& p) const;
  static void SDLCALL fill(void* self, Uint8* stream, int bytes);

  std::vector<std::string> folders_;
  SDL_AudioDeviceID device_ = 0;
  int rate_ = 48000;
  std::unordered_map<std::string, std::shared_ptr<const MixClip>> clips_;
  std::unordered_set<std::string> missing_;
  std::vector<Playing> playing_;  // shared with the device's thread: touch only while locked
  Ear ear_;
};

}  // namespace dt::app
