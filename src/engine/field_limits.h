#pragma once
// Range checks on registered fields: a value outside a field's limits is refused where it is
// set (scene files, the scenario driver), with the same kind of message as a value of the wrong
// type. Values of the wrong type are left to the field's codec to refuse.
#include <functional>
#include <string>
#include <string_view>

#include "platform/registry.h"

namespace dt {

/// An empty string when the value is acceptable, else what is wrong with it.
using ValueCheck = std::function<std::string(const Value&)>;

/// Makes the registered field `field` of `type` refuse values that fail `check`.
void limitField(TypeInfo& type, std::string_view field, ValueCheck check);

ValueCheck atLeast(double low);
ValueCheck above(double low);
ValueCheck between(double low, double high);
ValueCheck openRange(double low, double high);
/// Every number of a list (a vector's parts, an index list) at least `low`.
ValueCheck eachAtLeast(double low);
/// A list whose length is a multiple of `n`.
ValueCheck lengthMultipleOf(std::size_t n);
ValueCheck allOf(ValueCheck a, ValueCheck b);

/// Registers C under `name`, like Registration, and hands back its description so that limits
/// can be added to its fields.
template <class C>
TypeInfo& registerType(std::string name) {
  return Registry::instance().add(std::move(name), typeid(C),
                                  [] { return std::unique_ptr<Component>(new C()); });
}

}  // namespace dt
