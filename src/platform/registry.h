#pragma once
// The component registry: for every component type its name, its scene fields and its operations.
// Scene files, button bindings, delayed calls, the scenario driver and state dumps all go through it,
// so a field is named in exactly one place.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/field_codec.h"
#include "platform/value.h"

namespace dt {

class Component;

struct FieldInfo {
  std::string name;
  std::string typeName;  ///< "int", "float", "entity", "list<UIText>", ...
  std::function<Value(const Component&, const RefContext&)> get;
  /// Returns an empty string on success, else what was wrong with the value.
  std::function<std::string(Component&, const Value&, const RefContext&)> set;
  std::function<void(const Component& from, Component& to, const CloneMap&)> copy;
};

struct OperationInfo {
  std::string name;
  bool takesInt = false;
  std::function<void(Component&, int)> call;
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;

  const FieldInfo* field(std::string_view fieldName) const;
  const OperationInfo* operation(std::string_view opName) const;
};

class Registry {
 public:
  static Registry& instance();

  /// Adds a type. A second type of the same name is a programmer error and aborts.
  TypeInfo& add(std::string name, std::type_index type,
                std::function<std::unique_ptr<Component>()> create);
  const TypeInfo* find(std::string_view name) const;
  const TypeInfo* find(std::type_index type) const;
  std::vector<const TypeInfo*> all() const;

  /// Runs `extend` on the type's description now if it is registered, else as soon as it is:
  /// static initialisers run in no fixed order across files.
  void extend(std::type_index type, std::function<void(TypeInfo&)> extend);
  /// Applies the extensions that waited for `type`; called once its own description is done.
  void applyPending(std::type_index type);

 private:
  std::unordered_map<std::type_index, std::vector<std::function<void(TypeInfo&)>>> pending_;
  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::unordered_map<std::string, TypeInfo*> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
};

/// The registered description of T; an unregistered type is a programmer error and throws.
const TypeInfo& typeInfoOf(std::type_index type);
template <class T> const TypeInfo& typeInfoOf() { return typeInfoOf(typeid(T)); }

template <class C>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class M>
  TypeBuilder& field(std::string name, M C::*member) {
    using Codec = FieldCodec<M>;
    info_.fields.push_back(FieldInfo{
        std::move(name), Codec::typeName(),
        [member](const Component& c, const RefContext& refs) {
          return Codec::encode(static_cast<const C&>(c).*member, refs);
        },
        [member](Component& c, const Value& v, const RefContext& refs) {
          return Codec::decode(v, static_cast<C&>(c).*member, refs);
        },
        [member](const Component& from, Component& to, const CloneMap& map) {
          Codec::copy(static_cast<const C&>(from).*member, static_cast<C&>(to).*member, map);
        }});
    return *this;
  }

  TypeBuilder& operation(std::string name, void (C::*fn)()) {
    info_.operations.push_back(
        {std::move(name), false, [fn](Component& c, int) { (static_cast<C&>(c).*fn)(); }});
    return *this;
  }

  TypeBuilder& operation(std::string name, void (C::*fn)(int)) {
    info_.operations.push_back(
        {std::move(name), true, [fn](Component& c, int arg) { (static_cast<C&>(c).*fn)(arg); }});
    return *this;
  }

  /// Takes over every field and operation of an already registered base type.
  template <class Base>
  TypeBuilder& inherits() {
    static_assert(std::is_base_of_v<Base, C>);
    const TypeInfo& base = typeInfoOf<Base>();
    info_.fields.insert(info_.fields.end(), base.fields.begin(), base.fields.end());
    info_.operations.insert(info_.operations.end(), base.operations.begin(), base.operations.end());
    return *this;
  }

 private:
  TypeInfo& info_;
};

/// Registers C under `name` when the program starts:
///   static const dt::Registration<Door> reg("Door", [](dt::TypeBuilder<Door>& t) { ... });
template <class C>
struct Registration {
  explicit Registration(std::string name, void (*describe)(TypeBuilder<C>&) = nullptr) {
    TypeInfo& info = Registry::instance().add(std::move(name), typeid(C),
                                               [] { return std::unique_ptr<Component>(new C()); });
    if (describe) {
      TypeBuilder<C> builder(info);
      describe(builder);
    }
    Registry::instance().applyPending(typeid(C));
  }
};

/// Adds fields and operations to a type registered elsewhere: the game's additions to a kit
/// component live with the game code that owns them.
///   static const dt::Extension<InputState> ext([](dt::TypeBuilder<InputState>& t) { ... });
template <class C>
struct Extension {
  explicit Extension(void (*describe)(TypeBuilder<C>&)) {
    Registry::instance().extend(typeid(C), [describe](TypeInfo& info) {
      TypeBuilder<C> builder(info);
      describe(builder);
    });
  }
};

}  // namespace dt
