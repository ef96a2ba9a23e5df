#pragma once
// A fresh, empty folder that is removed, with everything in it, when the object ends.
#include <string>

namespace dt::scenario {

class TemporaryFolder {
 public:
  /// Creates it under $TMPDIR (else /tmp). Throws ScriptError when that fails.
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace dt::scenario
