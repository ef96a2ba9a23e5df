/*
 * Tests how a script's text picks entities out of a World: first the wildcard match on a single
 * name, then whole patterns with slashes and a #K index against a small tree built by the fixture.
 * resolveEntity() must end at exactly one entity or throw, while matchEntities() returns all the
 * matches in creation order and may return none. PatternRefs uses the same patterns for
 * references, but answers null where resolveEntity() would throw.
 */
#include "driver/scenario/entity_path.h"

#include <gtest/gtest.h>

#include "driver/scenario/script_error.h"
#include "platform/entity.h"
#include "platform/world.h"

namespace dt::scenario {
namespace {

struct WildcardCase {
  const char* pattern;
  const char* name;
  bool matches;
};

std::ostream& operator<<(std::ostream& os, const WildcardCase& c) {
  return os << c.pattern << " vs " << c.name;
}

class Wildcard : public ::testing::TestWithParam<WildcardCase> {};

TEST_P(Wildcard, MatchesAnyRunOfCharacters) {
  EXPECT_EQ(wildcardMatch(GetParam().pattern, GetParam().name), GetParam().matches)
      << GetParam().pattern << " vs " << GetParam().name;
}

// Case counts, a star may stand for nothing ("a*c" takes "ac"), and the pattern has to cover the
// whole name. "*ab" against "aab" needs backtracking: a star that settles for the first "a" then
// meets "a" where it wants "b", and must be stretched by one.
INSTANTIATE_TEST_SUITE_P(
    Patterns, Wildcard,
    ::testing::Values(WildcardCase{"zombie", "zombie", true},
                      WildcardCase{"zombie", "Zombie", false},
                      WildcardCase{"zombie", "zombie1", false}, WildcardCase{"*", "", true},
                      WildcardCase{"*", "anything", true}, WildcardCase{"", "", true},
                      WildcardCase{"", "a", false}, WildcardCase{"a*c", "abc", true},
                      WildcardCase{"a*c", "ac", true}, WildcardCase{"a*c", "ab", false},
                      WildcardCase{"*b*", "abc", true}, WildcardCase{"a**", "a", true},
                      WildcardCase{"*(Clone)", "zombie(Clone)", true},
                      WildcardCase{"*(Clone)", "zombie(Clone)x", false},
                      WildcardCase{"a*b*c", "aXbYbZc", true}, WildcardCase{"a*b*c", "acb", false},
                      WildcardCase{"*ab", "aab", true}, WildcardCase{"ab", "abc", false}));

// Roots HUD, zombie (inactive), zombie, walker; HUD holds timer and panel/timer.
class EntityPaths : public ::testing::Test {
 protected:
  // Creation order is part of the fixture, since #K counts by it: the inactive zombie is made
  // first and so is zombie#1, and HUD/timer comes before HUD/panel/timer as timer#1.
  EntityPaths() {
    hud = &world.createEntity("HUD");
    timer = child("timer", *hud);
    panel = child("panel", *hud);
    deepTimer = child("timer", *panel);
    sleeper = &world.createEntity("zombie");
    sleeper->setActive(false);
    walker = &world.createEntity("zombie");
    other = &world.createEntity("walker");
  }

  Entity* child(const char* name, Entity& parent) {
    Entity* e = &world.createEntity(name);
    e->setParent(&parent);
    return e;
  }

  // Returns a text rather than failing when the path resolves, so the caller's search for the
  // message misses and prints "no error" beside the path.
  std::string errorOf(std::string_view path) {
    try {
      resolveEntity(world, path);
    } catch (const ScriptError& e) {
      return e.what();
    }
    return "no error";
  }

  World world;
  // All of these point to entities owned by world; one that has been destroyed must not be
  // followed after the frame that frees it.
  Entity *hud, *timer, *panel, *deepTimer, *sleeper, *walker, *other;
};

TEST_F(EntityPaths, NameOrPathFindsTheOneEntity) {
  const std::pair<const char*, Entity**> cases[] = {
      {"HUD", &hud},          {"HUD/timer", &timer},     {"HUD/panel/timer", &deepTimer},
      {"*/timer", &timer},    {"*/*/timer", &deepTimer}, {"H*/pa*/t*r", &deepTimer},
      {"zombie#1", &sleeper}, {"zombie#2", &walker},     {"zom*#2", &walker},
      {"walk*", &other},      {"timer#2", &deepTimer},   {"pan*", &panel},
  };
  for (const auto& [path, entity] : cases) {
    EXPECT_EQ(&resolveEntity(world, path), *entity) << path;
  }
}

TEST_F(EntityPaths, InactiveEntitiesCountAndDestroyedOnesDoNot) {
  EXPECT_EQ(&resolveEntity(world, "zombie#1"), sleeper);
  world.destroy(*sleeper);  // marked at once, freed at the end of the frame
  // With the first zombie marked, the bare name is no longer ambiguous, even though the entity is
  // still in memory.
  EXPECT_EQ(&resolveEntity(world, "zombie"), walker);
  world.frame(1.0f / 60);
  EXPECT_EQ(&resolveEntity(world, "zombie"), walker);
}

TEST_F(EntityPaths, EachProblemIsNamed) {
  // "*" counts 7: four roots and three entities below HUD, the inactive zombie included. An index
  // past the end reports how many matches there are, and #0 is refused because counting starts at
  // 1.
  const std::pair<const char*, const char*> cases[] = {
      {"timer", "\"timer\" matches 2 entities; name one of them as \"timer#1\" to \"timer#2\""},
      {"zom*", "\"zom*\" matches 2 entities"},
      {"*", "matches 7 entities"},
      {"zombie#3", "\"zombie\" matches 2 entities, so there is no #3"},
      {"walker#2", "\"walker\" matches 1 entity, so there is no #2"},
      {"zombie#0", "matches count from #1"},
      {"panel/timer", "no entity matches \"panel/timer\""},
      {"timer/panel", "no entity matches"},
      {"ghost", "no entity matches \"ghost\""},
      {"HUD//timer", "empty name"},
      {"/HUD", "empty name"},
      {"HUD/", "empty name"},
      {"", "missing"},
      {"#2", "missing"},
  };
  for (const auto& [path, message] : cases) {
    EXPECT_NE(errorOf(path).find(message), std::string::npos) << path << ": " << errorOf(path);
  }
}

TEST_F(EntityPaths, ASlashPathStartsAtARoot) {
  // "panel" is no root, so a path cannot start there, though a bare name finds it anywhere.
  PathPattern anywhere = parsePathPattern("panel");
  PathPattern rooted = parsePathPattern("panel/timer");
  // The bare name reaches panel below HUD; the slash in the other pattern ties its first name to
  // the roots.
  EXPECT_EQ(matchEntities(world, anywhere), std::vector<Entity*>{panel});
  EXPECT_TRUE(matchEntities(world, rooted).empty());
}

TEST_F(EntityPaths, MatchesComeInCreationOrder) {
  Entity& clone = world.instantiate(*walker);
  // The star lets the pattern take the clone even if its name has gained a suffix.
  PathPattern pattern = parsePathPattern("zombie*");
  EXPECT_EQ(matchEntities(world, pattern), (std::vector<Entity*>{sleeper, walker, &clone}));
  // The index is kept as written, counted from 1, and is parsed without looking at any world.
  EXPECT_EQ(parsePathPattern("zombie*#3").index, 3u);
}

TEST_F(EntityPaths, ReferencesResolveLikeCommandsAndWriteAsPlainPaths) {
  PatternRefs refs(world);
  EXPECT_EQ(refs.resolve("HUD/panel/timer"), deepTimer);
  // An ambiguous reference gives null here, not the ScriptError that resolveEntity() throws for
  // the same text.
  EXPECT_EQ(refs.resolve("timer"), nullptr);  // ambiguous
  EXPECT_EQ(refs.pathOf(*deepTimer), "HUD/panel/timer");
}

}  // namespace
}  // namespace dt::scenario
