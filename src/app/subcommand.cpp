#include "app/subcommand.h"

#include <algorithm>
#include <memory>

namespace dt::app {

namespace {

// A function-local table: registrations run from static initialisers in any file order.
std::vector<std::unique_ptr<Subcommand>>& table() {
  static std::vector<std::unique_ptr<Subcommand>> all;
  return all;
}

}  // namespace

SubcommandRegistration::SubcommandRegistration(Subcommand subcommand) {
  table().push_back(std::make_unique<Subcommand>(std::move(subcommand)));
}

std::vector<const Subcommand*> subcommands() {
  std::vector<const Subcommand*> out;
  for (const auto& s : table()) out.push_back(s.get());
  std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->name < b->name; });
  return out;
}

}  // namespace dt::app
