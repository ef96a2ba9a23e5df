/*
 * Hands one of the build's two addresses to the system and turns any result but Opened into a
 * toast, which finds the page's name by comparing the address with the settings again.
 */
#include "frontend/open_address.h"

#include "platform/application.h"
#include "platform/toast.h"

namespace dt::frontend {

namespace {

// The result refers into the settings rather than copying, so it must not outlive them.
const std::string& addressOf(BuildAddress which) {
  const BuildSettings& settings = application().buildSettings();
  return which == BuildAddress::StorePage ? settings.storePageAddress
                                          : settings.privacyPolicyAddress;
}

}  // namespace

void openBuildAddress(World& world, BuildAddress which) {
  const std::string& address = addressOf(which);
  if (application().openAddress(address) != AddressResult::Opened) sayNoBrowser(world, address);
}

void sayNoBrowser(World& world, const std::string& address) {
  std::string what = address;
  if (address == addressOf(BuildAddress::StorePage)) what = "the store page";
  if (address == addressOf(BuildAddress::PrivacyPolicy)) what = "the privacy policy";
  showToast(world, "No browser could be started for " + what);
}

}  // namespace dt::frontend
