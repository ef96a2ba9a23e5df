#pragma once
// The navigation system of one world: its mesh, the crowd that moves its agents, and the
// queries of the navigation role. Installed into the world's frame as a WorldSystem.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/nav_bake.h"
#include "engine/nav_cache.h"
#include "engine/nav_geometry.h"
#include "engine/world_system.h"
#include "platform/navigation.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace dt {

class NavCrowd;

/// Which agents steer with full obstacle avoidance. Avoidance is the costly part of a crowd
/// step, and only agents close to where the crowd converges need it: the nearest `maxAvoiding`
/// agents within `radius` of their own destination get it, the others keep apart by separation.
struct NavAvoidancePolicy {
  /// Most agents granted avoidance at once. [Limit: >= 0]
  int maxAvoiding = 64;
  /// Only agents this close to their destination are granted it, metres. [Limit: >= 0]
  float radius = 15;
  /// Scaled seconds between choices of who is granted it. [Limit: > 0]
  float interval = 0.25f;
};

struct NavCrowdSettings {
  /// Agents the crowd has room for at first; it grows by half whenever an agent finds it full, up
  /// to 65,535, past which agents stay off the mesh with a warning each. [Limit: >= 1]
  int maxAgents = 1024;
  /// The agent radius the crowd sizes its neighbour grid for (cells of two radii), metres.
  /// Larger agents still work, with slower neighbour searches. [Limit: > 0]
  float maxAgentRadius = 0.6f;
  /// Longest single crowd step, scaled seconds; a longer frame is split. [Limit: > 0]
  float maxStep = 0.05f;
  NavAvoidancePolicy avoidance;
};

struct NavigationConfig {
  NavBakeSettings bake;
  NavCrowdSettings crowd;
  /// Where baked meshes are kept; null for NavMeshCache::shared(). Not owned.
  NavMeshCache* cache = nullptr;
  /// What is baked; empty for the world's static colliders (collectStaticColliders).
  NavGeometrySource geometry;
};

/// How the current mesh came to be.
struct NavBakeReport {
  NavBakeSource source = NavBakeSource::None;
  std::uint64_t key = 0;
  int triangles = 0;   ///< Input triangles.
  int polygons = 0;    ///< Polygons of the mesh; 0 when there is none.
  double seconds = 0;  ///< Wall-clock time of the bake or cache load.
  std::string error;   ///< Why there is no mesh, when there is none.
};

class NavigationSystem final : public WorldSystem, public Navigation {
 public:
  NavigationSystem(World& world, NavigationConfig config);
  ~NavigationSystem() override;

  // ---- the frame ------------------------------------------------------------------------------
  void afterLateFrame(World& world) override;
  void componentActivated(Component& c) override;
  void componentDeactivated(Component& c) override;
  void componentDestroyed(Component& c) override;
  void sceneLoaded(World& world) override;

  // ---- queries --------------------------------------------------------------------------------
  bool hasNavMesh() override;
  std::optional<Vec3> samplePosition(Vec3 point, float maxDistance) override;
  std::vector<Vec3> findPath(Vec3 from, Vec3 to) override;

  // ---- control --------------------------------------------------------------------------------
  /// Collects the geometry and builds the mesh again now (the cache still applies).
  const NavBakeReport& rebake();
  const NavBakeReport& lastBake() const { return report_; }
  /// Takes new settings; the mesh is rebuilt when next needed.
  void configure(NavigationConfig config);
  const NavigationConfig& config() const { return config_; }
  /// Agents walking the mesh now.
  int agentCount() const;
  /// Whether the avoidance policy currently grants `agent` full obstacle avoidance.
  bool avoidanceGranted(const NavAgent& agent) const { return agent.avoiding_; }

  // ---- agents (NavAgent's operations land here) ------------------------------------------------
  void ensureRegistered(NavAgent& agent);
  bool setDestination(NavAgent& agent, Vec3 point);
  void applyParams(NavAgent& agent);
  void stop(NavAgent& agent);
  bool hasPath(const NavAgent& agent) const;
  float remainingDistance(const NavAgent& agent) const;
  Vec3 velocity(const NavAgent& agent) const;
  bool warp(NavAgent& agent, Vec3 position);

 private:
  struct MeshDeleter {
    void operator()(dtNavMesh* p) const;
    void operator()(dtNavMeshQuery* p) const;
  };

  void ensureMesh();
  void buildMesh(const NavGeometry& geometry, std::uint64_t key);
  bool loadMesh(const std::vector<unsigned char>& data);
  void dropMesh();
  std::unique_ptr<NavCrowd> makeCrowd(dtNavMesh& mesh, int capacity) const;
  /// Makes room for half as many agents again; false when the crowd is at its limit already or
  /// there is no memory for more.
  bool growCrowd();
  void placeAgent(NavAgent& agent);
  void unplaceAgent(NavAgent& agent);
  void forget(NavAgent& agent);
  bool nearestPoint(Vec3 point, Vec3 halfExtents, Vec3& out, std::uint64_t* ref = nullptr) const;
  void requestTarget(NavAgent& agent, std::uint64_t ref, Vec3 point);

  // Phases of afterLateFrame.
  void followHandMoves();
  void chooseAvoiders();
  void stepCrowd(float seconds);
  void finishArrivals();
  void writeBack(float seconds);

  World& world_;
  NavigationConfig config_;
  NavBakeReport report_;
  bool geometryDirty_ = true;
  bool haveKey_ = false;
  std::uint64_t key_ = 0;
  std::unique_ptr<dtNavMesh, MeshDeleter> mesh_;
  std::unique_ptr<dtNavMeshQuery, MeshDeleter> query_;
  std::unique_ptr<NavCrowd> crowd_;
  std::unique_ptr<dtQueryFilter> filter_;
  std::vector<NavAgent*> known_;  // active agents, on the mesh or not, in activation order
  std::vector<NavAgent*> slots_;  // crowd index -> agent
  float sinceAvoidanceChoice_ = 0;
  std::vector<std::pair<float, NavAgent*>> scratch_;
  std::vector<char> chosen_;
};

/// The world's navigation system, installed with `config` if it has none yet; an existing one
/// takes the new config.
NavigationSystem& installNavigation(World& world, NavigationConfig config = {});
/// The world's navigation system, installed with the defaults if it has none yet.
NavigationSystem& navigationSystem(World& world);
/// A navigation system with the defaults, for a world to install when it is built.
std::unique_ptr<WorldSystem> makeNavigationSystem(World& world);

}  // namespace dt
