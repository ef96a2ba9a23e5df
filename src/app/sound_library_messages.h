#pragma once
// The sound library that SDL's audio opens on Linux prints its own complaints straight to stderr:
// on a machine without a sound card, eight "ALSA lib ..." lines before SDL gives up. They go to
// the log at debug level instead, so that the terminal shows the game's one "no sound" warning.

namespace dt::app {

/// Routes the sound library's messages into the log where the library is installed (nothing to
/// do elsewhere). Call before the audio subsystem starts; later calls do nothing.
void routeSoundLibraryMessages();

}  // namespace dt::app
