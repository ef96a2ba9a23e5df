/*
 * Builds the scene JSON for the menu tests as one string. The controller's fields point to other
 * entities by path from a root, such as "Canvas/loading", so renaming or moving an entity means
 * changing its path too.
 */
#pragma once
// A small main menu: the controller with every reference it needs, its texts and dialogs.
#include <string>

#include "frontend_world.h"

namespace frontend_test {

// `extraRoots` goes straight after the last root entity, so a non-empty value must begin with a
// comma; the empty default leaves the list valid.
inline std::string menuScene(const std::string& extraRoots = "") {
  return R"({"entities": [
    {"name": "Canvas", "children": [)" +
         uiText("coinstext") + ", " + uiText("highestkilledvaluetext") + ", " +
         uiText("highestsurvivevaluetext") + R"(,
      {"name": "privacydialog", "active": false},
      {"name": "settingdialog", "active": false, "children": [)" +
         uiText("qualitytext", "Quality", false) + R"(]},
      {"name": "loading", "active": false}]},
    {"name": "source", "components": [{"type": "AudioSource"}]},
    {"name": "mainmenucontroller", "components": [{"type": "mainmenucontroller", "fields": {
      "loading": "Canvas/loading", "privacydialog": "Canvas/privacydialog",
      "qualitytext": "Canvas/settingdialog/qualitytext", "settingdialog": "Canvas/settingdialog",
      "buttonsound": "click", "source": "source", "coinstext": "Canvas/coinstext",
      "highestkilledvaluetext": "Canvas/highestkilledvaluetext",
      "highestsurvivevaluetext": "Canvas/highestsurvivevaluetext"}}]})" +
         extraRoots + "]}";
}

}  // namespace frontend_test
