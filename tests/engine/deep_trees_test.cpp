// Deep trees: a scene file nests entities at most kMaxSceneDepth levels and field values at most
// kMaxValueNesting, refused with one line past that; a tree nested deeper at run time (re-parenting
// has no limit) is walked without recursion by the world's poses, activation, look-ups, clones,
// destruction and the state dump.
#include <gtest/gtest.h>

#include <string>

#include "core_probe.h"
#include "driver/state_dump.h"
#include "engine/scene_loader.h"

namespace dt::core_test {
namespace {

/// Entities "n1" ... "nDEPTH", each the only child of the one before; the deepest carries a probe.
std::string nestedScene(int depth) {
  std::string text = R"({"entities": [)";
  for (int i = 1; i <= depth; ++i) {
    text += R"({"name": "n)" + std::to_string(i) + "\"";
    if (i == depth) text += R"(, "components": [{"type": "CoreProbe"}])";
    if (i < depth) text += R"(, "children": [)";
  }
  text += "}";  // the deepest entity
  for (int i = 1; i < depth; ++i) text += "]}";
  return text + "]}";
}

std::string nestedPath(int depth) {
  std::string path;
  for (int i = 1; i <= depth; ++i) path += (i > 1 ? "/n" : "n") + std::to_string(i);
  return path;
}

/// A probe whose "targets" field (a list of references) holds `levels` nested lists.
std::string nestedValueScene(int levels) {
  std::string value = "null";
  for (int i = 0; i < levels; ++i) value = "[" + value + "]";
  return R"({"entities": [{"name": "p", "components": [{"type": "CoreProbe", "fields": )"
         R"({"targets": )" +
         value + "}}]}]}";
}

using DeepScenes = CoreTest;

TEST_F(DeepScenes, AFileNestedToTheLimitLoadsRunsAndDumps) {
  ASSERT_TRUE(world->loadSceneText("deep", nestedScene(kMaxSceneDepth), "deep.json"));
  Entity* deepest = world->find(nestedPath(kMaxSceneDepth));
  ASSERT_NE(deepest, nullptr);
  EXPECT_NE(deepest->get<Probe>(), nullptr);
  world->frame(0.01f);
  const nlohmann::json dump = dumpState(*world);
  EXPECT_EQ(dump["entities"].size(), static_cast<std::size_t>(kMaxSceneDepth));
  EXPECT_EQ(dump["entities"].back()["path"], nestedPath(kMaxSceneDepth));
}

TEST_F(DeepScenes, DeeperFilesAndDeeperValuesAreRefusedWithOneLine) {
  const std::string tooDeep =
      "children nested deeper than " + std::to_string(kMaxSceneDepth) + " levels";
  struct Case {
    const char* what;
    std::string text;
    std::string line;
  };
  const std::string lists =
      "lists nested deeper than " + std::to_string(kMaxValueNesting) + " levels";
  const Case cases[] = {
      {"one level past the limit", nestedScene(kMaxSceneDepth + 1),
       "deep.json: entity \"" + nestedPath(kMaxSceneDepth + 1) + "\": " + tooDeep},
      // Such a file once overflowed the stack; at 10,000 it took 17 s to load.
      {"30,000 levels", nestedScene(30000),
       "deep.json: entity \"" + nestedPath(kMaxSceneDepth + 1) + "\": " + tooDeep},
      {"a value one level past its limit", nestedValueScene(kMaxValueNesting + 1),
       "deep.json: entity \"p\", field \"CoreProbe.targets\": " + lists},
      {"a value 100,000 levels deep", nestedValueScene(100000),
       "deep.json: entity \"p\", field \"CoreProbe.targets\": " + lists},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log::clear();
    EXPECT_FALSE(world->loadSceneText("deep", c.text, "deep.json"));
    ASSERT_EQ(log::lines().size(), 1u);
    EXPECT_EQ(log::lines()[0].text, c.line);
    EXPECT_TRUE(world->entities().empty());
  }
}

TEST_F(DeepScenes, AValueAtItsLimitReachesTheFieldsOwnCheck) {
  // Eight levels are read; the reference list then refuses the inner lists as no entity.
  log::clear();
  EXPECT_FALSE(world->loadSceneText("deep", nestedValueScene(kMaxValueNesting), "deep.json"));
  ASSERT_EQ(log::lines().size(), 1u);
  EXPECT_EQ(log::lines()[0].text.find("lists nested deeper"), std::string::npos)
      << log::lines()[0].text;
}

// Built at run time, bottom up (each new root takes the old one as its child), so that building
// costs no walk of the tree: far deeper than the call stack would take, had any walk recursed.
TEST_F(DeepScenes, ATreeNestedAtRunTimeBeyondAnyStackIsWalkedWithoutRecursion) {
  constexpr int kDepth = 200000;
  Entity* leaf = &world->createEntity("leaf");
  leaf->add<Probe>();
  leaf->transform().setLocalPosition({0, 0, 1});
  Entity* top = leaf;
  for (int i = 0; i < kDepth; ++i) {
    Entity& above = world->createEntity("e");
    top->setParent(&above, false);
    top = &above;
  }
  top->transform().setLocalPosition({1, 0, 0});
  EXPECT_EQ(leaf->transform().position(), (Vec3{1, 0, 1}));

  EXPECT_EQ(top->getInChildren<Probe>(), leaf->get<Probe>());
  top->setActive(false);
  EXPECT_FALSE(leaf->activeInHierarchy());
  top->setActive(true);
  EXPECT_TRUE(leaf->activeInHierarchy());

  Entity& clone = world->instantiate(*top, {5, 0, 0}, Quat{});
  Probe* cloned = clone.getInChildren<Probe>();
  ASSERT_NE(cloned, nullptr);
  EXPECT_NE(cloned, leaf->get<Probe>());
  EXPECT_EQ(cloned->entity().transform().position(), (Vec3{5, 0, 1}));

  world->destroy(*top);
  world->destroy(clone);
  world->frame(0.01f);
  EXPECT_TRUE(world->entities().empty());
}

}  // namespace
}  // namespace dt::core_test
