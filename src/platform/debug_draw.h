#pragma once
// Debug shapes: spheres and lines that components draw to show their inner workings (sight lines,
// eye heights, agent widths). They are collected once a frame, after the late pass and after the
// agents have moved, while the world's debug view is switched on; the window draws the last
// collection over the scene, and tests read it.
#include <vector>

#include "platform/math.h"

namespace dt {

class World;

struct DebugSphere {
  Vec3 center;      ///< World metres.
  float radius = 0; ///< Metres.
  Color color;
};

struct DebugLine {
  Vec3 from;  ///< World metres.
  Vec3 to;
  Color color;
};

/// What a component draws on: shapes in world space, kept until the next collection.
class DebugShapes {
 public:
  void sphere(Vec3 center, float radius, Color color) { spheres_.push_back({center, radius, color}); }
  void line(Vec3 from, Vec3 to, Color color) { lines_.push_back({from, to, color}); }
  const std::vector<DebugSphere>& spheres() const { return spheres_; }
  const std::vector<DebugLine>& lines() const { return lines_; }
  void clear() {
    spheres_.clear();
    lines_.clear();
  }

 private:
  std::vector<DebugSphere> spheres_;
  std::vector<DebugLine> lines_;
};

/// A component that can draw debug shapes. While the debug view is on it is asked once a frame,
/// if it is active and enabled; it decides itself whether it has anything to show.
class DebugDrawable {
 public:
  virtual ~DebugDrawable() = default;
  virtual void drawDebug(DebugShapes& shapes) = 0;
};

/// The world's debug view: the toggle and the last collection.
class DebugView {
 public:
  virtual ~DebugView() = default;
  /// Off by default. Switching it off drops the shapes at once.
  virtual bool enabled() const = 0;
  virtual void setEnabled(bool enabled) = 0;
  /// The shapes collected at the end of the last frame; empty while the view is off.
  virtual const DebugShapes& shapes() const = 0;
  /// Collects now, outside the frame (tools and tests); does nothing while the view is off.
  virtual void collect() = 0;
};

/// The debug view of `world`, set up on first use.
DebugView& debugView(World& world);

}  // namespace dt
