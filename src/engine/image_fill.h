#pragma once
// The part of a filled UI image that shows, as a fan of triangles around its first point, so
// that any drawing layer can paint it (and map its texture) the same way.
//   horizontal  from the left edge rightwards
//   vertical    from the bottom edge upwards
//   radial      a pie from the centre, starting straight up and turning clockwise, like a clock
//   none        the whole rectangle, whatever the amount
#include <vector>

#include "platform/math.h"
#include "platform/ui.h"

namespace dt {

/// Points in screen pixels (y down); triangles are (0, i, i + 1) for i = 1 .. size - 2. Empty
/// when nothing shows (an amount of 0).
std::vector<Vec2> imageFillFan(const ScreenRect& rect, FillMethod method, float amount);

}  // namespace dt
