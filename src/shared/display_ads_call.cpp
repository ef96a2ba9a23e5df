/*
 * Looks the component type and the operation up by name in the registry, then calls the operation
 * on the first component of exactly that type.
 */
#include "shared/display_ads_call.h"

#include "platform/entity.h"
#include "platform/registry.h"

void callDisplayAds(dt::Entity* ads, std::string_view operation) {
  if (!ads || ads->isDestroyed()) return;
  const dt::TypeInfo* type = dt::Registry::instance().find("displayads");
  if (!type) return;
  const dt::OperationInfo* op = type->operation(operation);
  if (!op) return;
  for (const auto& c : ads->components()) {
    if (&c->type() == type) {
      op->call(*c, 0);
      return;
    }
  }
}
