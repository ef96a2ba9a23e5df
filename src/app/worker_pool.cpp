/*
 * Runs numbered pieces of work in forked children and gathers one report for each piece it took
 * up. The parent fills the free slots, waits for one child to end, reads that child's files and
 * then fills again. Parent and child share no memory after the fork: the result and the printed
 * output come back as two files in the scratch folder, and the exit status tells which of them to
 * use. A failure or the stop flag ends the starting of pieces, not the waiting for those under
 * way.
 */
#include "app/worker_pool.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>

#include "driver/scenario/temporary_folder.h"

namespace dt::app {

namespace {

constexpr const char* kResultFile = "/result";
constexpr const char* kOutputFile = "/output";

// What the parent keeps per child: the folder must live until the report has been read, as
// destroying it removes the files.
struct Running {
  std::size_t index;
  std::unique_ptr<scenario::TemporaryFolder> folder;
};

// A file that cannot be opened sets read to false. An empty one counts as read, because inserting
// nothing marks the text stream as failed, not the file stream; work may thus return an empty
// string.
std::string contents(const std::string& path, bool& read) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  read = static_cast<bool>(in) || in.eof();
  return text.str();
}

// Skips trailing line ends first: in "a\nbc\n" the last other character is at 3 and the newline
// before it at 1, so two characters from 2 are taken, "bc". Text of line ends alone gives an empty
// string.
std::string lastLine(const std::string& text) {
  std::size_t end = text.find_last_not_of("\r\n");
  if (end == std::string::npos) return {};
  const std::size_t start = text.find_last_of('\n', end);
  return text.substr(start == std::string::npos ? 0 : start + 1,
                     end + 1 - (start == std::string::npos ? 0 : start + 1));
}

// In the child: never returns. Nothing of the parent's is unwound or flushed (_exit), so the
// parent's buffers and scratch folders are left to the parent.
[[noreturn]] void beWorker(
    std::size_t index, const std::string& folder,
    const std::function<std::string(std::size_t, const std::string&)>& work) {
  // Handlers of the parent survive a fork; with the default action restored, these signals end the
  // child and show up in its report.
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  // Redirected before work runs, so that its messages land where reportOf looks for them.
  const int output = ::open((folder + kOutputFile).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (output >= 0) {
    ::dup2(output, STDOUT_FILENO);
    ::dup2(output, STDERR_FILENO);
    ::close(output);
  }
  int code = 0;
  try {
    const std::string result = work(index, folder);
    std::ofstream out(folder + kResultFile, std::ios::binary | std::ios::trunc);
    out << result;
    // Flushed before the test, so that a failed write turns into exit code 1 instead of passing
    // unnoticed when the stream closes.
    out.flush();
    if (!out) throw std::runtime_error("the result could not be written");
  } catch (const std::exception& e) {
    // Goes to the redirected output, where it becomes the end of the report: "exit code 1: the
    // result could not be written".
    std::cerr << e.what() << '\n';
    code = 1;
  } catch (...) {
    std::cerr << "an exception that is no std::exception\n";
    code = 1;
  }
  // _exit writes out no buffers, so both the C++ and the C streams are emptied by hand.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  ::_exit(code);
}

// Exit code 0 is a success once the result file could be read too; other endings get a reason,
// followed by the last line the child printed.
WorkerReport reportOf(std::size_t index, int status, const std::string& folder) {
  WorkerReport r;
  r.index = index;
  bool read = false;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    r.text = contents(folder + kResultFile, read);
    r.ok = read;
    if (read) return r;
    r.text = "it wrote no result";
  } else if (WIFSIGNALED(status)) {
    r.text = "killed by signal " + std::to_string(WTERMSIG(status)) + " (" +
             strsignal(WTERMSIG(status)) + ")";
  } else {
    r.text = "exit code " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  }
  // The read flag is ignored here: with no output file the text is empty and nothing is appended.
  const std::string said = lastLine(contents(folder + kOutputFile, read));
  if (!said.empty()) r.text += ": " + said;
  return r;
}

}  // namespace

// With count 5 and jobs 2, pieces 0 and 1 start together and piece 2 starts when either ends.
// Pieces not reached after a failure or a stop have no report, so the result can be shorter than
// count.
std::vector<WorkerReport> runWorkers(
    std::size_t count, const WorkerPoolOptions& options,
    const std::function<std::string(std::size_t index, const std::string& folder)>& work) {
  std::vector<WorkerReport> reports;
  std::map<pid_t, Running> running;
  std::size_t next = 0;
  bool failed = false;
  auto stopped = [&] { return failed || (options.stop && *options.stop); };
  // What the children inherit of our buffers would otherwise be written twice.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);

  while (true) {
    // A jobs value of 0 is treated as 1; otherwise nothing would start and the loop below would
    // end at once.
    while (!stopped() && next < count && running.size() < std::max<std::size_t>(options.jobs, 1)) {
      const std::size_t index = next++;
      std::unique_ptr<scenario::TemporaryFolder> folder;
      try {
        folder = std::make_unique<scenario::TemporaryFolder>();
      } catch (const std::exception& e) {
        reports.push_back({index, false, e.what()});
        failed = true;
        break;
      }
      const pid_t pid = ::fork();
      if (pid < 0) {
        reports.push_back(
            {index, false, std::string("it could not be started: ") + std::strerror(errno)});
        failed = true;
        break;
      }
      // The child does not come back from this call, so the bookkeeping below is the parent's
      // alone.
      if (pid == 0) beWorker(index, folder->path(), work);
      running.emplace(pid, Running{index, std::move(folder)});
    }
    if (running.empty()) break;
    int status = 0;
    const pid_t done = ::waitpid(-1, &status, 0);
    if (done < 0) {
      if (errno == EINTR) continue;  // a signal: look at the stop flag again
      // No children left to wait for, although some were not waited for: nothing is known of them.
      for (auto& [pid, lost] : running) {
        reports.push_back({lost.index, false, "its process could not be waited for"});
      }
      break;
    }
    const auto it = running.find(done);
    if (it == running.end()) continue;  // not one of ours
    // Read before the entry is erased, since the files go with the folder.
    WorkerReport report = reportOf(it->second.index, status, it->second.folder->path());
    failed = failed || !report.ok;
    reports.push_back(std::move(report));
    running.erase(it);  // removes its scratch folder
    if (options.progress) options.progress(reports.size());
  }
  // Reports were added in the order the children ended.
  std::sort(reports.begin(), reports.end(),
            [](const WorkerReport& a, const WorkerReport& b) { return a.index < b.index; });
  return reports;
}

}  // namespace dt::app
