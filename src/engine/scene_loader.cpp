/*
 * Turns the JSON text of a scene into a tree of staged entities, or into one line of error, and
 * finds and reads scene files on disk. The text is parsed, then a Stager builds the entities depth
 * first, queuing component fields as it goes. Once the whole tree exists it applies those fields,
 * and last it runs the checks that component types declare. The passes share a path index, through
 * which a field can refer to an entity that comes later in the file. The first problem throws,
 * which ends the staging.
 */
#include "engine/scene_loader.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "engine/engine_access.h"
#include "engine/json_value.h"
#include "platform/registry.h"

namespace dt {

using json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

struct LoadError {
  std::string message;
};

/// Resolves paths among the staged entities of one scene.
class StagedRefs final : public RefContext {
 public:
  // The path is taken once, here, so the entity must already hang under its parent. A second
  // entity with the same path leaves the first in byPath_ and marks the path ambiguous.
  void add(Entity& e) {
    std::string p = e.path();
    if (!byPath_.emplace(p, &e).second) ambiguous_.insert(p);
  }
  Entity* resolve(std::string_view path) const override {
    std::string key(path);
    // Must come before the lookup: byPath_ still holds the first of the duplicates and would
    // quietly return it. With two roots named "HUD", "HUD" resolves to null, while "HUD/timer"
    // still resolves if only one of them has a timer.
    if (ambiguous_.count(key)) return nullptr;
    auto it = byPath_.find(key);
    return it == byPath_.end() ? nullptr : it->second;
  }
  std::string pathOf(const Entity& e) const override { return e.path(); }
  bool isAmbiguous(const std::string& path) const { return ambiguous_.count(path) > 0; }

 private:
  std::unordered_map<std::string, Entity*> byPath_;
  std::unordered_set<std::string> ambiguous_;
};

// Both pointers are borrowed: the component belongs to a staged entity and the fields lie inside
// the parsed document, so both must stay alive until applyFields has run.
struct PendingFields {
  Component* component;
  const json* fields;
  std::string entityPath;
};

// Good for one run: the result is moved out at the end, and the path index and pending list are
// not reset.
class Stager {
 public:
  Stager(World& world, std::string label) : world_(world), label_(std::move(label)) {}

  StagedScene run(const json& doc) {
    if (!doc.is_object()) fail("", "", "the file must hold a JSON object");
    checkKeys(doc, {"entities"}, "", "");
    if (!doc.contains("entities") || !doc["entities"].is_array()) {
      fail("", "", "\"entities\" must be a list");
    }
    for (const json& e : doc["entities"]) build(e, nullptr, 1);
    // Waits until every root is built, so that a field of the first entity can name the last one.
    for (const PendingFields& p : pending_) applyFields(p);
    checkFields();
    return std::move(staged_);
  }

  // Composes, for example, `label: entity "HUD", field "UIText.size": unknown field`, leaving out
  // the parts passed as empty. It does not return, so callers use a value right after its check.
  [[noreturn]] void fail(const std::string& entity, const std::string& field,
                         const std::string& what) const {
    std::string msg = label_;
    if (!entity.empty()) msg += ": entity \"" + entity + "\"";
    if (!field.empty()) msg += ", field \"" + field + "\"";
    throw LoadError{msg + ": " + what};
  }

 private:
  // Refuses a misspelt key that would otherwise be ignored. `where` prefixes the reported key:
  // "enabld" in a UIText component is named "UIText.enabld".
  void checkKeys(const json& obj, std::initializer_list<const char*> allowed,
                 const std::string& entity, const std::string& where) const {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      bool known = false;
      for (const char* k : allowed) known = known || it.key() == k;
      if (!known) fail(entity, where.empty() ? it.key() : where + "." + it.key(), "unknown key");
    }
  }

  Vec3 vec3(const json& e, const char* key, Vec3 fallback, const std::string& path) const {
    // operator[] on a const json object requires the key to exist, so presence is asked first here
    // and elsewhere. A key holding an explicit null counts as present and goes to the decoder.
    if (!e.contains(key)) return fallback;
    Vec3 out;
    std::string err = FieldCodec<Vec3>::decode(fieldValue(e[key], path, key), out, refs_);
    if (!err.empty()) fail(path, key, err);
    return out;
  }

  /// A field's JSON as a Value, once it is known to nest no deeper than the limit: the conversion
  /// and the checks after it recurse over the lists.
  Value fieldValue(const json& j, const std::string& path, const std::string& field) const {
    // Walks with its own stack rather than by recursion, so deep input cannot exhaust the call
    // stack. The outermost list is level 1: in [[1]] the inner list is level 2 and the number is
    // skipped. Eight nested lists pass and a ninth is refused.
    std::vector<std::pair<const json*, int>> pending{{&j, 1}};
    while (!pending.empty()) {
      auto [at, level] = pending.back();
      pending.pop_back();
      if (!at->is_array() && !at->is_object()) continue;
      if (level > kMaxValueNesting) {
        fail(path, field,
             "lists nested deeper than " + std::to_string(kMaxValueNesting) + " levels");
      }
      for (const json& item : *at) pending.emplace_back(&item, level + 1);
    }
    return toValue(j);
  }

  // Creates an entity before its children, so that each path extends a finished parent path. Roots
  // come in at depth 1, so depth 64 is accepted and 65 refused.
  void build(const json& e, Entity* parent, int depth) {
    std::string parentPath = parent ? parent->path() + "/" : "";
    if (depth > kMaxSceneDepth) {
      // Refused before anything of it is read: a tree this deep is a broken or hostile file.
      fail(parentPath + (e.is_object() && e.contains("name") && e["name"].is_string()
                             ? e["name"].get<std::string>()
                             : "?"),
           "", "children nested deeper than " + std::to_string(kMaxSceneDepth) + " levels");
    }
    if (!e.is_object()) fail(parentPath + "?", "", "an entity must be a JSON object");
    if (!e.contains("name") || !e["name"].is_string() || e["name"].get<std::string>().empty()) {
      fail(parentPath + "?", "name", "every entity needs a non-empty name");
    }
    std::string name = e["name"].get<std::string>();
    // The slash separates path levels: a root named "a/b" would have the same path as a child "b"
    // of "a".
    if (name.find('/') != std::string::npos) fail(parentPath + name, "name", "names hold no '/'");
    std::string path = parentPath + name;
    checkKeys(e,
              {"name", "tag", "layer", "active", "position", "rotation", "scale", "components",
               "children"},
              path, "");

    Entity& entity = implOf(world_).newEntity(name, parent);
    // Recorded before the remaining keys are read, because a refusal further down frees what
    // staged_ holds.
    staged_.entities.emplace_back(&entity);
    refs_.add(entity);
    if (e.contains("tag")) {
      if (!e["tag"].is_string()) fail(path, "tag", "expected string");
      entity.setTag(e["tag"].get<std::string>());
    }
    if (e.contains("layer")) {
      // Read wide: get<int>() would wrap 4294967301 round to 5 and let it pass.
      const bool whole = e["layer"].is_number_integer();
      // A value that is no integer, such as 5.0 or "5", becomes -1 and so fails the same range
      // test. Unsigned values beyond the signed 64-bit range turn negative and are refused too.
      const std::int64_t layer = whole ? e["layer"].get<std::int64_t>() : -1;
      if (layer < 0 || layer > 31) fail(path, "layer", "expected a layer from 0 to 31");
      entity.setLayer(static_cast<int>(layer));
    }
    if (e.contains("active")) {
      if (!e["active"].is_boolean()) fail(path, "active", "expected bool");
      EngineAccess::setActiveSelf(entity, e["active"].get<bool>());
    }
    entity.transform().setLocalPosition(vec3(e, "position", {}, path));
    if (e.contains("rotation")) {
      Quat q;
      std::string err =
          FieldCodec<Quat>::decode(fieldValue(e["rotation"], path, "rotation"), q, refs_);
      if (!err.empty()) fail(path, "rotation", err);
      entity.transform().setLocalRotation(q);
    }
    entity.transform().setLocalScale(vec3(e, "scale", {1, 1, 1}, path));

    if (e.contains("components")) {
      if (!e["components"].is_array()) fail(path, "components", "expected a list");
      for (const json& c : e["components"]) addComponent(entity, c, path);
    }
    if (e.contains("children")) {
      if (!e["children"].is_array()) fail(path, "children", "expected a list");
      for (const json& child : e["children"]) build(child, &entity, depth + 1);
    }
  }

  // Attaches the component at once but only queues its fields, since their references may name
  // entities not built yet. Without an "enabled" key the flag stays as attaching left it.
  void addComponent(Entity& entity, const json& c, const std::string& path) {
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
      fail(path, "components", "each component needs a \"type\" name");
    }
    std::string typeName = c["type"].get<std::string>();
    checkKeys(c, {"type", "enabled", "fields"}, path, typeName);
    const TypeInfo* type = Registry::instance().find(typeName);
    if (!type) fail(path, typeName, "unknown component type");
    Component& comp = EngineAccess::attach(entity, type->create(), *type);
    if (c.contains("enabled")) {
      if (!c["enabled"].is_boolean()) fail(path, typeName + ".enabled", "expected bool");
      EngineAccess::enabledFlag(comp) = c["enabled"].get<bool>();
    }
    if (c.contains("fields")) {
      if (!c["fields"].is_object()) fail(path, typeName + ".fields", "expected an object");
      pending_.push_back({&comp, &c["fields"], path});
    }
  }

  void applyFields(const PendingFields& p) const {
    const TypeInfo& type = p.component->type();
    for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
      std::string where = type.name + "." + it.key();
      const FieldInfo* field = type.field(it.key());
      if (!field) fail(p.entityPath, where, "unknown field");
      // Has to precede holdsObject, which recurses without a limit of its own and relies on the
      // nesting having been checked here.
      Value v = fieldValue(it.value(), p.entityPath, where);
      // Objects would read as null, and so pass for an empty reference.
      if (holdsObject(it.value())) fail(p.entityPath, where, "a field value is never an object");
      std::string err = field->set(*p.component, v, refs_);
      if (!err.empty()) {
        // Only a reference that failed to resolve is ambiguous: text may spell any name.
        if (const std::string* path = ambiguousIn(v)) {
          err = "\"" + *path + "\" names more than one entity";
        }
        fail(p.entityPath, where, err);
      }
    }
  }

  static bool holdsObject(const json& j) {
    if (j.is_object()) return true;
    if (!j.is_array()) return false;
    for (const json& item : j) {
      if (holdsObject(item)) return true;
    }
    return false;
  }

  // Gives the first ambiguous path in list order, or null. The pointer leads into `v`, so it is
  // valid only as long as that value.
  const std::string* ambiguousIn(const Value& v) const {
    if (v.isString()) return refs_.isAmbiguous(v.asString()) ? &v.asString() : nullptr;
    if (!v.isList()) return nullptr;
    for (const Value& item : v.asList()) {
      if (const std::string* path = ambiguousIn(item)) return path;
    }
    return nullptr;
  }

  // Runs once every field of the file is in place, since a check may look at any of them;
  // components with no "fields" key are checked too, as their required fields are unset.
  void checkFields() const {
    for (const auto& e : staged_.entities) {
      for (const auto& c : EngineAccess::components(*e)) {
        for (const CheckFailure& f : failedChecks(*c, refs_)) fail(e->path(), f.field, f.what);
      }
    }
  }

  World& world_;
  std::string label_;
  StagedRefs refs_;
  StagedScene staged_;
  std::vector<PendingFields> pending_;
};

std::string describeParseError(std::string_view text, const json::parse_error& e) {
  std::size_t line = 1, col = 1;
  for (std::size_t i = 0; i + 1 < e.byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  std::string what = e.what();
  // Drops the library's own prefix, which would state the position a second time; without the
  // marker the text is kept whole.
  if (auto pos = what.find("syntax error"); pos != std::string::npos) what = what.substr(pos);
  return "malformed JSON at line " + std::to_string(line) + ", column " + std::to_string(col) +
         ": " + what;
}

}  // namespace

// `error` is written only on failure. The parse_error handler must stand before the one for its
// base class json::exception, or the line and column would be lost.
std::optional<StagedScene> stageScene(World& world, std::string_view text, const std::string& label,
                                      std::string& error) {
  json doc;
  try {
    doc = json::parse(text.begin(), text.end());
  } catch (const json::parse_error& e) {
    error = label + ": " + describeParseError(text, e);
    return std::nullopt;
  } catch (const json::exception& e) {
    // A number too large for a double (1e400) is out_of_range, not parse_error, and carries no
    // position; left uncaught it would end the program instead of refusing the file.
    std::string what = e.what();
    if (auto pos = what.find("] "); pos != std::string::npos) what = what.substr(pos + 2);
    error = label + ": malformed JSON: " + what;
    return std::nullopt;
  }
  // `doc` is declared before the stager and outlives it, as the queued fields point into it.
  Stager stager(world, label);
  try {
    return stager.run(doc);
  } catch (const LoadError& e) {
    // The staged entities never entered the world: they are freed here with no handler run.
    error = e.message;
    return std::nullopt;
  }
}

// The match is exact and case-sensitive. An unmatched name comes back as the caller's own view, so
// its storage must outlive the result.
std::string_view canonicalSceneName(std::string_view name) {
  // The build's scene list, as far as it renames: one place, so that every way into a scene (a
  // button, a script, the start scene) finds the same file and reports the same scene name.
  static constexpr std::pair<std::string_view, std::string_view> kAliases[] = {
      {"MainMenu", "mainmenu"},
  };
  for (const auto& [alias, scene] : kAliases) {
    if (name == alias) return scene;
  }
  return name;
}

// Folder order is priority. "MainMenu" is first turned into "mainmenu", then looked for as
// "mainmenu.json" in each folder until one has it.
std::string findSceneFile(const std::vector<std::string>& folders, std::string_view name) {
  name = canonicalSceneName(name);
  if (name.empty() || name.find('/') != std::string_view::npos ||
      name.find('\\') != std::string_view::npos || name.find("..") != std::string_view::npos) {
    return {};  // scene names are plain names, never paths
  }
  for (const std::string& folder : folders) {
    fs::path p = fs::path(folder) / (std::string(name) + ".json");
    std::error_code ec;
    // The error_code overload does not throw: a folder that is missing or cannot be read is passed
    // over and the next one tried.
    if (fs::is_regular_file(p, ec)) return p.string();
  }
  return {};
}

// An empty file succeeds with empty text. If reading fails midway, `out` has already been
// overwritten, so it is meaningful only when true is returned.
bool readTextFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return !in.bad();
}

// The order matters to findSceneFile, which takes the first match: the environment variable,
// unless empty, overrides the folder near the executable, and the source tree comes last.
std::vector<std::string> defaultSceneFolders() {
  std::vector<std::string> out;
  if (const char* env = std::getenv("DEADTIME_SCENES"); env && *env) out.emplace_back(env);
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // Climbs to the nearest "scenes" folder. For /opt/game/bin/app it tries /opt/game/bin,
    // /opt/game and /opt; the root is its own parent, which ends the loop before /scenes is tried.
    for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.parent_path();
         dir = dir.parent_path()) {
      if (fs::is_directory(dir / "scenes", ec)) {
        out.push_back((dir / "scenes").string());
        break;
      }
    }
  }
#ifdef DT_SOURCE_DIR
  out.push_back(std::string(DT_SOURCE_DIR) + "/scenes");
#endif
  return out;
}

}  // namespace dt
