// The scenario driver's expectations. Each one that fails stops the script with
// "expected WHAT OP WANT, got HAVE".
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "driver/scenario/comparison.h"
#include "driver/scenario/entity_path.h"
#include "driver/scenario/executor.h"
#include "driver/scenario/script_error.h"
#include "driver/scenario/value_text.h"
#include "platform/audio.h"
#include "platform/entity.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/settings_store.h"
#include "platform/world.h"

namespace dt::scenario {

namespace {

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

/// How a found value is shown in a failure: text in quotes, so that "" and " " can be seen.
std::string shown(const Value& v) { return v.isString() ? quoted(v.asString()) : v.toText(); }

[[noreturn]] void fail(const std::string& expected, const std::string& got) {
  throw ExpectationFailed("expected " + expected + ", got " + got);
}

}  // namespace

void Executor::expectCompare(const std::string& what, const Value& have, const std::string& op,
                             const std::string& want) {
  if (compare(have, *parseOp(op), want)) return;
  fail(what + " " + op + " " + (have.isString() ? quoted(want) : want), shown(have));
}

void Executor::expectField(const Command& c) {
  auto [comp, f] = field(c.args[0], c.args[1]);
  expectCompare(c.args[0] + " " + c.args[1], f->get(*comp, *refs_), c.args[2], c.args[3]);
}

void Executor::expectText(const Command& c) {
  Component& text = component(entity(c.args[0]), "UIText");
  const FieldInfo* f = text.type().field("text");
  if (!f) throw ScriptError("UIText has no field \"text\"");
  expectCompare("text of " + c.args[0], f->get(text, *refs_), c.args[1], c.args[2]);
}

namespace {

constexpr double kPositionTolerance = 1e-3;  // metres
constexpr double kRotationTolerance = 0.01;  // degrees

// Adding 0 turns a -0 into 0: "-0" in a failure reads as a fault where there is none.
Value listOf(Vec3 v) { return Value(Value::List{v.x + 0.0f, v.y + 0.0f, v.z + 0.0f}); }

/// The tolerance after "within", else the default one.
double toleranceOf(const Command& c, double fallback) {
  return c.args.size() > 5 ? numberIn(c.args[5]) : fallback;
}

/// How far apart two angles are on the circle, degrees from 0 to 180.
double angleApart(double a, double b) {
  double d = std::fmod(std::abs(a - b), 360.0);
  return d > 180 ? 360 - d : d;
}

void failPose(const Command& c, const std::string& what, double tolerance, Vec3 have) {
  fail(c.args[0] + " " + what + " == " + listOf(pointIn(c.args, 1)).toText() + " within " +
           Value(tolerance).toText(),
       listOf(have).toText());
}

}  // namespace

void Executor::expectPosition(const Command& c) {
  // Within a distance of the point, in world space.
  const Vec3 have = entity(c.args[0]).transform().position();
  const Vec3 want = pointIn(c.args, 1);
  const double tolerance = toleranceOf(c, kPositionTolerance);
  const double dx = have.x - want.x, dy = have.y - want.y, dz = have.z - want.z;
  if (!(std::sqrt(dx * dx + dy * dy + dz * dz) <= tolerance)) {
    failPose(c, "position", tolerance, have);
  }
}

void Executor::expectRotation(const Command& c) {
  // The world rotation's Euler angles as the dump shows them, each compared on the circle so
  // that 359.99 and -0.01 are the same angle.
  const Vec3 have = entity(c.args[0]).transform().eulerAngles();
  const Vec3 want = pointIn(c.args, 1);
  const double tolerance = toleranceOf(c, kRotationTolerance);
  const bool near = angleApart(have.x, want.x) <= tolerance &&
                    angleApart(have.y, want.y) <= tolerance &&
                    angleApart(have.z, want.z) <= tolerance;
  if (!near) failPose(c, "rotation", tolerance, have);
}

void Executor::expectEnabled(const Command& c) {
  // The component's own switch; whether its entity is active is `expect active`.
  const ComponentName name = parseComponentName(c.args[1]).value();  // the syntax checked it
  const bool enabled = component(entity(c.args[0]), name).enabled();
  expectCompare(c.args[0] + " " + c.args[1] + " enabled", Value(enabled), "==", c.args[2]);
}

void Executor::expectActive(const Command& c) {
  // Active as the game sees it: the entity's own flag and all of its ancestors'.
  bool active = entity(c.args[0]).activeInHierarchy();
  expectCompare(c.args[0] + " active", Value(active), "==", c.args[1]);
}

void Executor::expectExists(const Command& c) {
  // Unlike the commands that act on one entity, several matches are no error here.
  PathPattern pattern = parsePathPattern(c.args[0]);
  std::size_t hits = matchEntities(*world_, pattern).size();
  bool exists = pattern.index == 0 ? hits > 0 : hits >= pattern.index;
  expectCompare(c.args[0] + " exists", Value(exists), "==", c.args[1]);
}

void Executor::expectCount(const Command& c) {
  PathPattern pattern = parsePathPattern(c.args[0]);
  if (pattern.index != 0) throw ScriptError("expect count counts every match: drop the #K");
  auto count = static_cast<std::int64_t>(matchEntities(*world_, pattern).size());
  expectCompare("count of " + c.args[0], Value(count), c.args[1], c.args[2]);
}

void Executor::expectStore(const Command& c) {
  const std::string what = "store " + c.args[0];
  std::optional<Value> v = storedValue(c.args[0]);
  if (!v) fail(what + " " + c.args[1] + " " + c.args[2], "absent");
  expectCompare(what, *v, c.args[1], c.args[2]);
}

void Executor::expectStoreAbsent(const Command& c) {
  std::optional<Value> v = storedValue(c.args[0]);
  if (v) fail("store " + c.args[0] + " absent", std::string(v->kindName()) + " " + shown(*v));
}

void Executor::expectStoreType(const Command& c) {
  const std::string want = c.args[2];
  std::string have = "absent";
  for (const SettingsStore::Entry& e : world_->settings().entries()) {
    if (e.key != c.args[0]) continue;
    have = std::holds_alternative<int>(e.value)     ? "int"
           : std::holds_alternative<float>(e.value) ? "float"
                                                    : "string";
  }
  if (have != want) fail("store " + c.args[0] + " type " + want, have);
}

void Executor::expectPlayed(const Command& c) {
  // Every live source on the entity counts: an NPC's voice and its footsteps are two sources.
  Entity& e = entity(c.args[0]);
  std::int64_t plays = 0;
  bool anySource = false;
  for (const auto& comp : e.components()) {
    const auto* source = dynamic_cast<const AudioSource*>(comp.get());
    if (!source || comp->isDestroyed()) continue;
    anySource = true;
    plays += source->playsSinceLoad(c.args[1]);
  }
  if (!anySource) throw ScriptError(e.path() + " has no AudioSource");
  expectCompare("plays of " + quoted(c.args[1]) + " on " + c.args[0], Value(plays), c.args[2],
                c.args[3]);
}

void Executor::expectTimeScale(const Command& c) {
  expectCompare("timescale", Value(world_->time().timeScale), c.args[0], c.args[1]);
}

void Executor::expectScene(const Command& c) {
  if (world_->sceneName() != c.args[0]) {
    fail("scene == " + quoted(c.args[0]), quoted(world_->sceneName()));
  }
}

namespace {

/// The log lines written since line number `start` (as log::written() counted then); a log
/// cleared meanwhile has nothing older to show. The runner keeps every line of a script that asks
/// about the log, so the lines can only be gone when commands are run one by one without that.
std::vector<const log::Line*> linesSince(std::uint64_t start) {
  const auto& kept = log::lines();
  const std::uint64_t written = log::written();
  const std::uint64_t first = written - kept.size();  // the number of the oldest kept line
  if (start > written) start = 0;
  if (start < first) {
    throw ScriptError(
        "the log has dropped lines written since the script began; run the script as a whole, "
        "so that they are all kept");
  }
  std::vector<const log::Line*> out;
  for (std::uint64_t n = start; n < written; ++n) out.push_back(&kept[n - first]);
  return out;
}

bool mentions(const log::Line* line, const std::string& text) {
  return line->text.find(text) != std::string::npos;
}

}  // namespace

void Executor::expectLog(const Command& c) {
  const std::string& text = c.args[1];
  std::vector<const log::Line*> lines = linesSince(logStart_);
  auto hit = std::find_if(lines.begin(), lines.end(), [&](auto* l) { return mentions(l, text); });
  if (c.args[0] == "contains" && hit == lines.end()) {
    fail("log contains " + quoted(text), "no such line");
  }
  if (c.args[0] == "lacks" && hit != lines.end()) {
    fail("log lacks " + quoted(text), quoted((*hit)->text));
  }
}

void Executor::expectLogCount(const Command& c) {
  const std::string& text = c.args[0];
  std::vector<const log::Line*> lines = linesSince(logStart_);
  auto count =
      std::count_if(lines.begin(), lines.end(), [&](auto* l) { return mentions(l, text); });
  expectCompare("log count " + quoted(text), Value(static_cast<std::int64_t>(count)), c.args[1],
                c.args[2]);
}

}  // namespace dt::scenario
