#pragma once
// The build's scene list: `deadtime play` starts from the first of these whose file exists. The
// main menu leads once it is built; until then the round, and before that the demo scene.
#include <array>

namespace dt::app {

inline constexpr std::array<const char*, 3> kStartScenes{"mainmenu", "Gameplay", "demo"};

}  // namespace dt::app
