#include "platform/world.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/engine_access.h"
#include "engine/nav_system.h"
#include "engine/physics_install.h"
#include "engine/scene_loader.h"
#include "engine/ui_dialog.h"
#include "engine/ui_system.h"
#include "engine/wait_due.h"
#include "engine/world_impl.h"
#include "platform/log.h"
#include "platform/player_settings.h"
#include "platform/registry.h"

namespace dt {

World::Impl::Impl(World& w, WorldConfig cfg)
    : world(w),
      config(std::move(cfg)),
      random(config.seed),
      routines([this](Component& c, const char* what) { reportFault(c, "routine", what); }) {
  if (config.settings) {
    store = config.settings;
  } else {
    ownStore = makeMemorySettingsStore();
    store = ownStore.get();
  }
  systems.push_back(makePhysicsSystem(w));
  systems.push_back(makeNavigationSystem(w));
  systems.push_back(makeUiInputSystem());
  auto dialogs = std::make_unique<DialogList>();
  dialogList = dialogs.get();
  systems.push_back(std::move(dialogs));
}

void World::Impl::reportFault(Component& c, const char* handler, const char* what) {
  log::warning(c.entity().name() + ": " + c.type().name + "." + handler + " failed: " + what);
}

World::World(WorldConfig config) : impl_(std::make_unique<Impl>(*this, std::move(config))) {}

World::~World() {
  // Closing the world is the end of the game for everything in it: every entity is told, as at
  // a scene load, so that nothing keeps pointers into a world that is gone.
  Impl& w = *impl_;
  for (const auto& e : w.entities) {
    if (!e->parent() && !e->isDestroyed()) w.markForDestroy(*e);
  }
  w.destroyMarked();
  w.routines.stopEverything();
  w.delayed.clear();
  w.entities.clear();  // freed already; none may outlive the table it gives its slot back to
}

const Clock& World::time() const { return impl_->clock; }

void World::setTimeScale(float scale) {
  if (!(scale >= 0)) {
    log::warning("time scale " + std::to_string(scale) + " refused: it must not be negative");
    return;
  }
  impl_->clock.timeScale = scale;
}

void World::setFixedDeltaTime(float seconds) {
  if (!(seconds > 0)) {
    log::warning("fixed step " + std::to_string(seconds) + " refused: it must be positive");
    return;
  }
  impl_->clock.fixedDeltaTime = seconds;
}

Random& World::random() { return impl_->random; }
SettingsStore& World::settings() { return *impl_->store; }
void World::useSettings(SettingsStore& store) {
  impl_->store = &store;
  impl_->ownStore.reset();
}
Input& World::input() { return impl_->input; }

// ---- notices -------------------------------------------------------------------------------

namespace {
constexpr const char* kCannotSaveNotice = "Progress cannot be saved right now";
constexpr float kCannotSaveSeconds = 5.0f;
}  // namespace

void World::showNotice(std::string text, float seconds) {
  impl_->noticeText = std::move(text);
  impl_->noticeLeft = seconds;
}

const std::string& World::notice() const { return impl_->noticeText; }

void World::Impl::tickNotice(float unscaledSeconds) {
  // Once a run: the store goes on trying, and says in the log when it has saved again.
  if (!toldCannotSave && store->cannotSave()) {
    toldCannotSave = true;
    world.showNotice(kCannotSaveNotice, kCannotSaveSeconds);
    return;
  }
  if (noticeText.empty()) return;
  noticeLeft -= unscaledSeconds;
  if (!(noticeLeft > 0)) noticeText.clear();
}

void addSystem(World& world, std::unique_ptr<WorldSystem> system) {
  implOf(world).systems.push_back(std::move(system));
}

// ---- the frame -----------------------------------------------------------------------------

void World::setCoverTest(std::function<bool()> test) { impl_->coverTest = std::move(test); }
bool World::covered() const { return impl_->coverTest && impl_->coverTest(); }

void World::frame(double unscaledSeconds) {
  Impl& w = *impl_;
  w.inFrame = true;
  if (covered()) {
    w.advanceClock(unscaledSeconds, /*covered=*/true);
    w.coveredFrame();
  } else {
    w.advanceClock(unscaledSeconds);
    w.fullFrame();
  }
  // End of frame: destruction, the notice's time, then a requested scene change.
  w.inFrame = false;
  w.destroyMarked();
  w.tickNotice(unscaledSeconds);
  if (w.pendingScene) {
    std::string name = std::move(*w.pendingScene);
    w.pendingScene.reset();
    loadSceneNow(name);
  }
}

void World::Impl::coveredFrame() {
  input.sample();
  for (auto& s : systems) s->afterInput(world);
  runFirstFrames(true);
  runFrameHandlers(FrameHandler::Frame, true);
  runFrameHandlers(FrameHandler::LateFrame, true);
}

void World::Impl::fullFrame() {
  Impl& w = *this;
  World& self = world;
  w.routines.setNow(w.clock.exactGameTime, w.clock.exactDeltaTime, w.clock.frameCount);

  // 1. Input.
  w.input.sample();
  for (auto& s : w.systems) s->afterInput(self);

  // 2. Fixed steps.
  w.runFixedSteps();

  // 3. First-frame calls.
  w.runFirstFrames();

  // 4. Per-frame handlers.
  w.runFrameHandlers(FrameHandler::Frame);

  // 5. Routines.
  w.routines.resumeDue(w.clock.exactGameTime, w.clock.exactDeltaTime, w.clock.frameCount);

  // 6. Delayed calls.
  w.delayed.runDue(w.clock.exactGameTime, w.clock.exactDeltaTime,
                   [&](Component& c, const OperationInfo& op) {
                     if (EngineAccess::destroyed(c)) return;
                     w.call(c, op.name.c_str(), [&] { op.call(c, 0); });
                   });

  // 7. Late per-frame handlers.
  w.runFrameHandlers(FrameHandler::LateFrame);
  for (auto& s : w.systems) s->afterLateFrame(self);
}

void World::Impl::advanceClock(double unscaledSeconds, bool coveredFrame) {
  Clock& c = clock;
  ++c.frameCount;
  // A frame of no length, a negative one or one that is not a number at all runs as a frame
  // in which no time passes.
  const double real = std::isfinite(unscaledSeconds) ? std::max(0.0, unscaledSeconds) : 0.0;
  // However long the frame really was (a stall, a script's `dt 525000`), the game goes on by at
  // most kLongestScaledFrame: the frame ends, and nothing leaps ahead by more than that.
  const double scaled =
      coveredFrame ? 0.0 : std::min(real * static_cast<double>(c.timeScale), kLongestScaledFrame);
  c.exactUnscaledTime += real;
  c.exactDeltaTime = scaled;
  c.exactGameTime += scaled;
  c.exactLevelTime += scaled;
  recentDeltas[recentCount % recentDeltas.size()] = scaled;
  ++recentCount;
  const std::size_t n = std::min(recentCount, recentDeltas.size());
  const double smooth =
      std::accumulate(recentDeltas.begin(), recentDeltas.begin() + n, 0.0) / static_cast<double>(n);
  // What components read: the exact clocks, rounded once.
  c.unscaledDeltaTime = static_cast<float>(real);
  c.unscaledTime = static_cast<float>(c.exactUnscaledTime);
  c.deltaTime = static_cast<float>(scaled);
  c.gameTime = static_cast<float>(c.exactGameTime);
  c.levelTime = static_cast<float>(c.exactLevelTime);
  c.smoothDeltaTime = static_cast<float>(smooth);
}

void World::Impl::runFixedSteps() {
  const float frameDelta = clock.deltaTime;
  const double step = clock.fixedDeltaTime;
  accumulator += clock.exactDeltaTime;
  // Handlers inside a physics step see the step's length as the frame time.
  clock.deltaTime = clock.fixedDeltaTime;
  int steps = 0;
  // A step that is short by rounding alone (a frame of exactly two steps) still runs.
  while (steps < kMostFixedStepsPerFrame && isDue(step, accumulator, step)) {
    accumulator -= step;
    ++steps;
    runFrameHandlers(FrameHandler::PhysicsStep);
    for (auto& s : systems) s->fixedStep(world, clock.fixedDeltaTime);
  }
  if (isDue(step, accumulator, step)) {
    // Behind by more steps than a frame may run (a very small fixed step): physics drops the
    // rest rather than carrying a debt that would grow every frame.
    const double dropped = std::floor(accumulator / step);
    accumulator -= dropped * step;
    if (!warnedDroppedSteps) {
      warnedDroppedSteps = true;
      log::warning("a frame needed more than " + std::to_string(kMostFixedStepsPerFrame) +
                   " physics steps of " + std::to_string(step) + " s: " +
                   std::to_string(static_cast<long long>(dropped)) + " were dropped (said once)");
    }
  }
  accumulator = std::max(0.0, accumulator);
  clock.deltaTime = frameDelta;
}

void World::Impl::runFirstFrames(bool coveredOnly) {
  std::vector<Component*> due;
  due.swap(startQueue);
  if (coveredOnly) {
    // The rest wait for the first frame that is not covered.
    auto waits = std::stable_partition(due.begin(), due.end(), [](Component* c) {
      return dynamic_cast<RunsWhileCovered*>(c) != nullptr;
    });
    startQueue.assign(waits, due.end());
    due.erase(waits, due.end());
  }
  std::sort(due.begin(), due.end(), [](Component* a, Component* b) {
    return EngineAccess::order(*a) < EngineAccess::order(*b);
  });
  for (Component* c : due) {
    EngineAccess::startQueued(*c) = false;
    if (EngineAccess::destroyed(*c) || EngineAccess::started(*c)) continue;
    if (!EngineAccess::active(*c)) continue;  // deactivated again before its first frame
    EngineAccess::started(*c) = true;
    call(*c, "onFirstFrame", [c] { c->onFirstFrame(); });
  }
}

namespace {

struct FrameHandlerInfo {
  void (Component::*handler)();
  const char* name;
  std::uint8_t idleBit;
};

// In World::Impl::FrameHandler order.
constexpr FrameHandlerInfo kFrameHandlers[] = {
    {&Component::onFrame, "onFrame", EngineAccess::kIdleFrame},
    {&Component::onLateFrame, "onLateFrame", EngineAccess::kIdleLateFrame},
    {&Component::onPhysicsStep, "onPhysicsStep", EngineAccess::kIdlePhysicsStep},
};

}  // namespace

void World::Impl::runFrameHandlers(FrameHandler which, bool coveredOnly) {
  const auto index = static_cast<std::size_t>(which);
  const FrameHandlerInfo& info = kFrameHandlers[index];
  std::vector<Component*>& list = handlerLists[index];
  std::size_t count = list.size();  // components added meanwhile start next frame
  bool dropFound = false;
  std::size_t i = 0;
  const HandlerPass outer = handlerPasses[index];
  handlerPasses[index] = {&i, &count};
  for (; i < count; ++i) {
    Component* c = list[i];
    if (!EngineAccess::active(*c)) {
      dropFound |= !EngineAccess::destroyed(*c);
      continue;
    }
    if (!EngineAccess::started(*c) || EngineAccess::destroyed(*c)) continue;
    if (coveredOnly && !dynamic_cast<RunsWhileCovered*>(c)) continue;
    call(*c, info.name, [c, &info] { (c->*info.handler)(); });
    dropFound |= (EngineAccess::idleHandlers(*c) & info.idleBit) != 0;
  }
  handlerPasses[index] = outer;
  // Dropped after the pass, not during it: the handlers may have added components at the end.
  // Those left as they are go for good; inactive ones are set aside until activated again.
  if (dropFound) {
    std::erase_if(list, [&](Component* c) {
      if (EngineAccess::idleHandlers(*c) & info.idleBit) return true;
      if (EngineAccess::active(*c) || EngineAccess::destroyed(*c)) return false;
      EngineAccess::setAside(*c) |= info.idleBit;
      return true;
    });
  }
}

void World::Impl::putBackIntoPasses(Component& c) {
  const std::uint8_t aside = EngineAccess::setAside(c);
  if (aside == 0) return;
  EngineAccess::setAside(c) = 0;
  for (std::size_t index = 0; index < handlerLists.size(); ++index) {
    if (!(aside & kFrameHandlers[index].idleBit)) continue;
    std::vector<Component*>& list = handlerLists[index];
    const auto at = std::lower_bound(list.begin(), list.end(), &c, [](Component* a, Component* b) {
      return EngineAccess::order(*a) < EngineAccess::order(*b);
    });
    const auto place = static_cast<std::size_t>(at - list.begin());
    list.insert(at, &c);
    // A pass under way sees the list as if the component had never left it: one before the
    // pass's place has been passed already, one after it is still to come.
    if (const HandlerPass& pass = handlerPasses[index]; pass.at) {
      if (place <= *pass.at) ++*pass.at;
      ++*pass.end;
    }
  }
}

// ---- queries -------------------------------------------------------------------------------

namespace {

bool matchesPath(const Entity& e, std::string_view path) {
  // "a/b/c": the entity is c, its parent b, whose parent a is a root.
  const Entity* at = &e;
  while (true) {
    std::size_t slash = path.rfind('/');
    std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (!at || at->name() != last) return false;
    if (slash == std::string_view::npos) return at->parent() == nullptr;
    path = path.substr(0, slash);
    at = at->parent();
  }
}

Entity* findIn(const std::vector<std::unique_ptr<Entity>>& all, std::string_view nameOrPath,
               bool includeInactive) {
  bool isPath = nameOrPath.find('/') != std::string_view::npos;
  for (const auto& e : all) {
    if (e->isDestroyed() || (!includeInactive && !e->activeInHierarchy())) continue;
    if (isPath ? matchesPath(*e, nameOrPath) : e->name() == nameOrPath) return e.get();
  }
  return nullptr;
}

}  // namespace

Entity* World::find(std::string_view nameOrPath) const {
  return findIn(impl_->entities, nameOrPath, false);
}

Entity* World::findIncludingInactive(std::string_view nameOrPath) const {
  return findIn(impl_->entities, nameOrPath, true);
}

std::vector<Entity*> World::findAllWithTag(std::string_view tag) const {
  std::vector<Entity*> out;
  for (const auto& e : impl_->entities) {
    if (!e->isDestroyed() && e->activeInHierarchy() && e->compareTag(tag)) out.push_back(e.get());
  }
  return out;
}

std::vector<Entity*> World::entities() const {
  std::vector<Entity*> out;
  out.reserve(impl_->entities.size());
  for (const auto& e : impl_->entities) {
    if (!e->isDestroyed()) out.push_back(e.get());
  }
  return out;
}

std::vector<Component*> World::components() const {
  std::vector<Component*> out;
  out.reserve(impl_->components.size());
  for (Component* c : impl_->components) {
    if (!c->isDestroyed()) out.push_back(c);
  }
  return out;
}

void World::runAsHandler(Component& component, const char* handler,
                         const std::function<void()>& call) {
  impl_->call(component, handler, call);
}

std::vector<Entity*> World::roots() const {
  std::vector<Entity*> out;
  for (const auto& e : impl_->entities) {
    if (!e->isDestroyed() && !e->parent()) out.push_back(e.get());
  }
  return out;
}

// ---- scenes --------------------------------------------------------------------------------

void World::loadScene(std::string_view name) { impl_->pendingScene = std::string(name); }

const std::string& World::sceneName() const { return impl_->sceneName; }

std::string World::sceneFile(std::string_view name) const {
  return findSceneFile(impl_->config.sceneFolders, name);
}

bool World::loadSceneNow(std::string_view name) {
  std::string file = sceneFile(name);
  if (file.empty()) {
    log::error("scene \"" + std::string(name) + "\" not found; the current scene goes on");
    return false;
  }
  if (impl_->inFrame) {
    // Tearing the scene down under a running handler would free what is being run.
    log::warning("scene \"" + std::string(name) +
                 "\" asked for inside a frame: it loads at its end");
    loadScene(name);
    return true;
  }
  std::string text;
  if (!readTextFile(file, text)) {
    log::error(file + ": cannot be read; the current scene goes on");
    return false;
  }
  // Known by its canonical name, whatever name it was asked for by.
  return loadSceneText(canonicalSceneName(name), text, file);
}

bool World::loadSceneText(std::string_view sceneName, std::string_view text,
                          std::string_view label) {
  if (impl_->inFrame) {
    log::error(std::string(label) + ": a scene cannot be loaded from text inside a frame");
    return false;
  }
  std::string error;
  std::optional<StagedScene> staged = stageScene(*this, text, std::string(label), error);
  if (!staged) {
    log::error(error);
    return false;
  }
  return impl_->commitScene(sceneName, std::move(*staged));
}

namespace {

class StagedPreview : public ScenePreview {
 public:
  explicit StagedPreview(StagedScene staged) : staged_(std::move(staged)) {}
  Entity* find(std::string_view path) const override {
    const std::size_t slash = path.find('/');
    const std::string_view root = path.substr(0, slash);
    for (const auto& e : staged_.entities) {
      if (e->parent() || e->name() != root) continue;
      if (slash == std::string_view::npos) return e.get();
      if (Entity* hit = e->findChild(path.substr(slash + 1))) return hit;
    }
    return nullptr;
  }

 private:
  StagedScene staged_;
};

}  // namespace

std::unique_ptr<ScenePreview> World::previewScene(std::string_view name) {
  const std::string file = sceneFile(name);
  std::string text;
  if (file.empty() || !readTextFile(file, text)) {
    log::warning("scene \"" + std::string(name) + "\" cannot be read for a preview");
    return nullptr;
  }
  std::string error;
  std::optional<StagedScene> staged = stageScene(*this, text, file, error);
  if (!staged) {
    log::warning(error);
    return nullptr;
  }
  return std::make_unique<StagedPreview>(std::move(*staged));
}

bool World::Impl::commitScene(std::string_view name, StagedScene staged) {
  // A scene load is a moment to store what the disk refused before.
  store->retry();
  // The old scene goes first, with its handlers told, except what is kept through loads.
  for (const auto& e : entities) {
    if (!e->parent() && !e->isDestroyed() && !EngineAccess::keptOnLoad(*e)) markForDestroy(*e);
  }
  destroyMarked();
  routines.stopEverything();
  delayed.clear();
  delayedDestroys.clear();
  accumulator = 0;
  clock.levelTime = 0;
  clock.exactLevelTime = 0;
  sceneName = std::string(name);
  ++scenesLoaded;
  // Before anything of the new scene sounds: the player's loudness, as last stored.
  applySoundSettings(readPlayerSettings(*store));

  std::vector<Entity*> roots;
  for (auto& e : staged.entities) {
    Entity* raw = e.get();
    EngineAccess::setActiveInHierarchy(*raw, false);
    byId[raw->id()] = raw;
    entities.push_back(std::move(e));
    for (auto& c : EngineAccess::components(*raw)) registerComponent(*c);
    if (!raw->parent()) roots.push_back(raw);
  }
  for (Entity* r : roots) {
    if (!r->isDestroyed()) refreshActive(*r);
  }
  for (auto& s : systems) s->sceneLoaded(world);
  return true;
}

}  // namespace dt
