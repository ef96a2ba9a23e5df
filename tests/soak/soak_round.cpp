#include "soak_round.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

#include "driver/autopilot/pilot.h"
#include "driver/replay/script_text.h"
#include "driver/scenario/entity_path.h"
#include "driver/scenario/executor.h"
#include "engine/engine_access.h"
#include "engine/world_impl.h"
#include "platform/damageable.h"
#include "platform/entity.h"
#include "platform/kit/input_state.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/world.h"
#include "process_memory.h"

namespace dt::soak {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kZombieSuffix = "zombie(Clone)";
constexpr std::size_t kProblemsKept = 5;

bool isZombieClone(const Entity& e) { return e.name().ends_with(kZombieSuffix); }

bool insideZombieClone(const Entity& e) {
  for (const Entity* at = &e; at != nullptr; at = at->parent()) {
    if (isZombieClone(*at)) return true;
  }
  return false;
}

// A pickup that a dead zombie's body let go of. It stays in the round until the player walks over
// it needing its ammunition, which may be never: it is alive by the game's rules, and counted
// apart.
bool isReleasedDrop(const Entity& e) {
  return e.parent() == nullptr && e.name() == "dropEntity" && e.activeInHierarchy();
}

Component* componentNamed(const Entity& e, std::string_view type) {
  for (const auto& c : e.components()) {
    if (c->type().name == type && !EngineAccess::destroyed(*c)) return c.get();
  }
  return nullptr;
}

/// A field of a component found by the names the registry gives them, as the driver's `set` and
/// `expect field` reach it: the soak knows no game class.
class FieldHandle {
 public:
  FieldHandle(World& world, std::string entity, std::string type, std::string field)
      : world_(world),
        refs_(world),
        entity_(std::move(entity)),
        type_(std::move(type)),
        field_(std::move(field)) {}

  std::optional<Value> get() const {
    auto [c, f] = find();
    if (!f) return std::nullopt;
    return f->get(*c, refs_);
  }
  bool set(const Value& v) const {
    auto [c, f] = find();
    return f && f->set(*c, v, refs_).empty();
  }

 private:
  std::pair<Component*, const FieldInfo*> find() const {
    Entity* e = world_.find(entity_);
    Component* c = e ? componentNamed(*e, type_) : nullptr;
    const FieldInfo* f = c ? c->type().field(field_) : nullptr;
    return {c, f};
  }

  World& world_;
  scenario::PatternRefs refs_;
  std::string entity_, type_, field_;
};

/// Runs driver commands written as script text: the set-up and the pilot's controls go the way a
/// scenario's or `deadtime autoplay`'s do.
void runCommands(scenario::Executor& executor, std::string_view text) {
  for (const scenario::Command& c : scenario::Executor::syntax().parse(text)) executor.run(c);
}

std::string pair(Vec2 v) { return replay::number(v.x) + "," + replay::number(v.y); }

/// The component on `e` or above it that takes damage.
std::pair<Component*, Damageable*> damageableOf(Entity& e) {
  for (Entity* at = &e; at != nullptr; at = at->parent()) {
    for (const auto& c : at->components()) {
      if (EngineAccess::destroyed(*c)) continue;
      if (auto* target = dynamic_cast<Damageable*>(c.get())) return {c.get(), target};
    }
  }
  return {nullptr, nullptr};
}

/// Counts the warning and error lines written since the last look.
class LogWatch {
 public:
  void look(SoakResult& result) {
    const auto& kept = log::lines();
    const std::uint64_t written = log::written();
    const std::uint64_t first = written - kept.size();
    // Lines dropped between two looks were never seen; the ring is far larger than the few
    // lines a tenth of a second writes, so this stays a guard.
    if (next_ < first) {
      ++result.warnings;
      note(result, "the soak missed " + std::to_string(first - next_) + " log lines");
      next_ = first;
    }
    for (; next_ < written; ++next_) {
      const log::Line& line = kept[next_ - first];
      if (line.level == log::Level::Info) continue;
      (line.level == log::Level::Warning ? result.warnings : result.errors) += 1;
      note(result, std::string(log::levelName(line.level)) + ": " + line.text);
    }
  }

 private:
  static void note(SoakResult& result, std::string text) {
    if (result.firstProblems.size() < kProblemsKept)
      result.firstProblems.push_back(std::move(text));
  }
  std::uint64_t next_ = 0;
};

class SoakRun {
 public:
  explicit SoakRun(const SoakOptions& options) : options_(options) {}

  SoakResult run() {
    log::setEcho(false);
    log::clear();
    std::optional<log::Capture> capture;
    if (options_.captureLog) capture.emplace();
    start_ = Clock::now();
    {
      std::ostringstream driverOut;
      scenario::Executor executor({}, driverOut);
      runCommands(executor, "seed " + std::to_string(options_.seed) + "\n");
      const double before = options_.clockStartMinutes * 60;
      while (executor.world().time().exactGameTime < before) executor.world().frame(0.5);
      runCommands(executor, "load Gameplay\n");
      if (before > 0) {
        runCommands(executor, "set Gameplay Gameplay.zombiespawncurrentvalue " +
                                  std::to_string(before) +
                                  "\nset Gameplay Gameplay.zombiespawnnextvalue " +
                                  std::to_string(before + 1) + "\n");
      }
      play(executor);
    }
    // The world is gone: whatever it leaves behind is a leak, which LeakSanitizer reports at exit.
    watch_.look(result_);
    result_.logLines = log::written();
    result_.wallSeconds = secondsSinceStart();
    judge();
    log::setEcho(true);
    return std::move(result_);
  }

 private:
  void play(scenario::Executor& executor) {
    World& world = executor.world();
    FieldHandle killValue(world, "Gameplay", "Gameplay", "killvalue");
    FieldHandle hitPoints(world, "Player", "PlayerStatus", "hitPoints");
    if (!killValue.get() || !hitPoints.get()) {
      throw std::runtime_error("the Gameplay scene has no Gameplay.killvalue or Player hit points");
    }
    autopilot::Pilot pilot;
    const double dt = options_.frameTime;
    const auto totalFrames = static_cast<std::uint64_t>(std::llround(options_.minutes * 60 / dt));
    const auto framesPerMinute = static_cast<std::uint64_t>(std::llround(60 / dt));
    // A tenth of a second between looks: kills land within that of their due time.
    const auto framesPerLook = std::max<std::uint64_t>(1, std::llround(0.1 / dt));
    for (std::uint64_t f = 1; f <= totalFrames; ++f) {
      steer(executor, pilot);
      world.frame(options_.frameTime);
      ++result_.frames;
      const double now = static_cast<double>(f) * dt;
      if (f % framesPerLook == 0 || f % framesPerMinute == 0) {
        if (!look(world, now, hitPoints)) return;
      }
      if (f % framesPerMinute == 0) sample(world, static_cast<int>(f / framesPerMinute), now);
    }
    if (std::optional<Value> v = killValue.get(); v && v->isNumber()) {
      result_.killValue = static_cast<int>(v->asNumber());
    }
  }

  // The autopilot's controls for the coming frame, given as `deadtime autoplay` gives them.
  void steer(scenario::Executor& executor, autopilot::Pilot& pilot) {
    const autopilot::PilotControls controls = pilot.decide(executor.world(), options_.frameTime);
    if (!controls.input) return;
    const std::string at = replay::token(controls.input->entity().path());
    if (controls.input->moveInput != controls.move) {
      runCommands(executor, "set " + at + " InputState.moveInput " + pair(controls.move));
    }
    if (controls.look != Vec2{}) {
      runCommands(executor, "set " + at + " InputState.lookInput " + pair(controls.look));
    }
  }

  // Counts the zombies that came and died, kills those the pilot has left standing too long and
  // tops up the player; false when the round has stopped.
  bool look(World& world, double now, const FieldHandle& hitPoints) {
    watch_.look(result_);
    if (world.sceneName() != "Gameplay" || world.time().timeScale != 1.0f) {
      result_.failures.push_back("the round stopped at " + std::to_string(now) + " s (scene \"" +
                                 world.sceneName() + "\", time scale " +
                                 std::to_string(world.time().timeScale) + ")");
      return false;
    }
    // Every clone, dead bodies too, from the look it first shows up at until its corpse goes.
    std::unordered_map<std::uint64_t, double> clones;
    for (Entity* e : world.entities()) {
      if (!isZombieClone(*e)) continue;
      auto before = cloneSeen_.find(e->id());
      clones.emplace(e->id(), before != cloneSeen_.end() ? before->second : now);
    }
    cloneSeen_ = std::move(clones);
    std::unordered_map<std::uint64_t, double> alive;
    for (const autopilot::Target& t : autopilot::liveTargets(world)) {
      auto [it, fresh] = alive.emplace(t.body->id(), now);
      if (auto before = bornAt_.find(t.body->id()); before != bornAt_.end()) {
        it->second = before->second;
      } else {
        ++result_.spawned;
      }
      if (now - it->second >= options_.killAfter) kill(world, *t.body);
    }
    // Whoever was alive at the last look and is not now has died, by the pilot's gun or the soak.
    for (const auto& [id, born] : bornAt_) result_.deaths += alive.contains(id) ? 0 : 1;
    bornAt_ = std::move(alive);
    hitPoints.set(Value(100.0));
    return true;
  }

  void kill(World& world, Entity& zombie) {
    auto [c, target] = damageableOf(zombie);
    if (!target) {
      result_.failures.push_back(zombie.path() + " has nothing that takes damage");
      return;
    }
    // As the driver's `damage` does: a fault inside is logged, and the soak counts it.
    implOf(world).call(*c, "applyDamage", [&, t = target] { t->applyDamage(100000.0f); });
    ++result_.killed;
  }

  void sample(World& world, int minute, double now) {
    MinuteSample s;
    s.minute = minute;
    s.residentBytes = residentBytes();
    s.heapBytes = heapBytesInUse();
    for (Entity* e : world.entities()) {
      ++s.entities;
      if (isZombieClone(*e)) {
        ++s.zombies;
        if (auto it = cloneSeen_.find(e->id()); it != cloneSeen_.end()) {
          s.oldestZombieAge = std::max(s.oldestZombieAge, now - it->second);
        }
      }
      if (isReleasedDrop(*e)) {
        ++s.drops;
      } else if (!insideZombieClone(*e)) {
        ++s.sceneEntities;
      }
    }
    s.wallSeconds = secondsSinceStart();
    result_.samples.push_back(s);
    if (options_.progress) {
      *options_.progress << "minute " << s.minute << ": rss " << s.residentBytes / 1024
                         << " KiB, heap " << s.heapBytes / 1024 << " KiB, entities " << s.entities
                         << " (scene " << s.sceneEntities << ", zombies " << s.zombies << ", drops "
                         << s.drops << "), oldest zombie " << s.oldestZombieAge << " s, deaths "
                         << result_.deaths << " (" << result_.killed << " by the soak), wall "
                         << s.wallSeconds << " s" << std::endl;
    }
  }

  void judge() {
    auto fail = [&](std::string what) { result_.failures.push_back(std::move(what)); };
    const auto& samples = result_.samples;
    if (samples.size() < 2) {
      fail("fewer than two minutes were played: nothing to compare with the first");
      return;
    }
    const MinuteSample& first = samples.front();
    const MinuteSample& last = samples.back();
    if (options_.checkRss) {
      if (first.residentBytes == 0) fail("/proc/self/statm cannot be read");
      double limit = static_cast<double>(first.residentBytes) * (1.0 + options_.rssTolerance);
      if (static_cast<double>(last.residentBytes) > limit) {
        fail("resident memory grew from " + std::to_string(first.residentBytes / 1024) +
             " KiB after minute 1 to " + std::to_string(last.residentBytes / 1024) + " KiB");
      }
    }
    for (const MinuteSample& s : samples) {
      // Fewer is fine: the pilot picks up the scene's ammunition crates.
      if (s.sceneEntities > first.sceneEntities) {
        fail("minute " + std::to_string(s.minute) + ": " + std::to_string(s.sceneEntities) +
             " entities besides the zombies and drops, " + std::to_string(first.sceneEntities) +
             " after minute 1");
      }
      if (s.oldestZombieAge > options_.lingerLimit) {
        fail("minute " + std::to_string(s.minute) + ": a zombie clone has stayed " +
             std::to_string(s.oldestZombieAge) + " s");
      }
    }
    // Groups come every 5 to 15 s: a run without kills, or kills the round did not count, has
    // not exercised what it claims to.
    const int fewestGroups = static_cast<int>(options_.minutes * 60 / 15) - 1;
    if (result_.spawned < 3 * fewestGroups) {
      fail("only " + std::to_string(result_.spawned) + " zombies came");
    }
    if (result_.killValue != result_.deaths) {
      fail("the round counted " + std::to_string(result_.killValue) + " kills of the " +
           std::to_string(result_.deaths) + " zombies that died");
    }
    if (result_.warnings + result_.errors > 0) {
      fail(std::to_string(result_.warnings) + " warnings and " + std::to_string(result_.errors) +
           " errors in the log");
    }
  }

  double secondsSinceStart() const {
    return std::chrono::duration<double>(Clock::now() - start_).count();
  }

  const SoakOptions& options_;
  SoakResult result_;
  LogWatch watch_;
  std::unordered_map<std::uint64_t, double> bornAt_;     // live zombie -> game time first seen
  std::unordered_map<std::uint64_t, double> cloneSeen_;  // zombie clone, dead or alive -> seen
  Clock::time_point start_;
};

}  // namespace

SoakResult runSoak(const SoakOptions& options) { return SoakRun(options).run(); }

void printReport(const SoakOptions& options, const SoakResult& r, std::ostream& out) {
  out << "game minutes: " << options.minutes << "\n"
      << "frames: " << r.frames << "\n"
      << "wall seconds: " << r.wallSeconds << "\n";
  if (r.frames > 0) out << "ms per frame: " << r.wallSeconds * 1000 / r.frames << "\n";
  out << "zombies spawned: " << r.spawned << "\n"
      << "zombies died: " << r.deaths << "\n"
      << "of them killed by the soak: " << r.killed << "\n"
      << "round kill count: " << r.killValue << "\n"
      << "log lines written: " << r.logLines << "\n";
  if (r.samples.size() >= 2) {
    const MinuteSample& first = r.samples.front();
    const MinuteSample& last = r.samples.back();
    double growth = first.residentBytes > 0
                        ? (static_cast<double>(last.residentBytes) / first.residentBytes - 1) * 100
                        : 0;
    std::size_t peak = 0, peakZombies = 0;
    for (const MinuteSample& s : r.samples) {
      peak = std::max(peak, s.entities);
      peakZombies = std::max(peakZombies, s.zombies);
    }
    out << "rss after minute 1 KiB: " << first.residentBytes / 1024 << "\n"
        << "rss at the end KiB: " << last.residentBytes / 1024 << "\n"
        << "heap after minute 1 KiB: " << first.heapBytes / 1024 << "\n"
        << "heap at the end KiB: " << last.heapBytes / 1024 << "\n"
        << "rss growth percent: " << growth << (options.checkRss ? "" : " (not judged)") << "\n"
        << "scene entities: " << first.sceneEntities << "\n"
        << "peak entities: " << peak << "\n"
        << "peak zombie clones: " << peakZombies << "\n"
        << "dropped pickups at the end: " << last.drops << "\n";
  }
  for (const std::string& p : r.firstProblems) out << "log: " << p << "\n";
  for (const std::string& f : r.failures) out << "FAILED: " << f << "\n";
  out << "soak: " << (r.failures.empty() ? "held" : "broken") << std::endl;
}

}  // namespace dt::soak
