/*
 * Keeps a list of playing voices that the game thread edits and the SDL callback mixes into stereo
 * float output. Clips are decoded at the device's rate and cached by name; play turns a request
 * into a voice, and update recomputes each voice's gain and step from its source and the
 * listener's position. The callback adds the voices together, clamps the sum and drops those that
 * have finished. Both threads use the list, so the game thread takes the device lock around each
 * access.
 */
#include "app/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/sound_library_messages.h"
#include "app/wav_clip.h"
#include "engine/asset_folders.h"
#include "engine/render_view.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/entity.h"
#include "platform/log.h"
#include "platform/world.h"

namespace dt::app {

namespace {

// Short enough that a shot is heard in the frame it is fired in.
constexpr Uint16 kDeviceFrames = 512;

// Holds SDL's device lock for its scope, during which the callback cannot run. With device 0 it
// does nothing, so callers need no check of their own. It cannot be copied, since a copy would
// unlock twice.
class DeviceLock {
 public:
  explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) {
    if (device_) SDL_LockAudioDevice(device_);
  }
  ~DeviceLock() {
    if (device_) SDL_UnlockAudioDevice(device_);
  }
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;

 private:
  SDL_AudioDeviceID device_;
};

}  // namespace

AudioMixer::AudioMixer(std::vector<std::string> assetFolders) : folders_(std::move(assetFolders)) {
  // The device comes first because opening it may change rate_, which the clips are then loaded
  // at. It opens paused, so the callback does not run until construction is done.
  openDevice();
  // Later folders first, so that the first folder's clip of a name is the one kept.
  for (auto it = folders_.rbegin(); it != folders_.rend(); ++it) loadFolder(*it);
  setAudioOutput(this);
  if (device_) SDL_PauseAudioDevice(device_, 0);
}

AudioMixer::~AudioMixer() {
  // Detaching comes first so that the engine no longer calls a mixer being torn down. Closing the
  // device then ends the callback before the voice list is destroyed.
  setAudioOutput(nullptr);
  if (device_) {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void AudioMixer::openDevice() {
  routeSoundLibraryMessages();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log::warning(std::string("no sound: ") + SDL_GetError() + "; the game plays on silently");
    return;
  }
  SDL_AudioSpec want{};
  want.freq = rate_;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = kDeviceFrames;
  want.callback = &AudioMixer::fill;
  want.userdata = this;
  SDL_AudioSpec have{};
  // Only the frequency may differ from the request; SDL converts the rest, which lets fill rely on
  // two channels of floats.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (!device_) {
    log::warning(std::string("no sound: ") + SDL_GetError() + "; the game plays on silently");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  rate_ = have.freq;
}

void AudioMixer::loadFolder(const std::string& folder) {
  std::error_code ec;
  // With the error code, a folder that cannot be opened gives an empty loop instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().extension() != ".wav") continue;
    const std::string name = entry.path().stem().string();
    std::string error;
    std::shared_ptr<const MixClip> loaded = loadWavClip(entry.path().string(), rate_, error);
    if (!loaded) {
      log::warning("sound \"" + name + "\": cannot read " + entry.path().string() + ": " + error);
      continue;
    }
    // The length in seconds is samples over rate: 96000 samples at 48000 make 2 seconds.
    setClipLength(name, static_cast<float>(loaded->samples.size()) / static_cast<float>(rate_));
    clips_[name] = std::move(loaded);
  }
}

std::shared_ptr<const MixClip> AudioMixer::clip(const std::string& name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  // A name that failed once is remembered, so the disk search and the warning happen once per
  // name, not on every shot.
  if (missing_.count(name)) return nullptr;
  const std::string file = findAssetFile(folders_, name, {"wav"});
  std::string error = "no " + name + ".wav under assets/";
  std::shared_ptr<const MixClip> loaded = file.empty() ? nullptr : loadWavClip(file, rate_, error);
  if (!loaded) {
    log::warning("sound \"" + name + "\": " + error + "; it plays silently");
    missing_.insert(name);
    return nullptr;
  }
  setClipLength(name, static_cast<float>(loaded->samples.size()) / static_cast<float>(rate_));
  clips_[name] = loaded;
  return loaded;
}

void AudioMixer::place(Playing& p) const {
  // The clip a source plays follows the source's settings as they change; a one-shot keeps the
  // level it was fired at. Both follow the player's music or effects volume as it changes, the
  // source as it moves, and its mute.
  const AudioSource& s = *p.source;
  const PlayRequest& r = p.request;
  const bool muted = s.mute;
  const float kind = soundVolume(s.music ? SoundKind::Music : SoundKind::Effects);
  const float volume = (p.oneShot ? r.volume : s.volume) * kind;
  const float pitch = p.oneShot ? r.pitch : s.pitch;
  const StereoGain placed = spatialGain(s.transform().position(), ear_.position, ear_.right,
                                        s.spatialBlend, s.minDistance, s.maxDistance);
  // Muting zeroes the gain but leaves the voice and its step in place, so unmuting needs no
  // restart. For example, volume 0.5 and a kind volume of 0.8 give level 0.4, and a left placement
  // of 0.5 makes the left gain 0.2.
  const float level = muted ? 0.0f : volume;
  p.voice.gain = {placed.left * level, placed.right * level};
  // The step takes the size of the pitch only, so -1.5 advances at the same speed as 1.5.
  p.voice.step = std::abs(pitch);
}

void AudioMixer::play(const PlayRequest& request) {
  if (!request.source) return;
  std::shared_ptr<const MixClip> c = clip(request.clip.name);
  // The clip is looked up before the device is tested, so its length gets registered even when
  // nothing can sound.
  if (!c || !device_) return;
  Playing p{request.source, request.oneShot, request, Voice{}};
  p.voice.clip = std::move(c);
  p.voice.loop = request.loop;
  place(p);
  // The lock is taken only after loading and placing, so that reading a file does not hold up the
  // audio thread.
  DeviceLock lock(device_);
  // A source has at most one ordinary clip, which the new one replaces; its one-shots keep
  // sounding and may overlap.
  if (!request.oneShot) {
    std::erase_if(playing_,
                  [&](const Playing& q) { return q.source == request.source && !q.oneShot; });
  }
  playing_.push_back(std::move(p));
}

// Removes one-shots too. The list holds plain pointers that update follows, so a source must be
// stopped before it is destroyed.
void AudioMixer::stop(const AudioSource& source) {
  DeviceLock lock(device_);
  std::erase_if(playing_, [&](const Playing& p) { return p.source == &source; });
}

void AudioMixer::update(const World& world) {
  Ear ear;
  const Entity* listener = nullptr;
  for (const Entity* e : world.entities()) {
    if (!e->activeInHierarchy()) continue;
    if (const AudioListener* l = e->get<AudioListener>(); l && l->enabled()) {
      listener = e;
      break;
    }
  }
  // Without an active, enabled listener the main camera serves as the ear; without either, the ear
  // keeps its default position and a right vector of (1, 0, 0).
  if (!listener) {
    if (const Camera* camera = findMainCamera(world)) listener = &camera->entity();
  }
  if (listener) ear = {listener->transform().position(), listener->transform().right()};
  ear_ = ear;
  DeviceLock lock(device_);
  for (Playing& p : playing_) place(p);
}

std::size_t AudioMixer::voiceCount() const {
  DeviceLock lock(device_);
  return playing_.size();
}

// SDL calls this on its audio thread with the device already locked, so no DeviceLock is taken. A
// frame is two floats: 4096 bytes are 512 frames.
void SDLCALL AudioMixer::fill(void* self, Uint8* stream, int bytes) {
  auto& mixer = *static_cast<AudioMixer*>(self);
  auto* out = reinterpret_cast<float*>(stream);
  const std::size_t frames = static_cast<std::size_t>(bytes) / (2 * sizeof(float));
  std::fill(out, out + frames * 2, 0.0f);
  for (Playing& p : mixer.playing_) mixVoice(p.voice, out, frames);
  // Clamping waits until all voices are summed: two at 0.7 reach 1.4 and are cut to 1.
  for (std::size_t i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
  std::erase_if(mixer.playing_, [](const Playing& p) { return p.voice.finished; });
}

}  // namespace dt::app
