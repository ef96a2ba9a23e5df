#pragma once
// How each kind of field is read from and written to a Value, and copied into a clone. Adding a
// field type to the game means adding one FieldCodec specialisation here.
#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/asset.h"
#include "platform/handle.h"
#include "platform/layer_mask.h"
#include "platform/math.h"
#include "platform/value.h"

namespace dt {

class Entity;
class Component;
class Transform;

/// Resolves references while fields are decoded (scene files, the driver) or encoded (dumps).
class RefContext {
 public:
  virtual ~RefContext() = default;
  /// The entity at `path`, or nullptr.
  virtual Entity* resolve(std::string_view path) const = 0;
  /// How a reference to `entity` is written out.
  virtual std::string pathOf(const Entity& entity) const = 0;
};

/// While an entity tree is cloned: the originals and their copies. References into the cloned
/// tree are redirected to the copies; references outside it are kept.
struct CloneMap {
  std::unordered_map<const Entity*, Entity*> entities;
  std::unordered_map<const Component*, Component*> components;

  Entity* map(Entity* e) const {
    auto it = entities.find(e);
    return it == entities.end() ? e : it->second;
  }
  Component* map(Component* c) const {
    auto it = components.find(c);
    return it == components.end() ? c : it->second;
  }
};

/// The registered name of a component type, for messages.
std::string componentTypeName(const std::type_info& type);
std::string pathOfComponentEntity(const Component& c, const RefContext& refs);

template <class T, class Enable = void>
struct FieldCodec {
  static_assert(sizeof(T) == 0, "this field type has no FieldCodec");
};

namespace codec {

inline std::string expected(const char* what, const Value& v) {
  return std::string("expected ") + what + ", got " + v.kindName() + " " + v.toText();
}

template <class T>
void plainCopy(const T& from, T& to, const CloneMap&) {
  to = from;
}

/// Reads a list of exactly N numbers into out.
template <std::size_t N>
bool numbers(const Value& v, float (&out)[N]) {
  if (!v.isList() || v.asList().size() != N) return false;
  for (std::size_t i = 0; i < N; ++i) {
    if (!v.asList()[i].isNumber()) return false;
    out[i] = static_cast<float>(v.asList()[i].asNumber());
  }
  return true;
}

template <class E>
E* entityAt(const RefContext& refs, std::string_view path) {
  return refs.resolve(path);
}

}  // namespace codec

template <>
struct FieldCodec<bool> {
  static std::string typeName() { return "bool"; }
  static Value encode(bool b, const RefContext&) { return Value(b); }
  static std::string decode(const Value& v, bool& out, const RefContext&) {
    if (!v.isBool()) return codec::expected("bool", v);
    out = v.asBool();
    return {};
  }
  static void copy(bool from, bool& to, const CloneMap&) { to = from; }
};

template <>
struct FieldCodec<int> {
  static std::string typeName() { return "int"; }
  static Value encode(int i, const RefContext&) { return Value(i); }
  static std::string decode(const Value& v, int& out, const RefContext&) {
    if (!v.isNumber()) return codec::expected("int", v);
    double d = v.asNumber();
    if (d != std::floor(d) || d < std::numeric_limits<int>::min() ||
        d > std::numeric_limits<int>::max()) {
      return codec::expected("int", v);
    }
    out = static_cast<int>(d);
    return {};
  }
  static void copy(int from, int& to, const CloneMap&) { to = from; }
};

template <>
struct FieldCodec<float> {
  static std::string typeName() { return "float"; }
  static Value encode(float f, const RefContext&) { return Value(f); }
  static std::string decode(const Value& v, float& out, const RefContext&) {
    if (!v.isNumber()) return codec::expected("float", v);
    out = static_cast<float>(v.asNumber());
    return {};
  }
  static void copy(float from, float& to, const CloneMap&) { to = from; }
};

template <>
struct FieldCodec<std::string> {
  static std::string typeName() { return "string"; }
  static Value encode(const std::string& s, const RefContext&) { return Value(s); }
  static std::string decode(const Value& v, std::string& out, const RefContext&) {
    if (!v.isString()) return codec::expected("string", v);
    out = v.asString();
    return {};
  }
  static void copy(const std::string& from, std::string& to, const CloneMap&) { to = from; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static std::string typeName() { return "int"; }
  static Value encode(T e, const RefContext&) { return Value(static_cast<int>(e)); }
  static std::string decode(const Value& v, T& out, const RefContext& refs) {
    int i = 0;
    std::string err = FieldCodec<int>::decode(v, i, refs);
    if (err.empty()) out = static_cast<T>(i);
    return err;
  }
  static void copy(T from, T& to, const CloneMap&) { to = from; }
};

template <>
struct FieldCodec<Vec2> {
  static std::string typeName() { return "vec2"; }
  static Value encode(Vec2 p, const RefContext&) { return Value(Value::List{p.x, p.y}); }
  static std::string decode(const Value& v, Vec2& out, const RefContext&) {
    float n[2];
    if (!codec::numbers(v, n)) return codec::expected("[x, y]", v);
    out = {n[0], n[1]};
    return {};
  }
  static void copy(Vec2 from, Vec2& to, const CloneMap&) { to = from; }
};

template <>
struct FieldCodec<Vec3> {
  static std::string typeName() { return "vec3"; }
  static Value encode(Vec3 p, const RefContext&) { return Value(Value::List{p.x, p.y, p.z}); }
  static std::string decode(const Value& v, Vec3& out, const RefContext&) {
    float n[3];
    if (!codec::numbers(v, n)) return codec::expected("[x, y, z]", v);
    out = {n[0], n[1], n[2]};
    return {};
  }
  static void copy(Vec3 from, Vec3& to, const CloneMap&) { to = from; }
};

/// Rotations are written as Euler angles in degrees; [x, y, z, w] is accepted too.
template <>
struct FieldCodec<Quat> {
  static std::string typeName() { return "rotation"; }
  static Value encode(Quat q, const RefContext&) {
    Vec3 e = toEuler(q);
    return Value(Value::List{e.x, e.y, e.z});
  }
  static std::string decode(const Value& v, Quat& out, const RefContext&) {
    float e[3];
    float q[4];
    if (codec::numbers(v, e)) {
      out = fromEuler(Vec3{e[0], e[1], e[2]});
    } else if (codec::numbers(v, q)) {
      out = normalized(Quat{q[0], q[1], q[2], q[3]});
    } else {
      return codec::expected("[pitch, yaw, roll] in degrees", v);
    }
    return {};
  }
  static void copy(Quat from, Quat& to, const CloneMap&) { to = from; }
};

/// Colours as [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
  static std::string typeName() { return "color"; }
  static Value encode(Color c, const RefContext&) { return Value(Value::List{c.r, c.g, c.b, c.a}); }
  static std::string decode(const Value& v, Color& out, const RefContext&);
  static void copy(Color from, Color& to, const CloneMap&) { to = from; }
};

/// Layer masks as a bit pattern (int) or a list of layer numbers.
template <>
struct FieldCodec<LayerMask> {
  static std::string typeName() { return "layers"; }
  static Value encode(LayerMask m, const RefContext&);
  static std::string decode(const Value& v, LayerMask& out, const RefContext&);
  static void copy(LayerMask from, LayerMask& to, const CloneMap&) { to = from; }
};

template <class Tag>
struct FieldCodec<AssetRef<Tag>> {
  static std::string typeName() { return Tag::kind; }
  static Value encode(const AssetRef<Tag>& a, const RefContext&) { return Value(a.name); }
  static std::string decode(const Value& v, AssetRef<Tag>& out, const RefContext&) {
    if (v.isNull()) {
      out.name.clear();
      return {};
    }
    if (!v.isString()) return codec::expected("asset name", v);
    if (!v.asString().empty() && !isAssetName(v.asString())) {
      return "\"" + v.asString() + "\" is no asset name: assets are named by their path under " +
             "assets/, with no leading '/' and no \"..\"";
    }
    out.name = v.asString();
    return {};
  }
  static void copy(const AssetRef<Tag>& from, AssetRef<Tag>& to, const CloneMap&) { to = from; }
};

/// A role: an interface that components of other layers implement for the one that refers to
/// them (the kit's corpse counts its kill with whatever plays KillCounter). It is no component
/// itself, and names itself for messages: `static constexpr const char* kRoleName`. A reference
/// to a role is written as the path of its entity and reads the first live component there that
/// implements it.
template <class T>
concept SceneRole = std::is_polymorphic_v<T> && !std::is_base_of_v<Component, T> && requires {
  { T::kRoleName } -> std::convertible_to<const char*>;
};

/// Raw pointers to entities, transforms, components and roles are no fields: nothing would clear
/// them when their target is destroyed. A reference field is a Handle.
template <class T>
struct FieldCodec<T*, std::enable_if_t<std::is_same_v<T, Entity> || std::is_same_v<T, Transform> ||
                                       std::is_base_of_v<Component, T> || SceneRole<T>>> {
  static_assert(sizeof(T) == 0,
                "a field that refers to an entity, a transform or a component is a "
                "dt::Handle<T>, which reads null once its target is gone");
};

/// A reference to an entity, its transform, one of its components or a role it plays, written
/// as the entity's path; null or "" for none. A reference whose target is gone is written as null.
template <class T>
struct FieldCodec<Handle<T>> {
  static std::string typeName() {
    if constexpr (std::is_same_v<T, Entity>) {
      return "entity";
    } else if constexpr (std::is_same_v<T, Transform>) {
      return "transform";
    } else if constexpr (SceneRole<T>) {
      return T::kRoleName;
    } else {
      return componentTypeName(typeid(T));
    }
  }
  static Value encode(const Handle<T>& h, const RefContext& refs) {
    const T* target = h.get();
    if (!target) return Value();
    if constexpr (std::is_base_of_v<Component, T>) {
      return Value(pathOfComponentEntity(*target, refs));
    } else if constexpr (SceneRole<T>) {
      return Value(pathOfComponentEntity(dynamic_cast<const Component&>(*target), refs));
    } else {
      return Value(refs.pathOf(entityOfTarget(*target)));
    }
  }
  static std::string decode(const Value& v, Handle<T>& out, const RefContext& refs) {
    if (v.isNull() || (v.isString() && v.asString().empty())) {
      out = nullptr;
      return {};
    }
    if (!v.isString()) return codec::expected("entity path", v);
    auto* e = codec::entityAt<Entity>(refs, v.asString());
    if (!e) return "no entity at \"" + v.asString() + "\"";
    T* target = targetOn(*e);
    if (!target) return "entity \"" + v.asString() + "\" has no " + typeName();
    out = target;
    return {};
  }
  static void copy(const Handle<T>& from, Handle<T>& to, const CloneMap& map) {
    T* target = from.get();
    if (!target) {
      to = nullptr;
    } else if constexpr (std::is_same_v<T, Entity>) {
      to = map.map(target);
    } else if constexpr (std::is_same_v<T, Transform>) {
      to = &map.map(&target->entity())->transform();
    } else if constexpr (SceneRole<T>) {
      // The component that plays the role, or its copy.
      to = dynamic_cast<T*>(map.map(dynamic_cast<Component*>(target)));
    } else {
      to = static_cast<T*>(map.map(static_cast<Component*>(target)));
    }
  }

 private:
  template <class E>
  static T* targetOn(E& e) {
    if constexpr (std::is_same_v<T, Entity>) {
      return &e;
    } else if constexpr (std::is_same_v<T, Transform>) {
      return &e.transform();
    } else {
      return e.template get<T>();
    }
  }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  using Item = FieldCodec<T>;
  static std::string typeName() { return "list<" + Item::typeName() + ">"; }
  static Value encode(const std::vector<T>& items, const RefContext& refs) {
    Value::List out;
    out.reserve(items.size());
    for (const T& item : items) out.push_back(Item::encode(item, refs));
    return Value(std::move(out));
  }
  static std::string decode(const Value& v, std::vector<T>& out, const RefContext& refs) {
    if (!v.isList()) return codec::expected("list", v);
    std::vector<T> items(v.asList().size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      std::string err = Item::decode(v.asList()[i], items[i], refs);
      if (!err.empty()) return "entry " + std::to_string(i) + ": " + err;
    }
    out = std::move(items);
    return {};
  }
  static void copy(const std::vector<T>& from, std::vector<T>& to, const CloneMap& map) {
    to.resize(from.size());
    for (std::size_t i = 0; i < from.size(); ++i) Item::copy(from[i], to[i], map);
  }
};

}  // namespace dt
