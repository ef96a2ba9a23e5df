#pragma once
// WAV files into clips the mixer can play: one channel of floats at the output's rate, so that
// mixing only ever has to step through samples, whatever rate and format the file was made in.
#include <memory>
#include <string>

#include "engine/sound_mix.h"

namespace dt::app {

/// Nothing, with the reason in `error`, when the file cannot be read or converted.
std::shared_ptr<const MixClip> loadWavClip(const std::string& path, int rate, std::string& error);

}  // namespace dt::app
