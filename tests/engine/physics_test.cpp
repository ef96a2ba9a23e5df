/*
 * Checks ray, sphere and line casts, screen rays, bodies, triggers, collisions and scene loading
 * against positions worked out by hand. Each test builds a fresh World, then either queries it
 * through physics(w) or runs frames and reads transforms and EventLog entries. Query tests mostly
 * line shapes up along +z from the origin, so an expected distance is the shape's centre less its
 * half size. Changes to transforms, parents, layers and enabled state must show in the very next
 * query, while plain component fields changed later are given a step first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics_system.h"
#include "physics_fixture.h"
#include "platform/camera.h"
#include "platform/log.h"

namespace dt {
namespace {

using test::addBox;
using test::addFloor;
using test::addSphere;
using test::addTriggerBox;
using test::EventLog;
using test::runSteps;

constexpr float kTol = 1e-3f;
constexpr Vec3 kForward{0, 0, 1};

// Compares axis by axis, so a failure tells which axis is off, and the tolerance bounds each axis
// rather than the length of the difference.
void expectNear(Vec3 actual, Vec3 expected, float tol = kTol) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

// Keeps the order of the hits, so comparing the result with a list of names checks the sorting as
// well as the membership.
std::vector<std::string> names(const std::vector<RayHit>& hits) {
  std::vector<std::string> out;
  for (const RayHit& h : hits) out.push_back(h.entity->name());
  return out;
}

// ---- ray casts ---------------------------------------------------------------------------------

TEST(PhysicsRaycast, FirstHitIsTheNearestColliderWithPointNormalAndDistance) {
  World w;
  // The boxes are added out of order, so returning the first one created would give "far" and not
  // "near".
  addBox(w, "far", {0, 0, 15}, {1, 1, 1});
  Entity& near = addBox(w, "near", {0, 0, 5}, {1, 1, 1});
  addBox(w, "middle", {0, 0, 10}, {1, 1, 1});

  // The direction has length 3 on purpose. Distance is in metres along the ray: the near face is
  // at 5 - 0.5 = 4.5, where counting in multiples of the direction would give 1.5.
  auto hit = physics(w).raycast({0, 0, 0}, {0, 0, 3});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->entity, &near);
  EXPECT_EQ(hit->collider, near.get<BoxCollider>());
  EXPECT_NEAR(hit->distance, 4.5f, kTol);
  expectNear(hit->point, {0, 0, 4.5f});
  expectNear(hit->normal, {0, 0, -1});
}

TEST(PhysicsRaycast, AllHitsComeNearestFirstAndStopAtTheLength) {
  World w;
  addBox(w, "far", {0, 0, 15}, {1, 1, 1});
  addBox(w, "near", {0, 0, 5}, {1, 1, 1});
  addBox(w, "middle", {0, 0, 10}, {1, 1, 1});
  addBox(w, "aside", {3, 0, 10}, {1, 1, 1});

  std::vector<RayHit> all = physics(w).raycastAll({0, 0, 0}, kForward);
  EXPECT_EQ(names(all), (std::vector<std::string>{"near", "middle", "far"}));
  ASSERT_EQ(all.size(), 3u);
  EXPECT_NEAR(all[0].distance, 4.5f, kTol);
  EXPECT_NEAR(all[1].distance, 9.5f, kTol);
  EXPECT_NEAR(all[2].distance, 14.5f, kTol);
  // With a length of 10 the middle box still counts, as its face is at 9.5, and the far one at
  // 14.5 does not. What matters is where the surface is met, not the centre.
  EXPECT_EQ(names(physics(w).raycastAll({0, 0, 0}, kForward, 10)),
            (std::vector<std::string>{"near", "middle"}));
}

// One collider shape and where a ray should meet it. The builder is a plain function pointer, so
// the lambdas given for it can't capture anything.
struct ShapeCase {
  const char* name;
  void (*build)(Entity&);
  float distance;  // of a ray from the origin along +z to a shape placed at z = 10
};

class PhysicsShapeDistance : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(PhysicsShapeDistance, RayMeetsTheSurface) {
  World w;
  Entity& e = w.createEntity(GetParam().name);
  e.transform().setPosition({0, 0, 10});
  // The entity is placed before its collider is added, and the builder may still change the scale.
  // The query comes last and has to see the final pose and fields.
  GetParam().build(e);
  auto hit = physics(w).raycast({0, 0, 0}, kForward);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->entity, &e);
  EXPECT_NEAR(hit->distance, GetParam().distance, kTol);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PhysicsShapeDistance,
    ::testing::Values(ShapeCase{"box",
                                [](Entity& e) {
                                  e.add<BoxCollider>()->size = {2, 2, 2};
                                },
                                9},
                      ShapeCase{"scaledBox",
                                [](Entity& e) {
                                  // Scale multiplies the collider's size: a default depth of 1
                                  // becomes 3, so the face is at 10 - 1.5 = 8.5.
                                  e.transform().setLocalScale({1, 1, 3});
                                  e.add<BoxCollider>();
                                },
                                8.5f},
                      ShapeCase{"offsetBox",
                                [](Entity& e) {
                                  auto* b = e.add<BoxCollider>();
                                  // The centre is an offset from the entity: the box sits at z =
                                  // 10 - 2 = 8 and its face at 7.5.
                                  b->center = {0, 0, -2};
                                },
                                7.5f},
                      ShapeCase{"sphere", [](Entity& e) { e.add<SphereCollider>()->radius = 1.5f; },
                                8.5f},
                      ShapeCase{"capsule",
                                [](Entity& e) {
                                  // The capsule stands along y, so a ray along z meets its side at
                                  // 10 - 0.25 = 9.75. Lying along z with a height of 3, it would
                                  // be met at 8.5.
                                  auto* c = e.add<CapsuleCollider>();
                                  c->radius = 0.25f;
                                  c->height = 3;
                                },
                                9.75f},
                      ShapeCase{"mesh",
                                [](Entity& e) {
                                  auto* m = e.add<MeshCollider>();
                                  // A flat square in the plane z = 0 made of two triangles. The
                                  // ray goes through (0, 0), which lies on the diagonal they
                                  // share, so a gap along that edge would show as a miss.
                                  m->vertices = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
                                  m->indices = {0, 1, 2, 0, 2, 3};
                                },
                                10}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(PhysicsRaycast, MasksChooseLayersAndTheDefaultSkipsTheIgnoreLayer) {
  World w;
  addBox(w, "ignored", {0, 0, 3}, {1, 1, 1}, kIgnoreQueriesLayer);
  addBox(w, "onThree", {0, 0, 6}, {1, 1, 1}, 3);
  addBox(w, "onFive", {0, 0, 9}, {1, 1, 1}, 5);
  Physics& p = physics(w);

  EXPECT_EQ(names(p.raycastAll({0, 0, 0}, kForward)),
            (std::vector<std::string>{"onThree", "onFive"}));
  // The ray must go on through "onThree", which is nearer but outside the mask, instead of
  // stopping there with no result.
  EXPECT_EQ(p.raycast({0, 0, 0}, kForward, kUnlimited, LayerMask::of({5}))->entity->name(),
            "onFive");
  // Asking for all layers brings back the box that the default mask leaves out, and being nearest,
  // with its face at 2.5, it wins.
  EXPECT_EQ(p.raycast({0, 0, 0}, kForward, kUnlimited, LayerMask::all())->entity->name(),
            "ignored");
  EXPECT_FALSE(p.raycast({0, 0, 0}, kForward, kUnlimited, LayerMask::of({4})));
}

TEST(PhysicsRaycast, LayerChangesCountAtOnce) {
  World w;
  Entity& box = addBox(w, "box", {0, 0, 3}, {1, 1, 1});
  // This query has the collider taken in on layer 0 before the layer changes. The second one runs
  // with no step between, so a layer remembered from the first would still be hit.
  ASSERT_TRUE(physics(w).raycast({0, 0, 0}, kForward, kUnlimited, LayerMask::of({0})));
  box.setLayer(7);
  EXPECT_FALSE(physics(w).raycast({0, 0, 0}, kForward, kUnlimited, LayerMask::of({0})));
}

TEST(PhysicsRaycast, TriggersAreSkippedUnlessAsked) {
  World w;
  addTriggerBox(w, "trigger", {0, 0, 3}, {1, 1, 1});
  addBox(w, "wall", {0, 0, 6}, {1, 1, 1});
  Physics& p = physics(w);

  EXPECT_EQ(p.raycast({0, 0, 0}, kForward)->entity->name(), "wall");
  // The last argument lets triggers in. The trigger's face at 2.5 then comes before the wall's at
  // 5.5, by the same nearest-first rule as for solid colliders.
  EXPECT_EQ(p.raycast({0, 0, 0}, kForward, kUnlimited, kDefaultQueryLayers, true)->entity->name(),
            "trigger");
  EXPECT_EQ(names(p.raycastAll({0, 0, 0}, kForward, kUnlimited, kDefaultQueryLayers, true)),
            (std::vector<std::string>{"trigger", "wall"}));
  EXPECT_EQ(names(p.raycastAll({0, 0, 0}, kForward)), (std::vector<std::string>{"wall"}));
}

TEST(PhysicsRaycast, ARayStartingInsideAColliderPassesOutOfIt) {
  World w;
  addBox(w, "around", {0, 0, 0}, {2, 2, 2});
  addBox(w, "ahead", {0, 0, 5}, {1, 1, 1});
  // The origin is in the middle of "around", which spans z from -1 to 1. Neither a hit at distance
  // 0 nor one at the way out is reported.
  EXPECT_EQ(names(physics(w).raycastAll({0, 0, 0}, kForward)), (std::vector<std::string>{"ahead"}));
}

TEST(PhysicsRaycast, UnusableArgumentsMeetNothing) {
  World w;
  addBox(w, "box", {0, 0, 5}, {1, 1, 1});
  Physics& p = physics(w);
  EXPECT_FALSE(p.raycast({0, 0, 0}, {0, 0, 0}));
  EXPECT_FALSE(p.raycast({0, 0, 0}, kForward, -1));
  // NaN compares false with every number, so a test for a negative length alone would let it
  // through. The same goes for the NaN origin below.
  EXPECT_FALSE(p.raycast({0, 0, 0}, kForward, std::nanf("")));
  EXPECT_FALSE(p.raycast({std::nanf(""), 0, 0}, kForward));
  // The same box is hit with usable arguments, which shows that the misses above come from the
  // arguments and not from the scene.
  EXPECT_TRUE(p.raycast({0, 0, 0}, kForward));
}

// ---- sphere and line casts ---------------------------------------------------------------------

TEST(PhysicsSphereCast, DistanceIsHowFarTheCentreTravels) {
  World w;
  Entity& wall = addBox(w, "wall", {0, 0, 6}, {4, 4, 2});
  auto hit = physics(w).sphereCast({0, 0, 0}, 0.5f, {0, 0, 2}, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->entity, &wall);
  // The wall's face is at z = 5 and the sphere touches it when its centre is 0.5 short, at 4.5.
  // The point below is on the wall's surface, so it is at 5 and not at the centre's position.
  EXPECT_NEAR(hit->distance, 4.5f, 2e-2f);
  EXPECT_NEAR(hit->point.z, 5, 2e-2f);
  expectNear(hit->normal, {0, 0, -1}, 2e-2f);
  // After 4 m the front of the sphere is at 4.5, still half a metre from the wall, so the length
  // limits the centre's travel.
  EXPECT_FALSE(physics(w).sphereCast({0, 0, 0}, 0.5f, kForward, 4));
}

TEST(PhysicsSphereCast, MeetsWhatARayWouldMissAndSkipsWhatItStartsIn) {
  World w;
  addBox(w, "aside", {0.8f, 0, 5}, {1, 1, 1});  // from x = 0.3 to 1.3
  // This sphere encloses the whole cast sphere at its start, so it must be skipped by both casts.
  // The box to the side is missed by the ray at x = 0 but reached by the cast sphere, which
  // extends to x = 0.5.
  addSphere(w, "start", {0, 0, 0}, 1);
  Physics& p = physics(w);
  EXPECT_FALSE(p.raycast({0, 0, 0}, kForward));
  auto hit = p.sphereCast({0, 0, 0}, 0.5f, kForward, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->entity->name(), "aside");
  EXPECT_FALSE(p.sphereCast({0, 0, 0}, -1, kForward, 20));
}

TEST(PhysicsLineCast, MeetsTheFirstColliderBetweenTheTwoPoints) {
  World w;
  addBox(w, "first", {0, 0, 4}, {1, 1, 1});
  addBox(w, "second", {0, 0, 8}, {1, 1, 1});
  Physics& p = physics(w);

  auto hit = p.lineCast({0, 0, 0}, {0, 0, 10});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->entity->name(), "first");
  EXPECT_NEAR(hit->distance, 3.5f, kTol);
  // The end point limits the cast: the first box begins at 3.5, beyond z = 3. The next cast starts
  // at 6, between the boxes, so only the second lies ahead.
  EXPECT_FALSE(p.lineCast({0, 0, 0}, {0, 0, 3}));
  EXPECT_EQ(p.lineCast({0, 0, 6}, {0, 0, 10})->entity->name(), "second");
}

// ---- screen-point rays -------------------------------------------------------------------------

TEST(PhysicsScreenRay, CentreOfTheScreenLooksAlongTheCameraForward) {
  World w;
  Entity& cam = w.createEntity("MainCamera");
  cam.transform().setPosition({1, 2, 3});
  // A quarter turn about y takes the forward axis from +z to +x, so an answer that ignored the
  // camera's rotation would fail.
  cam.transform().setEulerAngles({0, 90, 0});
  Camera* c = cam.add<Camera>();
  c->nearClip = 0.5f;

  Ray centre = physics(w).screenPointToRay(cam, {640, 360}, {1280, 720});
  expectNear(centre.direction, {1, 0, 0});
  // The ray starts on the near plane and not at the camera: 0.5 along +x from x = 1 gives 1.5.
  // Pixel (640, 360) is the middle of the 1280 x 720 screen.
  expectNear(centre.origin, {1.5f, 2, 3});
}

TEST(PhysicsScreenRay, CornersSpreadByTheFieldOfView) {
  World w;
  Entity& cam = w.createEntity("cam");
  Camera* c = cam.add<Camera>();
  c->fieldOfView = 90;
  // A square screen with a 90 degree view: the top-left corner is 45 degrees up and to the left.
  Ray corner = physics(w).screenPointToRay(cam, {0, 0}, {100, 100});
  // Half of 90 degrees has a tangent of 1, so the view reaches one unit sideways and up for each
  // unit forward. Pixel y grows downwards, which is why pixel (0, 0) has a positive y direction
  // and (100, 100) a negative one.
  expectNear(corner.direction, normalized(Vec3{-1, 1, 1}));
  Ray bottomRight = physics(w).screenPointToRay(cam, {100, 100}, {100, 100});
  expectNear(bottomRight.direction, normalized(Vec3{1, -1, 1}));
}

TEST(PhysicsScreenRay, TheRayFindsWhatIsUnderThePointer) {
  World w;
  Entity& cam = w.createEntity("cam");
  cam.add<Camera>();
  addBox(w, "model", {0, 0, 10}, {1, 1, 1});
  Physics& p = physics(w);
  Ray r = p.screenPointToRay(cam, {640, 360}, {1280, 720});
  auto hit = p.raycast(r.origin, r.direction);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->entity->name(), "model");
  // A corner of the same screen must miss the box, so the hit above depends on the pixel and not
  // just on the camera's position.
  Ray corner = p.screenPointToRay(cam, {0, 0}, {1280, 720});
  EXPECT_FALSE(p.raycast(corner.origin, corner.direction));
}

// ---- membership and poses ----------------------------------------------------------------------

TEST(PhysicsWorld, MovingAStaticCollidersEntityMovesTheCollider) {
  World w;
  Entity& parent = w.createEntity("parent");
  Entity& box = addBox(w, "box", {0, 0, 5}, {1, 1, 1});
  box.setParent(&parent);
  Physics& p = physics(w);
  ASSERT_TRUE(p.raycast({0, 0, 0}, kForward));

  box.transform().setPosition({0, 0, 8});
  EXPECT_NEAR(p.raycast({0, 0, 0}, kForward)->distance, 7.5f, kTol);
  // Only the parent is set here. The box keeps its local position, so it goes from (0, 0, 8) to
  // (3, 0, 8) and its collider has to follow, although its own transform was not touched.
  parent.transform().setPosition({3, 0, 0});
  EXPECT_FALSE(p.raycast({0, 0, 0}, kForward));
  EXPECT_NEAR(p.raycast({3, 0, 0}, kForward)->distance, 7.5f, kTol);
}

TEST(PhysicsWorld, AParentMovedAfterAQueryIsSeenByTheNextAndACentreByTheNextStep) {
  World w;
  Entity& parent = w.createEntity("parent");
  Entity& box = addBox(w, "box", {0, 0, 5}, {1, 1, 1});
  box.setParent(&parent);
  Physics& p = physics(w);
  ASSERT_NEAR(p.raycast({0, 0, 0}, kForward)->distance, 4.5f, kTol);

  parent.transform().setLocalRotation(angleAxis(90, {0, 1, 0}));  // box now at x = 5
  EXPECT_FALSE(p.raycast({0, 0, 0}, kForward));
  EXPECT_NEAR(p.raycast({0, 0, 0}, {1, 0, 0})->distance, 4.5f, kTol);

  box.get<BoxCollider>()->center = {0, 0, 2};  // a field, not a transform
  w.frame(0.02f);
  // The centre offset turns with the parent: 2 along local z becomes 2 along world x, so the box
  // is centred at x = 7 and its face is at 6.5. Writing the field is followed by a frame before
  // the collider is asked for again.
  EXPECT_NEAR(p.raycast({0, 0, 0}, {1, 0, 0})->distance, 6.5f, kTol);
}

TEST(PhysicsWorld, ADestroyedEntityIsNoLongerHitInTheSameFrame) {
  World w;
  Entity& near = addBox(w, "near", {0, 0, 5}, {1, 1, 1});
  addBox(w, "far", {0, 0, 9}, {1, 1, 1});
  // The queries come before any frame has run, so they must leave the entity out at once. They are
  // asked again after the frame to show that it does not come back.
  w.destroy(near);
  EXPECT_EQ(physics(w).raycast({0, 0, 0}, kForward)->entity->name(), "far");
  EXPECT_EQ(names(physics(w).raycastAll({0, 0, 0}, kForward)), (std::vector<std::string>{"far"}));
  w.frame(0.02f);
  EXPECT_EQ(names(physics(w).raycastAll({0, 0, 0}, kForward)), (std::vector<std::string>{"far"}));
}

// A query looks again only at the colliders whose transform, or one above it, was set since the
// last query: each of them once, however often it was set and however many queries follow.
TEST(PhysicsWorld, AQueryLooksAgainOnlyAtCollidersThatMovedEachOnce) {
  World w;
  Entity& root = w.createEntity("root");
  Entity& mid = w.createEntity("mid");
  mid.setParent(&root);
  Entity& carried = addBox(w, "carried", {0, 0, 5}, {1, 1, 1});
  carried.setParent(&mid);  // two levels below the root
  Entity& walker = addBox(w, "walker", {10, 0, 5}, {1, 1, 1});
  addBox(w, "still", {20, 0, 5}, {1, 1, 1});
  Physics& p = physics(w);
  const PhysicsSyncStats& stats = physicsSystem(w).syncStats();
  ASSERT_TRUE(p.raycast({0, 0, 0}, kForward));
  // Read after the first query, so that the first placing of the three colliders is not counted.
  // The stats are held by reference, so later reads see the current count.
  const std::uint64_t before = stats.collidersSynced;

  root.transform().setPosition({0, 3, 0});
  walker.transform().setPosition({10, 0, 8});
  walker.transform().setPosition({10, 0, 9});
  // This query takes in both moves and the ones after it find nothing left to do. "carried" is now
  // at y = 3 because its grandparent moved, so the ray along y = 0 misses it.
  EXPECT_FALSE(p.raycast({0, 0, 0}, kForward));
  ASSERT_TRUE(p.raycast({0, 3, 0}, kForward));
  EXPECT_EQ(p.raycast({0, 3, 0}, kForward)->entity, &carried);
  ASSERT_TRUE(p.sphereCast({10, 0, 0}, 0.25f, kForward));
  // The walker's last position counts: its face is at 9 - 0.5 = 8.5, less the sphere's radius of
  // 0.25.
  EXPECT_NEAR(p.sphereCast({10, 0, 0}, 0.25f, kForward)->distance, 8.25f, kTol);
  ASSERT_TRUE(p.raycast({20, 0, 0}, kForward));
  EXPECT_EQ(p.raycast({20, 0, 0}, kForward)->entity->name(), "still");
  EXPECT_EQ(stats.collidersSynced - before, 2u);  // carried and walker, once each

  w.frame(0.02f);  // a step with nothing moved looks at nothing either
  EXPECT_TRUE(p.raycast({20, 0, 0}, kForward));
  EXPECT_EQ(stats.collidersSynced - before, 2u);
}

TEST(PhysicsWorld, EveryColliderOnAMovedEntityMovesAlsoAfterOneOfThemLeaves) {
  // Both orders are tried, since taking away the first collider added or the last one could leave
  // the entity's other collider without updates.
  for (bool firstLeaves : {true, false}) {
    World w;
    Entity& e = addBox(w, "two", {0, 0, 5}, {1, 1, 1});
    auto* sphere = e.add<SphereCollider>();
    sphere->center = {0, 2, 0};
    Physics& p = physics(w);
    ASSERT_TRUE(p.raycast({0, 2, 0}, kForward));
    Collider* leaving = firstLeaves ? static_cast<Collider*>(e.get<BoxCollider>()) : sphere;
    Collider* staying = firstLeaves ? static_cast<Collider*>(sphere) : e.get<BoxCollider>();
    // One collider leaves before the entity moves, so the move must still reach the one that
    // stays.
    leaving->setEnabled(false);
    e.transform().setPosition({4, 0, 5});
    // The box is at the entity's height and the sphere 2 m above it. The rays go at the height of
    // the one that stays, first at the old x and then at the new one.
    const float y = firstLeaves ? 2.0f : 0.0f;
    SCOPED_TRACE(firstLeaves ? "the box leaves" : "the sphere leaves");
    EXPECT_FALSE(p.raycast({0, y, 0}, kForward));
    ASSERT_TRUE(p.raycast({4, y, 0}, kForward));
    EXPECT_EQ(p.raycast({4, y, 0}, kForward)->collider, staying);
  }
}

TEST(PhysicsWorld, ReparentingWithoutKeepingThePoseCarriesTheCollidersBelow) {
  World w;
  Entity& left = w.createEntity("left");
  Entity& right = w.createEntity("right");
  right.transform().setPosition({10, 0, 0});
  Entity& box = addBox(w, "box", {0, 0, 5}, {1, 1, 1});
  box.setParent(&left);
  Entity& lid = addBox(w, "lid", {0, 2, 5}, {1, 1, 1});
  lid.setParent(&box);
  Physics& p = physics(w);
  ASSERT_TRUE(p.raycast({0, 2, 0}, kForward));

  // Without keeping the pose, the box's local (0, 0, 5) now counts from the right parent at x =
  // 10. The lid was not reparented itself but is carried along to (10, 2, 5).
  box.setParent(&right, false);  // the same local pose, now 10 m to the right
  EXPECT_FALSE(p.raycast({0, 0, 0}, kForward));
  EXPECT_FALSE(p.raycast({0, 2, 0}, kForward));
  ASSERT_TRUE(p.raycast({10, 2, 0}, kForward));
  EXPECT_EQ(p.raycast({10, 2, 0}, kForward)->entity, &lid);

  right.transform().setPosition({20, 0, 0});  // the new parent, never moved with them before
  EXPECT_FALSE(p.raycast({10, 2, 0}, kForward));
  ASSERT_TRUE(p.raycast({20, 2, 0}, kForward));
  EXPECT_EQ(p.raycast({20, 2, 0}, kForward)->entity, &lid);
}

TEST(PhysicsWorld, DisabledCollidersAndInactiveEntitiesAreOutOfTheWorld) {
  World w;
  Entity& box = addBox(w, "box", {0, 0, 5}, {1, 1, 1});
  Physics& p = physics(w);
  // Switched off before the first query, so the collider must also stay out when it was never seen
  // enabled. Every later switch must show in the next query without a step.
  box.get<BoxCollider>()->setEnabled(false);
  EXPECT_FALSE(p.raycast({0, 0, 0}, kForward));
  box.get<BoxCollider>()->setEnabled(true);
  EXPECT_TRUE(p.raycast({0, 0, 0}, kForward));
  box.setActive(false);
  EXPECT_FALSE(p.raycast({0, 0, 0}, kForward));
  box.setActive(true);
  EXPECT_TRUE(p.raycast({0, 0, 0}, kForward));
}

// ---- bodies ------------------------------------------------------------------------------------

Entity& addBall(World& w, Vec3 at) {
  Entity& ball = addSphere(w, "ball", at, 0.5f);
  ball.add<RigidBody>();
  return ball;
}

TEST(PhysicsBodies, ASimulatedBodyFallsUnderGravityOneStepPerFixedStep) {
  World w;
  Entity& ball = addBall(w, {0, 10, 0});
  const int steps = 25;
  runSteps(w, steps);
  // Bullet integrates velocity first, then position: after n steps of h the drop is
  // g h^2 n (n + 1) / 2.
  float h = w.time().fixedDeltaTime;
  // With a step of 0.02 and 25 steps the drop is 0.0004 * 650 / 2 = 0.13 times kGravity. The
  // continuous formula gives 0.125 times, and the tolerance is tight enough to tell them apart.
  float drop = kGravity * h * h * steps * (steps + 1) / 2;
  EXPECT_NEAR(ball.transform().position().y, 10 - drop, 1e-3f);
  EXPECT_NEAR(ball.get<RigidBody>()->velocity.y, -kGravity * h * steps, 1e-3f);
}

TEST(PhysicsBodies, TimeScaleZeroFreezesAFallingBody) {
  World w;
  Entity& ball = addBall(w, {0, 10, 0});
  runSteps(w, 10);
  Vec3 before = ball.transform().position();
  Vec3 speed = ball.get<RigidBody>()->velocity;
  w.setTimeScale(0);
  runSteps(w, 50);
  // Compared exactly, with no tolerance: at time scale 0 the 50 frames must not change the body at
  // all. The velocity is kept as well, so the fall goes on from where it stopped.
  EXPECT_EQ(ball.transform().position(), before);
  EXPECT_EQ(ball.get<RigidBody>()->velocity, speed);
  w.setTimeScale(1);
  runSteps(w, 1);
  EXPECT_LT(ball.transform().position().y, before.y);
}

TEST(PhysicsBodies, ABodyComesToRestOnTheFloor) {
  World w;
  addFloor(w);
  Entity& ball = addBall(w, {0, 3, 0});
  runSteps(w, 150);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f);
}

TEST(PhysicsBodies, KinematicAndGravityFreeBodiesStayWhereTheyArePut) {
  World w;
  Entity& kinematic = addBall(w, {0, 5, 0});
  kinematic.get<RigidBody>()->isKinematic = true;
  Entity& floating = addSphere(w, "floating", {3, 5, 0}, 0.5f);
  floating.add<RigidBody>()->useGravity = false;
  runSteps(w, 20);
  expectNear(kinematic.transform().position(), {0, 5, 0});
  expectNear(floating.transform().position(), {3, 5, 0});
  // Switching to simulated at run time lets it fall from the next step on.
  kinematic.get<RigidBody>()->isKinematic = false;
  runSteps(w, 10);
  // Ten steps of 0.02 drop a body by 0.022 times kGravity, about 0.2 m, so 4.9 tells a real fall
  // from rounding.
  EXPECT_LT(kinematic.transform().position().y, 4.9f);
}

TEST(PhysicsBodies, VelocitySetByTheGameMovesTheBody) {
  World w;
  Entity& ball = addSphere(w, "ball", {0, 0, 0}, 0.5f);
  RigidBody* body = ball.add<RigidBody>();
  body->useGravity = false;
  body->velocity = {2, 0, 0};
  runSteps(w, 50);
  // Fifty steps of 0.02 are one second, so 2 m/s gives 2 m. The tight tolerance also means that a
  // default body is not slowed down by drag.
  expectNear(ball.transform().position(), {2, 0, 0}, 1e-3f);
}

TEST(PhysicsBodies, ChildCollidersArePartsOfTheBodyAbove) {
  World w;
  addFloor(w);
  Entity& crate = w.createEntity("crate");
  crate.transform().setPosition({0, 4, 0});
  // The body's entity has no collider of its own. What holds it up is the box of the child, whose
  // lower face is 1.5 m below the crate.
  crate.add<RigidBody>();
  Entity& part = w.createEntity("part");
  part.setParent(&crate);
  part.transform().setLocalPosition({0, -1, 0});
  part.add<BoxCollider>();
  runSteps(w, 150);
  // The part rests on the floor, and the body entity a metre above it.
  EXPECT_NEAR(part.transform().position().y, 0.5f, 0.03f);
  EXPECT_NEAR(crate.transform().position().y, 1.5f, 0.03f);
}

TEST(PhysicsBodies, ACollidersRoleFollowsReparentingAndItsTriggerFlag) {
  World w;
  addFloor(w);
  Entity& crate = w.createEntity("crate");
  crate.transform().setPosition({0, 4, 0});
  // With gravity off the crate waits at y = 4 while the box is still fixed geometry, so their
  // offset of 1 m is known when they are joined.
  crate.add<RigidBody>()->useGravity = false;
  Entity& box = addBox(w, "box", {0, 3, 0}, {1, 1, 1});
  runSteps(w, 5);  // placed as fixed geometry

  box.setParent(&crate);  // now a part: the body falls with it
  crate.get<RigidBody>()->useGravity = true;
  runSteps(w, 150);
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.03f);

  box.setParent(nullptr);  // fixed again, where it was left; the body falls past it
  runSteps(w, 60);
  EXPECT_LT(crate.transform().position().y, 0.0f);
  // The ray from above meets the box's top at y = 1 before the floor, so the box stayed behind as
  // fixed geometry when the body fell away.
  EXPECT_EQ(physics(w).raycast({0, 5, 0}, {0, -1, 0})->entity, &box);

  box.get<BoxCollider>()->isTrigger = true;
  // The flag is a plain field, so a step runs before the query. The ray then skips the box as a
  // trigger.
  runSteps(w, 1);
  EXPECT_NE(physics(w).raycast({0, 5, 0}, {0, -1, 0})->entity, &box);
}

TEST(PhysicsBodies, IgnoringAPairLetsABodyFallThroughAndQueriesStillSeeIt) {
  World w;
  Entity& floor = addFloor(w);
  Entity& ball = addBall(w, {0, 2, 0});
  Physics& p = physics(w);
  p.ignoreCollision(*ball.get<Collider>(), *floor.get<Collider>());
  // The two colliders are given in the opposite order to the call above, as an ignored pair has no
  // first and second.
  EXPECT_TRUE(p.isIgnoringCollision(*floor.get<Collider>(), *ball.get<Collider>()));
  runSteps(w, 60);
  // The floor spans y from -1 to 0, so a centre below -1 has gone right through it. Ignoring
  // concerns the pair only, so the ray below still meets the floor.
  EXPECT_LT(ball.transform().position().y, -1.0f);
  EXPECT_EQ(p.raycast({0, 5, 0}, {0, -1, 0})->entity, &floor);
}

TEST(PhysicsBodies, SwitchingIgnoringOffRestoresCollisions) {
  World w;
  Entity& floor = addFloor(w);
  Entity& ball = addBall(w, {0, 0.6f, 0});
  Physics& p = physics(w);
  p.ignoreCollision(*ball.get<Collider>(), *floor.get<Collider>());
  p.ignoreCollision(*ball.get<Collider>(), *floor.get<Collider>(), false);
  runSteps(w, 60);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f);
}

// ---- triggers ----------------------------------------------------------------------------------

struct Sweep {
  World w;
  Entity& trigger = addTriggerBox(w, "gate", {0, 0, 0}, {2, 2, 2});
  EventLog& gateLog = *trigger.add<EventLog>();
  Entity& ball = addSphere(w, "ball", {-5, 0, 0}, 0.5f);
  EventLog& ballLog = *ball.add<EventLog>();
  Sweep() { ball.add<RigidBody>()->isKinematic = true; }
  /// Moves the ball 0.1 m along +x each frame of one fixed step.
  void advance(int frames) {
    for (int i = 0; i < frames; ++i) {
      // Moves before the frame, so that the step in the same frame already sees the new position.
      ball.transform().translate({0.1f, 0, 0});
      w.frame(w.time().fixedDeltaTime);
    }
  }
};

TEST(PhysicsTriggers, EnterOnceStayEachStepExitOnceWhenABodyPassesThrough) {
  Sweep s;
  s.advance(100);  // from x = -5 to x = 5
  // Overlap while the ball's centre is within 1.5 of the gate's: x from -1.5 to 1.5.
  EXPECT_EQ(s.gateLog.count("enter"), 1);
  EXPECT_EQ(s.gateLog.count("exit"), 1);
  // The ball moves in steps of 0.1, so it overlaps at 29 positions from -1.4 to 1.4, or 31 if both
  // touching ends count. The first brings the enter and no stay, which leaves 28 to 30.
  EXPECT_NEAR(s.gateLog.count("stay"), 29, 1);
  ASSERT_FALSE(s.gateLog.events.empty());
  EXPECT_EQ(s.gateLog.events.front().kind, "enter");
  EXPECT_EQ(s.gateLog.events.front().other, "ball");
  EXPECT_EQ(s.gateLog.events.back().kind, "exit");
  // The body's side hears the same story about the trigger.
  EXPECT_EQ(s.ballLog.count("enter"), 1);
  EXPECT_EQ(s.ballLog.count("exit"), 1);
  EXPECT_EQ(s.ballLog.events.front().other, "gate");
}

TEST(PhysicsTriggers, AColliderOnAChildSpeaksForItsBodysEntityToo) {
  World w;
  Entity& gate = addTriggerBox(w, "gate", {0, 0, 0}, {2, 2, 2});
  EventLog& gateLog = *gate.add<EventLog>();
  Entity& cart = w.createEntity("cart");
  cart.transform().setPosition({0, 0, -5});
  cart.add<RigidBody>()->isKinematic = true;
  EventLog& cartLog = *cart.add<EventLog>();
  Entity& bumper = addSphere(w, "bumper", {0, 0, -5}, 0.5f);
  bumper.setParent(&cart);
  EventLog& bumperLog = *bumper.add<EventLog>();
  // This step sees the cart apart from the gate, so that its arrival is a change from outside to
  // inside.
  runSteps(w, 1);
  cart.transform().setPosition({0, 0, 0});
  runSteps(w, 1);

  ASSERT_EQ(gateLog.count("enter"), 1);
  EXPECT_EQ(gateLog.events.front().other, "cart");  // the other side's body
  ASSERT_EQ(cartLog.count("enter"), 1);
  EXPECT_EQ(cartLog.events.front().other, "gate");
  // The child with the collider hears the event as well as the body's entity above it, while the
  // gate is told only of the body.
  EXPECT_EQ(bumperLog.count("enter"), 1);
}

TEST(PhysicsTriggers, FixedCollidersInsideATriggerReportNothing) {
  Sweep s;
  // The pillar lies wholly inside the gate but has no body, and the ball stays out at x = -5. An
  // event here could only come from two fixed colliders meeting.
  addBox(s.w, "pillar", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
  runSteps(s.w, 5);
  EXPECT_TRUE(s.gateLog.events.empty());
}

// One way for the ball to stop overlapping the gate. The world is passed too, because destroying
// the ball and ignoring the pair go through it.
struct Leaving {
  const char* name;
  void (*leave)(World&, Entity& ball);
};

class PhysicsTriggerLeave : public ::testing::TestWithParam<Leaving> {};

TEST_P(PhysicsTriggerLeave, TheTriggerHearsOneExit) {
  Sweep s;
  s.advance(50);  // the ball sits in the gate
  ASSERT_EQ(s.gateLog.count("enter"), 1);
  // The ball's reference must not be used after this, as one of the ways destroys it. The checks
  // read the gate's log only, which holds the ball's name as a string of its own.
  GetParam().leave(s.w, s.ball);
  // Several steps follow, so that an exit sent again each step or a second enter would be counted.
  runSteps(s.w, 5);
  EXPECT_EQ(s.gateLog.count("exit"), 1);
  EXPECT_EQ(s.gateLog.events.back().kind, "exit");
  EXPECT_EQ(s.gateLog.events.back().other, "ball");
  EXPECT_EQ(s.gateLog.count("enter"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PhysicsTriggerLeave,
    ::testing::Values(Leaving{"disabled",
                              [](World&, Entity& b) { b.get<Collider>()->setEnabled(false); }},
                      Leaving{"deactivated", [](World&, Entity& b) { b.setActive(false); }},
                      Leaving{"destroyed", [](World& w, Entity& b) { w.destroy(b); }},
                      Leaving{"teleported",
                              [](World&, Entity& b) {
                                b.transform().setPosition({0, 50, 0});
                              }},
                      Leaving{"ignored",
                              [](World& w, Entity& b) {
                                // The ball does not move here and the shapes still overlap.
                                // Ignoring the pair has to end the overlap by itself.
                                physics(w).ignoreCollision(*b.get<Collider>(),
                                                           *w.find("gate")->get<Collider>());
                              }}),
    [](const auto& tc) { return std::string(tc.param.name); });

// ---- collisions --------------------------------------------------------------------------------

TEST(PhysicsCollisions, LandingOnTheFloorIsOneCollisionForEachSide) {
  World w;
  Entity& floor = addFloor(w);
  EventLog& floorLog = *floor.add<EventLog>();
  Entity& ball = addBall(w, {0, 2, 0});
  EventLog& ballLog = *ball.add<EventLog>();
  runSteps(w, 150);  // falls, lands, rests

  // The ball rests on the floor for many steps after landing, so a count of one means that only
  // the start of a contact is reported and not each step of it.
  ASSERT_EQ(floorLog.count("collision"), 1);
  ASSERT_EQ(ballLog.count("collision"), 1);
  const Contact& onBall = ballLog.events.front().contact;
  EXPECT_EQ(onBall.other, &floor);
  // Each side gets the normal that points towards itself: up for the ball and, further down, the
  // opposite for the floor.
  expectNear(onBall.normal, {0, 1, 0}, 1e-2f);
  EXPECT_NEAR(onBall.point.y, 0, 2e-2f);
  EXPECT_GT(onBall.impulse, 0);
  EXPECT_GT(onBall.relativeVelocity.y, 1);  // the floor comes up at the ball
  const Contact& onFloor = floorLog.events.front().contact;
  EXPECT_EQ(onFloor.other, &ball);
  expectNear(onFloor.normal, {0, -1, 0}, 1e-2f);
}

// ---- scene files -------------------------------------------------------------------------------

std::string sceneWith(const std::string& component) {
  return R"({"entities": [{"name": "thing", "layer": 4, "position": [0, 0, 5],
             "components": [)" +
         component + "]}]}";
}

TEST(PhysicsScenes, CollidersAndBodiesComeFromSceneFiles) {
  World w;
  ASSERT_TRUE(w.loadSceneText("s", sceneWith(R"(
      {"type": "BoxCollider", "fields": {"size": [2, 2, 2], "center": [0, 0, 1]}},
      {"type": "RigidBody", "fields": {"isKinematic": true, "mass": 3, "drag": 0.5}})"),
                              "s.json"));
  Entity* e = w.find("thing");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->get<BoxCollider>()->size, (Vec3{2, 2, 2}));
  EXPECT_TRUE(e->get<RigidBody>()->isKinematic);
  EXPECT_EQ(e->get<RigidBody>()->mass, 3);
  // The mask holds only layer 4, so a hit also proves that the layer came from the file. The box
  // is centred at 5 + 1 = 6 with a half size of 1, which puts its face at 5.
  auto hit = physics(w).raycast({0, 0, 0}, kForward, kUnlimited, LayerMask::of({4}));
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 5, kTol);
}

struct BadField {
  const char* component;
  const char* field;  // what the error line names
};

class PhysicsBadScene : public ::testing::TestWithParam<BadField> {};

TEST_P(PhysicsBadScene, IsRefusedWithALineNamingTheField) {
  World w;
  // The error is expected, so it is kept out of the test output. The log is then emptied, so that
  // its last line can only come from this load.
  log::setEcho(false);
  log::clear();
  EXPECT_FALSE(w.loadSceneText("s", sceneWith(GetParam().component), "bad.json"));
  ASSERT_FALSE(log::lines().empty());
  const std::string& line = log::lines().back().text;
  EXPECT_NE(line.find("bad.json"), std::string::npos) << line;
  EXPECT_NE(line.find("\"thing\""), std::string::npos) << line;
  EXPECT_NE(line.find(GetParam().field), std::string::npos) << line;
  // A refused scene leaves nothing behind, not even the entity without its bad component.
  EXPECT_FALSE(w.find("thing"));
  log::setEcho(true);
}

// Each value breaks one rule of its field: a negative size on a single axis, two indices where
// triangles need threes, text for a number, or a view of 180 degrees, whose half angle has no
// finite tangent.
INSTANTIATE_TEST_SUITE_P(
    Values, PhysicsBadScene,
    ::testing::Values(
        BadField{R"({"type": "SphereCollider", "fields": {"radius": -1}})",
                 "SphereCollider.radius"},
        BadField{R"({"type": "BoxCollider", "fields": {"size": [1, -2, 1]}})", "BoxCollider.size"},
        BadField{R"({"type": "CapsuleCollider", "fields": {"height": -0.5}})",
                 "CapsuleCollider.height"},
        BadField{R"({"type": "MeshCollider", "fields": {"indices": [0, 1]}})",
                 "MeshCollider.indices"},
        BadField{R"({"type": "RigidBody", "fields": {"mass": 0}})", "RigidBody.mass"},
        BadField{R"({"type": "RigidBody", "fields": {"drag": "lots"}})", "RigidBody.drag"},
        BadField{R"({"type": "CharacterMover", "fields": {"slopeLimit": 95}})",
                 "CharacterMover.slopeLimit"},
        BadField{R"({"type": "Camera", "fields": {"fieldOfView": 180}})", "Camera.fieldOfView"}),
    [](const auto& tc) {
      // Test names may hold only letters, digits and underscores, so "BoxCollider.size" becomes
      // "BoxCollider_size". They must also differ, so a second case for the same field would
      // clash.
      std::string n = tc.param.field;
      return n.replace(n.find('.'), 1, "_");
    });

TEST(PhysicsScenes, AMeshIndexPastItsVerticesLeavesTheColliderOutWithAnError) {
  World w;
  log::setEcho(false);
  log::clear();
  // Unlike a bad field value, an index beyond the three vertices does not refuse the scene: it
  // loads, and only the collider is missing.
  ASSERT_TRUE(w.loadSceneText("s", sceneWith(R"(
      {"type": "MeshCollider", "fields": {"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]],
                                          "indices": [0, 1, 7]}})"),
                              "mesh.json"));
  // The ray passes through (0.2, 0.2), inside the triangle given by the three vertices, so it
  // would hit if the mesh had been taken in.
  EXPECT_FALSE(physics(w).raycast({0.2f, 0.2f, 0}, kForward));
  ASSERT_FALSE(log::lines().empty());
  EXPECT_NE(log::lines().back().text.find("index 7"), std::string::npos);
  log::setEcho(true);
}

}  // namespace
}  // namespace dt
