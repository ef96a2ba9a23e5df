#pragma once
// Work shared out to processes of their own: each piece runs in a child forked from this one, at
// most `jobs` at a time, with a scratch folder of its own that is removed when it ends. A piece
// that crashes takes only its own process down, and is reported with the reason, never dropped.
#include <csignal>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace dt::app {

/// How one piece of work ended.
struct WorkerReport {
  std::size_t index = 0;
  bool ok = false;
  /// What the piece returned (ok), or why it failed: "exit code 2", "killed by signal 11
  /// (Segmentation fault)", then the last line it wrote to standard output or error.
  std::string text;
};

struct WorkerPoolOptions {
  /// Processes at once. [Limit: >= 1]
  std::size_t jobs = 1;
  /// Told the number of pieces finished, after each one.
  std::function<void(std::size_t finished)> progress;
  /// Set (by a signal handler) to start nothing more; the pieces running are waited for.
  const volatile std::sig_atomic_t* stop = nullptr;
};

/// Runs work(index, folder) for every index below `count`, each in a child process, and returns
/// a report for each piece that ran, by index. The child's standard output and error go to a file
/// in its folder; what `work` returns is handed back through another. After the first piece that
/// fails, no more are started. A child that cannot be made fails its piece.
std::vector<WorkerReport> runWorkers(
    std::size_t count, const WorkerPoolOptions& options,
    const std::function<std::string(std::size_t index, const std::string& folder)>& work);

}  // namespace dt::app
