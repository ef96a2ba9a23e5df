// Temporary stand-ins for the game's additions to the kit roles, so that the kit's tests link
// while the game's own definitions are not in the tree. Each block switches itself off as soon as
// the game's files are there, and this file goes once they are committed. The stand-ins do the
// least the kit's tests can live with: nothing.
#if !__has_include("combat/autoshot.h")

#include "platform/kit/ammo_crate.h"
#include "platform/kit/input_state.h"
#include "platform/kit/player_status.h"
#include "platform/kit/weapon_inventory.h"

namespace dt {

void InputState::OnFireClickdown() { fireHold = true; }
void InputState::OnFireClickup() { fireHold = false; }
void PlayerStatus::handOverHud() {}
void PlayerStatus::setReticle(bool) {}
void WeaponInventory::applyEquippedGun() {}
void WeaponInventory::handOverReadout(AmmoReadout&) {}
void WeaponInventory::gunenable() {}
void AmmoCrate::readEquippedGun() {}

}  // namespace dt

#endif

#if !__has_include("round/gameplay.h")

#include "platform/entity.h"
#include "platform/kit/corpse_cleanup.h"
#include "platform/registry.h"

namespace dt {

void CorpseCleanup::onFirstFrame() {}
void CorpseCleanup::onActivated() {}
void CorpseCleanup::onPhysicsStep() {}
void CorpseCleanup::award() {}
void CorpseCleanup::cleanUp() {}

static const Registration<CorpseCleanup> corpseStandIn("CorpseCleanup",
                                                       [](TypeBuilder<CorpseCleanup>& t) {
                                                         t.field("bodyStayTime",
                                                                 &CorpseCleanup::bodyStayTime);
                                                       });

}  // namespace dt

#endif
