// Every sound, sprite and model a shipped scene names is a file under the source tree's assets/: a name
// with no file only shows at run time, as a warning and a silent step or a blank button.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/asset_folders.h"
#include "field_access.h"
#include "platform/entity.h"
#include "platform/log.h"
#include "platform/world.h"

namespace dt {
namespace {

namespace fs = std::filesystem;

const std::string kScenes = std::string(DT_SOURCE_DIR) + "/scenes";
// Only the committed folder: a file found in a developer's $DEADTIME_ASSETS would not ship.
const std::vector<std::string> kAssets = {std::string(DT_SOURCE_DIR) + "/assets"};

/// A kind of asset as its fields are registered, and the file the game looks for.
struct AssetKind {
  const char* typeName;
  const char* extension;
  const char* folder;  ///< Under assets/.
};
const AssetKind kKinds[] = {{"sound", "wav", ""}, {"sprite", "bmp", ""}, {"model", "glb", "models/"}};

std::vector<std::string> shippedScenes() {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(kScenes)) {
    if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

/// "Zombies/basezombie AI.footSteps: zombie_step2" for each name of this kind that no file
/// answers, after the scene's load; templates and inactive entities count, as they are spawned.
std::vector<std::string> missing(World& world, const AssetKind& kind) {
  const std::string one = kind.typeName;
  const std::string list = "list<" + one + ">";
  std::vector<std::string> out;
  for (Entity* e : world.entities()) {
    for (const auto& c : e->components()) {
      for (const FieldInfo& f : c->type().fields) {
        if (f.typeName != one && f.typeName != list) continue;
        const Value v = testing_support::getField(*c, f.name);
        const std::vector<Value> names = v.isList() ? v.asList() : std::vector<Value>{v};
        for (const Value& name : names) {
          if (!name.isString() || name.asString().empty()) continue;
          if (findAssetFile(kAssets, kind.folder + name.asString(), {kind.extension}).empty()) {
            out.push_back(e->path() + " " + c->type().name + "." + f.name + ": " + name.asString());
          }
        }
      }
    }
  }
  return out;
}

class ShippedSceneAssets : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override { log::setEcho(false); }
  void TearDown() override { log::setEcho(true); }
};

TEST_P(ShippedSceneAssets, EveryNamedSoundAndSpriteHasItsFile) {
  World world(WorldConfig{{kScenes}, nullptr, 1});
  ASSERT_TRUE(world.loadSceneNow(GetParam()));
  for (const AssetKind& kind : kKinds) {
    SCOPED_TRACE(kind.typeName);
    const std::vector<std::string> lacking = missing(world, kind);
    std::string list;
    for (const std::string& line : lacking) list += "\n  " + line;
    EXPECT_TRUE(lacking.empty()) << "no ." << kind.extension << " under assets/ for" << list;
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, ShippedSceneAssets, ::testing::ValuesIn(shippedScenes()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

}  // namespace
}  // namespace dt
