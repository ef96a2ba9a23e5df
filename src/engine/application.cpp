#include "platform/application.h"

#include <cctype>

#include "platform/log.h"

// The addresses are fixed when the game is built; a build for another store passes its own, e.g.
// CXXFLAGS='-DDT_STORE_PAGE_ADDRESS="\"https://...\""'.
#ifndef DT_STORE_PAGE_ADDRESS
#define DT_STORE_PAGE_ADDRESS "https://deadtime.example/store"
#endif
#ifndef DT_PRIVACY_POLICY_ADDRESS
#define DT_PRIVACY_POLICY_ADDRESS "https://deadtime.example/privacy-policy"
#endif

namespace dt {

BuildSettings defaultBuildSettings() {
  return BuildSettings{DT_STORE_PAGE_ADDRESS, DT_PRIVACY_POLICY_ADDRESS};
}

const char* addressResultName(AddressResult result) {
  switch (result) {
    case AddressResult::Opened:
      return "opened";
    case AddressResult::Recorded:
      return "recorded";
    case AddressResult::Refused:
      return "refused";
    case AddressResult::Failed:
      return "failed";
  }
  return "?";
}

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool isWebAddress(std::string_view address) {
  // Whatever reaches the browser is one printable word: no spaces, no control characters, nothing
  // a launcher could read as a second argument or an option.
  for (char c : address) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7f) return false;
  }
  std::string_view rest;
  if (startsWithNoCase(address, "https://")) {
    rest = address.substr(8);
  } else if (startsWithNoCase(address, "http://")) {
    rest = address.substr(7);
  } else {
    return false;
  }
  // The host: up to the path, query or fragment, after any user part; it must not be empty.
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
    authority.remove_prefix(at + 1);
  }
  std::string_view host = authority.substr(0, authority.rfind(':'));
  if (!authority.empty() && authority.front() == '[') host = authority;  // an IPv6 literal
  return !host.empty();
}

Application& Application::instance() {
  static Application app;
  return app;
}

Application::Application() : settings_(defaultBuildSettings()) {}

void Application::quit() {
  log::info("application: quit requested");
  quitRequested_ = true;
  if (quitHandler_) quitHandler_();
}

AddressResult Application::openAddress(std::string_view address) {
  const std::string text(address);
  if (!isWebAddress(address)) {
    log::warning("application: refused to open \"" + text + "\": not an http or https address");
    return AddressResult::Refused;
  }
  opened_.push_back(text);
  if (!opener_) {
    log::info("application: open address " + text + " (headless, not opened)");
    return AddressResult::Recorded;
  }
  if (!opener_(text)) {
    log::warning("application: could not open " + text);
    return AddressResult::Failed;
  }
  log::info("application: opened " + text);
  return AddressResult::Opened;
}

void Application::reset() {
  settings_ = defaultBuildSettings();
  opener_ = nullptr;
  quitHandler_ = nullptr;
  opened_.clear();
  quitRequested_ = false;
}

}  // namespace dt
