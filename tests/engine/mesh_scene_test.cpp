/*
 * Loads small JSON scenes, each holding one entity, into a World and checks the MeshRenderer and
 * Light components that come out. Scene text goes through loadSceneText, which answers true or
 * false; a refused scene is then checked through the log and through the absence of its entity.
 * The log is shared by the whole program, so a test that searches it clears it first.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/entity.h"
#include "platform/light.h"
#include "platform/log.h"
#include "platform/mesh.h"
#include "platform/world.h"

namespace dt {
namespace {

// The argument is pasted between the brackets of the components array, so it must be JSON objects,
// separated by commas if there are several. The entity is named Thing in every scene, which is the
// name the tests look up.
std::string oneEntity(const std::string& components) {
  return R"({"entities": [{"name": "Thing", "components": [)" + components + "]}]}";
}

bool logHas(const std::string& text) {
  for (const log::Line& line : log::lines()) {
    if (line.text.find(text) != std::string::npos) return true;
  }
  return false;
}

TEST(MeshScene, AMeshRendererReadsItsShapeSizeColourAndTexture) {
  World world;
  ASSERT_TRUE(world.loadSceneText("a", oneEntity(R"({"type": "MeshRenderer", "fields": {
      "shape": "capsule", "size": [0.6, 1.8, 0.5], "color": [0.4, 0.6, 0.3],
      "texture": "crate"}})"),
                                  "a.json"));
  const MeshRenderer* mesh = world.find("Thing")->get<MeshRenderer>();
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->shape, MeshShape::Capsule);
  EXPECT_EQ(mesh->size, (Vec3{0.6f, 1.8f, 0.5f}));
  // The scene gives three colour numbers, and the fourth is expected to come out as 1.
  EXPECT_EQ(mesh->color, (Color{0.4f, 0.6f, 0.3f, 1}));
  EXPECT_EQ(mesh->texture.name, "crate");
}

TEST(MeshScene, DefaultsAreAWhiteUnitBox) {
  World world;
  ASSERT_TRUE(world.loadSceneText("a", oneEntity(R"({"type": "MeshRenderer"})"), "a.json"));
  const MeshRenderer* mesh = world.find("Thing")->get<MeshRenderer>();
  EXPECT_EQ(mesh->shape, MeshShape::Box);
  EXPECT_EQ(mesh->size, (Vec3{1, 1, 1}));
  EXPECT_EQ(mesh->color, (Color{1, 1, 1, 1}));
  EXPECT_FALSE(mesh->texture);
}

TEST(MeshScene, AnUnknownShapeOrANegativeSizeRefusesTheScene) {
  World world;
  log::clear();
  EXPECT_FALSE(world.loadSceneText(
      "a", oneEntity(R"({"type": "MeshRenderer", "fields": {"shape": "cone"}})"), "a.json"));
  EXPECT_TRUE(logHas("shape")) << "the refusal names the field";
  // Cleared again so that the match for "size" can only come from the second load.
  log::clear();
  EXPECT_FALSE(world.loadSceneText(
      "b", oneEntity(R"({"type": "MeshRenderer", "fields": {"size": [1, -2, 1]}})"), "b.json"));
  EXPECT_TRUE(logHas("size"));
  // Both refused scenes name their entity Thing, so a null here shows that neither left a
  // half-built one behind.
  EXPECT_EQ(world.find("Thing"), nullptr);
}

TEST(MeshScene, ALightReadsItsColourIntensityAndAmbient) {
  World world;
  ASSERT_TRUE(world.loadSceneText("a", oneEntity(R"({"type": "Light", "fields": {
      "color": [1, 0.5, 0.25], "intensity": 0.8, "ambient": [0.1, 0.1, 0.2]}})"),
                                  "a.json"));
  const Light* light = world.find("Thing")->get<Light>();
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->color, (Color{1, 0.5f, 0.25f, 1}));
  EXPECT_FLOAT_EQ(light->intensity, 0.8f);
  EXPECT_EQ(light->ambient, (Color{0.1f, 0.1f, 0.2f, 1}));
  EXPECT_FALSE(world.loadSceneText(
      "b", oneEntity(R"({"type": "Light", "fields": {"intensity": -1}})"), "b.json"));
}

TEST(MeshScene, ACloneKeepsItsLook) {
  World world;
  ASSERT_TRUE(world.loadSceneText("a", oneEntity(R"({"type": "MeshRenderer", "fields": {
      "shape": "sphere", "color": [0.2, 0.3, 0.4]}})"),
                                  "a.json"));
  Entity& copy = world.instantiate(*world.find("Thing"), {1, 0, 0}, Quat::identity());
  const MeshRenderer* mesh = copy.get<MeshRenderer>();
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->shape, MeshShape::Sphere);
  EXPECT_EQ(mesh->color, (Color{0.2f, 0.3f, 0.4f, 1}));
}

}  // namespace
}  // namespace dt
