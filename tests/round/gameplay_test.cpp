// The round controller: intro, first frame, survival clock and its display, the spawn schedule,
// the fire-button icons, the kill count, and the scene faults it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/audio.h"
#include "platform/random.h"
#include "round_scene.h"

namespace round_test {
namespace {

using dt::Entity;

TEST_F(RoundTest, IntroEndsSixSecondsAfterCreation) {
  loadRound();
  EXPECT_TRUE(entity("HUD/ammodisplay").activeSelf()) << "shown at creation";
  // A frame here lasts a quarter of a second, which a float holds exactly, so the intro must end
  // on frame 24 and not one frame to either side.
  frames(23);  // 5.75 s
  EXPECT_FALSE(entity("HUD/swapbtn").activeSelf());
  EXPECT_TRUE(entity("startcam").activeSelf());
  EXPECT_EQ(entity("Gameplay").get<dt::AudioSource>()->playCount(), 0);
  frames(1);  // 6.0 s
  EXPECT_TRUE(entity("HUD/swapbtn").activeSelf());
  EXPECT_FALSE(entity("startcam").activeSelf());
  auto* source = entity("Gameplay").get<dt::AudioSource>();
  // The count was 0 one frame earlier, so the clip starts together with the switch from the intro
  // camera to the game's buttons.
  EXPECT_EQ(source->playCount(), 1);
  EXPECT_EQ(source->lastClip().name, "letsdoit");
}

TEST_F(RoundTest, FirstFrameShowsStoredBalanceAndTheCrosshair) {
  // Stored before the load, so the balance is there when the round's first frame reads it.
  world.settings().setInt("coinsvalue", 345);
  loadRound();
  frames(1);
  EXPECT_EQ(round().goldvalue, 345);
  EXPECT_EQ(text("HUD/goldtext"), "345");
  EXPECT_TRUE(entity("HUD/crosshair").activeSelf());
}

TEST_F(RoundTest, NoAdEntityLeavesAdsEmpty) {
  loadRound();
  EXPECT_EQ(round().ads, nullptr);
}

// A number of quarter-second frames, the clock value they add up to, and the text both displays
// must show.
struct ClockCase {
  int frames;
  float clock;
  const char* shown;
};

class RoundClock : public RoundTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(RoundClock, ShowsTheClockRoundedHalfToEven) {
  loadRound();
  frames(GetParam().frames);
  // Despite its name, zombiespawncurrentvalue is the survival clock itself: it grows by the frame
  // time and is also what the spawn schedule is compared with.
  EXPECT_FLOAT_EQ(round().zombiespawncurrentvalue, GetParam().clock);
  EXPECT_EQ(text("HUD/timer"), GetParam().shown);
  EXPECT_EQ(text("HUD/survivaltimetext"), GetParam().shown);
}

// The exact halves are what matter: 0.5 shows 0, 1.5 shows 2, 2.5 shows 2 and 3.5 shows 4.
// Rounding halves up would show 1 and 3 for the first and third. Quarter steps are exact in a
// float, so these are true ties.
INSTANTIATE_TEST_SUITE_P(Display, RoundClock,
                         ::testing::Values(ClockCase{1, 0.25f, "0"}, ClockCase{2, 0.5f, "0"},
                                           ClockCase{3, 0.75f, "1"}, ClockCase{6, 1.5f, "2"},
                                           ClockCase{10, 2.5f, "2"}, ClockCase{14, 3.5f, "4"}));

TEST_F(RoundTest, FirstGroupSpawnsOnTheFrameTheClockReachesOneSecond) {
  loadRound();
  frames(3);  // 0.75 s
  EXPECT_EQ(round().zombiespawnnextvalue, 1.0f);
  // Counted just before the due frame, so the difference is what that one frame creates.
  std::size_t before = world.entities().size();
  frames(1);  // 1.0 s
  EXPECT_EQ(world.entities().size(), before + 3);
  // The first group was due at 1 and the next comes 5 to 15 seconds after that, hence 6 to 16.
  EXPECT_GE(round().zombiespawnnextvalue, 6.0f);
  EXPECT_LE(round().zombiespawnnextvalue, 16.0f);
}

TEST_F(RoundTest, EachGroupIsThreeActiveClonesOneAtEachSpawnPointInOrder) {
  loadRound();
  frames(4);
  const std::vector<std::string> kinds = {"zombie0",      "simplezombie", "knifezombie",
                                          "mutantzombie", "zombie4",      "zombie5"};
  std::vector<Entity*> group;
  for (Entity* e : world.entities()) {
    // Spawned zombies are told from their templates by the suffix on the clone's name.
    if (e->name().ends_with("(Clone)")) group.push_back(e);
  }
  ASSERT_EQ(group.size(), 3u);
  const char* points[] = {"zombiespawnposition", "zombiespawnposition1", "zombiespawnposition2"};
  // The clones are matched to the points by their order in the world's list, so this also fixes
  // the order in which the group is created.
  for (std::size_t i = 0; i < 3; ++i) {
    const Entity& point = entity(points[i]);
    EXPECT_TRUE(group[i]->activeInHierarchy());
    EXPECT_EQ(group[i]->parent(), nullptr);
    EXPECT_NEAR(dt::length(group[i]->transform().position() - point.transform().position()), 0,
                1e-4f);
    // The dot product of two unit directions is 1 only when they agree, so each clone must face
    // the way its point faces.
    EXPECT_NEAR(dt::dot(group[i]->transform().forward(), point.transform().forward()), 1, 1e-4f);
  }
}

TEST_F(RoundTest, GroupsDrawEntriesOneToFiveAndNeverEntryZero) {
  loadRound();
  round().zombiespawnnextvalue = 0;
  std::set<std::string> drawn;
  // Force a group every frame by pulling the schedule back; the draws are what is under test.
  for (int i = 0; i < 200; ++i) {
    // The schedule is set to the present clock and the frame then moves the clock on, so a group
    // is due in every pass.
    round().zombiespawnnextvalue = round().zombiespawncurrentvalue;
    frames(1);
  }
  for (Entity* e : world.entities()) {
    if (e->name().ends_with("(Clone)")) drawn.insert(e->name());
  }
  // Comparing whole sets checks both sides at once: zombie0 must be absent, and each of the other
  // five must have turned up at least once in 200 groups.
  EXPECT_EQ(drawn,
            (std::set<std::string>{"simplezombie(Clone)", "knifezombie(Clone)",
                                   "mutantzombie(Clone)", "zombie4(Clone)", "zombie5(Clone)"}));
}

TEST_F(RoundTest, LaterGroupsComeFiveToFifteenSecondsAfterThePreviousScheduledTime) {
  for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
    // Seeded before the load, so every draw the round makes comes from this seed.
    world.random().seed(seed);
    loadRound();
    float scheduled = round().zombiespawnnextvalue;
    int groups = 0;
    std::size_t clones = 0;
    for (int i = 0; i < 4 * 120; ++i) {  // two minutes
      // Read before the frame, because a spawn replaces it with the next due time.
      const float due = round().zombiespawnnextvalue;
      frames(1);
      // Counts the five kinds that can be drawn; entry zero never is, so the total grows by three
      // with each group.
      std::size_t now = clonesOf("simplezombie").size() + clonesOf("knifezombie").size() +
                        clonesOf("mutantzombie").size() + clonesOf("zombie4").size() +
                        clonesOf("zombie5").size();
      const bool spawned = now != clones;
      // Checked on every frame, so a group that is late, early or missing is caught at the frame
      // where it happens.
      EXPECT_EQ(spawned, round().zombiespawncurrentvalue >= due) << "seed " << seed;
      if (!spawned) continue;
      EXPECT_EQ(now, clones + 3);
      const float next = round().zombiespawnnextvalue;
      // The gap runs from the scheduled time and not from the frame that spawned the group. A
      // group due at 7.3 appears on the frame at 7.5, yet the next is due between 12.3 and 22.3,
      // so lateness doesn't pile up.
      EXPECT_GE(next, scheduled + 5) << "seed " << seed << " group " << groups;
      EXPECT_LE(next, scheduled + 15) << "seed " << seed << " group " << groups;
      scheduled = next;
      clones = now;
      ++groups;
    }
    // With the longest gaps the groups fall at 1, 16, 31 and so on, and the eighth at 106 s, so
    // two minutes hold at least eight whatever is drawn.
    EXPECT_GE(groups, 8) << "seed " << seed;
  }
}

TEST_F(RoundTest, SameSeedSpawnsTheSameRound) {
  // Reseeds and reloads for each run, then plays 60 s and returns the clones' names in order with
  // the next due time. That time depends on the draws too, so a difference in the schedule shows
  // even where the names agree.
  auto play = [this] {
    world.random().seed(42);
    loadRound();
    frames(4 * 60);
    std::vector<std::string> names;
    for (Entity* e : world.entities()) {
      if (e->name().ends_with("(Clone)")) names.push_back(e->name());
    }
    return std::make_pair(names, round().zombiespawnnextvalue);
  };
  auto first = play();
  auto second = play();
  EXPECT_EQ(first, second);
  // Two rounds that spawned nothing would also be equal; this makes sure that more than one group
  // was compared.
  EXPECT_GT(first.first.size(), 3u);
}

TEST_F(RoundTest, FireButtonIconsFollowTheGrenade) {
  loadRound();
  frames(1);
  EXPECT_EQ(entity("HUD/changebtn").get<dt::UIImage>()->sprite().name, "gernade_icon");
  EXPECT_EQ(entity("HUD/firebtn").get<dt::UIImage>()->sprite().name, "shoot_icon");
  // The two icons trade places: the fire button shows what is in hand and the change button the
  // other one.
  entity("Player/gernade").setActive(true);
  frames(1);
  EXPECT_EQ(entity("HUD/changebtn").get<dt::UIImage>()->sprite().name, "shoot_icon");
  EXPECT_EQ(entity("HUD/firebtn").get<dt::UIImage>()->sprite().name, "gernade_icon");
  // Active itself but under an inactive parent is not in hand.
  entity("Player").setActive(false);
  frames(1);
  EXPECT_EQ(entity("HUD/firebtn").get<dt::UIImage>()->sprite().name, "shoot_icon");
}

TEST_F(RoundTest, BothKillCountsShowTheSameNumber) {
  loadRound();
  // The count is set directly on the round; the frame that follows has to carry it to both texts.
  round().killvalue = 7;
  frames(1);
  EXPECT_EQ(text("HUD/killedsoldiers"), "7");
  EXPECT_EQ(text("HUD/enimieskilledtext"), "7");
}

// ---- scene faults ------------------------------------------------------------------------------

struct FaultCase {
  // The field to spoil, the raw JSON to put there, and the end of the expected message. A nullptr
  // removes the field, while the text "null" keeps it with a JSON null.
  const char* field;
  const char* value;  // nullptr: left out
  const char* error;
};

class RoundSceneFault : public RoundTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(RoundSceneFault, IsRefusedAtLoadNamingFileEntityAndField) {
  // Starts from a complete set of fields and spoils a single one, so the refusal can only be about
  // that field.
  auto fields = gameplayFields();
  if (GetParam().value) {
    fields[GetParam().field] = GetParam().value;
  } else {
    fields.erase(GetParam().field);
  }
  EXPECT_FALSE(world.loadSceneText("Gameplay", roundScene(fields), "Gameplay.json"));
  // Stops the test here if nothing was logged, since back() on an empty list is undefined.
  ASSERT_FALSE(dt::log::lines().empty());
  EXPECT_EQ(dt::log::lines().back().text,
            std::string("Gameplay.json: entity \"Gameplay\", field \"Gameplay.") +
                GetParam().field + "\": " + GetParam().error);
  // The search includes inactive entities, so a refused scene must not leave even a hidden
  // Gameplay behind.
  EXPECT_EQ(world.findIncludingInactive("Gameplay"), nullptr);
}

// The zombies list fails in two ways, one too short and one with a null at entry 2. The pointtext
// row names an entity by path, so what is refused there is what its first child carries, not an
// unset field.
INSTANTIATE_TEST_SUITE_P(
    Faults, RoundSceneFault,
    ::testing::Values(FaultCase{"timer", nullptr, "required field not set"},
                      FaultCase{"zombiespawnposition2", "null", "required field not set"},
                      FaultCase{"pausedialog", nullptr, "required field not set"},
                      FaultCase{"zombies", R"(["Templates/zombie0", "Templates/simplezombie"])",
                                "entries 1 to 5 must be set"},
                      FaultCase{"zombies",
                                R"(["Templates/zombie0", "Templates/simplezombie", null,
                      "Templates/mutantzombie", "Templates/zombie4", "Templates/zombie5"])",
                                "entries 1 to 5 must be set"},
                      FaultCase{"pointtext", R"("HUD/loading")",
                                "its first child must carry a UIText"}));

TEST_F(RoundTest, TemplateEntryZeroMayBeEmpty) {
  auto fields = gameplayFields();
  // Entry zero is never drawn for a group, so a null there is accepted, while the same null at
  // entries 1 to 5 is refused.
  fields["zombies"] = R"([null, "Templates/simplezombie", "Templates/knifezombie",
                          "Templates/mutantzombie", "Templates/zombie4", "Templates/zombie5"])";
  EXPECT_TRUE(world.loadSceneText("Gameplay", roundScene(fields), "Gameplay.json"));
}

TEST_F(RoundTest, CorpseWithoutItsRoundIsRefused) {
  // The text starts with a comma because it is added after the scene's other entities. The
  // component is disabled, which shows that required fields are checked even on one that is
  // switched off.
  const std::string extra = R"(, {"name": "stray", "components": [
      {"type": "CorpseCleanup", "enabled": false}]})";
  EXPECT_FALSE(
      world.loadSceneText("Gameplay", roundScene(gameplayFields(), extra), "Gameplay.json"));
  EXPECT_EQ(dt::log::lines().back().text,
            "Gameplay.json: entity \"stray\", field \"CorpseCleanup.kill\": "
            "required field not set");
}

}  // namespace
}  // namespace round_test
