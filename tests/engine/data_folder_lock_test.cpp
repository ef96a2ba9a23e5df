/*
 * Checks that a data folder is locked against other processes, not just within one. A forked child
 * tries to take the lock, sends its error text back through a pipe and reports success by its exit
 * status.
 */
#include "engine/data_folder_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace dt {
namespace {

namespace fs = std::filesystem;

// Whether a second process gets the lock on `folder`, and what it is told when it does not.
bool anotherProcessTakes(const fs::path& folder, std::string& told) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    std::string error;
    const bool took = DataFolderLock::take(folder.string(), error).has_value();
    (void)!write(fds[1], error.data(), error.size());
    // _exit skips the exit handlers and stdio flushing inherited from the test process.
    _exit(took ? 0 : 1);
  }
  // The parent's copy of the write end must go, or the read loop below would never meet the end of
  // the pipe.
  close(fds[1]);
  told.clear();
  char buf[512];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) told.append(buf, n);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(DataFolderLock, OneProcessPerFolderAndFreeAgainWhenItEnds) {
  std::string pattern = (fs::temp_directory_path() / "dt-lock-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path root = pattern;
  const fs::path folder = root / "data";
  std::string told, error;
  {
    std::optional<DataFolderLock> lock = DataFolderLock::take(folder.string(), error);
    ASSERT_TRUE(lock) << error;
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_FALSE(anotherProcessTakes(folder, told));
    EXPECT_NE(told.find("another copy of the game is using the data folder"), std::string::npos)
        << told;
    EXPECT_NE(told.find(folder.string()), std::string::npos);
    // Another folder is free.
    EXPECT_TRUE(anotherProcessTakes(root / "other", told)) << told;
  }
  // The lock left scope with the block above, so the same folder can be taken again.
  EXPECT_TRUE(anotherProcessTakes(folder, told)) << told;
  fs::remove_all(root);
}

}  // namespace
}  // namespace dt
