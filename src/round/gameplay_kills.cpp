// The round's count of a kill, as the kit's corpse reports it: the kill counter, the points of
// the body's kind, and their popup and payment.
#include <string_view>

#include "platform/entity.h"
#include "round/gameplay.h"

namespace {

struct KillPoints {
  std::string_view bodyName;
  int points;
};

// Bodies are the zombie clones themselves, so the names carry the platform's clone suffix.
constexpr KillPoints kKillPoints[] = {
    {"simplezombie(Clone)", 10},
    {"knifezombie(Clone)", 20},
    {"mutantzombie(Clone)", 50},
};

}  // namespace

void Gameplay::countKill(const dt::Entity& body) {
  killvalue += 1;
  // An unknown body keeps the points already there, so it pays what the previous kill paid.
  for (const KillPoints& kind : kKillPoints) {
    if (body.name() == kind.bodyName) {
      pointstextvalue = kind.points;
      break;
    }
  }
  animatetext();
}
