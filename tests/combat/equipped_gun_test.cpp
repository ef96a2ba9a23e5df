// The round's weapon from the gun equipped in the shop: the weapon inventory's first weapon, the
// crates that refill it, and the readout the inventory hands to the ammunition panel.
#include <gtest/gtest.h>

#include <optional>

#include "combat/ammoscript.h"
#include "combat_scene.h"
#include "engine/field_access.h"
#include "platform/kit/ammo_crate.h"
#include "platform/kit/ammo_readout.h"
#include "platform/kit/weapon_inventory.h"
#include "platform/kit/weapon_state.h"
#include "platform/settings_store.h"
#include "platform/ui.h"

namespace combat_test {
namespace {

// The counts encode the slot: slot 6 holds 10 + 6 = 16 bullets and 100 + 6 = 106 in reserve. A
// readout can therefore be traced to exactly one weapon.
std::string weapon(int slot, bool have) {
  return R"({"name": "weapon)" + std::to_string(slot) + R"(", "components": [
      {"type": "WeaponState", "fields": {"haveWeapon": )" +
         (have ? "true" : "false") + R"(, "bulletsLeft": )" + std::to_string(10 + slot) +
         R"(, "ammo": )" + std::to_string(100 + slot) + "}}]}";
}

// Slots 0 to 6; the scene itself starts the player with the weapon in slot 1.
std::string equippedGunScene() {
  std::string order;
  std::string weapons;
  for (int slot = 0; slot <= 6; ++slot) {
    // The brackets around the right-hand part build a std::string first. Without them two
    // character pointers would be added, which does not compile.
    order += (slot ? ", " : "") + ("\"Player/Weapons/weapon" + std::to_string(slot) + "\"");
    // Only slot 1 is owned from the scene, so ownership of another slot must come from the
    // equipped gun.
    weapons += (slot ? ", " : "") + weapon(slot, slot == 1);
  }
  // The inventory starts at slot 1 while both crates start at weapon number 7. Using different
  // numbers shows which component's own value survives when gunvalue matches no gun. The readout
  // is an inactive template, so the one in use has to be a copy.
  return R"({"name": "Player", "components": [{"type": "PlayerStatus"}, {"type": "InputState"}],
      "children": [{"name": "Weapons", "components": [
        {"type": "WeaponInventory", "fields": {"weaponOrder": [)" +
         order + R"(],
          "firstWeapon": 1, "ammoReadoutTemplate": "HUD/ammoReadout",
          "ammoclonefind": "ammoscript"}}], "children": [)" +
         weapons + R"(]}]},
    {"name": "HUD", "children": [
      {"name": "ammoReadout", "active": false, "components": [{"type": "AmmoReadout"}]},
      {"name": "remaingbulletes", "components": [{"type": "UIText"}]},
      {"name": "remaingammo", "components": [{"type": "UIText"}]},
      {"name": "autoshootsphere", "active": false}]},
    {"name": "ammoscript", "components": [
      {"type": "ammoscript", "fields": {"setweaponattack": "Player",
        "autoshootsphere": "HUD/autoshootsphere", "remaingbulletes": "HUD/remaingbulletes",
        "remaingammo": "HUD/remaingammo"}}]},
    {"name": "crate", "components": [{"type": "AmmoCrate", "fields": {"weaponNumber": 7}}]},
    {"name": "grenadecrate", "components": [
      {"type": "AmmoCrate", "fields": {"weaponNumber": 7, "gernadepick": true}}]})";
}

class EquippedGunTest : public CombatTest {
 protected:
  // The gun is stored before the scene loads, because the inventory and crates take it while
  // starting. An empty optional leaves the key absent, which is a separate case from a stored 0.
  void start(std::optional<int> gunvalue) {
    if (gunvalue) world.settings().setInt("gunvalue", *gunvalue);
    load(equippedGunScene());
    frames(1);
  }
  dt::WeaponInventory& inventory() { return component<dt::WeaponInventory>("Player/Weapons"); }
};

// One row of the gun table: the stored shop value and what the inventory and the plain crate must
// make of it.
struct GunCase {
  std::optional<int> gunvalue;
  int slot;          // the weapon in hand at start
  int crateRefills;  // the plain crate's weapon number
};

class EquippedGun : public EquippedGunTest, public ::testing::WithParamInterface<GunCase> {};

TEST_P(EquippedGun, StartsWithTheShopsGunAndCratesRefillIt) {
  start(GetParam().gunvalue);
  dt::WeaponInventory& inv = inventory();
  EXPECT_EQ(inv.firstWeapon, GetParam().slot);
  ASSERT_NE(inv.currentWeapon, nullptr);
  EXPECT_EQ(inv.currentWeapon, inv.weapon(GetParam().slot));
  EXPECT_TRUE(inv.weapon(GetParam().slot)->haveWeapon);
  for (int slot = 0; slot <= 6; ++slot) {
    // Slot 1 is left out because the scene grants it whichever gun is equipped. The loop checks
    // that equipping one gun hands out no others.
    if (slot != GetParam().slot && slot != 1) {
      EXPECT_FALSE(inv.weapon(slot)->haveWeapon) << slot;
    }
  }
  EXPECT_TRUE(inv.weapon(1)->haveWeapon) << "the scene's own weapon is not taken away";
  auto& crate = component<dt::AmmoCrate>("crate");
  // With no key stored the crate must read 0, the same as the first gun.
  EXPECT_EQ(crate.gunvalue, GetParam().gunvalue.value_or(0));
  EXPECT_EQ(crate.weaponNumber, GetParam().crateRefills);
  // The grenade crate ends at 10 for each gun value in the table, although its scene number is 7
  // like the plain crate's.
  EXPECT_EQ(component<dt::AmmoCrate>("grenadecrate").weaponNumber, 10);
}

// Stored values 0 to 4 map to slots 2, 6, 3, 5 and 4, so the order in the shop is not the slot
// order. The values 5, 7 and -1 match no gun: the inventory keeps its scene slot 1 and the crate
// keeps its scene number 7.
INSTANTIATE_TEST_SUITE_P(Table, EquippedGun,
                         ::testing::Values(GunCase{std::nullopt, 2, 2}, GunCase{0, 2, 2},
                                           GunCase{1, 6, 6}, GunCase{2, 3, 3}, GunCase{3, 5, 5},
                                           GunCase{4, 4, 4}, GunCase{5, 1, 7}, GunCase{7, 1, 7},
                                           GunCase{-1, 1, 7}));

TEST_F(EquippedGunTest, TheReadoutCloneReachesTheAmmunitionPanel) {
  start(1);
  ammoscript& panel = component<ammoscript>("ammoscript");
  ASSERT_NE(panel.ammotext, nullptr);
  EXPECT_EQ(panel.ammotext, inventory().readout());
  // The suffix tells the live copy from the inactive template of the same name.
  EXPECT_EQ(panel.ammotext->entity().name(), "ammoReadout(Clone)");
  // The link to the readout exists after the first frame. The panel gets one more frame to carry
  // the numbers to the HUD texts, and 16 and 106 are those of slot 6, which gunvalue 1 selects.
  frames(1);
  EXPECT_EQ(component<dt::UIText>("HUD/remaingbulletes").text(), "16");
  EXPECT_EQ(component<dt::UIText>("HUD/remaingammo").text(), "106");
}

TEST_F(EquippedGunTest, GunenableShowsTheFirstWeaponInTheOrder) {
  // Gun value 1 puts slot 6 in hand, so weapon0 starts hidden. That makes it visible that
  // gunenable goes by position 0 in weaponOrder and not by the equipped gun or by firstWeapon.
  start(1);
  ASSERT_FALSE(entity("Player/Weapons/weapon0").activeSelf());
  dt::testing_support::callOperation(inventory(), "gunenable");
  EXPECT_TRUE(entity("Player/Weapons/weapon0").activeSelf());
}

}  // namespace
}  // namespace combat_test
