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

// Launchers still running. The game has one thread and never blocks on a launcher, so finished
// ones are collected without waiting, each time another is started.
std::vector<pid_t>& launchers() {
  static std::vector<pid_t> pids;
  return pids;
}

void collectFinishedLaunchers() {
  std::erase_if(launchers(), [](pid_t pid) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    return r == pid || (r < 0 && errno == ECHILD);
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
  launchers().push_back(pid);
  return true;
}

}  // namespace dt
