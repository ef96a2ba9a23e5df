#pragma once
// The --gun option of `autoplay` and `balance`: a shop gun by the name its weapon has in the
// round's scene (pistol, smg, shotgun, rifle, sniper).
#include <CLI/CLI.hpp>
#include <string>

namespace dt::app {

/// Refuses any text that names no shop gun (and is not `alsoAccepted`, when that is given), with
/// the line `"TEXT" is not a gun: pistol, smg, shotgun, rifle or sniper`.
CLI::Validator gunName(const std::string& alsoAccepted = {});

}  // namespace dt::app
