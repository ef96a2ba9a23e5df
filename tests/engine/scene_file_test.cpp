// Scene files: what a good one builds, how a bad one is refused, and what a load replaces.
#include <gtest/gtest.h>

#include <cmath>

#include "core_probe.h"
#include "expect_near.h"

namespace dt::core_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// HUD refers to its own child and to Spawner, and Spawner to Template, all of which come later in
// the text. References therefore have to be bound after the named entities exist, not while each
// component is being read.
const char* const kLevel = R"({"entities": [
  {"name": "HUD", "tag": "Ui", "layer": 5, "position": [1, 2, 3], "rotation": [0, 90, 0],
   "scale": [2, 2, 2],
   "components": [{"type": "CoreProbe", "fields": {
       "hits": 3, "speed": 1.5, "label": "hud", "target": "HUD/timer", "partner": "HUD/timer",
       "targets": ["Spawner", "HUD/timer", null]}}],
   "children": [
     {"name": "timer", "position": [0, 1, 0],
      "components": [{"type": "CoreProbe"},
                     {"type": "CoreTally", "enabled": false, "fields": {"count": 7}}]}]},
  {"name": "Spawner", "components": [{"type": "CoreProbe", "fields": {"target": "Template"}}]},
  {"name": "Template", "active": false, "components": [{"type": "CoreProbe"}]},
  {"name": "Off", "components": [{"type": "CoreProbe", "enabled": false}]}
]})";

using SceneFiles = CoreTest;

TEST_F(SceneFiles, GoodFileBuildsItsTreeWithFieldsAndReferences) {
  ASSERT_TRUE(world->loadSceneText("level", kLevel, "level.json"));
  EXPECT_EQ(world->sceneName(), "level");
  Entity* hud = world->find("HUD");
  Entity* timer = world->find("HUD/timer");
  Entity* spawner = world->find("Spawner");
  // Template is inactive, so it needs the lookup that includes inactive entities. Off is found by
  // the plain one because its component is disabled, not the entity.
  Entity* templ = world->findIncludingInactive("Template");
  Entity* off = world->find("Off");
  // The lines below follow these pointers, so the test has to end here if one is null.
  ASSERT_TRUE(hud && timer && spawner && templ && off);
  // The order is that of the text, depth first: a parent, then its children, then the next root.
  // Inactive entities hold their place in it.
  EXPECT_THAT(world->entities(), ElementsAre(hud, timer, spawner, templ, off));
  EXPECT_FALSE(off->get<Probe>()->enabled());
  EXPECT_EQ(timer->parent(), hud);

  EXPECT_EQ(hud->tag(), "Ui");
  EXPECT_EQ(hud->layer(), 5);
  expectNear(hud->transform().localPosition(), {1, 2, 3});
  expectNear(hud->transform().eulerAngles(), {0, 90, 0});
  expectNear(hud->transform().localScale(), {2, 2, 2});
  // The local (0, 1, 0) is doubled by the parent's scale to (0, 2, 0), left alone by the turn
  // about the Y axis, and moved by (1, 2, 3) to give (1, 4, 3).
  expectNear(timer->transform().position(), {1, 4, 3});
  EXPECT_FALSE(templ->activeSelf());

  Probe* p = hud->get<Probe>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->hits, 3);
  EXPECT_FLOAT_EQ(p->speed, 1.5f);
  EXPECT_EQ(p->label, "hud");
  EXPECT_EQ(p->target, timer);
  // The type of the field decides what a path yields: "HUD/timer" gives the entity for target and
  // that entity's Probe for partner.
  EXPECT_EQ(p->partner, timer->get<Probe>());
  // A null in the list keeps its place as an empty entry, so the indices of the others match the
  // file.
  EXPECT_THAT(p->targets, ElementsAre(spawner, timer, nullptr));
  EXPECT_EQ(spawner->get<Probe>()->target, templ);  // references may name inactive entities
  Tally* tally = timer->get<Tally>();
  ASSERT_NE(tally, nullptr);
  EXPECT_EQ(tally->count, 7);
  EXPECT_FALSE(tally->enabled());
}

TEST_F(SceneFiles, TextThatSpellsAnAmbiguousPathIsStillPlainText) {
  // Two roots share the name "Twin": only a reference to it is ambiguous.
  ASSERT_TRUE(world->loadSceneText("twins", R"({"entities": [{"name": "Twin"}, {"name": "Twin"},
      {"name": "A", "components": [{"type": "CoreProbe", "fields": {"label": "Twin"}}]}]})",
                                   "twins.json"));
  EXPECT_EQ(world->find("A")->get<Probe>()->label, "Twin");
}

TEST_F(SceneFiles, LoadCreatesAndActivatesInSceneOrderFirstFramesFollowNextFrame) {
  ASSERT_TRUE(world->loadSceneText("level", kLevel, "level.json"));
  // HUD is created and activated before timer is created. Template writes nothing because it is
  // inactive, while Off is created but not activated because its component is disabled.
  EXPECT_THAT(take(), ElementsAre("HUD.onCreated", "HUD.onActivated", "timer.onCreated",
                                  "timer.onActivated", "Spawner.onCreated",
                                  "Spawner.onActivated", "Off.onCreated"));
  world->frame(0.01f);
  // Each phase goes through all the components before the next begins, so every onFirstFrame comes
  // before the first onFrame.
  EXPECT_THAT(take(), ElementsAre("HUD.onFirstFrame", "timer.onFirstFrame",
                                  "Spawner.onFirstFrame", "HUD.onFrame", "timer.onFrame",
                                  "Spawner.onFrame", "HUD.onLateFrame", "timer.onLateFrame",
                                  "Spawner.onLateFrame"));
}

class BadSceneFiles : public CoreTest {
 protected:
  BadSceneFiles() {
    // This is EXPECT and not ASSERT because GoogleTest's fatal checks cannot be used in a
    // constructor.
    EXPECT_TRUE(world->loadSceneText("old", R"({"entities": [
        {"name": "A", "components": [{"type": "CoreProbe", "fields": {"hits": 4}}]},
        {"name": "B", "active": false, "components": [{"type": "CoreProbe"}]}]})",
                                     "old.json"));
    // This frame uses up A's onFirstFrame, so that a later frame writes just onFrame and
    // onLateFrame. A second onFirstFrame would then betray a rebuilt scene.
    world->frame(0.01f);
    take();
    before = world->entities();
  }

  /// The old scene is exactly as it was, and nothing was told of the failed load.
  void expectOldSceneUntouched() {
    EXPECT_EQ(world->sceneName(), "old");
    EXPECT_EQ(world->entities(), before);
    EXPECT_EQ(world->find("A")->get<Probe>()->hits, 4);
    EXPECT_FALSE(world->findIncludingInactive("B")->activeSelf());
    // The journal must be empty when this is called, so callers drop the lines of their own frames
    // first. The frame run below then shows that A is still being driven, and its lines are taken,
    // which lets the check be repeated.
    EXPECT_THAT(take(), IsEmpty());
    world->frame(0.01f);
    EXPECT_THAT(take(), ElementsAre("A.onFrame", "A.onLateFrame"));
  }

  // The entities are compared by address and order, which tells the old ones from new ones with
  // the same names.
  std::vector<Entity*> before;
};

TEST_F(BadSceneFiles, EachFaultIsRefusedWithOneLineNamingFileEntityAndField) {
  struct Case {
    std::string what;
    std::vector<std::string> mentions;  // besides the file name
    std::string text;
  };
  // The text stops right after the "fields" key of A/C, and fields() adds the value and the
  // closing brackets. B has no components, so it can be named but has no CoreProbe to offer, and
  // the two Twins make a path that fits more than one entity.
  const std::string probeWith = R"({"entities": [{"name": "B"}, {"name": "Twin"}, {"name": "Twin"},
      {"name": "A", "children": [{"name": "C", "components": [{"type": "CoreProbe",
        "fields": )";
  auto fields = [&](const std::string& json) { return probeWith + json + "}]}]}]}"; };
  // Some cases guard against a quiet conversion. 4294967301 is 2 to the power 32 plus 5, so cut to
  // 32 bits it would pass as layer 5. 1e400 is beyond the range of a double and is refused as
  // malformed JSON, not as a bad position. A child without a name is shown as "A/?" because its
  // path has no last part to print.
  const std::vector<Case> cases = {
      {"malformed JSON", {"malformed JSON", "line 3"},
       "{\"entities\": [\n  {\"name\": \"A\"},\n  {\"name\": \"B\",, }\n]}"},
      {"not an object", {"object"}, "[]"},
      {"unknown top-level key", {"\"extra\""}, R"({"entities": [], "extra": 1})"},
      {"entities not a list", {"entities"}, R"({"entities": {}})"},
      {"entity without a name", {"\"A/?\"", "\"name\""},
       R"({"entities": [{"name": "A", "children": [{"tag": "x"}]}]})"},
      {"unknown entity key", {"\"A/C\"", "\"colour\""},
       R"({"entities": [{"name": "A", "children": [{"name": "C", "colour": "red"}]}]})"},
      {"unknown component type", {"\"A/C\"", "\"Nope\"", "unknown component type"},
       R"({"entities": [{"name": "A", "children": [{"name": "C",
           "components": [{"type": "CoreProbe"}, {"type": "Nope"}]}]}]})"},
      {"unknown component key", {"\"A\"", "\"CoreProbe.colour\""},
       R"({"entities": [{"name": "A", "components": [{"type": "CoreProbe", "colour": 1}]}]})"},
      {"bad position", {"\"A\"", "\"position\""},
       R"({"entities": [{"name": "A", "position": [1, 2]}]})"},
      {"bad layer", {"\"A\"", "\"layer\""},
       R"({"entities": [{"name": "A", "layer": 40}]})"},
      {"layer that wraps round as an int", {"\"A\"", "\"layer\""},
       R"({"entities": [{"name": "A", "layer": 4294967301}]})"},
      {"number too large for a double", {"malformed JSON", "1e400"},
       R"({"entities": [{"name": "A", "position": [1e400, 0, 0]}]})"},
      {"bad active flag", {"\"A\"", "\"active\""},
       R"({"entities": [{"name": "A", "active": "yes"}]})"},
      {"unknown field", {"\"A/C\"", "\"CoreProbe.hitz\"", "unknown field"},
       fields(R"({"hitz": 1})")},
      {"string for an int", {"\"A/C\"", "\"CoreProbe.hits\""},
       fields(R"({"hits": "three"})")},
      {"fraction for an int", {"\"A/C\"", "\"CoreProbe.hits\""},
       fields(R"({"hits": 0.5})")},
      {"bool for a float", {"\"A/C\"", "\"CoreProbe.speed\""},
       fields(R"({"speed": true})")},
      {"number for a string", {"\"A/C\"", "\"CoreProbe.label\""},
       fields(R"({"label": 3})")},
      {"number for a reference", {"\"A/C\"", "\"CoreProbe.target\""},
       fields(R"({"target": 5})")},
      {"object for a reference", {"\"A/C\"", "\"CoreProbe.target\""},
       fields(R"({"target": {"path": "B"}})")},
      {"object in a list of references", {"\"A/C\"", "\"CoreProbe.targets\""},
       fields(R"({"targets": ["B", {}]})")},
      {"string for a list", {"\"A/C\"", "\"CoreProbe.targets\""},
       fields(R"({"targets": "B"})")},
      {"dangling reference", {"\"A/C\"", "\"CoreProbe.target\"", "A/missing"},
       fields(R"({"target": "A/missing"})")},
      {"reference to an entity without the type",
       {"\"A/C\"", "\"CoreProbe.partner\"", "CoreProbe"},
       fields(R"({"partner": "B"})")},
      {"ambiguous reference", {"\"A/C\"", "\"CoreProbe.target\"", "more than one"},
       fields(R"({"target": "Twin"})")},
      {"ambiguous reference in a list",
       {"\"A/C\"", "\"CoreProbe.targets\"", "more than one"},
       fields(R"({"targets": ["B", "Twin"]})")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clearing per case is what makes the count of exactly one line below mean this load alone.
    log::clear();
    EXPECT_FALSE(world->loadSceneText("bad", c.text, "bad.json"));
    ASSERT_EQ(log::lines().size(), 1u);
    const log::Line& line = log::lines()[0];
    EXPECT_EQ(line.level, log::Level::Error);
    // Searching backwards from position 0 can match at the very start or not at all, so this tests
    // that the line begins with the file name.
    EXPECT_EQ(line.text.rfind("bad.json", 0), 0u) << line.text;
    for (const std::string& m : c.mentions) {
      EXPECT_NE(line.text.find(m), std::string::npos) << "missing " << m << " in: " << line.text;
    }
    expectOldSceneUntouched();
  }
}

TEST_F(BadSceneFiles, BadFileOnDiskIsNamedByItsPath) {
  writeScene("broken", R"({"entities": [{"name": "X", "components": [{"type": "Nope"}]}]})");
  EXPECT_FALSE(world->loadSceneNow("broken"));
  std::vector<std::string> errors = logged(log::Level::Error);
  ASSERT_EQ(errors.size(), 1u);
  // A load by scene name reports the full path of the file it read, whereas loadSceneText reports
  // the name passed as its third argument.
  EXPECT_NE(errors[0].find((sceneDir / "broken.json").string()), std::string::npos) << errors[0];
  expectOldSceneUntouched();
}

TEST_F(BadSceneFiles, MissingSceneIsLoggedAndRefusedNowOrAtTheEndOfTheFrame) {
  // Each name is tried both ways. loadSceneNow reports failure by its result and logs at once,
  // while loadScene leaves the error to the frame that follows.
  for (const char* name : {"nowhere", "", "../old", "sub/old"}) {
    SCOPED_TRACE(name);
    log::clear();
    EXPECT_FALSE(world->loadSceneNow(name));
    EXPECT_EQ(logged(log::Level::Error).size(), 1u);
    expectOldSceneUntouched();

    log::clear();
    world->loadScene(name);
    world->frame(0.01f);
    EXPECT_EQ(logged(log::Level::Error).size(), 1u);
    // The frame above wrote A's usual lines, and the check below starts by expecting an empty
    // journal.
    take();
    expectOldSceneUntouched();
  }
}

TEST_F(SceneFiles, LoadDiscardsTheOldSceneButKeepsWhatIsKeptOnLoad) {
  writeScene("next", R"({"entities": [{"name": "N", "components": [{"type": "CoreProbe"}]}]})");
  probe("A");
  Entity& keeper = world->createEntity("Keeper");
  Entity& inner = world->createEntity("Inner");
  inner.setParent(&keeper);
  Probe& kept = *inner.add<Probe>();
  world->keepOnLoad(inner);  // keeps its root, and so the whole tree
  probe("B");
  // These frames let the level time run up, so that its return to 0 after the load can be seen.
  // They also use up Inner's onFirstFrame.
  frames(3, 0.25f);
  take();

  ASSERT_TRUE(world->loadSceneNow("next"));
  // The old scene is torn down in full before the new one is created. Inner has no line here:
  // being kept means it is neither deactivated nor created again.
  EXPECT_THAT(take(), ElementsAre("A.onDeactivated", "A.onDestroyed", "B.onDeactivated",
                                  "B.onDestroyed", "N.onCreated", "N.onActivated"));
  EXPECT_EQ(world->sceneName(), "next");
  EXPECT_FLOAT_EQ(world->time().levelTime, 0);
  Entity* n = world->find("N");
  ASSERT_NE(n, nullptr);
  // Kept entities come before those of the new scene, and the frame order further down follows
  // from that.
  EXPECT_THAT(world->entities(), ElementsAre(&keeper, &inner, n));
  EXPECT_EQ(world->find("Keeper/Inner"), &inner);
  EXPECT_TRUE(kept.isActiveAndEnabled());

  world->frame(0.01f);
  // N alone gets an onFirstFrame, and it comes before Inner's onFrame although Inner stands first
  // in the list.
  EXPECT_THAT(take(), ElementsAre("N.onFirstFrame", "Inner.onFrame", "N.onFrame",
                                  "Inner.onLateFrame", "N.onLateFrame"));
}

TEST_F(SceneFiles, SceneFileIsFoundInTheConfiguredFolders) {
  writeScene("next", R"({"entities": []})");
  // The result is the path of the file itself, with ".json" added to the scene name. A scene
  // without a file gives an empty string.
  EXPECT_EQ(world->sceneFile("next"), (sceneDir / "next.json").string());
  EXPECT_EQ(world->sceneFile("absent"), "");
}

}  // namespace
}  // namespace dt::core_test
