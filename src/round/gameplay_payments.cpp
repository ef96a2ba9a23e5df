// The kill award's popup and its payment one second later.
#include <string>

#include "platform/entity.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "round/gameplay.h"
#include "shared/progress_keys.h"

namespace {
constexpr float kPaymentDelaySeconds = 1;
}

void Gameplay::animatetext() {
  pointtext->setActive(true);
  pointtext->child(0)->get<dt::UIText>()->setText(std::to_string(pointstextvalue) + "+");
  pendingPayments_.push_back(pointstextvalue);
  invoke("disablepointvalue", kPaymentDelaySeconds);
}

void Gameplay::disablepointvalue() {
  // Nothing is owed when the round already settled on its way out and the load did not happen.
  int points = 0;
  if (!pendingPayments_.empty()) {
    points = pendingPayments_.front();
    pendingPayments_.pop_front();
  }
  goldthislevel += points;
  goldcollectedtext->setText(std::to_string(goldthislevel));
  goldvalue += points;
  world().settings().setInt(dt::progress::kCoinsValue, goldvalue);
  goldtext->setText(std::to_string(goldvalue));
  pointtext->setActive(false);
}

void Gameplay::settlePendingPayments() {
  if (pendingPayments_.empty()) return;
  int owed = 0;
  for (int points : pendingPayments_) owed += points;
  pendingPayments_.clear();
  goldthislevel += owed;
  goldvalue += owed;
  // One write for them all: the balance is what matters, not the steps to it.
  world().settings().setInt(dt::progress::kCoinsValue, goldvalue);
}
