#pragma once
// Rate us and Privacy policy, as the menu and the shop both offer them: the build's address goes
// to the system's browser, and when none takes it the player is told so in a toast instead of
// seeing nothing happen. A browser launcher that starts and then gives up (xdg-open finding no
// browser) is only known later; the window hands such addresses to sayNoBrowser as it learns of
// them.
#include <string>
#include <string_view>

namespace dt {
class World;
}  // namespace dt

namespace dt::frontend {

enum class BuildAddress { StorePage, PrivacyPolicy };

/// Opens the address; anything but a started launcher (none could start, headless, refused)
/// says so at once (sayNoBrowser).
void openBuildAddress(World& world, BuildAddress which);

/// Toasts "No browser could be started for the store page" (the privacy policy, or the address
/// itself when it is neither of the build's).
void sayNoBrowser(World& world, const std::string& address);

}  // namespace dt::frontend
