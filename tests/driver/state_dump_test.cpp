/*
 * Checks the JSON snapshot of a world: scene name, clocks, stored settings, and the entities with
 * their components and fields. The fixture loads the probe scene and runs one frame, and each test
 * then changes the world, dumps it and reads the result. Several checks compare printed text
 * instead of numbers, because the dump must be short, readable and identical between equal runs.
 */
#include "driver/state_dump.h"

#include <gtest/gtest.h>

#include "driver/driver_probe.h"
#include "platform/entity.h"
#include "platform/log.h"
#include "platform/settings_store.h"
#include "platform/world.h"

namespace dt {
namespace {

using json = nlohmann::json;

class StateDump : public ::testing::Test {
 protected:
  // EXPECT is used because ASSERT returns from the function, which a constructor does not allow.
  // The single frame is what makes frameCount and framesSeen equal 1 in the tests below.
  StateDump() : world(config()) {
    log::setEcho(false);
    EXPECT_TRUE(world.loadSceneNow("probe"));
    world.frame(1.0f / 60.0f);
  }
  ~StateDump() override { log::setEcho(true); }

  // Static because the constructor calls it while world is still being built; a second world can
  // also be made from the same settings.
  static WorldConfig config() {
    WorldConfig c;
    c.sceneFolders = {std::string(DT_SOURCE_DIR) + "/tests/driver/scenes"};
    return c;
  }

  // Returns a reference into the given dump, so the dump must outlive it. The first match wins,
  // which matters for paths that repeat, such as the two zombies. A miss records a failure and
  // returns a static null value, so the reference stays valid.
  const json& entityAt(const json& dump, const std::string& path) {
    for (const json& e : dump["entities"]) {
      if (e["path"] == path) return e;
    }
    ADD_FAILURE() << "no " << path << " in the dump";
    static const json none;
    return none;
  }

  World world;
};

TEST_F(StateDump, HoldsTheSceneTheClocksAndTheStore) {
  world.settings().setInt("coins", 12);
  world.settings().setFloat("volume", 0.1f);
  world.settings().setString("name", "Ann");
  json dump = dumpState(world);
  EXPECT_EQ(dump["scene"], "probe");
  EXPECT_EQ(dump["clock"]["frameCount"], 1);
  EXPECT_EQ(dump["clock"]["timeScale"], 1.0);
  // Compared as text: 0.02f widened to a double would print a long tail of digits.
  EXPECT_EQ(dump["clock"]["fixedDeltaTime"].dump(), "0.02");
  // Entries come out sorted by key, not in the order they were set: name precedes volume here
  // although it was stored last.
  EXPECT_EQ(dump["store"], json::parse(R"([
      {"key": "coins", "type": "int", "value": 12},
      {"key": "name", "type": "string", "value": "Ann"},
      {"key": "volume", "type": "float", "value": 0.1}])"));
  EXPECT_EQ(dump["store"][2]["value"].dump(), "0.1");  // not 0.10000000149011612
}

TEST_F(StateDump, ListsEntitiesInCreationOrderWithTheirPlaceAndState) {
  json dump = dumpState(world);
  std::vector<std::string> paths;
  for (const json& e : dump["entities"]) paths.push_back(e["path"]);
  // Both zombies appear under the same path, and the inactive Template is listed too.
  EXPECT_EQ(paths, (std::vector<std::string>{"Player", "HUD", "HUD/timer", "HUD/panel",
                                             "HUD/panel/timer", "zombie", "zombie", "Template"}));
  const json& player = entityAt(dump, "Player");
  EXPECT_EQ(player["position"], json::parse("[1, 0, 2]"));
  EXPECT_EQ(player["tag"], "Untagged");
  EXPECT_EQ(player["layer"], 0);
  const json& templ = entityAt(dump, "Template");
  EXPECT_EQ(templ["activeSelf"], false);
  EXPECT_EQ(templ["activeInHierarchy"], false);
  EXPECT_EQ(templ["rotation"], json::parse("[0, 90, 0]"));
  EXPECT_EQ(entityAt(dump, "HUD/panel/timer")["name"], "timer");
}

TEST_F(StateDump, WritesEveryRegisteredFieldWithReferencesAsPaths) {
  auto* probe = world.find("Player")->get<test::DriverProbe>();
  probe->speed = 0.3f;
  probe->steps = {1, 2};
  probe->setEnabled(false);
  json dump = dumpState(world);
  const json& component = entityAt(dump, "Player")["components"][0];
  EXPECT_EQ(component["type"], "DriverProbe");
  EXPECT_EQ(component["enabled"], false);
  const json& fields = component["fields"];
  // Counts all registered fields of the probe, so registering another one means raising this
  // number.
  EXPECT_EQ(fields.size(), 11u);
  EXPECT_EQ(fields["label"], "player");
  EXPECT_EQ(fields["target"], "HUD/timer");
  // Plain widening of 0.3f would print 0.30000001192092896.
  EXPECT_EQ(fields["speed"].dump(), "0.3");
  EXPECT_EQ(fields["steps"], json::parse("[1, 2]"));
  EXPECT_EQ(fields["offset"], json::parse("[0, 0, 0]"));
  EXPECT_EQ(fields["framesSeen"], 1);
  EXPECT_TRUE(entityAt(dump, "HUD")["components"].empty());
}

// Two separate worlds with the same history must print equally, so nothing that varies by run,
// such as an address, may reach the dump. The extra frame then proves that the text does follow
// the state.
TEST_F(StateDump, TwoRunsThatAgreePrintTheSameText) {
  World other(config());
  ASSERT_TRUE(other.loadSceneNow("probe"));
  other.frame(1.0f / 60.0f);
  EXPECT_EQ(dumpState(world).dump(2), dumpState(other).dump(2));
  world.frame(1.0f / 60.0f);
  EXPECT_NE(dumpState(world).dump(2), dumpState(other).dump(2));
}

// Stored bytes need not be UTF-8 (a script's `store set`, a damaged file); `dump` printed nothing
// and aborted on them.
TEST_F(StateDump, StoredTextThatIsNotUtf8PrintsAsReplacementCharacters) {
  // The byte c3 announces a two-byte character but a space follows, and ff and fe never occur in
  // UTF-8. Each bad byte becomes U+FFFD (ef bf bd) while the space after it survives; keys are
  // treated like values.
  world.settings().setString("name", "caf\xc3 \xff end");
  world.settings().setString(std::string("k\xfe"), "v");
  std::string text;
  ASSERT_NO_THROW(text = dumpStateText(world));
  EXPECT_NE(text.find("\"caf\xef\xbf\xbd \xef\xbf\xbd end\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"k\xef\xbf\xbd\""), std::string::npos) << text;
}

}  // namespace
}  // namespace dt
