#include "driver/round_state.h"

#include "driver/scenario/entity_path.h"
#include "platform/entity.h"
#include "platform/registry.h"
#include "platform/settings_store.h"
#include "platform/world.h"
#include "shared/progress_keys.h"

namespace dt::driver {

namespace {

constexpr const char* kControllerType = "Gameplay";
constexpr const char* kHealthWatchType = "healthchecker";

const Component* firstOfType(const World& world, std::string_view type) {
  for (const Entity* e : world.entities()) {
    for (const auto& c : e->components()) {
      if (c->type().name == type) return c.get();
    }
  }
  return nullptr;
}

Value fieldOf(const Component& c, std::string_view name, const RefContext& refs) {
  const FieldInfo* f = c.type().field(name);
  return f ? f->get(c, refs) : Value();
}

int intOf(const Value& v) { return v.isNumber() ? static_cast<int>(v.asNumber()) : 0; }

}  // namespace

RoundState readRound(World& world) {
  RoundState r;
  r.scene = world.sceneName();
  const scenario::PatternRefs refs(world);
  if (const Component* round = firstOfType(world, kControllerType)) {
    r.controllerId = round->entity().id();
    r.controllerPath = round->entity().path();
    r.kills = intOf(fieldOf(*round, "killvalue", refs));
    r.coinsEarned = intOf(fieldOf(*round, "goldthislevel", refs));
    const Value clock = fieldOf(*round, "zombiespawncurrentvalue", refs);
    r.survivalTime = clock.isNumber() ? static_cast<float>(clock.asNumber()) : 0;
  }
  if (const Component* watch = firstOfType(world, kHealthWatchType)) {
    const Value dialog = fieldOf(*watch, "levelfail", refs);
    if (dialog.isString()) {
      r.failedDialogPath = dialog.asString();
      const Entity* shown = world.findIncludingInactive(r.failedDialogPath);
      r.failed = shown && shown->activeInHierarchy();
    }
  }
  SettingsStore& store = world.settings();
  r.balance = store.getInt(progress::kCoinsValue, progress::kCoinsValueDefault);
  if (store.has(progress::kHighestSurvivalTime)) {
    r.bestTime =
        store.getFloat(progress::kHighestSurvivalTime, progress::kHighestSurvivalTimeDefault);
  }
  if (store.has(progress::kHighestKilledZombies)) {
    r.bestKills =
        store.getInt(progress::kHighestKilledZombies, progress::kHighestKilledZombiesDefault);
  }
  return r;
}

}  // namespace dt::driver
