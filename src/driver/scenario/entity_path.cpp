/*
 * Turns the entity names written in a script into live entities. The text is first split into a
 * trailing #K and a list of names, then every entity of the world is tested against those names,
 * and last the #K picks one hit or a lone hit is demanded. The field codec gets the same
 * resolution through PatternRefs, with null in place of the exception. No result is kept, so each
 * look-up sees the world as it is at that moment.
 */
#include "driver/scenario/entity_path.h"

#include <charconv>

#include "driver/scenario/script_error.h"
#include "platform/entity.h"
#include "platform/world.h"

namespace dt::scenario {

bool wildcardMatch(std::string_view pattern, std::string_view name) {
  // Greedy match with one backtrack point: the last '*' seen and where it began to match.
  std::size_t p = 0, n = 0;
  std::size_t star = std::string_view::npos, starMatch = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      starMatch = n;
    } else if (p < pattern.size() && pattern[p] == name[n]) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      // Lets the last '*' swallow one more character and tries again. For "a*bc" on "abbc", the
      // first 'b' fits but 'c' then fails on the second 'b'; the retry starts at that second 'b'
      // and succeeds.
      p = star + 1;
      n = ++starMatch;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Stars left at the end match nothing, so "a*" fits "a"; any other leftover character is a
  // mismatch.
  return p == pattern.size();
}

PathPattern parsePathPattern(std::string_view text) {
  PathPattern out;
  std::size_t hash = text.rfind('#');
  if (hash != std::string_view::npos && hash + 1 < text.size()) {
    std::string_view digits = text.substr(hash + 1);
    std::size_t k = 0;
    auto res = std::from_chars(digits.data(), digits.data() + digits.size(), k);
    // The number must reach the end of the text: "item#2b" stops at 'b' and stays a plain name.
    if (res.ec == std::errc() && res.ptr == digits.data() + digits.size()) {
      if (k == 0) throw ScriptError("\"" + std::string(text) + "\": matches count from #1");
      out.index = k;
      text = text.substr(0, hash);
    }
  }
  // Also catches a bare "#3", whose name part is empty once the number is cut off.
  if (text.empty()) throw ScriptError("an entity name is missing");
  while (true) {
    std::size_t slash = text.find('/');
    std::string_view name = text.substr(0, slash);
    if (name.empty()) throw ScriptError("\"" + std::string(text) + "\": a path has an empty name");
    out.names.emplace_back(name);
    if (slash == std::string_view::npos) break;
    text.remove_prefix(slash + 1);
  }
  return out;
}

namespace {

// Climbs from the entity to its root while reading the names from last to first. With the names a,
// b, an entity b under a under x passes both names but still has x above it, so it does not match.
bool matchesChain(const Entity& e, const std::vector<std::string>& names) {
  const Entity* at = &e;
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (!at || !wildcardMatch(*it, at->name())) return false;
    at = at->parent();
  }
  return at == nullptr;  // the first name must be a root's
}

std::string describe(const PathPattern& p) {
  std::string out;
  for (const std::string& n : p.names) out += (out.empty() ? "" : "/") + n;
  return out;
}

}  // namespace

std::vector<Entity*> matchEntities(const World& world, const PathPattern& pattern) {
  std::vector<Entity*> out;
  const bool anywhere = pattern.names.size() == 1;
  for (Entity* e : world.entities()) {
    bool hit =
        anywhere ? wildcardMatch(pattern.names[0], e->name()) : matchesChain(*e, pattern.names);
    if (hit) out.push_back(e);
  }
  return out;
}

Entity& resolveEntity(const World& world, std::string_view text) {
  PathPattern pattern = parsePathPattern(text);
  std::vector<Entity*> hits = matchEntities(world, pattern);
  const std::string name = describe(pattern);
  const std::string count = std::to_string(hits.size());
  if (hits.empty()) throw ScriptError("no entity matches \"" + name + "\"");
  // An index of 0 means that no #K was written and cannot exceed the number of hits, so a bare
  // name falls through to the check for several matches.
  if (pattern.index > hits.size()) {
    throw ScriptError("\"" + name + "\" matches " + count + " entit" +
                      (hits.size() == 1 ? "y" : "ies") + ", so there is no #" +
                      std::to_string(pattern.index));
  }
  if (pattern.index == 0 && hits.size() > 1) {
    throw ScriptError("\"" + name + "\" matches " + count + " entities; name one of them as \"" +
                      name + "#1\" to \"" + name + "#" + count + "\"");
  }
  return *hits[pattern.index == 0 ? 0 : pattern.index - 1];
}

Entity* PatternRefs::resolve(std::string_view path) const {
  try {
    return &resolveEntity(world_, path);
  } catch (const ScriptError&) {
    return nullptr;  // the field codec reports it as "no entity at ..."
  }
}

std::string PatternRefs::pathOf(const Entity& entity) const { return entity.path(); }

}  // namespace dt::scenario
