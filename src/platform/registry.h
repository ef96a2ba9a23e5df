#pragma once
// The component registry: for every component type its name, its scene fields and its operations.
// Scene files, button bindings, delayed calls, the scenario driver and state dumps all go through
// it, so a field is named in exactly one place.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/component.h"
#include "platform/field_codec.h"
#include "platform/value.h"

namespace dt {

class Entity;

struct FieldInfo {
  std::string name;
  std::string typeName;  ///< "int", "float", "entity", "list<UIText>", ...
  std::function<Value(const Component&, const RefContext&)> get;
  /// Returns an empty string on success, else what was wrong with the value.
  std::function<std::string(Component&, const Value&, const RefContext&)> set;
  std::function<void(const Component& from, Component& to, const CloneMap&)> copy;
};

/// A condition on a field's value that a scene file must meet, checked once every field of the
/// scene is applied. The scene loader cannot know which references a component cannot do without;
/// the component says so here, and a scene that breaks it is refused instead of failing mid-game.
/// The scenario driver's `set` runs the same checks, so a script cannot clear what a scene may not.
struct FieldCheck {
  /// The field the condition is reported against; empty for a condition on the entity itself (a
  /// component the type needs beside it or on its parent).
  std::string field;
  /// Empty when the value is acceptable, else what is wrong with it.
  std::function<std::string(const Component&, const RefContext&)> check;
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
  std::vector<FieldCheck> checks;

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

/// How a requirement recognises a component of one type (derived types included, as Entity::get
/// does) and names it in a refusal.
struct ComponentKind {
  bool (*is)(const Component&);
  std::type_index type;
};

template <class T>
ComponentKind componentKind() {
  return {[](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }, typeid(T)};
}

/// The name of the first kind of which `e` carries no live component; empty when it has them all.
std::string missingKind(const Entity& e, const std::vector<ComponentKind>& kinds);
/// What the requirements below report: empty when met, else why not.
std::string siblingsMissing(const Component& c, const std::vector<ComponentKind>& kinds);
std::string parentMissing(const Component& c, const std::vector<ComponentKind>& kinds);
std::string referenceMissing(const Entity* target, const std::vector<ComponentKind>& kinds);
/// For a template cloned at run time: empty when `target` is unset or carries the kinds (on
/// itself, or with `below` on itself or any entity under it, active or not).
std::string templateMissing(const Entity* target, const std::vector<ComponentKind>& kinds,
                            bool below);

/// One declared check a component fails: "TYPE.FIELD" (empty for one on the entity, such as a
/// sibling it needs) and why.
struct CheckFailure {
  std::string field;
  std::string what;
};
/// Runs every check the component's type declares; the scene loader and the driver's `set` both
/// go through it.
std::vector<CheckFailure> failedChecks(const Component& c, const RefContext& refs);

/// The registered description of T; an unregistered type is a programmer error and throws.
const TypeInfo& typeInfoOf(std::type_index type);
template <class T>
const TypeInfo& typeInfoOf() {
  return typeInfoOf(typeid(T));
}

/// A field that dumps and the driver can read but nothing writes; clones start it afresh.
template <class C, class Get>
FieldInfo readOnlyField(std::string name, Get get) {
  using T = std::remove_cvref_t<std::invoke_result_t<Get, const C&>>;
  using Codec = FieldCodec<T>;
  std::string refusal = "\"" + name + "\" is read-only";
  return FieldInfo{std::move(name), Codec::typeName(),
                   [get](const Component& c, const RefContext& refs) {
                     return Codec::encode(std::invoke(get, static_cast<const C&>(c)), refs);
                   },
                   [refusal](Component&, const Value&, const RefContext&) { return refusal; },
                   [](const Component&, Component&, const CloneMap&) {}};
}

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

  /// A field read through `get` (a member function or any callable on const C&) that nothing
  /// writes: a state the component keeps for itself, shown to dumps and scripts.
  template <class Get>
  TypeBuilder& readOnly(std::string name, Get get) {
    info_.fields.push_back(readOnlyField<C>(std::move(name), std::move(get)));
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

  /// Takes over every field, operation and check of an already registered base type.
  template <class Base>
  TypeBuilder& inherits() {
    static_assert(std::is_base_of_v<Base, C>);
    const TypeInfo& base = typeInfoOf<Base>();
    info_.fields.insert(info_.fields.end(), base.fields.begin(), base.fields.end());
    info_.operations.insert(info_.operations.end(), base.operations.begin(), base.operations.end());
    info_.checks.insert(info_.checks.end(), base.checks.begin(), base.checks.end());
    return *this;
  }

  /// A scene must set the registered field `name`: a null or empty value is refused at load.
  TypeBuilder& required(std::string name) {
    const FieldInfo& f = registeredField(name);
    info_.checks.push_back(
        {std::move(name), [get = f.get](const Component& c, const RefContext& refs) {
           return isUnset(get(c, refs)) ? std::string("required field not set") : std::string();
         }});
    return *this;
  }

  /// A scene must give the registered list field `name` entries `first` to `last`, each set.
  TypeBuilder& requiredEntries(std::string name, std::size_t first, std::size_t last) {
    const FieldInfo& f = registeredField(name);
    std::string message =
        "entries " + std::to_string(first) + " to " + std::to_string(last) + " must be set";
    info_.checks.push_back({std::move(name), [get = f.get, first, last, message](
                                                 const Component& c, const RefContext& refs) {
                              Value v = get(c, refs);
                              if (!v.isList() || v.asList().size() <= last) return message;
                              for (std::size_t i = first; i <= last; ++i) {
                                if (isUnset(v.asList()[i])) return message;
                              }
                              return std::string();
                            }});
    return *this;
  }

  /// C dereferences components of these types on its own entity without looking: a scene that
  /// lacks one is refused.   t.requiresSibling<Animator>()
  template <class... Ts>
  TypeBuilder& requiresSibling() {
    info_.checks.push_back({"", [](const Component& c, const RefContext&) {
                              return siblingsMissing(c, {componentKind<Ts>()...});
                            }});
    return *this;
  }

  /// The same for components on the parent entity (a camera under its look pivot).
  template <class... Ts>
  TypeBuilder& requiresParent() {
    info_.checks.push_back({"", [](const Component& c, const RefContext&) {
                              return parentMissing(c, {componentKind<Ts>()...});
                            }});
    return *this;
  }

  /// The reference field `name` (the member `member`) must be set, and the entity it names must
  /// carry components of these types, which C reaches through it without looking:
  ///   t.requiredRef<PlayerStatus, AimSights>("playerObj", &C::playerObj)
  template <class... Ts>
  TypeBuilder& requiredRef(std::string name, Handle<Entity> C::*member) {
    registeredField(name);
    info_.checks.push_back({std::move(name), [member](const Component& c, const RefContext&) {
                              return referenceMissing((static_cast<const C&>(c).*member).get(),
                                                      {componentKind<Ts>()...});
                            }});
    return *this;
  }

  /// The reference field `name` (the member `member`) may be left unset; when set, it names a
  /// template C clones at run time and reads these components of, on the clone's root:
  ///   t.templateCarries<UIImage>("crosshairTemplate", &C::crosshairTemplate)
  template <class... Ts>
  TypeBuilder& templateCarries(std::string name, Handle<Entity> C::*member) {
    return templateCheck<Ts...>(std::move(name), member, false);
  }

  /// The same for components the clone is searched for, on its root or anywhere under it.
  template <class... Ts>
  TypeBuilder& templateHolds(std::string name, Handle<Entity> C::*member) {
    return templateCheck<Ts...>(std::move(name), member, true);
  }

  /// Any other condition on the loaded component, reported against field `name`.
  TypeBuilder& check(std::string name, std::function<std::string(const C&)> condition) {
    info_.checks.push_back({std::move(name), [condition = std::move(condition)](const Component& c,
                                                                                const RefContext&) {
                              return condition(static_cast<const C&>(c));
                            }});
    return *this;
  }

 private:
  template <class... Ts>
  TypeBuilder& templateCheck(std::string name, Handle<Entity> C::*member, bool below) {
    registeredField(name);
    info_.checks.push_back(
        {std::move(name), [member, below](const Component& c, const RefContext&) {
           return templateMissing((static_cast<const C&>(c).*member).get(),
                                  {componentKind<Ts>()...}, below);
         }});
    return *this;
  }

  static bool isUnset(const Value& v) {
    return v.isNull() || (v.isString() && v.asString().empty());
  }

  const FieldInfo& registeredField(std::string_view name) const;

  TypeInfo& info_;
};

/// A check naming a field that is not registered (yet) is a programmer error: it aborts, as a
/// second registration of a type name does.
[[noreturn]] void checkOfUnknownField(const std::string& typeName, std::string_view field);

template <class C>
const FieldInfo& TypeBuilder<C>::registeredField(std::string_view name) const {
  const FieldInfo* f = info_.field(name);
  if (!f) checkOfUnknownField(info_.name, name);
  return *f;
}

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

/// Adds fields and operations to a type registered in another file of its library, so that they
/// are described beside the code they belong to (the player motor's body parts). Another layer
/// extends a kit component through the roles and hooks the kit offers, not through this.
///   static const dt::Extension<PlayerMotor> ext([](dt::TypeBuilder<PlayerMotor>& t) { ... });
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
