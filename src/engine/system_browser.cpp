// Handing an address to the desktop's browser. xdg-open gets the address as its one argument,
// straight through posix_spawnp: no shell ever reads the address, so nothing in it is a command.
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/log.h"

extern char** environ;

namespace dt {

namespace {

struct Launcher {
  pid_t pid;
  std::string address;
};

// Launchers still running. The game has one thread and never blocks on a launcher, so finished
// ones are collected without waiting, each time another is started or failures are asked for.
std::vector<Launcher>& launchers() {
  static std::vector<Launcher> running;
  return running;
}

std::vector<std::string>& failedLaunches() {
  static std::vector<std::string> failed;
  return failed;
}

void collectFinishedLaunchers() {
  std::erase_if(launchers(), [](const Launcher& l) {
    int status = 0;
    const pid_t r = waitpid(l.pid, &status, WNOHANG);
    if (r == l.pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
      log::warning("application: the browser launcher gave up on " + l.address);
      failedLaunches().push_back(l.address);
    }
    return r == l.pid || (r < 0 && errno == ECHILD);
  });
}

}  // namespace

bool launchSystemBrowser(const std::string& address) {
  collectFinishedLaunchers();
  std::string program = "xdg-open";
  std::string argument = address;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  const int err = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (err != 0) {
    log::warning("application: cannot start xdg-open: " + std::string(std::strerror(err)));
    return false;
  }
  launchers().push_back({pid, address});
  return true;
}

std::vector<std::string> takeFailedBrowserLaunches() {
  collectFinishedLaunchers();
  std::vector<std::string> failed;
  failed.swap(failedLaunches());
  return failed;
}

}  // namespace dt
