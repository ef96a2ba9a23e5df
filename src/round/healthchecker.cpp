#include "round/healthchecker.h"

#include <stdexcept>

#include "platform/audio.h"
#include "platform/entity.h"
#include "platform/kit/health_readout.h"
#include "platform/kit/player_status.h"
#include "platform/registry.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "round/gameplay.h"
#include "round/number_text.h"

namespace {

// Single precision on purpose: a displayed 10 gives 10/100 == 0.1f, which must count as low.
constexpr float kLowHealthBar = 0.1f;
// Per rendered frame, since the world is frozen while the offer stands: 201 frames from full.
constexpr float kCountdownStep = 0.005f;
constexpr float kReviveHeal = 70;
constexpr float kReviveBar = 0.7f;

}  // namespace

dt::HealthReadout& healthchecker::readout() const {
  // Handed over by the player status when it starts; missing, it is a fault of the scene's player.
  if (!healthtext) throw std::logic_error("no health readout handed over by the player status");
  return *healthtext;
}

void healthchecker::onFirstFrame() { health->setValue(1); }

void healthchecker::onFrame() {
  const float displayed = readout().healthGui;
  health->setValue(displayed / 100);
  healthtextvalue->setText(floatText(displayed));
  if (health->value() <= kLowHealthBar && soundflag) offerRevive();
}

void healthchecker::offerRevive() {
  world().setTimeScale(0);
  videoimg->setActive(true);
  barimg1->setFillAmount(barimg1->fillAmount() - kCountdownStep);
  if (barimg1->fillAmount() <= 0 && soundflag) failRound();
}

void healthchecker::failRound() {
  videoimg->setActive(false);
  soundflag = false;
  g->saverecord();
  levelfail->setActive(true);
  source->playOneShot(missionfailedsound);
}

void healthchecker::OnWatchclick() {
  world().setTimeScale(1);
  health->setValue(kReviveBar);
  barimg1->setFillAmount(1);
  readout().healthGui = kReviveHeal;
  // The heal puts the player's own rounded hit points back on the readout afterwards.
  playerhealth->heal(kReviveHeal, false);
  videoimg->setActive(false);
  levelfail->setActive(false);
}

namespace {

const dt::Registration<healthchecker> registration(
    "healthchecker", [](dt::TypeBuilder<healthchecker>& t) {
      t.field("soundflag", &healthchecker::soundflag)
          .field("g", &healthchecker::g)
          .field("missionfailedsound", &healthchecker::missionfailedsound)
          .field("source", &healthchecker::source)
          .field("healthtextvalue", &healthchecker::healthtextvalue)
          .field("playerhealth", &healthchecker::playerhealth)
          .field("healthtext", &healthchecker::healthtext)
          .field("health", &healthchecker::health)
          .field("barimg1", &healthchecker::barimg1)
          .field("videoimg", &healthchecker::videoimg)
          .field("levelfail", &healthchecker::levelfail)
          .operation("OnWatchclick", &healthchecker::OnWatchclick);
      // The readout is handed over at run time; everything else the scene must provide.
      for (const char* name : {"g", "source", "healthtextvalue", "playerhealth", "health",
                               "barimg1", "videoimg", "levelfail"}) {
        t.required(name);
      }
    });

}  // namespace
