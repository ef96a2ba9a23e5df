// Scene fields of the key light, with their limits.
#include "platform/light.h"

#include "engine/field_limits.h"

namespace dt {

namespace {

[[maybe_unused]] const bool registered = [] {
  TypeInfo& info = registerType<Light>("Light");
  TypeBuilder<Light>(info)
      .field("color", &Light::color)
      .field("intensity", &Light::intensity)
      .field("ambient", &Light::ambient);
  limitField(info, "intensity", atLeast(0));
  return true;
}();

}  // namespace

}  // namespace dt
