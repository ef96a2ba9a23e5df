#include "driver/autopilot/autoplay.h"

#include <cmath>
#include <optional>
#include <sstream>

#include "driver/replay/replay_writer.h"
#include "driver/replay/script_text.h"
#include "driver/scenario/executor.h"
#include "platform/entity.h"
#include "platform/input.h"
#include "platform/kit/input_state.h"
#include "platform/world.h"
#include "shared/progress_keys.h"

namespace dt::autopilot {

namespace {

std::string pair(Vec2 v) { return replay::number(v.x) + "," + replay::number(v.y); }

/// The pilot's round: the driver that runs it and the replay that follows it, command for command.
class Session {
 public:
  explicit Session(const AutoplayOptions& options)
      : options_(options), driver_(runOptions(options), driverOutput_) {
    if (options.record) writer_.emplace(*options.record);
  }

  World& world() { return driver_.world(); }

  void begin() {
    // The gun goes into the store before the opening is written, so a replay starts from it too.
    if (options_.gun) {
      const std::string owned(progress::gunOwnedKey(*options_.gun));
      run("store set " + owned + " int " + std::to_string(progress::kGunOwned));
      run("store set " + std::string(progress::kGunValue) + " int " +
          std::to_string(*options_.gun));
    }
    if (writer_) {
      writer_->comment("A round played by `deadtime autoplay`; `deadtime run` replays it.");
      writer_->start(options_.seed, world().settings().entries(), options_.scene);
    }
    run("seed " + std::to_string(options_.seed));
    run("load " + replay::token(options_.scene));
    run("dt " + replay::number(options_.frameTime));
  }

  /// Runs a line of the pilot's and writes it into the replay.
  void play(const std::string& line) {
    run(line);
    if (writer_) writer_->command(line);
  }

  void frame() {
    run("frames 1");
    if (writer_) writer_->frame(options_.frameTime, world().input().screenSize());
  }

  void end() {
    if (writer_) writer_->finish(world());
  }

 private:
  static scenario::RunOptions runOptions(const AutoplayOptions& options) {
    scenario::RunOptions run;
    run.dataFolder = options.dataFolder;
    return run;
  }

  void run(const std::string& line) {
    for (const scenario::Command& c : scenario::Executor::syntax().parse(line)) driver_.run(c);
  }

  const AutoplayOptions& options_;
  std::ostringstream driverOutput_;  // what `dump` would print; the pilot runs none
  scenario::Executor driver_;
  std::optional<replay::ReplayWriter> writer_;
};

}  // namespace

AutoplayResult autoplay(const AutoplayOptions& options) {
  Session session(options);
  session.begin();
  World& world = session.world();
  Pilot pilot(options.pilot);
  AutoplayResult result;
  driver::RoundState last = driver::readRound(world);
  const std::uint64_t round = last.controllerId;
  const double frames = std::ceil(options.maxSeconds / options.frameTime - 1e-6);
  const std::uint64_t maxFrames = frames > 0 ? static_cast<std::uint64_t>(frames) : 0;
  int offersTaken = 0;
  bool awaitingRevive = false;  // the offer's button was pressed and the offer is still up

  while (true) {
    driver::RoundState now = driver::readRound(world);
    if (now.controllerId != round || now.scene != last.scene) {
      result.end = RoundEnd::SceneChanged;
      result.nextScene = now.scene;
      last.balance = now.balance;
      last.bestTime = now.bestTime;
      last.bestKills = now.bestKills;
      break;
    }
    last = std::move(now);
    if (last.failed || result.frames >= maxFrames) {
      result.end = last.failed ? RoundEnd::Failed : RoundEnd::TimeLimit;
      // The round stops here without being left: settle the kills still waiting for their payment,
      // as leaving would, so that the summary and the store agree.
      session.play("call Gameplay Gameplay.settlePendingPayments");
      last = driver::readRound(world);
      break;
    }
    if (awaitingRevive && !last.reviveOffered) {
      awaitingRevive = false;
      ++result.revived;  // the offer closed and the round goes on: the player is back up
    }
    if (last.reviveOffered && !awaitingRevive && offersTaken < options.revives &&
        !last.reviveButtonPath.empty()) {
      session.play("click " + replay::token(last.reviveButtonPath));
      ++offersTaken;
      awaitingRevive = true;
    }
    const PilotControls controls = pilot.decide(world, options.frameTime);
    if (controls.input) {
      const std::string at = replay::token(controls.input->entity().path());
      if (controls.input->moveInput != controls.move) {
        session.play("set " + at + " InputState.moveInput " + pair(controls.move));
      }
      if (controls.look != Vec2{}) {
        session.play("set " + at + " InputState.lookInput " + pair(controls.look));
      }
    }
    session.frame();
    ++result.frames;
  }
  result.round = last;
  result.seconds = static_cast<double>(result.frames) * options.frameTime;
  session.end();
  return result;
}

}  // namespace dt::autopilot
