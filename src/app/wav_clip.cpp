/*
 * Reads a WAV file with SDL, converts it in place to mono floats at the requested rate and copies
 * the result into a clip of its own, so neither SDL's data nor the work buffer outlives the call.
 */
#include "app/wav_clip.h"

#include <SDL.h>

#include <cstring>
#include <vector>

namespace dt::app {

std::shared_ptr<const MixClip> loadWavClip(const std::string& path, int rate, std::string& error) {
  SDL_AudioSpec spec;
  Uint8* data = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(path.c_str(), &spec, &data, &length)) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 1, rate) < 0) {
    error = SDL_GetError();
    SDL_FreeWAV(data);
    return nullptr;
  }
  // SDL converts in place, and intermediate stages can be larger than the input; len_mult is the
  // growth to allow for.
  std::vector<Uint8> buffer(static_cast<std::size_t>(length) *
                            static_cast<std::size_t>(cvt.len_mult));
  std::memcpy(buffer.data(), data, length);
  SDL_FreeWAV(data);
  cvt.buf = buffer.data();
  cvt.len = static_cast<int>(length);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
    error = SDL_GetError();
    return nullptr;
  }
  // len_cvt is filled in by the conversion, so without one the original length counts. For
  // example, 1000 bytes of 16-bit mono already at the right rate become 2000 bytes, or 500
  // samples.
  const std::size_t bytes = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : length;
  auto clip = std::make_shared<MixClip>();
  clip->samples.resize(bytes / sizeof(float));
  std::memcpy(clip->samples.data(), buffer.data(), clip->samples.size() * sizeof(float));
  return clip;
}

}  // namespace dt::app
