#include "engine/model_detail.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "engine/model_pose.h"
#include "engine/placed_vertices.h"
#include "platform/model.h"
#include "shipped_models.h"

namespace dt {
namespace {

constexpr auto load = test::loadShippedModel;

int triangles(const ModelMesh& mesh) {
  int n = 0;
  for (const ModelPrimitive& p : mesh.primitives) n += static_cast<int>(p.indices.size() / 3);
  return n;
}

struct Box {
  Vec3 min{1e9f, 1e9f, 1e9f}, max{-1e9f, -1e9f, -1e9f};
};

// The mesh of a node posed by a clip, as the model pass places it.
Box posedBounds(const ModelAsset& model, int node, const char* clip, double time) {
  PoseScratch scratch;
  poseNodes(model, {clip, time, true}, {}, 1, scratch);
  std::vector<Mat4> palette;
  const ModelNode& n = model.nodes[static_cast<std::size_t>(node)];
  skinPalette(model.skins[static_cast<std::size_t>(n.skin)], scratch.nodes, palette);
  Box box;
  for (const ModelPrimitive& p : model.meshes[static_cast<std::size_t>(n.mesh)].primitives) {
    std::vector<PlacedVertex> out(p.vertices.size());
    placeVertices(p.vertices, palette, true, PlacedVertex{}.tint, out.data());
    for (const PlacedVertex& v : out) {
      box.min = {std::min(box.min.x, v.position.x), std::min(box.min.y, v.position.y),
                 std::min(box.min.z, v.position.z)};
      box.max = {std::max(box.max.x, v.position.x), std::max(box.max.y, v.position.y),
                 std::max(box.max.z, v.position.z)};
    }
  }
  return box;
}

// Each zombie carries a far twin of its body: skinned by the same skin, in the same materials,
// with at most about half the triangles, and posed by every clip where the near body is.
TEST(ModelDetail, EveryZombieHasALighterFarBodyThatPosesAlike) {
  for (const char* kind : {"zombie_walker", "zombie_knife", "zombie_mutant"}) {
    SCOPED_TRACE(kind);
    const ModelAsset model = load(kind);
    const std::vector<int> twins = farTwins(model);
    int pairs = 0;
    for (std::size_t n = 0; n < model.nodes.size(); ++n) {
      if (twins[n] < 0) continue;
      ++pairs;
      const ModelNode& near = model.nodes[n];
      const ModelNode& far = model.nodes[static_cast<std::size_t>(twins[n])];
      EXPECT_EQ(far.name, near.name + "_far");
      EXPECT_EQ(far.skin, near.skin);
      const ModelMesh& nearMesh = model.meshes[static_cast<std::size_t>(near.mesh)];
      const ModelMesh& farMesh = model.meshes[static_cast<std::size_t>(far.mesh)];
      EXPECT_LE(triangles(farMesh), triangles(nearMesh) * 55 / 100);
      std::set<int> nearMaterials, farMaterials;
      for (const ModelPrimitive& p : nearMesh.primitives) nearMaterials.insert(p.material);
      for (const ModelPrimitive& p : farMesh.primitives) farMaterials.insert(p.material);
      EXPECT_EQ(farMaterials, nearMaterials);
      for (const char* clip : {"idle", "walk", "attack", "death"}) {
        const Box a = posedBounds(model, static_cast<int>(n), clip, 0.4);
        const Box b = posedBounds(model, twins[n], clip, 0.4);
        for (const auto& [x, y] : {std::pair{a.min, b.min}, std::pair{a.max, b.max}}) {
          EXPECT_NEAR(x.x, y.x, 0.05f) << clip;
          EXPECT_NEAR(x.y, y.y, 0.05f) << clip;
          EXPECT_NEAR(x.z, y.z, 0.05f) << clip;
        }
      }
    }
    EXPECT_EQ(pairs, 1);
  }
}

TEST(ModelDetail, ModelsWithoutFarNodesHaveNoTwins) {
  for (const char* name : {"building", "soldier", "gun_rifle"}) {
    const std::vector<int> twins = farTwins(load(name));
    EXPECT_TRUE(std::all_of(twins.begin(), twins.end(), [](int t) { return t < 0; })) << name;
  }
}

// The far mesh shows once a metre covers fewer than kFarPixelsPerMetre pixels: 14 m away on a
// 720-pixel view of 60 degrees, twice as far on a view twice as tall.
TEST(ModelDetail, FarMeshesShowPastAPixelSizeNotAFixedDistance) {
  struct Case {
    float distance, height, fov;
    bool far;
  };
  const Case cases[] = {
      {13.5f, 720, 60, false}, {14.5f, 720, 60, true},  {27, 1440, 60, false},
      {29, 1440, 60, true},    {14.5f, 720, 30, false}, {0, 720, 60, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(showsFar(c.distance, c.height, c.fov), c.far)
        << c.distance << " m, " << c.height << " px, " << c.fov << " degrees";
  }
}

}  // namespace
}  // namespace dt
