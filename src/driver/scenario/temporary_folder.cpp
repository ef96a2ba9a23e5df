/*
 * Ties a uniquely named directory on disk to an object's lifetime, made in the constructor and
 * deleted with its contents in the destructor.
 */
#include "driver/scenario/temporary_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "driver/scenario/script_error.h"

namespace dt::scenario {

TemporaryFolder::TemporaryFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/deadtime-run-XXXXXX";
  // mkdtemp overwrites the trailing X's in place, so it needs a writable, null-terminated copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) {
    throw ScriptError("cannot make a temporary data folder from " + pattern + ": " +
                      std::strerror(errno));
  }
  path_ = buffer.data();
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;  // nothing useful can be done about a folder that will not go
  // The error_code overload reports a failed removal here instead of throwing from a destructor.
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace dt::scenario
