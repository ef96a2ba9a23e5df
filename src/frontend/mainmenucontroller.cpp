#include "frontend/mainmenucontroller.h"

#include <string>

#include "frontend/open_address.h"
#include "frontend/stored_progress.h"
#include "platform/application.h"
#include "platform/audio.h"
#include "platform/entity.h"
#include "platform/registry.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "shared/display_ads_call.h"
#include "shared/progress_keys.h"

namespace keys = dt::progress;

void mainmenucontroller::onFirstFrame() {
  dt::SettingsStore& store = world().settings();

  // Records.
  const dt::frontend::Records records =
      dt::frontend::showStoredRecords(store, *highestkilledvaluetext, *highestsurvivevaluetext);
  highestkilledvalue = records.highestKilled;
  highestsurvivaltime = records.highestSurvivalTime;

  // The privacy notice counts as shown the moment it is up, answered or not.
  privacyvalue = store.getInt(keys::kPrivacyValue, keys::kPrivacyValueDefault);
  if (privacyvalue == 0) {
    privacydialog->setActive(true);
    ++privacyvalue;
    store.setInt(keys::kPrivacyValue, privacyvalue);
  }

  // A round left while paused must not leave the menu frozen.
  world().setTimeScale(1);

  // A fresh interstitial loads while the player is in the menu.
  ads = world().find("displayads");
  callDisplayAds(ads.get(), "requestintersitial");

  // Written back so that the key exists from the first opening on.
  coinsvalue = dt::frontend::showStoredBalance(store, *coinstext);

  store.setInt(keys::kCValue, keys::kCValueMenu);
}

void mainmenucontroller::Onplay() {
  // The ad is only asked for: the round loads in this same call whether one shows or not.
  callDisplayAds(ads.get(), "showinterstialad");
  source->playOneShot(buttonsound);
  loading->setActive(true);
  world().loadScene("Gameplay");
}

void mainmenucontroller::Ongunselection() {
  source->playOneShot(buttonsound);
  loading->setActive(true);
  world().loadScene("gunselection");
}

void mainmenucontroller::OnYesclick() {
  source->playOneShot(buttonsound);
  dt::application().quit();
}

void mainmenucontroller::Onrateusclick() {
  dt::frontend::openBuildAddress(world(), dt::frontend::BuildAddress::StorePage);
}

void mainmenucontroller::OnPrivacyPolicyclick() {
  dt::frontend::openBuildAddress(world(), dt::frontend::BuildAddress::PrivacyPolicy);
}

void mainmenucontroller::disabledialog() { startRoutine(closeSettings()); }

dt::Routine mainmenucontroller::closeSettings() {
  source->playOneShot(buttonsound);
  co_await dt::wait(1.0f);
  qualitytext->setActive(false);
  settingdialog->setActive(false);
}

namespace {

const dt::Registration<mainmenucontroller> registration(
    "mainmenucontroller", [](dt::TypeBuilder<mainmenucontroller>& t) {
      t.field("loading", &mainmenucontroller::loading)
          .field("privacydialog", &mainmenucontroller::privacydialog)
          .field("privacyvalue", &mainmenucontroller::privacyvalue)
          .field("qualitytext", &mainmenucontroller::qualitytext)
          .field("settingdialog", &mainmenucontroller::settingdialog)
          .field("buttonsound", &mainmenucontroller::buttonsound)
          .field("source", &mainmenucontroller::source)
          .field("coinstext", &mainmenucontroller::coinstext)
          .field("coinsvalue", &mainmenucontroller::coinsvalue)
          .field("ads", &mainmenucontroller::ads)
          .field("highestkilledvalue", &mainmenucontroller::highestkilledvalue)
          .field("highestsurvivaltime", &mainmenucontroller::highestsurvivaltime)
          .field("highestkilledvaluetext", &mainmenucontroller::highestkilledvaluetext)
          .field("highestsurvivevaluetext", &mainmenucontroller::highestsurvivevaluetext)
          .operation("Onplay", &mainmenucontroller::Onplay)
          .operation("Ongunselection", &mainmenucontroller::Ongunselection)
          .operation("OnYesclick", &mainmenucontroller::OnYesclick)
          .operation("Onrateusclick", &mainmenucontroller::Onrateusclick)
          .operation("OnPrivacyPolicyclick", &mainmenucontroller::OnPrivacyPolicyclick)
          .operation("disabledialog", &mainmenucontroller::disabledialog);
      // The menu has no fallback for any of its scene references; the ad entity is found by name.
      for (const char* name : {"loading", "privacydialog", "qualitytext", "settingdialog", "source",
                               "coinstext", "highestkilledvaluetext", "highestsurvivevaluetext"}) {
        t.required(name);
      }
    });

}  // namespace
