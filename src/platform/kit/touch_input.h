#pragma once
// The on-screen touch controls' named axes, read through dt::Input::axis(). The window feeds the
// mouse wheel into the scroll axis too.
namespace dt {

/// Scroll for the frame it was made in: positive away from the player (zoom in), a wheel notch
/// adds 0.1.
inline constexpr const char* kScrollWheelAxis = "Mouse Scroll Wheel";

}  // namespace dt
