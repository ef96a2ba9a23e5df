#pragma once
// How a scenario script names entities.
//
//   name          any live entity of that name, wherever it sits in the tree
//   a/b/c         an entity c whose parent is b, whose parent is a, which is a root: a slash path
//                 always spells the whole chain from a root
//   zombie*       '*' in a name matches any run of characters, none included; it never crosses
//                 a '/', so "*/timer" is a timer whose parent is a root of any name
//   NAME#K        the K-th match (from 1) in creation order
//
// Only live entities count (not those destroyed), whether active or not. A pattern without #K
// must match exactly one entity. A '#' followed by digits at the end always reads as #K, and a
// '*' always as a wildcard: entity names holding those cannot be named literally.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/field_codec.h"

namespace dt {
class Entity;
class World;
}  // namespace dt

namespace dt::scenario {

/// Whether `name` matches `pattern`, where '*' matches any run of characters.
bool wildcardMatch(std::string_view pattern, std::string_view name);

/// A pattern split into its name (or path) and its #K.
struct PathPattern {
  std::vector<std::string> names;  ///< One per path segment; one for a bare name.
  std::size_t index = 0;           ///< K of NAME#K; 0 when none was written.
};

/// Throws ScriptError for an empty pattern, an empty path segment or #0.
PathPattern parsePathPattern(std::string_view text);

/// Every live entity the pattern's names match, in creation order (#K is not applied).
std::vector<Entity*> matchEntities(const World& world, const PathPattern& pattern);

/// The one entity `text` names. Throws ScriptError saying what is wrong: no match, fewer
/// than K matches, or several matches without #K.
Entity& resolveEntity(const World& world, std::string_view text);

/// References in field values written by a script: resolved as above, written as plain paths.
class PatternRefs final : public RefContext {
 public:
  explicit PatternRefs(const World& world) : world_(world) {}
  /// Null when the pattern names no entity or several.
  Entity* resolve(std::string_view path) const override;
  std::string pathOf(const Entity& entity) const override;

 private:
  const World& world_;
};

}  // namespace dt::scenario
