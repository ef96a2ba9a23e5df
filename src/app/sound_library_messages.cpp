#include "app/sound_library_messages.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/log.h"

namespace dt::app {

namespace {

// The library's handler and the call that installs it, as its C interface declares them. It is
// opened by name at run time, as SDL opens it: the game needs no build dependency on it and runs
// where it is missing.
using MessageHandler = void (*)(const char* file, int line, const char* function, int err,
                                const char* format, ...);
using SetMessageHandler = int (*)(MessageHandler handler);

constexpr const char* kLibrary = "libasound.so.2";

void toLog(const char* file, int line, const char* function, int err, const char* format, ...) {
  char text[512] = "";
  if (format) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
  }
  std::string message = std::string("ALSA: ") + text;
  if (file) message += std::string(" (") + file + ":" + std::to_string(line) + ")";
  if (function) message += std::string(" in ") + function;
  if (err != 0) message += ": " + std::string(std::strerror(err < 0 ? -err : err));
  log::debug(message);
}

}  // namespace

void routeSoundLibraryMessages() {
  static bool routed = false;
  if (routed) return;
  routed = true;
  // Kept open for good: the library holds on to our handler, and SDL opens the same copy.
  void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!library) return;
  void* symbol = dlsym(library, "snd_lib_error_set_handler");
  if (!symbol) return;
  SetMessageHandler set = nullptr;
  static_assert(sizeof set == sizeof symbol);
  std::memcpy(&set, &symbol,
              sizeof set);  // an object pointer to a function pointer, as dlsym needs
  set(&toLog);
}

}  // namespace dt::app
