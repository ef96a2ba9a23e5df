#pragma once
// The weapon shop: five guns shown one at a time on a carousel that wraps at both ends, bought
// with coins and equipped for the next round. The names speak of cars; they mean the guns.
#include <string>
#include <vector>

#include "platform/asset.h"
#include "platform/component.h"
#include "platform/handle.h"

namespace dt {
class AudioSource;
class UIText;
}  // namespace dt

class gunselection : public dt::Component {
 public:
  /// The shop always holds this many guns, shop index 0 to 4.
  static constexpr int kGunCount = 5;

  /// Played when a purchase succeeds.
  dt::AudioClip carunlocked;
  /// Played, on the shop's own source, when the balance does not cover the price.
  dt::AudioClip notenoughgems;
  /// Click of the browse buttons.
  dt::AudioClip buttonsound;
  dt::AudioClip carequipedsound;
  /// The shop's music; the click, purchase and equip sounds play on it too.
  dt::Handle<dt::AudioSource> musicsource;
  /// The gun models by shop index; only the one on show is active.
  std::vector<dt::Handle<dt::Entity>> Cars;
  /// Price in coins of each gun, by shop index.
  std::vector<int> CarPrices;
  dt::Handle<dt::UIText> coinstext;
  /// The shop's working copy of the balance.
  int coinsvalue = 0;
  /// Shop index of the gun on show, 0 to 4; 0 when the shop opens.
  int showcarvalue = 0;
  /// Loading overlay of the exit to "MainMenu".
  dt::Handle<dt::Entity> loading;
  /// Entry 0 the buy button, entry 1 the equip button (its first child's text reads "Equip" or
  /// "Equiped"); exactly one of them is active.
  std::vector<dt::Handle<dt::Entity>> carepuipandbuybutton;
  /// A status panel per gun, active while its gun is on show: child 0 the locked look, child 1
  /// the owned look.
  std::vector<dt::Handle<dt::Entity>> carunlocklockbutton;
  /// The equipped index as last read from the store.
  int equipvalue = 0;
  /// Ownership of guns 0 to 4 as read at start: 1 owned, 0 not.
  int gun1 = 0;
  int gun2 = 0;
  int gun3 = 0;
  int gun4 = 0;
  int gun5 = 0;
  int highestkilledvalue = 0;
  /// Best survival time, seconds, unrounded.
  float highestsurvivaltime = 0;
  dt::Handle<dt::UIText> highestkilledvaluetext;
  dt::Handle<dt::UIText> highestsurvivevaluetext;

  // ---- the figures of the gun on show (optional) ---------------------------------------------
  /// Show the damage, fire rate, magazine and range of the gun on show, a line each; empty for
  /// none, else all four.
  std::vector<dt::Handle<dt::UIText>> gunstatstexts;
  /// Where the figures come from: the round's scene and the entity of its weapon inventory.
  std::string statsscene = "Gameplay";
  std::string statsweapons = "Player/LookPivot/MainCamera/Weapons";

  void onnext();
  void onpreviouscar();
  void OnBuyClick();
  void OnEquipCar();
  void Onwatchvideogemsclick();
  void onbackclick();
  void OnBackClick();
  void Onrateusclick();
  void OnPrivacyPolicyclick();

  void onFirstFrame() override;

 private:
  void browse(int step);
  void showButtonsFor(bool locked);
  void setEquipLabel(const char* label);
  dt::Entity& buyButton() const;
  dt::Entity& equipButton() const;
  dt::Entity& panel(int gun) const;
  dt::Entity& model(int gun) const;
  void showGunStats();

  std::vector<std::vector<std::string>> statsLines_;  // by shop index; empty when unknown
};
