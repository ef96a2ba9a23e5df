#pragma once
// Pointer routing to UI buttons, run right after input is sampled each frame. The world adds one
// to itself when it is built.
#include <memory>

#include "engine/world_system.h"

namespace dt {

/// A pointer that goes down over an active, interactable button presses the topmost one there
/// (the last in scene order); when that pointer goes up the button is released, and clicked too
/// if the pointer is still over it. Only buttons take part: texts and images never block, except
/// that a shown dialog keeps every button drawn before it out of reach (ui.h, "dialogs").
std::unique_ptr<WorldSystem> makeUiInputSystem();

}  // namespace dt
