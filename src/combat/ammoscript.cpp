#include "combat/ammoscript.h"

#include <stdexcept>
#include <string>

#include "platform/entity.h"
#include "platform/kit/ammo_readout.h"
#include "platform/kit/input_state.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/ui.h"

void ammoscript::onFirstFrame() { autoshootsphere->setActive(true); }

void ammoscript::onFrame() {
  dt::log::info(setweaponattack->withoutbulletattack ? "True" : "False");
  if (!ammotext) throw std::logic_error("no ammunition readout handed over by the weapons");
  const int magazine = ammotext->ammoGui;
  const int spare = ammotext->ammoGui2;
  remaingbulletes->setText(std::to_string(magazine));
  remaingammo->setText(std::to_string(spare));
  if (magazine > 0 || spare > 0) {
    setweaponattack->withoutbulletattack = false;
    flag = true;
  }
  // Raised once, on the first empty frame; any ammunition clears it again on the next frame.
  if (magazine <= 0 && spare <= 0 && flag) {
    setweaponattack->withoutbulletattack = true;
    flag = false;
  }
}

namespace {

const dt::Registration<ammoscript> registration("ammoscript", [](dt::TypeBuilder<ammoscript>& t) {
  t.field("setweaponattack", &ammoscript::setweaponattack)
      .field("autoshootsphere", &ammoscript::autoshootsphere)
      .field("ammotext", &ammoscript::ammotext)
      .field("remaingbulletes", &ammoscript::remaingbulletes)
      .field("remaingammo", &ammoscript::remaingammo)
      .field("flag", &ammoscript::flag);
  // The readout is handed over at run time; the rest the scene must provide.
  for (const char* name :
       {"setweaponattack", "autoshootsphere", "remaingbulletes", "remaingammo"}) {
    t.required(name);
  }
});

}  // namespace
