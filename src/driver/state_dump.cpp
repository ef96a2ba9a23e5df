/*
 * Walks a world and builds one JSON tree from its scene name, clock, settings store and entities,
 * each entity holding its components and their fields. Floating-point numbers pass through one
 * rounding helper on the way, so equal engine floats give equal text. The text form serialises
 * that same tree.
 */
#include "driver/state_dump.h"

#include <charconv>
#include <string>
#include <variant>

#include "platform/entity.h"
#include "platform/registry.h"
#include "platform/settings_store.h"
#include "platform/world.h"

namespace dt {

using json = nlohmann::json;

namespace {

/// A float as the double that prints as its shortest exact decimal (0.1f as 0.1, not
/// 0.10000000149011612); -0 becomes 0 so that it cannot tell two equal states apart.
double tidy(double value) {
  // Doubles are narrowed as well, so differences finer than a float can hold vanish from the dump.
  float f = static_cast<float>(value);
  if (f == 0.0f) return 0.0;
  char buf[32];
  // Without a precision argument, to_chars writes the shortest text that reads back as the same
  // float; parsing that text as a double gives the value that prints just as briefly.
  auto printed = std::to_chars(buf, buf + sizeof buf, f);
  double out = 0;
  std::from_chars(buf, printed.ptr, out);
  return out;
}

json vec3(Vec3 v) { return json::array({tidy(v.x), tidy(v.y), tidy(v.z)}); }

json valueJson(const Value& v) {
  if (v.isBool()) return v.asBool();
  if (v.isInt()) return v.asInt();
  if (v.isReal()) return tidy(v.asNumber());
  if (v.isString()) return v.asString();
  if (v.isList()) {
    // A default json is null, so starting from an array makes an empty list print as [].
    json out = json::array();
    for (const Value& item : v.asList()) out.push_back(valueJson(item));
    return out;
  }
  // A value that matched none of the tests above, null included, ends up as JSON null.
  return nullptr;
}

// Reading a field needs a context that can turn an entity reference into text. The dump only
// reads, so the opposite direction, resolve, finds nothing.
class PlainPaths final : public RefContext {
 public:
  Entity* resolve(std::string_view) const override { return nullptr; }
  std::string pathOf(const Entity& e) const override { return e.path(); }
};

json clockJson(const Clock& c) {
  return {{"frameCount", c.frameCount},
          {"gameTime", tidy(c.gameTime)},
          {"deltaTime", tidy(c.deltaTime)},
          {"smoothDeltaTime", tidy(c.smoothDeltaTime)},
          {"unscaledDeltaTime", tidy(c.unscaledDeltaTime)},
          {"unscaledTime", tidy(c.unscaledTime)},
          {"levelTime", tidy(c.levelTime)},
          {"timeScale", tidy(c.timeScale)},
          {"fixedDeltaTime", tidy(c.fixedDeltaTime)}};
}

json storeJson(SettingsStore& store) {
  json out = json::array();
  for (const SettingsStore::Entry& e : store.entries()) {
    json entry{{"key", e.key}};
    // The last branch takes every alternative that is neither int nor float, so a new type in the
    // variant would be labelled "string" unless it gets its own branch.
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, int>) {
            entry["type"] = "int";
            entry["value"] = v;
          } else if constexpr (std::is_same_v<T, float>) {
            entry["type"] = "float";
            entry["value"] = tidy(v);
          } else {
            entry["type"] = "string";
            entry["value"] = v;
          }
        },
        e.value);
    out.push_back(std::move(entry));
  }
  return out;
}

json componentJson(const Component& c, const RefContext& refs) {
  // Starts as an object so that a component without fields prints {} and not null.
  json fields = json::object();
  // The json object sorts its keys, so fields come out by name whatever order they were registered
  // in.
  for (const FieldInfo& f : c.type().fields) fields[f.name] = valueJson(f.get(c, refs));
  return {{"type", c.type().name}, {"enabled", c.enabled()}, {"fields", std::move(fields)}};
}

json entityJson(const Entity& e, const RefContext& refs) {
  json components = json::array();
  for (const auto& c : e.components()) components.push_back(componentJson(*c, refs));
  return {{"name", e.name()},
          {"path", e.path()},
          {"tag", e.tag()},
          {"layer", e.layer()},
          {"activeSelf", e.activeSelf()},
          {"activeInHierarchy", e.activeInHierarchy()},
          {"position", vec3(e.transform().position())},
          {"rotation", vec3(e.transform().eulerAngles())},
          {"components", std::move(components)}};
}

}  // namespace

json dumpState(World& world) {
  PlainPaths refs;
  json entities = json::array();
  for (const Entity* e : world.entities()) entities.push_back(entityJson(*e, refs));
  return {{"scene", world.sceneName()},
          {"clock", clockJson(world.time())},
          {"store", storeJson(world.settings())},
          {"entities", std::move(entities)}};
}

std::string dumpStateText(World& world) {
  return dumpState(world).dump(2, ' ', false, json::error_handler_t::replace);
}

}  // namespace dt
