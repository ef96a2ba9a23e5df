#pragma once
// A scene folder of a test's own, so that a test can write its scenes as text and load them by
// name. The folder is named after the running test and its process: ctest runs tests side by side
// (and two builds' tests may run at once), and two of them writing "Gameplay.json" into one folder
// would load each other's scenes.
#include <filesystem>
#include <string>

namespace dt::test {

class SceneFolder {
 public:
  /// Makes an empty folder "deadtime_<area>_<suite>_<test>_<pid>" in the temporary directory;
  /// `area` keeps apart the test programs whose suites share a name.
  explicit SceneFolder(const std::string& area);
  /// Removes the folder and whatever the test left in it.
  ~SceneFolder();
  SceneFolder(const SceneFolder&) = delete;
  SceneFolder& operator=(const SceneFolder&) = delete;

  /// Writes `text` as the scene `scene`, replacing any earlier one of that name.
  void write(const std::string& scene, const std::string& text) const;
  std::string path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace dt::test
