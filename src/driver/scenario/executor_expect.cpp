// The scenario driver's expectations. Each one that fails stops the script with
// "expected WHAT OP WANT, got HAVE".
#include <algorithm>
#include <cstdint>
#include <string>

#include "driver/scenario/comparison.h"
#include "driver/scenario/entity_path.h"
#include "driver/scenario/executor.h"
#include "driver/scenario/script_error.h"
#include "platform/entity.h"
#include "platform/log.h"
#include "platform/registry.h"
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
