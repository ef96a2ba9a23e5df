#include "round/gameplay.h"

#include <stdexcept>
#include <string>

#include "platform/audio.h"
#include "platform/entity.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/settings_store.h"
#include "platform/smoothing.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "shared/display_ads_call.h"
#include "shared/progress_keys.h"

namespace {

// Template entries 1 to 5 are drawn; entry 0 is kept in the list but never chosen.
constexpr int kFirstDrawnZombie = 1;
constexpr int kLastDrawnZombie = 5;
constexpr float kIntroSeconds = 6;
constexpr float kMinGroupInterval = 5;
constexpr float kMaxGroupInterval = 15;

}  // namespace

void Gameplay::onCreated() {
  invoke("disablecam", kIntroSeconds);
  ads = world().find("displayads");
  callDisplayAds(ads.get(), "requestintersitial");
  ammodisplay->setActive(true);
}

void Gameplay::disablecam() {
  swapbtn->setActive(true);
  source->playOneShot(letsdoit);
  startcam->setActive(false);
}

void Gameplay::onFirstFrame() {
  goldvalue =
      world().settings().getInt(dt::progress::kCoinsValue, dt::progress::kCoinsValueDefault);
  goldtext->setText(std::to_string(goldvalue));
  // The player status hands the crosshair over on its own first frame; a scene that puts the
  // player after the controller leaves nothing to show yet, which is a scene fault worth a line.
  if (crosshair) {
    crosshair->setActive(true);
  } else {
    throw std::logic_error("no crosshair handed over before the round's first frame");
  }
}

void Gameplay::onFrame() {
  showFireButtonIcons();
  advanceClock();
  spawnGroupWhenDue();
  // Forced every frame, so a time scale raised elsewhere while paused drops back at once.
  if (pausebool) world().setTimeScale(0);
  showKills();
}

void Gameplay::showFireButtonIcons() {
  if (gernade->activeInHierarchy()) {
    changebtn->setSprite(shootsprite);
    firebtn->setSprite(gernadesprite);
  } else {
    changebtn->setSprite(gernadesprite);
    firebtn->setSprite(shootsprite);
  }
}

void Gameplay::advanceClock() {
  if (zombiespawncurrentvalue != static_cast<float>(survivalClock_)) {
    survivalClock_ = zombiespawncurrentvalue;
  }
  survivalClock_ += world().time().exactDeltaTime;
  zombiespawncurrentvalue = static_cast<float>(survivalClock_);
  const std::string shown = std::to_string(dt::displayedSeconds(zombiespawncurrentvalue));
  timer->setText(shown);
  survivaltimetext->setText(shown);
}

void Gameplay::spawnGroupWhenDue() {
  if (zombiespawncurrentvalue < zombiespawnnextvalue) return;
  dt::Random& random = world().random();
  for (dt::Entity* point :
       {zombiespawnposition.get(), zombiespawnposition1.get(), zombiespawnposition2.get()}) {
    const int index = random.range(kFirstDrawnZombie, kLastDrawnZombie + 1);
    dt::Entity& clone =
        world().instantiate(*zombies[static_cast<std::size_t>(index)],
                            point->transform().position(), point->transform().rotation());
    clone.setActive(true);
  }
  // Measured from the previous scheduled time, so a late frame does not stretch the schedule.
  zombiespawnnextvalue = random.range(zombiespawnnextvalue + kMinGroupInterval,
                                      zombiespawnnextvalue + kMaxGroupInterval);
}

void Gameplay::showKills() {
  const std::string shown = std::to_string(killvalue);
  killedsoldiers->setText(shown);
  enimieskilledtext->setText(shown);
}

void Gameplay::onDestroyed() {
  // The scene is going (the reload after the player's death, a load from elsewhere, the game
  // closing): the delayed payments die with it, so the coins they owe are paid now.
  settlePendingPayments();
  // Left through a button, the next scene must not start frozen, whatever froze time since.
  if (leaving_) world().setTimeScale(1);
}

namespace {

std::string popupTextCheck(const Gameplay& g) {
  dt::Entity* text = g.pointtext ? g.pointtext->child(0) : nullptr;
  if (g.pointtext && !(text && text->get<dt::UIText>())) {
    return "its first child must carry a UIText";
  }
  return {};
}

const dt::Registration<Gameplay> registration("Gameplay", [](dt::TypeBuilder<Gameplay>& t) {
  t.field("swapbtn", &Gameplay::swapbtn)
      .field("gernadesprite", &Gameplay::gernadesprite)
      .field("shootsprite", &Gameplay::shootsprite)
      .field("changebtn", &Gameplay::changebtn)
      .field("firebtn", &Gameplay::firebtn)
      .field("gernade", &Gameplay::gernade)
      .field("letsdoit", &Gameplay::letsdoit)
      .field("source", &Gameplay::source)
      .field("startcam", &Gameplay::startcam)
      .field("ads", &Gameplay::ads)
      .field("goldthislevel", &Gameplay::goldthislevel)
      .field("survivaltimetext", &Gameplay::survivaltimetext)
      .field("goldcollectedtext", &Gameplay::goldcollectedtext)
      .field("enimieskilledtext", &Gameplay::enimieskilledtext)
      .field("goldvalue", &Gameplay::goldvalue)
      .field("goldtext", &Gameplay::goldtext)
      .field("pointtext", &Gameplay::pointtext)
      .field("pointstextvalue", &Gameplay::pointstextvalue)
      .field("zombiespawnposition", &Gameplay::zombiespawnposition)
      .field("zombiespawnposition1", &Gameplay::zombiespawnposition1)
      .field("zombiespawnposition2", &Gameplay::zombiespawnposition2)
      .field("zombiespawncurrentvalue", &Gameplay::zombiespawncurrentvalue)
      .field("zombiespawnnextvalue", &Gameplay::zombiespawnnextvalue)
      .field("zombies", &Gameplay::zombies)
      .field("crosshair", &Gameplay::crosshair)
      .field("loading", &Gameplay::loading)
      .field("pausedialog", &Gameplay::pausedialog)
      .field("killedsoldiers", &Gameplay::killedsoldiers)
      .field("timer", &Gameplay::timer)
      .field("pausebool", &Gameplay::pausebool)
      .field("ammodisplay", &Gameplay::ammodisplay)
      .field("killvalue", &Gameplay::killvalue)
      .operation("disablecam", &Gameplay::disablecam)
      .operation("animatetext", &Gameplay::animatetext)
      .operation("disablepointvalue", &Gameplay::disablepointvalue)
      .operation("saverecord", &Gameplay::saverecord)
      .operation("OnPauseClick", &Gameplay::OnPauseClick)
      .operation("OnresumeClick", &Gameplay::OnresumeClick)
      .operation("OnNextClick", &Gameplay::OnNextClick)
      .operation("OnRestartClick", &Gameplay::OnRestartClick)
      .operation("OnHomeClick", &Gameplay::OnHomeClick)
      .operation("settlePendingPayments", &Gameplay::settlePendingPayments);
  // The controller has no fallback for any of these: a scene without one is refused at load.
  // The crosshair is handed over at run time and the ad entity is found by name, so neither is.
  for (const char* name :
       {"swapbtn", "changebtn", "firebtn", "gernade", "source", "startcam", "survivaltimetext",
        "goldcollectedtext", "enimieskilledtext", "goldtext", "pointtext", "zombiespawnposition",
        "zombiespawnposition1", "zombiespawnposition2", "loading", "pausedialog", "killedsoldiers",
        "timer", "ammodisplay"}) {
    t.required(name);
  }
  t.requiredEntries("zombies", kFirstDrawnZombie, kLastDrawnZombie);
  t.check("pointtext", popupTextCheck);
});

}  // namespace
