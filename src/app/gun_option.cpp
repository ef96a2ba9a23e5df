/*
 * Builds the CLI11 check for a gun's name, which accepts by returning an empty string.
 */
#include "app/gun_option.h"

#include "shared/gun_slots.h"

namespace dt::app {

CLI::Validator gunName(const std::string& alsoAccepted) {
  std::string choices;
  for (std::size_t i = 0; i < kGunNames.size(); ++i) {
    // When an extra word follows, the last gun takes a comma too: "rifle, sniper or X".
    if (i > 0) choices += i + 1 == kGunNames.size() && alsoAccepted.empty() ? " or " : ", ";
    choices += kGunNames[i];
  }
  if (!alsoAccepted.empty()) choices += " or " + alsoAccepted;
  return CLI::Validator(
      [alsoAccepted, choices](std::string& text) -> std::string {
        if (gunByName(text) || (!alsoAccepted.empty() && text == alsoAccepted)) return {};
        return "\"" + text + "\" is not a gun: " + choices;
      },
      "GUN");
}

}  // namespace dt::app
