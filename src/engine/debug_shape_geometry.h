#pragma once
// The debug shapes as line segments for the window to draw. A sphere becomes three great circles
// about the world's axes: from any side they read as a ball, for a fraction of the segments of a
// wireframe mesh, which matters with a crowd of NPCs each drawing six of them. Built here, without
// a window, so that the shapes can be checked by tests.
#include <vector>

#include "platform/debug_draw.h"

namespace dt {

struct DebugVertex {
  Vec3 position;  ///< World metres.
  Color color;
};

/// Each great circle of a wire sphere is cut into this many segments. A multiple of 4, so that
/// every circle passes exactly through the sphere's outermost points along its two axes.
inline constexpr int kDebugCircleSegments = 16;
static_assert(kDebugCircleSegments % 4 == 0);
/// Segments of one wire sphere: three circles.
inline constexpr int kDebugSphereSegments = 3 * kDebugCircleSegments;

/// Segment end points, as OpenGL's GL_LINES takes them: vertices 2k and 2k + 1 make segment k.
/// The lines first, then the spheres, each in the order they were drawn.
std::vector<DebugVertex> buildDebugLineVertices(const DebugShapes& shapes);

/// Appends the sphere's kDebugSphereSegments segments in its colour: the circle across x and y,
/// then across y and z, then across z and x, each going once round.
void appendWireSphere(const DebugSphere& sphere, std::vector<DebugVertex>& out);

}  // namespace dt
