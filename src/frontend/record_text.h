#pragma once
// The records as the menu and the shop show them.
#include <string>

#include "platform/smoothing.h"

/// A best survival time on screen: whole seconds, a half going to the even neighbour (62.5 shows
/// 62, 63.5 shows 64), then " Sec".
inline std::string survivalTimeText(float seconds) {
  return std::to_string(dt::displayedSeconds(seconds)) + " Sec";
}
