#pragma once
// A small weapon shop: five gun models, their status panels with locked and owned looks, the buy
// and equip buttons, the texts and the music, opening as the shipped shop must open.
#include <string>

#include "frontend_world.h"

namespace frontend_test {

/// Prices of guns 0 to 4 in the small shop.
inline constexpr int kPrices[5] = {100, 200, 300, 400, 500};

struct ShopOptions {
  bool musicMuted = false;
  std::string prices = "[100, 200, 300, 400, 500]";
  bool ownSource = true;
  /// Children of every status panel.
  std::string panelChildren = R"({"name": "locked"}, {"name": "owned", "active": false})";
  /// The four texts of the gun on show's figures, read from the scene "Gameplay".
  bool gunStats = false;
};

inline std::string shopScene(const ShopOptions& o = {}) {
  std::string cars, panels, carRefs, panelRefs;
  for (int k = 0; k < 5; ++k) {
    const std::string n = std::to_string(k);
    const std::string act = k == 0 ? "true" : "false";
    cars += std::string(k ? ", " : "") + R"({"name": "Cars)" + n + R"(", "active": )" + act + "}";
    panels += R"(, {"name": "carunlocklockbutton)" + n + R"(", "active": )" + act +
              R"(, "children": [)" + o.panelChildren + "]}";
    carRefs += std::string(k ? ", " : "") + "\"Showcase/Cars" + n + "\"";
    panelRefs += std::string(k ? ", " : "") + "\"Canvas/carunlocklockbutton" + n + "\"";
  }
  return R"({"entities": [
    {"name": "Showcase", "children": [)" +
         cars + R"(]},
    {"name": "Canvas", "children": [)" +
         uiText("coinstext") + ", " + uiText("highestkilledvaluetext") + ", " +
         uiText("highestsurvivevaluetext") + R"(,
      {"name": "carepuipandbuybutton0"},
      {"name": "carepuipandbuybutton1", "active": false, "children": [)" +
         uiText("label", "Equip") + "]}" + panels +
         (o.gunStats ? ", " + uiText("damage") + ", " + uiText("firerate") + ", " +
                           uiText("magazine") + ", " + uiText("range")
                     : std::string()) +
         R"(,
      {"name": "loading", "active": false}]},
    {"name": "musicsource", "components": [{"type": "AudioSource", "fields": {"mute": )" +
         (o.musicMuted ? "true" : "false") + R"(}}]},
    {"name": "gunselection", "components": [{"type": "gunselection", "fields": {
      "carunlocked": "unlock", "notenoughgems": "denied", "buttonsound": "click",
      "carequipedsound": "equip", "musicsource": "musicsource",
      "Cars": [)" +
         carRefs + R"(], "CarPrices": )" + o.prices + R"(,
      "coinstext": "Canvas/coinstext", "loading": "Canvas/loading",
      "carepuipandbuybutton": ["Canvas/carepuipandbuybutton0", "Canvas/carepuipandbuybutton1"],
      "carunlocklockbutton": [)" +
         panelRefs + R"(],
      "highestkilledvaluetext": "Canvas/highestkilledvaluetext",
      "highestsurvivevaluetext": "Canvas/highestsurvivevaluetext")" +
         (o.gunStats ? R"(, "statsweapons": "Player/Weapons", "gunstatstexts": [
            "Canvas/damage", "Canvas/firerate", "Canvas/magazine", "Canvas/range"])"
                     : "") +
         "}}" + (o.ownSource ? R"(, {"type": "AudioSource"})" : "") + "]}]}";
}

}  // namespace frontend_test
