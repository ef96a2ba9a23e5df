#include "support/scene_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <system_error>

namespace dt::test {
namespace {

/// "Suite_Test", with the slashes of parameterised names made file-name safe.
std::string currentTestName() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  return name;
}

}  // namespace

SceneFolder::SceneFolder(const std::string& area)
    : path_(std::filesystem::temp_directory_path() /
            ("deadtime_" + area + "_" + currentTestName() + "_" + std::to_string(::getpid()))) {
  // A folder left by a test that crashed would hand this run its stale scenes.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

SceneFolder::~SceneFolder() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void SceneFolder::write(const std::string& scene, const std::string& text) const {
  std::ofstream(path_ / (scene + ".json")) << text;
}

}  // namespace dt::test
