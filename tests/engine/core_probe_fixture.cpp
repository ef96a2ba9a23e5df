/*
 * Test bed shared by the engine's core suites. Probes append lines such as "A.onFrame" to one
 * process-wide journal, and tests compare its contents with an expected order. The ticker
 * coroutines write to the same journal, so their steps interleave with the handler calls. Each
 * CoreTest starts with an empty journal and log, its own temporary scene folder and a new world.
 */
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "core_probe.h"
#include "platform/registry.h"

namespace dt::core_test {

std::vector<std::string>& journal() {
  static std::vector<std::string> lines;
  return lines;
}

void note(std::string line) { journal().push_back(std::move(line)); }

// The line is journalled before the fault is thrown, so a failing handler still shows up as
// called; its hook is then skipped.
void Probe::record(const std::string& handler) {
  note(entity().name() + "." + handler);
  if (failIn == handler) throw std::runtime_error("probe fault in " + handler);
  if (auto it = on.find(handler); it != on.end() && it->second) {
    // A copy: the hook may replace itself.
    auto hook = it->second;
    hook(*this);
  }
}

static const Registration<Probe> probeRegistration("CoreProbe", [](TypeBuilder<Probe>& t) {
  t.field("hits", &Probe::hits)
      .field("speed", &Probe::speed)
      .field("label", &Probe::label)
      .field("target", &Probe::target)
      .field("partner", &Probe::partner)
      .field("targets", &Probe::targets)
      .operation("ping", &Probe::ping)
      .operation("add", &Probe::add);
});

// Before Tally on purpose: a program's static initialisers run in no fixed order.
static const Registration<Holder> holderRegistration("CoreHolder", [](TypeBuilder<Holder>& t) {
  t.field("tally", &Holder::tally).field("tallies", &Holder::tallies);
});

static const Registration<Tally> tallyRegistration("CoreTally", [](TypeBuilder<Tally>& t) {
  t.field("count", &Tally::count);
});

// Journals once at the start and once after each wait: times = 3 gives four lines, times = 0 gives
// one. The tag is taken by value so that it lives in the coroutine frame; the owner is a reference
// and must outlive the routine.
Routine ticker(Entity& owner, std::string tag, float seconds, int times) {
  note(owner.name() + "." + tag);
  for (int i = 0; i < times; ++i) {
    co_await wait(seconds);
    note(owner.name() + "." + tag);
  }
}

Routine frameTicker(Entity& owner, std::string tag, int frames) {
  note(owner.name() + "." + tag);
  for (int i = 0; i < frames; ++i) {
    co_await nextFrame();
    note(owner.name() + "." + tag);
  }
}

CoreTest::CoreTest() {
  log::setEcho(false);
  log::clear();
  journal().clear();
  std::string pattern = (std::filesystem::temp_directory_path() / "dt-core-XXXXXX").string();
  // mkdtemp replaces the X's in place, so afterwards the string holds the real folder name.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
  sceneDir = pattern;
  WorldConfig config;
  config.sceneFolders = {sceneDir.string()};
  world = std::make_unique<World>(config);
  // Probes journal physics steps too; a suite that is not about them keeps them out of the way.
  world->setFixedDeltaTime(1000);
}

CoreTest::~CoreTest() {
  world.reset();
  std::error_code ec;
  // With an error code, a failed removal is not thrown out of the destructor.
  std::filesystem::remove_all(sceneDir, ec);
  log::setEcho(true);
}

Probe& CoreTest::probe(std::string name) {
  return *world->createEntity(std::move(name)).add<Probe>();
}

Probe& CoreTest::inertProbe(std::string name) {
  Entity& e = world->createEntity(std::move(name));
  // Deactivated before the probe is added, so the probe never sees an active entity.
  e.setActive(false);
  return *e.add<Probe>();
}

std::vector<std::string> CoreTest::take() {
  std::vector<std::string> out;
  // The swap empties the journal, so each call returns only what came since the last.
  out.swap(journal());
  return out;
}

std::vector<std::string> CoreTest::logged(log::Level level) const {
  std::vector<std::string> out;
  for (const log::Line& l : log::lines()) {
    if (l.level == level) out.push_back(l.text);
  }
  return out;
}

void CoreTest::writeScene(const std::string& name, const std::string& text) {
  std::ofstream(sceneDir / (name + ".json")) << text;
}

}  // namespace dt::core_test
