// Button bindings: "PATH TYPE.OP [INT]" read, checked, written back, cloned and run.
#include <charconv>

#include "engine/engine_access.h"
#include "engine/world_impl.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/ui.h"

namespace dt {

namespace {

constexpr const char* kBindingSyntax = "\"PATH TYPE.OP\" or \"PATH TYPE.OP INT\"";

// Text of nothing but white space gives an empty view. The result points into the caller's text,
// which has to outlive it.
std::string_view trim(std::string_view s) {
  const char* space = " \t\r\n";
  std::size_t first = s.find_first_not_of(space);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(space) - first + 1);
}

/// Splits off the last whitespace-separated word: returns it and leaves the rest in `s`.
std::string_view popLastWord(std::string_view& s) {
  // Expects trimmed text, since a trailing space would give an empty word. When `s` holds a single
  // word, that word is returned and `s` becomes empty, which parseBinding() reads as a missing
  // path.
  std::size_t cut = s.find_last_of(" \t");
  std::string_view word = cut == std::string_view::npos ? s : s.substr(cut + 1);
  s = cut == std::string_view::npos ? std::string_view{} : trim(s.substr(0, cut));
  return word;
}

// The whole word has to be a number that fits an int: "12a", an empty word and an overflowing
// number all give nullopt, and parseBinding() then takes the word for TYPE.OP.
std::optional<int> parseInt(std::string_view s) {
  int v = 0;
  auto res = std::from_chars(s.data(), s.data() + s.size(), v);
  if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

struct ParsedBinding {
  std::string path, typeName, operation;
  std::optional<int> argument;
};

/// Reads the words from the right, so that PATH may hold spaces ("NPC Manager"): an int last
/// word is the argument, the word before it TYPE.OP, and everything left of that the path.
std::optional<ParsedBinding> parseBinding(std::string_view text) {
  // With "NPC Manager Spawner.spawn 3", the first word taken is "3", leaving "NPC Manager
  // Spawner.spawn"; the second is "Spawner.spawn", leaving "NPC Manager" as the path.
  std::string_view rest = trim(text);
  std::string_view word = popLastWord(rest);
  ParsedBinding out;
  if (std::optional<int> n = parseInt(word); n && !rest.empty()) {
    out.argument = n;
    word = popLastWord(rest);
  }
  std::size_t dot = word.find('.');
  // TYPE.OP needs exactly one dot with text on both sides, and a path before it: "Door.open"
  // alone, "Door Lock." and "Door A.b.c" are all refused.
  if (rest.empty() || dot == std::string_view::npos || dot == 0 || dot + 1 == word.size() ||
      word.find('.', dot + 1) != std::string_view::npos) {
    return std::nullopt;
  }
  out.path = std::string(rest);
  out.typeName = std::string(word.substr(0, dot));
  out.operation = std::string(word.substr(dot + 1));
  return out;
}

// Gives the first match in component order. Destroyed components are passed over because they can
// still be in the entity's list.
Component* componentOfType(Entity& e, std::string_view typeName) {
  for (const auto& c : e.components()) {
    if (!EngineAccess::destroyed(*c) && c->type().name == typeName) return c.get();
  }
  return nullptr;
}

// Writes the part after the path in the form parseBinding() reads, because encode() stores this
// text as well as the log showing it.
std::string describe(const UIBinding& b) {
  std::string s = b.typeName + "." + b.operation;
  if (b.argument) s += " " + std::to_string(*b.argument);
  return s;
}

}  // namespace

// Returns an empty string on success and the reason otherwise. Every check comes before the first
// write to `out`, so a refused binding leaves it as it was.
std::string UIBinding::make(Entity* target, std::string typeName, std::string operation,
                            std::optional<int> argument, UIBinding& out) {
  if (!target) return "a binding needs an entity";
  const TypeInfo* type = Registry::instance().find(typeName);
  if (!type) return "unknown component type \"" + typeName + "\"";
  const OperationInfo* op = type->operation(operation);
  if (!op) return typeName + " has no operation \"" + operation + "\"";
  // The argument has to be there exactly when the operation takes one, so the 0 that run() fills
  // in for a missing argument goes to operations that ignore it.
  if (op->takesInt && !argument) return typeName + "." + operation + " takes an int argument";
  if (!op->takesInt && argument) return typeName + "." + operation + " takes no argument";
  if (!componentOfType(*target, typeName)) {
    return "entity \"" + target->path() + "\" has no " + typeName;
  }
  out.typeName = std::move(typeName);
  out.operation = std::move(operation);
  out.argument = argument;
  // The entity is kept as a world and an id, not as a pointer, so that target() can notice that it
  // has gone. The world itself has to outlive any use of the binding.
  out.world_ = &target->world();
  out.targetId_ = target->id();
  return {};
}

// Null for a binding that was never set, for an id the world no longer lists, and for an entity
// that is marked destroyed but still listed.
Entity* UIBinding::target() const {
  if (!world_) return nullptr;
  const auto& byId = implOf(*world_).byId;
  auto it = byId.find(targetId_);
  return it == byId.end() || it->second->isDestroyed() ? nullptr : it->second;
}

void UIBinding::run() const {
  Entity* e = target();
  if (!e) {
    log::warning("button binding " + describe(*this) + " not run: its entity is gone");
    return;
  }
  // Looked up again on each run, as the component may have been removed since make() found it.
  Component* c = componentOfType(*e, typeName);
  if (!c) {
    log::warning("button binding " + describe(*this) + " not run: " + e->name() + " has no " +
                 typeName + " any more");
    return;
  }
  const OperationInfo* op = c->type().operation(operation);
  implOf(*world_).call(*c, operation.c_str(), [&] { op->call(*c, argument.value_or(0)); });
}

// With no live target there is no path to write, so the result is an empty Value.
Value FieldCodec<UIBinding>::encode(const UIBinding& b, const RefContext& refs) {
  Entity* e = b.target();
  if (!e) return Value();
  return Value(refs.pathOf(*e) + " " + describe(b));
}

std::string FieldCodec<UIBinding>::decode(const Value& v, UIBinding& out, const RefContext& refs) {
  if (!v.isString()) return codec::expected(kBindingSyntax, v);
  std::optional<ParsedBinding> parsed = parseBinding(v.asString());
  if (!parsed) return codec::expected(kBindingSyntax, v);
  Entity* target = refs.resolve(parsed->path);
  if (!target) return "no single entity at \"" + parsed->path + "\"";
  // Text goes through the same checks as a binding made in code, so a wrong type, operation or
  // argument is reported while decoding, not at the first click.
  return UIBinding::make(target, std::move(parsed->typeName), std::move(parsed->operation),
                         parsed->argument, out);
}

void FieldCodec<UIBinding>::copy(const UIBinding& from, UIBinding& to, const CloneMap& map) {
  // Copies the names and argument too. If the original's target is gone, the copy keeps the same
  // id and finds nothing either.
  to = from;
  // A target inside the cloned tree becomes its copy; one outside stays shared.
  if (Entity* original = from.target()) {
    Entity* mapped = map.map(original);
    to.world_ = &mapped->world();
    to.targetId_ = mapped->id();
  }
}

}  // namespace dt
