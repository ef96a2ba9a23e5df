#include "engine/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace dt {

std::optional<DataFolderLock> DataFolderLock::take(const std::string& folder, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // O_CLOEXEC: a browser started from the game must not hold the folder after the game ends.
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot open the data folder \"" + folder + "\": " + std::strerror(errno);
    return std::nullopt;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int why = errno;
    close(fd);
    error = why == EWOULDBLOCK
                ? "another copy of the game is using the data folder \"" + folder +
                      "\"; close it first, or give this one its own folder with --data-dir"
                : "cannot lock the data folder \"" + folder + "\": " + std::strerror(why);
    return std::nullopt;
  }
  return DataFolderLock(fd);
}

DataFolderLock::~DataFolderLock() {
  if (fd_ >= 0) close(fd_);  // closing the last descriptor releases the lock
}

}  // namespace dt
