/*
 * Takes a snapshot of the round by searching the world for two components by registered type name,
 * the round controller and the health watch, and reading their fields through reflection. The
 * dialogs are found by following the watch's reference fields to entities, and the revive button
 * by searching below the offer. Balance and records come from the settings store instead. Whatever
 * is missing leaves its default in RoundState, so a scene without a round can be read too.
 */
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
constexpr const char* kButtonType = "UIButton";

// The first match in the world's entity order wins, so with several components of the type the
// rest are ignored. The pointer is borrowed from the entity.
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
  // An unknown field gives an empty Value rather than an error; callers test the value's kind and
  // fall back to their defaults.
  return f ? f->get(c, refs) : Value();
}

/// The first entity at or under `root`, parents before children, carrying a component of `type`.
const Entity* firstWith(const Entity& root, std::string_view type) {
  for (const auto& c : root.components()) {
    if (c->type().name == type) return &root;
  }
  for (const Entity* child : root.children()) {
    if (const Entity* found = firstWith(*child, type)) return found;
  }
  return nullptr;
}

/// The entity a reference field of the health watch names, and whether it is shown.
const Entity* dialogOf(const World& world, const Component& watch, std::string_view field,
                       const RefContext& refs, std::string& path) {
  const Value dialog = fieldOf(watch, field, refs);
  if (!dialog.isString()) return nullptr;
  // Set before the lookup, so the caller keeps the path even when no entity is found there. A
  // field that doesn't read as a string leaves it untouched.
  path = dialog.asString();
  // A dialog that is not up must be found as well, to be reported as not shown.
  return world.findIncludingInactive(path);
}

// Drops any fraction towards zero, and gives 0 for a value that is not a number.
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
    if (const Entity* failed = dialogOf(world, *watch, "levelfail", refs, r.failedDialogPath)) {
      // Asks about the whole hierarchy: a dialog under an inactive parent counts as not up.
      r.failed = failed->activeInHierarchy();
    }
    if (const Entity* offer = dialogOf(world, *watch, "videoimg", refs, r.reviveOfferPath)) {
      r.reviveOffered = offer->activeInHierarchy();
      if (const Entity* button = firstWith(*offer, kButtonType)) {
        r.reviveButtonPath = button->path();
      }
    }
  }
  SettingsStore& store = world.settings();
  r.balance = store.getInt(progress::kCoinsValue, progress::kCoinsValueDefault);
  // Asking has first keeps "no record yet" apart from a stored record that happens to equal the
  // default.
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
