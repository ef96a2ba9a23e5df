/*
 * Turns a level's static triangles and solid boxes into one Detour tile, or into a reason why not.
 * The settings are checked and converted from metres to voxel counts; then triangles become
 * voxels, voxels open space, open space regions, and regions polygons with height detail. Each
 * stage reads what an earlier one built, so the order is fixed. The first failure ends the bake
 * with empty data and the first error Recast logged, if there was one.
 */
#include "engine/nav_bake.h"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace dt {

namespace {

// Recast reports through a context; the first error is what the caller hears about.
class BakeContext final : public rcContext {
 public:
  BakeContext() : rcContext(true) {}
  std::string firstError;

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int) override {
    if (category == RC_LOG_ERROR && firstError.empty()) firstError = msg;
  }
};

// One overload per Recast type lets a single deleter pick the matching free function.
struct RecastFree {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastFree>;

NavBakeResult failure(std::string why, const BakeContext& ctx) {
  NavBakeResult r;
  r.error = ctx.firstError.empty() ? std::move(why) : why + ": " + ctx.firstError;
  return r;
}

// Returns an empty string when the settings pass. The tests are negated so that NaN fails them:
// NaN > 0 is false, so !(NaN > 0) rejects it where NaN <= 0 would let it through.
std::string checkSettings(const NavBakeSettings& s) {
  if (!(s.cellSize > 0) || !(s.cellHeight > 0)) return "cell sizes must be positive";
  if (!(s.agentRadius >= 0) || !(s.agentHeight > 0) || !(s.agentClimb >= 0)) {
    return "agent radius and climb must not be negative, height must be positive";
  }
  if (!(s.maxSlope >= 0 && s.maxSlope < 90)) return "max slope must lie in [0, 90)";
  if (!(s.minRegionArea >= 0) || !(s.mergeRegionArea >= 0) || !(s.maxEdgeLength >= 0) ||
      !(s.maxEdgeError >= 0) || !(s.detailSampleMaxError >= 0) ||
      !(s.detailSampleDistance == 0 || s.detailSampleDistance >= 0.9f)) {
    return "region, edge and detail settings out of range";
  }
  return {};
}

}  // namespace

NavBakeResult bakeNavMesh(const NavGeometry& geometry, const NavBakeSettings& s) {
  BakeContext ctx;
  if (std::string bad = checkSettings(s); !bad.empty()) return failure("bad bake settings: " + bad, ctx);
  if (geometry.empty()) return failure("no static geometry to bake", ctx);

  // Grid: the geometry's bounds in voxels, and the agent measured in voxels.
  const float* verts = geometry.vertices.data();
  const int nverts = geometry.vertexCount();
  const int ntris = geometry.triangleCount();
  float bmin[3];
  float bmax[3];
  rcCalcBounds(verts, nverts, bmin, bmax);
  // Measured in doubles before Recast turns the extent into int cell counts, which a far-flung
  // or non-finite vertex would overflow.
  const double spanX = static_cast<double>(bmax[0]) - bmin[0];
  const double spanZ = static_cast<double>(bmax[2]) - bmin[2];
  // The + 1 allows for a partly covered cell on each axis. At 0.25 m, a 500 m square gives 2001 ×
  // 2001 = 4,004,001 cells, just under the limit of 4,194,304.
  const double cells = (spanX / s.cellSize + 1) * (spanZ / s.cellSize + 1);
  // Tested separately, since a NaN compares false against the limit below and would slip past it.
  if (!std::isfinite(cells)) return failure("the level's extent overflows the voxel grid", ctx);
  if (cells > static_cast<double>(kNavMaxGridCells)) {
    return failure("the level spans " + std::to_string(std::llround(spanX)) + " × " +
                       std::to_string(std::llround(spanZ)) +
                       " m, more than one bake covers at this cell size",
                   ctx);
  }
  int width = 0;
  int height = 0;
  rcCalcGridSize(bmin, bmax, s.cellSize, &width, &height);
  // Height and radius round up and climb rounds down, so rounding errs on the strict side. With
  // the defaults, 1.8 / 0.1 gives 18, 0.4 / 0.1 gives 4, and 0.4 / 0.25 = 1.6 becomes 2 cells, or
  // 0.5 m off the walls.
  const int walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
  const int walkableClimb = static_cast<int>(std::floor(s.agentClimb / s.cellHeight));
  const int walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
  const float cellArea = s.cellSize * s.cellSize;
  // Recast counts region sizes in cells, hence the division by a cell's area: 2 / 0.0625 = 32 and
  // 10 / 0.0625 = 160.
  const int minRegion = static_cast<int>(std::ceil(s.minRegionArea / cellArea));
  const int mergeRegion = static_cast<int>(std::ceil(s.mergeRegionArea / cellArea));
  const int maxEdge = static_cast<int>(s.maxEdgeLength / s.cellSize);
  // rcCalcGridSize rounds to whole cells, so geometry thinner than half a cell along x or z, such
  // as a lone wall on an axis, comes out as 0.
  if (width <= 0 || height <= 0) return failure("the geometry has no horizontal extent", ctx);
  if (walkableRadius >= 255) return failure("agent radius too large for the cell size", ctx);

  // Voxels: rasterise every triangle, marking the ones flat enough to walk on.
  RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, width, height, bmin, bmax, s.cellSize,
                                     s.cellHeight)) {
    return failure("out of memory for the voxel grid", ctx);
  }
  // Zero is RC_NULL_AREA, and the marking only touches triangles within the slope limit. Steep
  // ones keep 0 but are still rasterised, so they stand as obstacles.
  std::vector<unsigned char> areas(static_cast<std::size_t>(ntris), 0);
  rcMarkWalkableTriangles(&ctx, s.maxSlope, verts, nverts, geometry.triangles.data(), ntris,
                          areas.data());
  if (!rcRasterizeTriangles(&ctx, verts, nverts, geometry.triangles.data(), areas.data(), ntris,
                            *solid, walkableClimb)) {
    return failure("rasterising failed", ctx);
  }

  // Filters: step over low obstacles, drop ledges and spans without headroom.
  rcFilterLowHangingWalkableObstacles(&ctx, walkableClimb, *solid);
  // The filter above can make spans walkable, while this one and the next only take that away; run
  // after them, it could bring back spans they had dropped.
  rcFilterLedgeSpans(&ctx, walkableHeight, walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, walkableHeight, *solid);

  // Open space: compact it and keep the agent's radius off the walls.
  RecastPtr<rcCompactHeightfield> open(rcAllocCompactHeightfield());
  if (!open || !rcBuildCompactHeightfield(&ctx, walkableHeight, walkableClimb, *solid, *open)) {
    return failure("building the open-space field failed", ctx);
  }
  solid.reset();
  if (!rcErodeWalkableArea(&ctx, walkableRadius, *open)) return failure("eroding failed", ctx);

  // Solids: the floor enclosed by a box is not open space, though its surfaces leave a gap.
  std::vector<float> outline;
  // Marking follows the erosion, so it clears the box's own footprint and not a further agent
  // radius around it. For a box from 0 to 1 m with 0.1 m cells, the cleared heights run from -0.2
  // to 0.9: the floor at 0 goes, the top at 1 stays.
  for (const NavSolid& box : geometry.solids) {
    outline.clear();
    for (std::size_t i = 0; i + 1 < box.outline.size(); i += 2) {
      outline.insert(outline.end(), {box.outline[i], box.minY, box.outline[i + 1]});
    }
    // From just under the bottom, to keep what stands on the top.
    rcMarkConvexPolyArea(&ctx, outline.data(), static_cast<int>(outline.size() / 3),
                         box.minY - 2 * s.cellHeight, box.maxY - s.cellHeight, RC_NULL_AREA,
                         *open);
  }

  // Regions: the open space split into simple pieces.
  if (!rcBuildDistanceField(&ctx, *open) || !rcBuildRegions(&ctx, *open, 0, minRegion, mergeRegion)) {
    return failure("building regions failed", ctx);
  }

  // Polygons: trace region outlines and turn them into convex polygons with height detail.
  RecastPtr<rcContourSet> contours(rcAllocContourSet());
  if (!contours || !rcBuildContours(&ctx, *open, s.maxEdgeError, maxEdge, *contours)) {
    return failure("tracing outlines failed", ctx);
  }
  RecastPtr<rcPolyMesh> polys(rcAllocPolyMesh());
  if (!polys || !rcBuildPolyMesh(&ctx, *contours, DT_VERTS_PER_POLYGON, *polys)) {
    return failure("building polygons failed", ctx);
  }
  RecastPtr<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
  // The sample settings become metres here: 6 × 0.25 = 1.5 m apart, 1 × 0.1 = 0.1 m of error.
  // Heights are read from the open space, which must live until now.
  if (!detail || !rcBuildPolyMeshDetail(&ctx, *polys, *open, s.detailSampleDistance * s.cellSize,
                                        s.detailSampleMaxError * s.cellHeight, *detail)) {
    return failure("building the detail mesh failed", ctx);
  }
  if (polys->npolys == 0) return failure("nothing in the level is walkable", ctx);
  // Detour refuses this many vertices as well; testing first gives a message that names the
  // remedy.
  if (polys->nverts >= std::numeric_limits<unsigned short>::max()) {
    return failure("level too large for one tile: raise the cell size", ctx);
  }

  // Detour tile: every walkable polygon gets the walkable flag and area 0.
  for (int i = 0; i < polys->npolys; ++i) {
    if (polys->areas[i] == RC_WALKABLE_AREA) polys->areas[i] = 0;
    polys->flags[i] = kNavWalkableFlag;
  }
  // The zeroed fields leave the tile without off-mesh links and at grid position 0, 0. The struct
  // only borrows the arrays of polys and detail, so both must outlive dtCreateNavMeshData.
  dtNavMeshCreateParams params{};
  params.verts = polys->verts;
  params.vertCount = polys->nverts;
  params.polys = polys->polys;
  params.polyAreas = polys->areas;
  params.polyFlags = polys->flags;
  params.polyCount = polys->npolys;
  params.nvp = polys->nvp;
  params.detailMeshes = detail->meshes;
  params.detailVerts = detail->verts;
  params.detailVertsCount = detail->nverts;
  params.detailTris = detail->tris;
  params.detailTriCount = detail->ntris;
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentClimb;
  std::copy(polys->bmin, polys->bmin + 3, params.bmin);
  std::copy(polys->bmax, polys->bmax + 3, params.bmax);
  params.cs = s.cellSize;
  params.ch = s.cellHeight;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) return failure("packing the tile failed", ctx);

  NavBakeResult result;
  // The tile comes from Detour's allocator and must go back through dtFree, so the result takes a
  // copy.
  result.data.assign(data, data + size);
  result.polygons = polys->npolys;
  dtFree(data);
  return result;
}

}  // namespace dt
