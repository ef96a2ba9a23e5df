#pragma once
// Conversions between nlohmann::json and the registry's Value.
#include <nlohmann/json.hpp>

#include "platform/value.h"

namespace dt {

Value toValue(const nlohmann::json& j);
nlohmann::json toJson(const Value& v);

}  // namespace dt
