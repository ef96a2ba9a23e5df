#pragma once
// Registry fields reached through a component's getter and setter instead of a member, so that a
// rule the setter keeps (a clamp, a check) holds for scene files, clones and the driver alike.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/registry.h"

namespace dt {

/// Registers C as Registration does, for types with properties: `describe` adds plain fields and
/// operations through the builder and property fields to `fields`.
///   static const PropertyRegistration<UIImage> reg("UIImage", [](auto& t, auto& fields) { ... });
template <class C>
struct PropertyRegistration {
  using Describe = void (*)(TypeBuilder<C>&, std::vector<FieldInfo>& fields);
  PropertyRegistration(std::string name, Describe describe) {
    TypeInfo& info = Registry::instance().add(std::move(name), typeid(C),
                                              [] { return std::unique_ptr<Component>(new C()); });
    TypeBuilder<C> builder(info);
    describe(builder, info.fields);
    Registry::instance().applyPending(typeid(C));
  }
};

/// A field read by `get` and written by `set`. The setter may return std::string: a non-empty one
/// is the reason the value was refused.
template <class C, class Get, class Set>
FieldInfo propertyField(std::string name, Get get, Set set) {
  using T = std::remove_cvref_t<std::invoke_result_t<Get, const C&>>;
  using Codec = FieldCodec<T>;
  auto apply = [set](C& self, T value) -> std::string {
    if constexpr (std::is_same_v<std::invoke_result_t<Set, C&, T>, std::string>) {
      return std::invoke(set, self, std::move(value));
    } else {
      std::invoke(set, self, std::move(value));
      return {};
    }
  };
  return FieldInfo{std::move(name), Codec::typeName(),
                   [get](const Component& c, const RefContext& refs) {
                     return Codec::encode(std::invoke(get, static_cast<const C&>(c)), refs);
                   },
                   [get, apply](Component& c, const Value& v, const RefContext& refs) {
                     C& self = static_cast<C&>(c);
                     T value = std::invoke(get, std::as_const(self));
                     std::string err = Codec::decode(v, value, refs);
                     return err.empty() ? apply(self, std::move(value)) : err;
                   },
                   [get, apply](const Component& from, Component& to, const CloneMap& map) {
                     T value{};
                     Codec::copy(std::invoke(get, static_cast<const C&>(from)), value, map);
                     apply(static_cast<C&>(to), std::move(value));
                   }};
}

}  // namespace dt
