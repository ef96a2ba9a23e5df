#pragma once
// When a wait of scaled time is over: the one rule that routine waits, delayed calls and delayed
// destruction share.
//
// The clocks run in double precision, but waits are mostly written as floats (0.1f, a scene's
// 0.3), which sit a little above or below the decimal they stand for, and frame times such as
// 1/60 are not exact either, in float less so. So a wait of S seconds is over once the time
// since it began is short of S by no more than 2e-7 of S (a float wait's rounding and that of
// float frame times, each under 6e-8 of the value) and a millionth of the frame. At a steady frame
// time d a wait then ends on frame ceil(S / d - 1e-6) after the one it began in, the count the
// scenario driver's `seconds S` runs.
#include <cmath>

namespace dt {

/// Share of a wait's own length it may be short by: covers the rounding of floats.
inline constexpr double kWaitRounding = 2e-7;
/// Share of the current frame's length a wait may be short by: covers the rounding of sums.
inline constexpr double kFrameRounding = 1e-6;

/// The game time at which a wait of `seconds` begun at `now` is due.
inline double dueTime(double now, double seconds) {
  return now + seconds - std::abs(seconds) * kWaitRounding;
}

/// Whether something due at `due` is due at `now`, in a frame of `frameSeconds` scaled time.
inline bool isDue(double due, double now, double frameSeconds) {
  return now + frameSeconds * kFrameRounding >= due;
}

}  // namespace dt
