// The round's buttons (pause, resume and the three ways out) and the records a failed round saves.
#include <string>

#include "platform/entity.h"
#include "platform/log.h"
#include "platform/settings_store.h"
#include "platform/world.h"
#include "round/gameplay.h"
#include "round/number_text.h"
#include "shared/display_ads_call.h"
#include "shared/progress_keys.h"

void Gameplay::OnPauseClick() {
  pausebool = true;
  pausedialog->setActive(true);
}

void Gameplay::OnresumeClick() {
  pausebool = false;
  world().setTimeScale(1);
  pausedialog->setActive(false);
}

void Gameplay::OnNextClick() {
  callDisplayAds(ads.get(), "showinterstialad");
  world().settings().setInt(dt::progress::kCValue, dt::progress::kCValueNext);
  world().setTimeScale(1);
  loading->setActive(true);
  leaveRound("levelselection");
}

void Gameplay::OnRestartClick() {
  callDisplayAds(ads.get(), "showinterstialad");
  world().setTimeScale(1);
  loading->setActive(true);
  leaveRound("Gameplay");
}

void Gameplay::OnHomeClick() {
  callDisplayAds(ads.get(), "showinterstialad");
  world().setTimeScale(1);
  loading->setActive(true);
  leaveRound("mainmenu");
}

void Gameplay::leaveRound(const char* scene) {
  // Kills whose payment is still a second away are paid before the scene and its delayed calls go.
  settlePendingPayments();
  leaving_ = true;
  world().loadScene(scene);
}

void Gameplay::saverecord() {
  dt::SettingsStore& store = world().settings();
  // Only a strictly better round replaces a record; the two are kept apart.
  if (store.getFloat(dt::progress::kHighestSurvivalTime,
                     dt::progress::kHighestSurvivalTimeDefault) < zombiespawncurrentvalue) {
    dt::log::info("functioncalled survival time" + floatText(zombiespawncurrentvalue));
    store.setFloat(dt::progress::kHighestSurvivalTime, zombiespawncurrentvalue);
  }
  if (store.getInt(dt::progress::kHighestKilledZombies,
                   dt::progress::kHighestKilledZombiesDefault) < killvalue) {
    dt::log::info("functioncalled kill value " + std::to_string(killvalue));
    store.setInt(dt::progress::kHighestKilledZombies, killvalue);
  }
}
