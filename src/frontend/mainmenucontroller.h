#pragma once
// The main menu, the hub of the game: on opening it shows the records and the balance, shows the
// privacy notice the very first time, lets the world run again and has the ad entity prepare an
// interstitial. Its buttons lead to the round, the shop, the store page, the privacy policy and
// out of the game.
#include "platform/asset.h"
#include "platform/component.h"
#include "platform/handle.h"

namespace dt {
class AudioSource;
class UIText;
}  // namespace dt

class mainmenucontroller : public dt::Component {
 public:
  /// Loading overlay, shown just before a scene load.
  dt::Handle<dt::Entity> loading;
  /// The privacy notice; inactive in the scene, shown on the first opening only.
  dt::Handle<dt::Entity> privacydialog;
  /// Copy of the stored privacy counter: 0 never shown, 1 shown.
  int privacyvalue = 0;
  /// A text of the settings dialog, closed with it by disabledialog.
  dt::Handle<dt::Entity> qualitytext;
  dt::Handle<dt::Entity> settingdialog;
  dt::AudioClip buttonsound;
  /// Plays buttonsound.
  dt::Handle<dt::AudioSource> source;
  dt::Handle<dt::UIText> coinstext;
  /// The balance read at start.
  int coinsvalue = 0;
  /// The persistent ad entity, found by its name at start; empty when the game runs without it.
  dt::Handle<dt::Entity> ads;
  int highestkilledvalue = 0;
  /// Best survival time, seconds, unrounded.
  float highestsurvivaltime = 0;
  dt::Handle<dt::UIText> highestkilledvaluetext;
  dt::Handle<dt::UIText> highestsurvivevaluetext;

  void Onplay();
  void Ongunselection();
  void OnYesclick();
  void Onrateusclick();
  void OnPrivacyPolicyclick();
  /// Starts the delayed close of the settings dialog.
  void disabledialog();

  void onFirstFrame() override;

 private:
  dt::Routine closeSettings();
};
