// Process-wide audio state: the attached output, the clip lengths and the record of plays.
#include <unordered_map>

#include "engine/audio_output.h"
#include "platform/audio.h"
#include "platform/log.h"

namespace dt {

namespace {

struct AudioState {
  AudioOutput* output = nullptr;
  float defaultLength = 1;
  std::unordered_map<std::string, float> lengths;
  std::vector<AudioPlayRecord> records;
};

// Built on first use, so code that runs during static initialisation in another source file can
// already call the functions below.
AudioState& state() {
  static AudioState s;
  return s;
}

// NaN compares false with everything, so it is refused along with zero and negatives. Callers then
// leave the earlier value in place. Lengths must stay positive because play durations are worked
// out from them.
bool validLength(float seconds, const std::string& what) {
  if (seconds > 0) return true;
  log::warning("clip length " + std::to_string(seconds) + " for " + what +
               " refused: it must be positive");
  return false;
}

}  // namespace

void setAudioOutput(AudioOutput* output) { state().output = output; }
AudioOutput* audioOutput() { return state().output; }

void setDefaultClipLength(float seconds) {
  if (validLength(seconds, "the default")) state().defaultLength = seconds;
}

void setClipLength(const std::string& clip, float seconds) {
  if (validLength(seconds, "\"" + clip + "\"")) state().lengths[clip] = seconds;
}

void clearClipLengths() { state().lengths.clear(); }

// The default is read at each call and not stored per clip, so a changed default applies at once
// to every clip without an entry.
float audioClipLength(const AudioClip& clip) {
  auto it = state().lengths.find(clip.name);
  return it == state().lengths.end() ? state().defaultLength : it->second;
}

const std::vector<AudioPlayRecord>& audioPlayRecords() { return state().records; }
void clearAudioPlayRecords() { state().records.clear(); }

void recordAudioPlay(AudioPlayRecord record) {
  // Dropped in one batch once twice the kept number are held: amortised constant time a play.
  std::vector<AudioPlayRecord>& records = state().records;
  // With a kept number of N, the play that finds 2N records erases the oldest N and is then
  // appended, leaving N + 1. The vector stays in play order, but references to its elements do not
  // outlive a later play.
  if (records.size() >= 2 * kRecentAudioPlays) {
    records.erase(records.begin(), records.end() - static_cast<std::ptrdiff_t>(kRecentAudioPlays));
  }
  records.push_back(std::move(record));
}

}  // namespace dt
