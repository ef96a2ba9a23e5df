#pragma once
// The picture in the back buffer, as a PNG file.
#include <string>

#include "platform/math.h"

namespace dt::app {

/// Reads the current back buffer, `drawableSize` pixels, and writes it; false with the reason.
bool saveScreenshot(const std::string& path, Vec2 drawableSize, std::string& error);

}  // namespace dt::app
