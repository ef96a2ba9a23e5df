#pragma once
// Hooks: how the game adds its rules to a component of the kit without the kit knowing the game.
// The kit's component declares an interface of the moments it offers (AmmoCrate::Hooks, ...),
// the game derives a type of its own from it and registers one object of that type from a static
// initialiser, and the component calls every registered object at those moments:
//
//   struct EquippedGunCrate : dt::AmmoCrate::Hooks { void onCreated(dt::AmmoCrate&) const override;
//   }; const dt::HookRegistration<dt::AmmoCrate::Hooks, EquippedGunCrate> equippedGun;
//
// Hooks hold no state of their own: what a rule needs to keep lives in the component's fields.
#include <vector>

namespace dt {

template <class Hooks>
class HookList {
 public:
  static void add(const Hooks& hooks) { registered().push_back(&hooks); }
  /// Calls `call(hooks)` for each registered object, in the order they were registered.
  template <class Call>
  static void each(Call&& call) {
    for (const Hooks* hooks : registered()) call(*hooks);
  }

 private:
  static std::vector<const Hooks*>& registered() {
    static std::vector<const Hooks*> all;
    return all;
  }
};

/// Registers one object of the game's type Impl for the hook interface Hooks.
template <class Hooks, class Impl>
struct HookRegistration {
  HookRegistration() { HookList<Hooks>::add(impl); }
  Impl impl;
};

}  // namespace dt
