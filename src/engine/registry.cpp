/*
 * Holds a record for each registered component type, found by name or by C++ type, and words the
 * messages for components that an entity lacks. A registration calls add, describes its fields,
 * then calls applyPending, which runs the extensions that extend queued while the type was still
 * unknown. The checks further down share one convention: an empty string means the check passed,
 * anything else is the reason it failed. failedChecks runs a component's checks and gathers those
 * reasons.
 */
#include "platform/registry.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "platform/component.h"
#include "platform/entity.h"

namespace dt {

// The pointer leads into the `fields` vector, so adding a field later may leave it dangling.
const FieldInfo* TypeInfo::field(std::string_view fieldName) const {
  for (const FieldInfo& f : fields) {
    if (f.name == fieldName) return &f;
  }
  return nullptr;
}

const OperationInfo* TypeInfo::operation(std::string_view opName) const {
  for (const OperationInfo& o : operations) {
    if (o.name == opName) return &o;
  }
  return nullptr;
}

namespace {

/// Rewrites "OLD", "list<OLD>", "list<list<OLD>>"... with NEW in place of OLD.
void renameReferencedType(std::string& typeName, std::string_view oldName,
                          std::string_view newName) {
  std::string_view core = typeName;
  std::size_t depth = 0;
  // Each round drops the leading "list<" and one closing ">", six characters in all:
  // "list<list<X>>" becomes "list<X>", then "X" with a depth of 2.
  while (core.starts_with("list<") && core.ends_with(">")) {
    core = core.substr(5, core.size() - 6);
    ++depth;
  }
  if (core != oldName) return;
  std::string renamed(newName);
  for (std::size_t i = 0; i < depth; ++i) renamed = "list<" + renamed + ">";
  typeName = std::move(renamed);
}

}  // namespace

// Built on the first call, so a registration that runs as a static initialiser in another source
// file finds it ready.
Registry& Registry::instance() {
  static Registry registry;
  return registry;
}

TypeInfo& Registry::add(std::string name, std::type_index type,
                        std::function<std::unique_ptr<Component>()> create) {
  if (byName_.count(name) || byType_.count(type)) {
    // Two registrations of one name would make scene files ambiguous; this is a build mistake.
    std::fprintf(stderr, "component type \"%s\" registered twice\n", name.c_str());
    std::abort();
  }
  auto info = std::make_unique<TypeInfo>();
  info->name = std::move(name);
  info->type = type;
  info->create = std::move(create);
  // The record lives on the heap and stays put as `types_` grows, so both maps and the returned
  // reference can point at it.
  TypeInfo* raw = info.get();
  types_.push_back(std::move(info));
  byName_[raw->name] = raw;
  byType_.emplace(type, raw);
  // Static initialisers run in no fixed order, so a type registered earlier may name this one in a
  // reference field by its compiler name; from now on it has a registered name.
  for (const auto& t : types_) {
    for (FieldInfo& f : t->fields) renameReferencedType(f.typeName, type.name(), raw->name);
  }
  return *raw;
}

// Must come after add, since `at` throws for an unknown type. Extensions run in the order they
// were queued and are then erased, so a second call does not repeat them.
void Registry::applyPending(std::type_index type) {
  auto it = pending_.find(type);
  if (it == pending_.end()) return;
  for (auto& ext : it->second) ext(*byType_.at(type));
  pending_.erase(it);
}

void Registry::extend(std::type_index type, std::function<void(TypeInfo&)> ext) {
  if (auto it = byType_.find(type); it != byType_.end()) {
    ext(*it->second);
  } else {
    pending_[type].push_back(std::move(ext));
  }
}

const TypeInfo* Registry::find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* Registry::find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> Registry::all() const {
  std::vector<const TypeInfo*> out;
  for (const auto& t : types_) out.push_back(t.get());
  return out;
}

const TypeInfo& typeInfoOf(std::type_index type) {
  const TypeInfo* info = Registry::instance().find(type);
  if (!info) throw std::logic_error(std::string("component type not registered: ") + type.name());
  return *info;
}

void checkOfUnknownField(const std::string& typeName, std::string_view field) {
  std::fprintf(stderr, "component type \"%s\": a check names the unregistered field \"%.*s\"\n",
               typeName.c_str(), static_cast<int>(field.size()), field.data());
  std::abort();
}

namespace {

std::string kindName(std::type_index type) {
  const TypeInfo* info = Registry::instance().find(type);
  return info ? info->name : type.name();
}

}  // namespace

// Names the first kind in list order that no live component satisfies. One component may satisfy
// several kinds, and an empty list is always satisfied.
std::string missingKind(const Entity& e, const std::vector<ComponentKind>& kinds) {
  for (const ComponentKind& kind : kinds) {
    bool found = false;
    for (const auto& c : e.components()) {
      // A component destroyed this frame is as good as gone: Entity::get skips it too.
      found = found || (kind.is(*c) && !c->isDestroyed());
    }
    if (!found) return kindName(kind.type);
  }
  return {};
}

std::string siblingsMissing(const Component& c, const std::vector<ComponentKind>& kinds) {
  std::string missing = missingKind(c.entity(), kinds);
  return missing.empty() ? missing : "needs " + missing + " on the same entity";
}

std::string parentMissing(const Component& c, const std::vector<ComponentKind>& kinds) {
  const Entity* parent = c.entity().parent();
  // With no parent to search, the first kind stands for the whole list, so `kinds` must not be
  // empty here.
  std::string missing = parent ? missingKind(*parent, kinds) : kindName(kinds[0].type);
  if (missing.empty()) return missing;
  if (!parent) return "needs a parent entity with " + missing;
  return "needs " + missing + " on its parent \"" + parent->path() + "\"";
}

std::string referenceMissing(const Entity* target, const std::vector<ComponentKind>& kinds) {
  if (!target) return "required field not set";
  std::string missing = missingKind(*target, kinds);
  return missing.empty() ? missing : "\"" + target->path() + "\" has no " + missing;
}

std::string templateMissing(const Entity* target, const std::vector<ComponentKind>& kinds,
                            bool below) {
  // Unlike referenceMissing, an unset target passes.
  if (!target) return {};
  // Each kind gets its own search, so with `below` they may sit on different entities: A on the
  // target and B on a child passes. Without `below` nothing is added to the stack, only the target
  // is looked at, and the same template fails for B.
  for (const ComponentKind& kind : kinds) {
    // A stack of its own: a template built at run time may be nested deeper than any file.
    std::vector<const Entity*> pending{target};
    bool found = false;
    while (!found && !pending.empty()) {
      const Entity* e = pending.back();
      pending.pop_back();
      found = missingKind(*e, {kind}).empty();
      if (below) pending.insert(pending.end(), e->children().begin(), e->children().end());
    }
    if (!found) {
      return "\"" + target->path() + "\" " + (below ? "holds no " : "has no ") +
             kindName(kind.type) + (below ? ", on itself or below" : "");
    }
  }
  return {};
}

// Every check runs, so one failure does not hide the next. A failure tied to a field "target" of
// type "Door" is filed under "Door.target"; one with no field gets an empty key and carries the
// type in its text, as in "Door needs Hinge on the same entity".
std::vector<CheckFailure> failedChecks(const Component& c, const RefContext& refs) {
  std::vector<CheckFailure> out;
  for (const FieldCheck& check : c.type().checks) {
    std::string what = check.check(c, refs);
    if (what.empty()) continue;
    if (check.field.empty()) {
      out.push_back({"", c.type().name + " " + what});
    } else {
      out.push_back({c.type().name + "." + check.field, std::move(what)});
    }
  }
  return out;
}

// An unregistered type yields its compiler name, the same text that Registry::add later looks for
// in field type names and replaces.
std::string componentTypeName(const std::type_info& type) {
  const TypeInfo* info = Registry::instance().find(std::type_index(type));
  return info ? info->name : type.name();
}

std::string pathOfComponentEntity(const Component& c, const RefContext& refs) {
  return refs.pathOf(c.entity());
}

}  // namespace dt
