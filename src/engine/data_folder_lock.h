#pragma once
// One game per data folder: a phone runs one copy of the game, and two copies on one folder would
// each keep the balance they read at their start and write over each other's earnings.
#include <optional>
#include <string>

namespace dt {

class DataFolderLock {
 public:
  /// Locks `folder` (created when missing) for this process, until the lock is destroyed or the
  /// process ends. Nothing, with `error` set, when another process holds it. The folder itself is
  /// locked, not a file in it, so that a read-only folder or a full disk still takes the lock.
  static std::optional<DataFolderLock> take(const std::string& folder, std::string& error);

  DataFolderLock(DataFolderLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  DataFolderLock& operator=(DataFolderLock&&) = delete;
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;
  ~DataFolderLock();

 private:
  explicit DataFolderLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace dt
