#pragma once
// The crowd: the agents that walk one navigation mesh, their paths and their once-a-step
// movement. Detour's building blocks (path corridors, wall boundaries, velocity sampling, path
// searches) do the work on the mesh; the crowd's own loop decides who needs what and when, finds
// neighbours in a grid of its own and keeps the bodies apart itself.
//
// Agents are numbered from 0 and keep their number while they are in the crowd; a freed number is
// handed out again, lowest first. Growing the crowd keeps every agent where it is.
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/DetourObstacleAvoidance.h>

#include <cstdint>
#include <memory>
#include <queue>
#include <utility>
#include <vector>

#include "engine/nav_neighbours.h"
#include "platform/math.h"

class dtNavMesh;
class dtPathCorridor;
class dtLocalBoundary;

namespace dt {

/// How one agent of the crowd moves.
struct NavCrowdParams {
  float radius = 0.4f;
  float height = 1.8f;
  float maxAcceleration = 8;
  float maxSpeed = 3.5f;
  /// Neighbours (and, with avoidance, walls) are looked for within this distance, metres.
  float queryRange = 1.6f;
  /// How far ahead the path is straightened by sight along the mesh, metres.
  float pathOptimizationRange = 12;
  /// Strength of the push away from neighbours within the query range; 0 for none.
  float separationWeight = 2;
  /// 0: no velocity sampling; 1 to 3: the quality of the sampling that steers round others.
  int avoidance = 0;
  /// Rounds a corner by leaning towards the one after it.
  bool anticipateTurns = true;
  /// Shortens the path by sight and by small searches from time to time.
  bool optimizePath = true;
  /// The agent has arrived once the end of its path is in sight and this near, metres.
  float arrivalDistance = 0.1f;
};

enum class NavTargetState : std::uint8_t {
  None,        ///< no destination
  Failed,      ///< no path could be found
  Requesting,  ///< waiting for its path search
  Valid,       ///< walking its path
};

class NavCrowd {
 public:
  /// Corners of the path ahead an agent steers by.
  static constexpr int kMaxCorners = 4;
  /// Neighbours each agent heeds, nearest first.
  static constexpr int kMaxNeighbours = 6;
  /// Avoidance qualities (NavCrowdParams::avoidance 1 to 3).
  static constexpr int kQualities = 4;

  NavCrowd();
  ~NavCrowd();
  NavCrowd(const NavCrowd&) = delete;
  NavCrowd& operator=(const NavCrowd&) = delete;

  /// Sets the crowd up over `mesh` with room for `capacity` agents; `cellSize` is the width of the
  /// neighbour grid's cells. False when Detour cannot set up its queries.
  bool init(const dtNavMesh& mesh, int capacity, float cellSize, unsigned short includeFlags);
  void setAvoidanceQuality(int quality, const dtObstacleAvoidanceParams& params);

  int capacity() const { return static_cast<int>(present_.size()); }
  /// Room for `capacity` agents in all; the agents keep their places. False without memory.
  bool grow(int capacity);
  /// Adds an agent at `position` on polygon `ref`; its number, or -1 when the crowd is full.
  int add(Vec3 position, dtPolyRef ref, const NavCrowdParams& params);
  void remove(int id);
  bool contains(int id) const {
    return id >= 0 && id < capacity() && present_[static_cast<std::size_t>(id)] != 0;
  }
  void setParams(int id, const NavCrowdParams& params);

  // ---- destinations -----------------------------------------------------------------------------
  /// Plans a new path to `point` on polygon `ref` at the next step.
  void requestTarget(int id, dtPolyRef ref, Vec3 point);
  /// Moves the end of the agent's current path to `point` along the mesh without a new search;
  /// false (the path as it was) when the agent has no complete path or the end cannot get there.
  bool slideTarget(int id, Vec3 point);
  /// Drops the destination: the agent slows to a halt where it is.
  void clearTarget(int id);
  /// Velocities to zero at once.
  void halt(int id);
  void setVelocity(int id, Vec3 velocity);

  // ---- the step ---------------------------------------------------------------------------------
  /// Plans, steers and moves every agent by `seconds`.
  void update(float seconds);

  // ---- reading ----------------------------------------------------------------------------------
  Vec3 position(int id) const { return position_[static_cast<std::size_t>(id)]; }
  Vec3 velocity(int id) const { return velocity_[static_cast<std::size_t>(id)]; }
  NavTargetState targetState(int id) const;
  /// Where the agent's path ends (the nearest reachable point for a destination out of reach).
  Vec3 target(int id) const;
  /// The corners ahead found at the last step; the last may be the end of the path.
  int cornerCount(int id) const;
  Vec3 corner(int id, int i) const;
  bool lastCornerIsEnd(int id) const;
  /// Metres along the corners ahead to the last of them.
  float cornersLength(int id) const;
  /// Agents that ended the last step within their arrival distance of the end of their path.
  const std::vector<int>& arrivals() const { return arrivals_; }
  /// Agents whose path search failed since this was last asked.
  std::vector<int> takeFailures() { return std::exchange(failures_, {}); }

 private:
  struct Walker;

  // Walkers live in blocks side by side, in number order, and never move.
  static constexpr int kWalkerBlock = 256;
  Walker& walker(int id);
  const Walker& walker(int id) const;
  void plan();
  void optimizeTopology();
  void prefetchPath(int id) const;
  void findNeighbours();
  bool listsAsNeighbour(int id, int other) const;
  void steer(int id);
  float queueSpeed(int id, Vec3 direction, float speed) const;
  void separate(int id);
  void avoid(int id);
  void integrate(int id, float seconds);
  void resolveCollisions();
  void followSurface(int id);
  bool cornersDue(int id, const Walker& w) const;

  std::unique_ptr<dtNavMeshQuery, void (*)(dtNavMeshQuery*)> query_;
  std::unique_ptr<dtObstacleAvoidanceQuery, void (*)(dtObstacleAvoidanceQuery*)> sampler_;
  dtQueryFilter filter_;
  dtObstacleAvoidanceParams qualities_[kQualities]{};
  NavNeighbourGrid grid_;

  // Per agent, by number: what every step reads and writes, side by side.
  std::vector<unsigned char> present_;
  std::vector<NavCrowdParams> params_;
  std::vector<float> radius_;  // params_[i].radius, read by every collision test
  std::vector<Vec3> position_;
  std::vector<Vec3> velocity_;
  std::vector<Vec3> desired_;    // the velocity the path and the neighbours ask for
  std::vector<Vec3> chosen_;     // the velocity steering settles on, before acceleration limits
  std::vector<int> neighbours_;  // kMaxNeighbours per agent
  std::vector<unsigned char> neighbourCount_;
  // Per agent, what only some steps touch.
  std::vector<std::unique_ptr<Walker[]>> walkers_;

  std::priority_queue<int, std::vector<int>, std::greater<>> free_;
  int highest_ = 0;  // one past the highest number in use
  std::queue<int> plans_;
  std::vector<dtPolyRef> pathScratch_;
  struct Contact {
    int a, b;
  };
  std::vector<Contact> contacts_;  // scratch: the pairs a step's collision passes look at
  std::vector<int> arrivals_;
  std::vector<int> failures_;
  int topologyCursor_ = 0;
  std::uint32_t steps_ = 0;
  double clock_ = 0;  // seconds the crowd has stepped
};

}  // namespace dt
