// Asset names in scene files stay inside assets/: an absolute name or one that climbs out with
// ".." is refused at load with one line, for sprites and sounds alike; names of files in
// subfolders load.
#include <gtest/gtest.h>

#include <string>

#include "platform/asset.h"
#include "platform/audio.h"
#include "platform/entity.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace dt {
namespace {

// Builds a scene with one entity and one component whose single field holds the name. The name is
// inserted without escaping, so it must already be valid inside a JSON string.
std::string sceneWith(const std::string& type, const std::string& field, const std::string& name) {
  return R"({"entities": [{"name": "thing", "components": [{"type": ")" + type +
         R"(", "fields": {")" + field + R"(": ")" + name + R"("}}]}]})";
}

class AssetNames : public ::testing::Test {
 protected:
  void SetUp() override {
    log::setEcho(false);
    log::clear();
  }
  void TearDown() override { log::setEcho(true); }
  World world;
};

TEST_F(AssetNames, NamesThatLeaveTheAssetFoldersAreRefusedAtLoad) {
  struct Case {
    const char* type;
    const char* field;
    const char* name;  // as written in JSON
    // The name after JSON decoding, as the message prints it: four backslashes in the C++ source
    // are two in the JSON and one here.
    const char* shown;
  };
  const Case cases[] = {
      {"UIImage", "sprite", "/etc/passwd", "/etc/passwd"},
      {"UIImage", "sprite", "../../secret", "../../secret"},
      {"AudioSource", "clip", "sounds/../../../home/player/notes",
       "sounds/../../../home/player/notes"},
      {"AudioSource", "clip", "..", ".."},
      {"UIImage", "sprite", "ui\\\\crate", "ui\\crate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Needed for the count below, which expects this case's refusal to be the only line.
    log::clear();
    EXPECT_FALSE(world.loadSceneText("s", sceneWith(c.type, c.field, c.name), "s.json"));
    ASSERT_EQ(log::lines().size(), 1u);
    EXPECT_EQ(log::lines()[0].text, std::string("s.json: entity \"thing\", field \"") + c.type +
                                        "." + c.field + "\": \"" + c.shown +
                                        "\" is no asset name: assets are named by their path "
                                        "under assets/, with no leading '/' and no \"..\"");
    // A refused load leaves no half-built entity behind; the lookup covers inactive ones as well.
    EXPECT_EQ(world.findIncludingInactive("thing"), nullptr);
  }
}

TEST_F(AssetNames, PlainNamesAndSubfolderNamesLoad) {
  // In a..b the dots are part of a longer name. Only a path part that is exactly ".." climbs, so a
  // plain search for two dots would wrongly refuse it.
  for (const char* name : {"crate", "models/zombie", "ui/icons/first.bmp", "a..b"}) {
    SCOPED_TRACE(name);
    // Every pass loads into the same world, so the sprite check also shows that find returns the
    // new scene's entity and not the one from the pass before.
    ASSERT_TRUE(world.loadSceneText("s", sceneWith("UIImage", "sprite", name), "s.json"));
    EXPECT_EQ(world.find("thing")->get<UIImage>()->sprite().name, name);
  }
}

}  // namespace
}  // namespace dt
