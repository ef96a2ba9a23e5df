#pragma once
// Baking a navigation mesh from triangles with Recast: one tile covering the whole level.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/nav_geometry.h"

namespace dt {

/// What the bake assumes of the agents and how finely it samples the level. The defaults suit
/// human-sized zombies on levels up to a few hundred metres across.
struct NavBakeSettings {
  /// Horizontal voxel size, metres. Smaller follows walls more closely and bakes slower.
  /// [Limit: > 0]
  float cellSize = 0.25f;
  /// Vertical voxel size, metres. [Limit: > 0]
  float cellHeight = 0.1f;
  /// How far the mesh keeps from walls, metres. [Limit: >= 0]
  float agentRadius = 0.4f;
  /// Least headroom an agent needs, metres. [Limit: > 0]
  float agentHeight = 1.8f;
  /// Highest ledge an agent steps up or down, metres. [Limit: >= 0]
  float agentClimb = 0.4f;
  /// Steepest walkable slope, degrees. [Limit: 0 to 89]
  float maxSlope = 45;
  /// Walkable islands smaller than this are dropped, square metres. [Limit: >= 0]
  float minRegionArea = 2;
  /// Regions smaller than this merge into a neighbour when they can, square metres.
  /// [Limit: >= 0]
  float mergeRegionArea = 10;
  /// Longest polygon edge along a wall, metres; 0 for no limit. [Limit: >= 0]
  float maxEdgeLength = 12;
  /// How far a simplified wall outline may stray from the voxels, in cells. [Limit: >= 0]
  float maxEdgeError = 1.3f;
  /// Spacing of the height samples of the detail mesh, in cells; 0 skips the samples.
  /// [Limit: 0 or >= 0.9]
  float detailSampleDistance = 6;
  /// How far the detail mesh may stray from the voxels, in cell heights. [Limit: >= 0]
  float detailSampleMaxError = 1;
};

/// The largest voxel grid a bake sets up, in cells: 2048 × 2048, a level 512 m square at the
/// default cell size. The grid's column table alone takes 8 bytes a cell, so one stray object
/// far out in a scene would otherwise have the bake ask for gigabytes.
inline constexpr std::int64_t kNavMaxGridCells = std::int64_t{2048} * 2048;

/// Every polygon of a baked mesh carries this flag; queries include it.
inline constexpr unsigned short kNavWalkableFlag = 1;

struct NavBakeResult {
  /// The mesh as Detour tile data (dtCreateNavMeshData); empty when nothing could be baked.
  std::vector<unsigned char> data;
  int polygons = 0;
  /// Why `data` is empty: no walkable geometry, or what failed.
  std::string error;
};

/// Bakes `geometry` into one Detour tile. Nothing walkable gives an empty result with a reason.
NavBakeResult bakeNavMesh(const NavGeometry& geometry, const NavBakeSettings& settings);

}  // namespace dt
