#pragma once
// The application as the game sees it: quitting, opening an address in the system's browser, and
// the few settings fixed when the game is built (the store page, the privacy policy).
//
// Without a window the role is headless: a quit or an address is recorded and logged, so tests and
// the scenario driver can check what the player would have seen. The window's program hooks in
// what really happens (its run loop ends on quit; addresses go to the system's browser).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dt {

/// Values fixed when the game is built.
struct BuildSettings {
  /// The game's page in the store, opened by the menus' "Rate us". An http or https address.
  std::string storePageAddress;
  /// The privacy-policy document, opened by the menus' "Privacy policy". An http or https address.
  std::string privacyPolicyAddress;
};

/// The build's own values.
BuildSettings defaultBuildSettings();

/// What became of a request to open an address.
enum class AddressResult {
  Opened,    ///< Handed to the opener (the system's browser), which started.
  Recorded,  ///< Headless: recorded and logged, nothing started.
  Refused,   ///< Not an http or https address; nothing started.
  Failed,    ///< The opener could not start.
};

const char* addressResultName(AddressResult result);

/// True for an absolute http or https address with a host, written in printable ASCII without
/// spaces: the only kind the game hands to a browser. The scheme may be in any case.
bool isWebAddress(std::string_view address);

/// Starts the system's browser on `address` (xdg-open, given the address as its one argument; no
/// shell is involved). False when it could not be started. Does not check the address: callers
/// go through Application::openAddress, which does.
bool launchSystemBrowser(const std::string& address);

/// Addresses whose browser launcher has ended in failure (xdg-open found no browser) since the
/// last call, oldest first. Looks without waiting; launchers still running are asked again later.
std::vector<std::string> takeFailedBrowserLaunches();

class Application {
 public:
  /// Receives an address that passed the check; true when it was opened.
  using AddressOpener = std::function<bool(const std::string& address)>;
  using QuitHandler = std::function<void()>;

  /// The one application of the process.
  static Application& instance();

  // ---- quitting ------------------------------------------------------------------------------
  /// Asks the application to end: logged, remembered, and passed to the quit handler if any.
  void quit();
  bool quitRequested() const { return quitRequested_; }
  /// What quit() does besides remembering it (the window ends its run loop). Empty: nothing.
  void setQuitHandler(QuitHandler handler) { quitHandler_ = std::move(handler); }

  // ---- addresses -----------------------------------------------------------------------------
  /// Opens an http or https address; anything else is refused with a warning. Headless (no
  /// opener) the address is recorded and logged instead.
  AddressResult openAddress(std::string_view address);
  /// Empty returns to headless. launchSystemBrowser is the opener of a real game.
  void setAddressOpener(AddressOpener opener) { opener_ = std::move(opener); }
  /// Every address that passed the check, oldest first, whether opened or recorded.
  const std::vector<std::string>& openedAddresses() const { return opened_; }

  // ---- build settings ------------------------------------------------------------------------
  const BuildSettings& buildSettings() const { return settings_; }
  /// Replaces the build's values (tests, tools).
  void setBuildSettings(BuildSettings settings) { settings_ = std::move(settings); }

  /// Back to a fresh headless application with the build's own settings (between tests).
  void reset();

 private:
  Application();

  BuildSettings settings_;
  AddressOpener opener_;
  QuitHandler quitHandler_;
  std::vector<std::string> opened_;
  bool quitRequested_ = false;
};

/// Application::instance(), for brevity at call sites.
inline Application& application() { return Application::instance(); }

}  // namespace dt
