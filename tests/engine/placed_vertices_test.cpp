/*
 * Checks how model vertices become drawable ones: positions and normals are carried through
 * matrices, texture coordinates pass through unchanged, and a colour is packed into four bytes. A
 * small builder makes each input vertex, and two shared matrices, a plain lift and a turn with an
 * offset, supply the poses. Expected values are written out by hand or read from the matrices
 * themselves.
 */
#include "engine/placed_vertices.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/expect_near.h"

namespace dt {
namespace {

using core_test::expectNear;

ModelVertex vertex(Vec3 position, Vec3 normal, std::uint8_t j0, float w0, std::uint8_t j1 = 0,
                   float w1 = 0) {
  ModelVertex v;
  v.position = position;
  v.normal = normal;
  v.uv = {0.25f, 0.75f};
  v.joints[0] = j0;
  v.joints[1] = j1;
  v.weights[0] = w0;
  v.weights[1] = w1;
  v.weights[2] = v.weights[3] = 0;
  return v;
}

const Mat4 kLift = poseMatrix({0, 2, 0}, Quat::identity(), {1, 1, 1});
const Mat4 kTurn = poseMatrix({1, 0, 0}, fromEuler(0, 90, 0), {1, 1, 1});

// A rigid mesh follows its one matrix whatever its joints say; a skinned one blends its joints
// by weight, and a joint of weight zero is never read (its index may lie past the palette).
TEST(PlacedVertices, RigidFollowsOneMatrixSkinnedBlendsItsJointsByWeight) {
  struct Case {
    const char* what;
    ModelVertex in;
    std::vector<Mat4> matrices;
    bool skinned;
    Vec3 position;
  };
  const Vec3 p{1, 0, 0}, n{0, 0, 1};
  const Vec3 turned = projectPoint(kTurn, p);
  // kLift takes (1,0,0) to (1,2,0), so the half-and-half case wants the midpoint of that and the
  // turned point. The rigid case carries joints 7 and 9 with only one matrix present, so reading
  // them would run past the palette.
  const Case cases[] = {
      {"rigid, joints ignored", vertex(p, n, 7, 0.5f, 9, 0.5f), {kLift}, false, {1, 2, 0}},
      {"one bone", vertex(p, n, 1, 1), {kLift, kTurn}, true, turned},
      {"two bones, half each",
       vertex(p, n, 0, 0.5f, 1, 0.5f),
       {kLift, kTurn},
       true,
       (Vec3{1, 2, 0} + turned) * 0.5f},
      {"unused joint past the palette", vertex(p, n, 0, 1, 60, 0), {kLift}, true, {1, 2, 0}},
  };
  const std::uint8_t tint[4] = {10, 20, 30, 40};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlacedVertex out;
    placeVertices(std::span(&c.in, 1), c.matrices, c.skinned, tint, &out);
    expectNear(out.position, c.position);
    EXPECT_EQ(out.uv.x, 0.25f);
    EXPECT_EQ(out.uv.y, 0.75f);
    EXPECT_EQ(out.tint[3], 40);
  }
}

TEST(PlacedVertices, NormalsTurnWithTheMatrixAndIgnoreItsTranslation) {
  const ModelVertex in = vertex({0, 0, 0}, {0, 0, 1}, 0, 1);
  PlacedVertex out;
  const std::vector<Mat4> matrices{kTurn};
  placeVertices(std::span(&in, 1), matrices, true, PlacedVertex{}.tint, &out);
  // Column 2 of a matrix is where it sends (0,0,1). kTurn also shifts x by 1, which would show
  // here if the translation leaked into the normal.
  expectNear(out.normal, {kTurn.at(0, 2), kTurn.at(1, 2), kTurn.at(2, 2)});
}

TEST(PlacedVertices, TintsAreClampedAndRounded) {
  std::uint8_t out[4];
  packTint({1, 0.5f, -2, 3}, out);
  EXPECT_EQ(out[0], 255);
  // 0.5 * 255 is 127.5, which rounds up to 128; cutting off the fraction would give 127.
  EXPECT_EQ(out[1], 128);
  EXPECT_EQ(out[2], 0);
  EXPECT_EQ(out[3], 255);
}

}  // namespace
}  // namespace dt
