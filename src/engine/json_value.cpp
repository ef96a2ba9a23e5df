/*
 * Converts both ways between JSON and Value, recursing through arrays so that nested lists keep
 * their shape and order.
 */
#include "engine/json_value.h"

namespace dt {

Value toValue(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::boolean: return Value(j.get<bool>());
    case nlohmann::json::value_t::number_integer: return Value(j.get<std::int64_t>());
    case nlohmann::json::value_t::number_unsigned:
      return Value(static_cast<std::int64_t>(j.get<std::uint64_t>()));
    case nlohmann::json::value_t::number_float: return Value(j.get<double>());
    case nlohmann::json::value_t::string: return Value(j.get<std::string>());
    case nlohmann::json::value_t::array: {
      // An object or null inside the array still adds an empty Value, so later items keep their
      // index.
      Value::List items;
      for (const auto& item : j) items.push_back(toValue(item));
      return Value(std::move(items));
    }
    default: return Value();  // null; objects are not field values
  }
}

nlohmann::json toJson(const Value& v) {
  if (v.isBool()) return v.asBool();
  if (v.isInt()) return v.asInt();
  // Goes out with float precision: a double 0.1 is written as 0.10000000149011612.
  if (v.isReal()) return static_cast<float>(v.asNumber());
  if (v.isString()) return v.asString();
  if (v.isList()) {
    nlohmann::json out = nlohmann::json::array();
    for (const Value& item : v.asList()) out.push_back(toJson(item));
    return out;
  }
  return nullptr;
}

}  // namespace dt
