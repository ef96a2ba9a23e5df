#pragma once
// Navigation: agents that walk the world's navigation mesh, and queries against that mesh.
//
// The mesh is baked from the scene's static geometry (colliders under no RigidBody) when a scene
// loads, and baked again at the end of any frame in which that geometry was switched on or off.
// Agents move their entities once a frame, after the late per-frame handlers (step 7 of the
// frame), by the frame's scaled time: at time scale 0 they stand still. An agent's entity origin
// sits `baseOffset` above the mesh surface; moving the entity by hand places the agent there.
#include <optional>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace dt {

class World;
class NavigationSystem;

/// How much an agent steers around other agents while the crowd's avoidance policy lets it
/// (see docs/navigation.md). None ignores other agents except for not overlapping them.
enum class NavAvoidance { None = 0, Low = 1, Medium = 2, High = 3 };

/// Moves its entity over the navigation mesh towards a destination, around walls and other
/// agents. The movement settings are read through getters and changed through setters that take
/// effect at once; a value out of range is refused with a warning and the old value kept (in a
/// scene file it refuses the file, naming the field).
class NavAgent : public Component {
 public:
  // ---- movement settings -----------------------------------------------------------------------
  /// Top speed, metres per second. [Limit: >= 0]
  float speed() const { return speed_; }
  bool setSpeed(float metresPerSecond);
  /// How fast the agent gains or loses speed, metres per second squared. [Limit: >= 0]
  float acceleration() const { return acceleration_; }
  bool setAcceleration(float metresPerSecondSquared);
  /// How fast the entity turns to face where it walks, degrees per second; 0 leaves its rotation
  /// alone. [Limit: >= 0]
  float angularSpeed() const { return angularSpeed_; }
  bool setAngularSpeed(float degreesPerSecond);
  /// Radius of the agent's body among other agents, metres. [Limit: > 0]
  float radius() const { return radius_; }
  bool setRadius(float metres);
  /// Height of the agent's body, metres. [Limit: > 0]
  float height() const { return height_; }
  bool setHeight(float metres);
  /// Height of the entity's origin above the mesh surface, metres. [Limit: any]
  float baseOffset() const { return baseOffset_; }
  bool setBaseOffset(float metres);
  /// The agent counts as arrived, and stops, this close to its destination, metres.
  /// [Limit: >= 0]
  float stoppingDistance() const { return stoppingDistance_; }
  bool setStoppingDistance(float metres);
  NavAvoidance avoidance() const { return avoidance_; }
  void setAvoidance(NavAvoidance quality);

  // ---- operations ------------------------------------------------------------------------------
  /// Whether the agent stands on the mesh. An agent placed off it does nothing until it is
  /// warped onto it or a new mesh reaches under it.
  bool isOnNavMesh() const;
  /// Heads for the mesh point nearest `point` (within 2 m across and 4 m up or down). False, and
  /// nothing changes, when the agent is off the mesh or no mesh point is that near.
  bool setDestination(Vec3 point);
  /// Where the agent is heading: the mesh point chosen by the last accepted setDestination.
  Vec3 destination() const { return destination_; }
  /// Halts where it stands at once (velocity zero) and keeps the path; isStopped() is true.
  void stop();
  /// Goes on towards the destination after stop(); isStopped() is false.
  void resume();
  bool isStopped() const { return stopped_; }
  /// True from an accepted setDestination until the agent arrives (or no path can be found),
  /// also while it is stopped on the way. False without a destination.
  bool hasPath() const;
  /// Metres still to walk along the path; 0 without a path. Past the next four corners of the
  /// path the straight line to the destination is counted.
  float remainingDistance() const;
  /// The agent's current velocity over the mesh, metres per second.
  Vec3 velocity() const;
  /// Moves the agent, and its entity, to the mesh point under `position` at once and drops its
  /// path. False, and the agent unchanged, when no mesh is there.
  bool warp(Vec3 position);

  void onCreated() override;

 private:
  friend class NavigationSystem;
  friend struct NavAgentFields;

  // Settings.
  float speed_ = 3.5f;
  float acceleration_ = 8;
  float angularSpeed_ = 360;
  float radius_ = 0.4f;
  float height_ = 1.8f;
  float baseOffset_ = 0;
  float stoppingDistance_ = 0;
  NavAvoidance avoidance_ = NavAvoidance::High;

  // Kept by the navigation system.
  NavigationSystem* system_ = nullptr;
  int slot_ = -1;          // index in the crowd, -1 while off the mesh or not registered
  bool listed_ = false;    // known to the system: active, on the mesh or not
  bool placed_ = false;    // registration was attempted for the current mesh
  bool hasTarget_ = false;
  bool stopped_ = false;
  bool avoiding_ = false;  // granted obstacle avoidance by the crowd's policy
  Vec3 destination_;
  Vec3 lastWritten_;       // entity position the system last wrote, to notice moves by hand
};

/// Queries against a world's navigation mesh.
class Navigation {
 public:
  virtual ~Navigation() = default;

  /// Whether the world has a mesh (the scene has walkable static geometry).
  virtual bool hasNavMesh() = 0;
  /// The mesh point nearest `point` within `maxDistance` metres, or nothing.
  virtual std::optional<Vec3> samplePosition(Vec3 point, float maxDistance) = 0;
  /// The corners of the shortest walk from the mesh point under `from` to the one under `to`,
  /// both ends included; empty when either end is off the mesh or `to` cannot be reached.
  virtual std::vector<Vec3> findPath(Vec3 from, Vec3 to) = 0;
};

/// The world's navigation, set up on first use.
Navigation& navigation(World& world);

}  // namespace dt
