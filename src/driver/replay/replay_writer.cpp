/*
 * Records a round as script text on the stream it was given. start writes the opening, the input
 * calls and frame follow in the order things happened, and finish adds the expectations. Input
 * goes out at once through line, but frames are only counted, and the count is written when the
 * next line, or the destructor, forces it out. The writer also remembers the last screen and frame
 * length, so it writes those only when they change.
 */
#include "driver/replay/replay_writer.h"

#include <ostream>
#include <string>

#include "driver/replay/script_text.h"
#include "driver/round_state.h"
#include "platform/world.h"
#include "shared/progress_keys.h"

namespace dt::replay {

namespace {

// Progress the closing checks always name, present or not: the balance and the records.
constexpr std::string_view kOutcomeKeys[] = {progress::kCoinsValue, progress::kHighestSurvivalTime,
                                             progress::kHighestKilledZombies};

// Must test the alternatives in step with storedType, or a value would be written under the wrong
// type. Floats go through number to keep their exact value, and strings through token for quoting.
std::string storedValue(const SettingsStore::Entry& e) {
  if (auto* i = std::get_if<int>(&e.value)) return std::to_string(*i);
  if (auto* f = std::get_if<float>(&e.value)) return number(*f);
  return token(std::get<std::string>(e.value));
}

// The type has to be spelled out because the value alone can't tell it: the float 3 is written as
// "3", just like the int.
const char* storedType(const SettingsStore::Entry& e) {
  if (std::holds_alternative<int>(e.value)) return "int";
  if (std::holds_alternative<float>(e.value)) return "float";
  return "string";
}

}  // namespace

// Frames still being counted would otherwise be lost when a recording ends without finish. The
// stream is held by reference, so it must outlive the writer.
ReplayWriter::~ReplayWriter() { flushFrames(); }

void ReplayWriter::line(std::string_view text) {
  // Counted frames happened before this text, so they must be written first; otherwise input would
  // be replayed too early.
  flushFrames();
  out_ << text << '\n';
}

void ReplayWriter::comment(std::string_view text) { line("# " + std::string(text)); }

void ReplayWriter::start(std::uint64_t seed, const std::vector<SettingsStore::Entry>& store,
                         std::string_view scene, Vec2 screen) {
  line("seed " + std::to_string(seed));
  line("store clear");
  // The order matters: the store is emptied before it is filled, and the scene is loaded last,
  // once progress and screen are in place.
  for (const SettingsStore::Entry& e : store) {
    line("store set " + token(e.key) + " " + storedType(e) + " " + storedValue(e));
  }
  useScreen(screen);
  line("load " + token(scene));
}

void ReplayWriter::useScreen(Vec2 screen) {
  if (screen == screen_) return;
  line("screen " + number(screen.x) + " " + number(screen.y));
  screen_ = screen;
}

void ReplayWriter::command(std::string_view text) { line(text); }

void ReplayWriter::keyDown(std::string_view name) { line("key down " + token(name)); }
void ReplayWriter::keyUp(std::string_view name) { line("key up " + token(name)); }

void ReplayWriter::pointer(int id, std::string_view what, Vec2 at) {
  line("touch " + std::to_string(id) + " " + std::string(what) + " " + number(at.x) + " " +
       number(at.y));
}

void ReplayWriter::pointerDown(int id, Vec2 at) { pointer(id, "down", at); }
void ReplayWriter::pointerMove(int id, Vec2 at) { pointer(id, "move", at); }
void ReplayWriter::pointerUp(int id, Vec2 at) { pointer(id, "up", at); }

void ReplayWriter::axisImpulse(std::string_view axis, float amount) {
  line("axis add " + token(axis) + " " + number(amount));
}

void ReplayWriter::frame(float dt, Vec2 screen) {
  useScreen(screen);
  // dt_ starts empty and so differs from any length, which makes the first frame write its dt. The
  // dt line also pushes out the frames counted under the old length: two frames of 0.5 and one of
  // 0.25 become "dt 0.5", "frames 2", "dt 0.25", "frames 1".
  if (dt_ != dt) {
    line("dt " + number(dt));
    dt_ = dt;
  }
  ++pendingFrames_;
}

void ReplayWriter::flushFrames() {
  if (pendingFrames_ == 0) return;
  // Written straight to the stream, because line calls this method first and would recurse with
  // the count still unspent.
  out_ << "frames " << pendingFrames_ << '\n';
  pendingFrames_ = 0;
}

void ReplayWriter::finish(World& world) {
  // A second call adds nothing, so the checks appear once.
  if (finished_) return;
  finished_ = true;
  const driver::RoundState round = driver::readRound(world);
  comment("How the round came out: the replay must come out the same.");
  line("expect scene " + token(round.scene));
  // Without a round controller in the scene there is no field to check, and its three lines are
  // left out.
  if (round.controllerId != 0) {
    const std::string at = "expect field " + token(round.controllerPath) + " Gameplay.";
    line(at + "killvalue == " + std::to_string(round.kills));
    line(at + "goldthislevel == " + std::to_string(round.coinsEarned));
    line(at + "zombiespawncurrentvalue == " + number(round.survivalTime));
  }
  if (!round.failedDialogPath.empty()) {
    line("expect active " + token(round.failedDialogPath) + (round.failed ? " true" : " false"));
  }
  const std::vector<SettingsStore::Entry> store = world.settings().entries();
  for (const SettingsStore::Entry& e : store) {
    line("expect store " + token(e.key) + " == " + storedValue(e));
  }
  for (std::string_view key : kOutcomeKeys) {
    // The loop above checks just the keys that are stored. Without this line a replay that set a
    // record the round never set would still pass.
    if (!world.settings().has(key)) line("expect store " + std::string(key) + " absent");
  }
  out_.flush();
}

}  // namespace dt::replay
