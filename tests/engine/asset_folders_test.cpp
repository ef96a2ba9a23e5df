#include "engine/asset_folders.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace dt {
namespace {

namespace fs = std::filesystem;

class AssetFolders : public testing::Test {
 protected:
  void SetUp() override {
    // A folder made for this test alone: ctest runs these tests side by side, and under the
    // sanitizers every process lays out its memory alike, so no address can tell them apart.
    std::string pattern = (fs::temp_directory_path() / "dt-assets-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "first");
    fs::create_directories(root_ / "second");
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string touch(const std::string& folder, const std::string& file) {
    const fs::path p = root_ / folder / file;
    std::ofstream(p) << "x";
    return p.string();
  }
  std::vector<std::string> folders() const {
    return {(root_ / "first").string(), (root_ / "second").string()};
  }

  fs::path root_;
};

TEST_F(AssetFolders, ANameFindsItsFileWithTheKindsExtension) {
  const std::string wav = touch("second", "groan.wav");
  EXPECT_EQ(findAssetFile(folders(), "groan", {"wav"}), wav);
  EXPECT_EQ(findAssetFile(folders(), "groan", {"bmp"}), "");
  EXPECT_EQ(findAssetFile(folders(), "moan", {"wav"}), "");
  EXPECT_EQ(findAssetFile(folders(), "", {"wav"}), "");
}

TEST_F(AssetFolders, ANameThatHasTheExtensionAlreadyIsTakenAsIs) {
  const std::string wav = touch("first", "click.wav");
  touch("first", "click.wav.wav");
  EXPECT_EQ(findAssetFile(folders(), "click.wav", {"wav"}), wav);
}

TEST_F(AssetFolders, TheFirstFolderThatHasItWins) {
  const std::string mine = touch("first", "crate.bmp");
  touch("second", "crate.bmp");
  EXPECT_EQ(findAssetFile(folders(), "crate", {"bmp"}), mine);
}

TEST_F(AssetFolders, ANameNeverReachesOutsideTheAssetFolders) {
  // "secret.bmp" lies beside the asset folders and at an absolute path: neither is found.
  const std::string outside = touch("", "secret.bmp");
  fs::create_directories(root_ / "first" / "ui");
  const std::string inside = touch("first/ui", "crate.bmp");
  EXPECT_EQ(findAssetFile(folders(), "ui/crate", {"bmp"}), inside);
  for (const std::string& name : {std::string("../secret"), std::string("ui/../../secret"), outside,
                                  outside.substr(0, outside.size() - 4), std::string("./ui/crate"),
                                  std::string("ui//crate"), std::string("ui\\crate")}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(findAssetFile(folders(), name, {"bmp"}), "");
  }
}

}  // namespace
}  // namespace dt
