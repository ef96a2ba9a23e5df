// The NPC's mode: the table itself, a refused change, and every row of the table reached by
// playing: seeing, hiding, firing, the use action, move triggers, routes, hunting and dying.
#include "npc/ai_mode.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>

#include "camera/CameraControl.h"
#include "npc_world.h"
#include "platform/collider.h"
#include "platform/kit/damage_receiver.h"
#include "platform/kit/input_state.h"
#include "platform/kit/look_input.h"
#include "platform/kit/npc_move_trigger.h"
#include "platform/kit/waypoint_route.h"
#include "platform/registry.h"

namespace npc_test {
namespace {

using npc::AiEvent;
using npc::AiMode;

// Writes a row as "from --event--> to" for failure messages. The wildcard and the resume marker
// are tested for first and get words of their own, so modeName is asked only about the other
// modes.
std::string rowText(const npc::AiModeChange& row) {
  const auto side = [](AiMode m) {
    return m == npc::kAnyMode  ? std::string("any")
           : m == npc::kResume ? std::string("resume")
                               : npc::modeName(m);
  };
  return side(row.from) + " --" + npc::eventName(row.event) + "--> " + side(row.to);
}

// A set of (from, event) pairs finds duplicates: inserting a pair that is already there returns
// false in `second`. The target is checked as well, because "any" makes sense only as a starting
// side, while "resume" is allowed as a target.
TEST(ModeTableTest, EachModeAndEventHasOneRowAtMost) {
  std::set<std::pair<AiMode, AiEvent>> keys;
  for (const npc::AiModeChange& row : npc::modeTable()) {
    EXPECT_TRUE(keys.insert({row.from, row.event}).second) << "twice: " << rowText(row);
    EXPECT_NE(row.to, npc::kAnyMode) << rowText(row);
  }
  // A wildcard row would shadow a mode's own row for the same event.
  for (const npc::AiModeChange& row : npc::modeTable()) {
    // Skips the wildcard rows themselves, since each of them would find its own key in the set.
    // The first loop has already filled the set, so the order of the rows in the table makes no
    // difference.
    if (row.from == npc::kAnyMode) continue;
    EXPECT_FALSE(keys.contains({npc::kAnyMode, row.event})) << rowText(row);
  }
}

// Each case takes a new AiModes through its lead-up events and then sends one event that has no
// row. A refusal has four signs: handle returns false, the mode stays, onChange is not called, and
// the log's last line names the NPC, the mode and the event.
TEST(ModeTableTest, AChangeThatIsNotInTheTableIsRefusedAndLogged) {
  struct Case {
    // Words are keys of the `events` map below, parted by single spaces; an empty string sends
    // nothing and leaves the mode a new AiModes starts in.
    const char* before;  // events that lead to the mode under test
    AiEvent refused;
    AiMode stays;
  };
  const Case cases[] = {
      {"", AiEvent::kSighted, AiMode::kIdle},                // an NPC nobody started sees nothing
      {"watch", AiEvent::kOnRoute, AiMode::kWatch},          // the watch has no route to walk
      {"watch", AiEvent::kLost, AiMode::kWatch},             // nothing to lose before an engagement
      {"hunt", AiEvent::kGaveUp, AiMode::kHunt},             // a hunter never gives up
      {"watch sighted", AiEvent::kGaveUp, AiMode::kAttack},  // it gives up only from a search
      {"patrol sighted", AiEvent::kAtPost, AiMode::kAttack},  // orders wait for the attack's end
      {"dead", AiEvent::kHeard, AiMode::kDead},
  };
  const std::map<std::string, AiEvent> events = {{"watch", AiEvent::kStartWatch},
                                                 {"hunt", AiEvent::kStartHunting},
                                                 {"patrol", AiEvent::kStartPatrol},
                                                 {"sighted", AiEvent::kSighted},
                                                 {"dead", AiEvent::kDied}};
  // Only the echo is switched off: the log goes on recording, and the check below reads the
  // refusal from its lines.
  dt::log::setEcho(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before + std::string(" then ") + npc::eventName(c.refused));
    // Emptied for each case, so that the last line cannot be a refusal left over from the case
    // before.
    dt::log::clear();
    npc::AiModes modes;
    std::string words = c.before;
    // Cuts the lead-up into words. For "watch sighted" the first word ends at 5 and the next
    // starts at 6; no further space is found, so the end is capped at the size, 13, and `at`
    // becomes 14, which ends the loop. The empty string skips the loop altogether.
    for (std::size_t at = 0; at < words.size();) {
      const std::size_t end = std::min(words.find(' ', at), words.size());
      ASSERT_TRUE(modes.handle(events.at(words.substr(at, end - at)), "walker"));
      at = end + 1;
    }
    // The callback is attached after the lead-up, so the accepted changes that set the case up are
    // not counted.
    int reported = 0;
    modes.onChange = [&](const npc::AiModeStep&) { ++reported; };
    EXPECT_FALSE(modes.handle(c.refused, "walker"));
    EXPECT_EQ(modes.mode(), c.stays);
    EXPECT_EQ(reported, 0);
    ASSERT_FALSE(dt::log::lines().empty());
    EXPECT_EQ(dt::log::lines().back().text, "walker: AI has no mode change from " +
                                                npc::modeName(c.stays) + " on \"" +
                                                npc::eventName(c.refused) + "\"");
  }
  dt::log::setEcho(true);
}

// The engagement passes through search, attack and search again before it is given up. Going back
// merely to the previous mode would therefore land in the attack; the calm mode has to be
// remembered across the changes within the engagement.
TEST(ModeTableTest, AnEngagementReturnsToTheCalmModeItBeganIn) {
  for (AiEvent order : {AiEvent::kOrdered, AiEvent::kFollowing, AiEvent::kAtPost}) {
    npc::AiModes modes;
    modes.handle(AiEvent::kStartWatch, "walker");
    modes.handle(order, "walker");
    // Read from the machine instead of being written down for each order, so the test checks the
    // return alone and not which mode an order leads to.
    const AiMode calm = modes.mode();
    modes.handle(AiEvent::kHeard, "walker");
    modes.handle(AiEvent::kSighted, "walker");
    modes.handle(AiEvent::kLost, "walker");
    ASSERT_EQ(modes.mode(), AiMode::kSearch);
    modes.handle(AiEvent::kGaveUp, "walker");
    EXPECT_EQ(modes.mode(), calm) << npc::modeName(calm);
  }
}

/// Plays the NPC world and writes down, for every NPC it watches, the modes it goes through
/// and the table rows that took it there.
class ModePlayTest : public NpcWorldTest {
 protected:
  // The stories aim the use action, which reaches from the eyes, so the camera must not stand
  // behind the player. fresh() repeats these steps after a reload; a change here belongs there
  // too.
  void SetUp() override {
    NpcWorldTest::SetUp();
    world.find("MainCamera")->get<CameraControl>()->thirdPersonActive = false;
    seconds(1);  // past the level's first second
  }

  /// A clone that is watched from before its activation (which starts it).
  AI& npc(dt::Vec3 at, float yaw, const std::function<void(AI&)>& setup = {}) {
    // The recorder goes in before the caller's setup and before the NPC starts, so its very first
    // change is already on the trail.
    return spawn(at, yaw, [&](AI& a) {
      a.modes.onChange = [this, &a](const npc::AiModeStep& step) {
        // `step.row` points into the table, so subtracting the table's start gives the row's
        // index. This comes before the trail's filter below, so a row that leads back to the same
        // mode still counts as reached.
        reached_.insert(static_cast<std::size_t>(step.row - npc::modeTable().data()));
        std::string& trail = trails_[&a];
        const std::string name = npc::modeName(step.to);
        // Compares with the last word of the trail and leaves out repeats. In "watch attack" the
        // last space is at 5, so the word starts at 6. With a single word rfind returns npos, and
        // npos + 1 wraps to 0, which takes the whole string.
        if (trail.empty() || trail.substr(trail.rfind(' ') + 1) != name) {
          trail += (trail.empty() ? "" : " ") + name;
        }
      };
      if (setup) setup(a);
    });
  }
  // An NPC without recorded changes gives an empty string, as looking it up creates an empty
  // entry.
  std::string trail(const AI& ai) { return trails_[&ai]; }
  /// Removes the NPC, and its trail with it (a later clone may take its place in memory).
  void remove(AI& ai) {
    trails_.erase(&ai);
    world.destroy(ai.entity());
    frames(1);
  }
  /// Plays until the NPC has gone through `expected`: a mode that lasts no frame (the watch
  /// between a route's end and the watch's first look at its orders) shows only in the trail.
  void untilTrail(const AI& ai, const std::string& expected, float limit) {
    // The limit is turned into a number of frames, about 42 for 0.7 s at 60 frames a second. The
    // loop ends as soon as the trail matches. A trail that has gone past `expected` no longer
    // matches, and the wait then runs to its limit and fails.
    for (int f = 0; f < static_cast<int>(limit / kFrame) && trail(ai) != expected; ++f) frames(1);
    ASSERT_EQ(trail(ai), expected) << "within " << limit << " s";
  }
  /// The mode as dumps and scripts read it.
  static std::string modeField(const AI& ai) {
    // Reading a field through the registry takes a context for entity references. The mode is
    // plain text, so this one resolves nothing.
    struct NoRefs : dt::RefContext {
      dt::Entity* resolve(std::string_view) const override { return nullptr; }
      std::string pathOf(const dt::Entity& e) const override { return e.path(); }
    };
    const dt::FieldInfo* field = dt::typeInfoOf<AI>().field("mode");
    // The fallback text makes a missing field show up as a readable mismatch instead of a null
    // dereference.
    return field ? field->get(ai, NoRefs{}).asString() : "no field";
  }

  // Looks at the mode before each frame and returns at once if it is already there, so modes
  // passed on the way show only in the trail. A failed ASSERT leaves just this helper: the story
  // plays on, and later failures may follow from the first.
  void until(const AI& ai, AiMode mode, float limit) {
    for (int f = 0; f < static_cast<int>(limit / kFrame) && ai.modes.mode() != mode; ++f) frames(1);
    ASSERT_EQ(npc::modeName(ai.modes.mode()), npc::modeName(mode)) << "within " << limit << " s";
  }

  dt::InputState& input() { return *player().get<dt::InputState>(); }
  /// The fire button pressed and let go: one shot of the pistol in hand.
  void fire() {
    // Pressing and letting go lie a frame apart, so one whole frame is played with the button
    // held.
    input().OnFireClickdown();
    frames(1);
    input().OnFireClickup();
    frames(1);
  }
  /// The use button, aimed at `point`.
  void use(dt::Vec3 point) {
    player().getInChildren<dt::LookInput>()->aimAt(point);
    frames(1);
    input().onUseClick();
    frames(1);
  }
  void moveTo(dt::Vec3 p) {
    motor().relocate(p);
    frames(1);
  }
  /// A move trigger around `at` ordering `ai` to `post`, running or walking.
  dt::Entity& moveTrigger(dt::Vec3 at, AI& ai, dt::Vec3 post, bool run) {
    // The trigger takes its destination as an entity, so the post gets one of its own. Neither is
    // removed by the stories; they stay until the scene is loaded again. A second trigger in the
    // same story therefore needs a place the player does not cross by accident.
    dt::Entity& place = world.createEntity("post");
    place.transform().setPosition(post);
    dt::Entity& trigger = world.createEntity("trigger");
    trigger.transform().setPosition(at);
    auto* box = trigger.add<dt::BoxCollider>();
    box->size = {2, 3, 2};
    box->isTrigger = true;
    auto* order = trigger.add<dt::NpcMoveTrigger>();
    order->npc = &ai.entity();
    order->movePosition = &place;
    order->runToPos = run;
    return trigger;
  }
  // The waypoints are walked in the order given here. The route stays in the world after the
  // story's NPC is removed, and a second pass builds its own.
  dt::WaypointRoute& route(std::initializer_list<dt::Vec3> points) {
    dt::Entity& r = world.createEntity("route");
    auto* route = r.add<dt::WaypointRoute>();
    for (dt::Vec3 p : points) {
      dt::Entity& w = world.createEntity("waypoint");
      w.transform().setPosition(p);
      route->waypoints.push_back(&w.transform());
    }
    return *route;
  }
  // `by` is passed on as the source of the damage, so a story can have the NPC killed by the
  // player or by another NPC.
  static void kill(AI& ai, dt::Entity* by) {
    ai.get<dt::DamageReceiver>()->applyDamage(1000, {}, {}, by, false, false);
  }

  // ---- the stories: each plays one part of the table and checks the modes it goes through ----

  void aWatcherEngagesSearchesFindsAgainAndGivesUp() {
    AI& ai = npc({0, 0, 12}, 180);
    until(ai, AiMode::kAttack, 1.5f);
    EXPECT_EQ(modeField(ai), "attack");
    ai.agent->setEnabled(false);  // rooted: its search cannot take it round the wall
    moveTo({0, 0, 24});           // behind the wall
    until(ai, AiMode::kSearch, 0.7f);
    moveTo({0, 0, 0});
    until(ai, AiMode::kAttack, 0.7f);
    moveTo({0, 0, 24});
    until(ai, AiMode::kSearch, 0.7f);
    // A fixed wait instead of until(): the player stays hidden, the search must run out within
    // this time, and the whole trail below would also show any change made after that.
    seconds(6.5f);
    EXPECT_EQ(trail(ai), "watch attack search attack search watch");
    EXPECT_EQ(modeField(ai), "watch");
  }

  void aTargetLeavingTheEngagementRangeEndsTheEngagement() {
    for (bool hidden : {false, true}) {
      SCOPED_TRACE(hidden ? "from the search" : "from the attack");
      // The first pass leaves the player at z = -20, so each pass puts it back in view before the
      // NPC is made.
      moveTo({0, 0, 0});
      AI& ai = npc({0, 0, 12}, 180, [](AI& a) { a.attackRange = 14; });
      until(ai, AiMode::kAttack, 1.5f);
      ai.agent->setEnabled(false);
      if (hidden) {
        moveTo({0, 0, 24});
        until(ai, AiMode::kSearch, 0.7f);
      }
      // The NPC stands at z = 12 with a range of 14 m. The hiding place at z = 24 is 12 m off,
      // still in range, so it only starts a search. From there z = 29 is 17 m off, and from the
      // attack z = -20 is 32 m off: both end the engagement.
      moveTo(hidden ? dt::Vec3{0, 0, 29} : dt::Vec3{0, 0, -20});
      until(ai, AiMode::kWatch, 0.7f);
      EXPECT_EQ(trail(ai), hidden ? "watch attack search watch" : "watch attack watch");
      remove(ai);
    }
  }

  void aShotHeardThroughTheWallStartsASearchThatEndsInAnAttack() {
    AI& ai = npc({0, 0, 24}, 0);  // behind the wall, facing away
    seconds(1.5f);
    // Shows that the NPC had not noticed the player before the shot, so the search that follows
    // comes from the sound.
    ASSERT_EQ(ai.modes.mode(), AiMode::kWatch);
    fire();
    until(ai, AiMode::kSearch, 0.7f);
    // The agent stays enabled in this story and the limit is long, because the NPC has to walk
    // round the wall before it sees the player.
    until(ai, AiMode::kAttack, 10);
    EXPECT_EQ(trail(ai), "watch search attack");
  }

  void aPatrolWalksItsRouteOnceAndStandsWatch() {
    dt::WaypointRoute& walk = route({{-10, 0, -10}, {-4, 0, -10}});
    AI& ai = npc({-14, 0, -10}, 90, [&](AI& a) {
      a.factionNum = 1;
      a.standWatch = false;
      a.patrolOnce = true;
      a.waypointGroup = &walk;
    });
    until(ai, AiMode::kWatch, 12);
    EXPECT_EQ(trail(ai), "patrol watch");
    // The two waypoints are 6 m apart, so being within 2.5 m of the last one cannot be mistaken
    // for having stopped at the first.
    EXPECT_LT(dt::distance(ai.transform().position(), {-4, 0, -10}), 2.5f);
  }

  void aPatrolThatSeesOrHearsThePlayerEngagesAndThenPatrolsOn() {
    for (bool heard : {false, true}) {
      SCOPED_TRACE(heard ? "heard" : "seen");
      moveTo({0, 0, 0});
      // Seen: in front of the player, walking across. Heard: behind the wall, walking away.
      const float z = heard ? 26 : 10;
      dt::WaypointRoute& walk =
          heard ? route({{-2, 0, z}, {2, 0, z}}) : route({{-6, 0, z}, {6, 0, z}});
      AI& ai = npc({heard ? -3.0f : -8.0f, 0, z}, heard ? 0 : 180, [&](AI& a) {
        a.standWatch = false;
        // The NPC starts at (-8, 10), about 12.8 m from the player and so inside 14 m. The later
        // move to z = -25 puts the player at least 35 m away.
        if (!heard) a.attackRange = 14;
        a.waypointGroup = &walk;
      });
      if (heard) {
        seconds(1.5f);
        fire();
        until(ai, AiMode::kSearch, 0.7f);
        // Rooted behind the wall, it never finds the player and gives up.
        ai.agent->setEnabled(false);
        until(ai, AiMode::kPatrol, 7);
      } else {
        until(ai, AiMode::kAttack, 2);
        moveTo({0, 0, -25});  // out of range
        until(ai, AiMode::kPatrol, 1);
      }
      EXPECT_EQ(trail(ai), heard ? "patrol search patrol" : "patrol attack patrol");
      remove(ai);
    }
  }

  void theUseActionMakesAFriendFollowAndStayAndAGroundOrderMakesItHold() {
    AI& ai = npc({0, 0, 2}, 180, [](AI& a) {
      a.factionNum = 1;
      a.followOnUse = true;
    });
    seconds(0.6f);
    use({0, 1, 2});
    until(ai, AiMode::kFollow, 0.7f);
    // A second command within half a second of the last is ignored, and until() may return after a
    // few frames, so the pause is needed before the next press.
    seconds(0.6f);
    use({0, 1, 2});
    until(ai, AiMode::kWatch, 0.7f);
    seconds(0.6f);
    use({0, 1, 2});
    until(ai, AiMode::kFollow, 0.7f);
    // The use action aimed at the ground orders the followers there.
    use({1.5f, 0, 3});
    until(ai, AiMode::kHold, 0.7f);
    seconds(1.5f);
    // Aims 1 m above the NPC's feet, at its body. Aimed at the ground, the same button would give
    // a move order instead of a command.
    use(ai.transform().position() + dt::Vec3{0, 1, 0});
    until(ai, AiMode::kFollow, 0.7f);
    EXPECT_EQ(trail(ai), "watch follow watch follow hold follow");
  }

  void aMoveTriggerMakesAWatcherOrAFollowerHold() {
    AI& ai = npc({0, 0, 2}, 180, [](AI& a) {
      a.factionNum = 1;
      a.followOnUse = true;
    });
    // The box is 2 m deep, so it reaches from z = 7 to 9 and the player at the origin is outside
    // it. The post lies about 3.4 m from the origin, where the player later returns to press use.
    moveTrigger({0, 0, 8}, ai, {1.5f, 0, 3}, true);
    seconds(0.6f);
    moveTo({0, 0, 8});  // into the trigger
    until(ai, AiMode::kHold, 0.7f);
    seconds(2);
    // A use press ends the order and toggles following.
    moveTo({0, 0, 0});
    use(ai.transform().position() + dt::Vec3{0, 1, 0});
    until(ai, AiMode::kFollow, 0.7f);
    // Ordered while following, it holds; told to stay, it keeps the spot as its post.
    moveTrigger({0, 0, -8}, ai, {-1.5f, 0, 1}, true);
    moveTo({0, 0, -8});
    until(ai, AiMode::kHold, 0.7f);
    seconds(3);
    moveTo({0, 0, 0});
    use(ai.transform().position() + dt::Vec3{0, 1, 0});
    // The same press led from hold to follow before. This time the NPC was already following when
    // the trigger ordered it, so the toggle switches following off and it stands watch.
    until(ai, AiMode::kWatch, 0.7f);
    EXPECT_EQ(trail(ai), "watch hold follow hold watch");
  }

  void onARouteTheOrdersTakeTheNpcOffItAndBack() {
    dt::WaypointRoute& walk = route({{-20, 0, -10}, {20, 0, -10}});
    AI& ai = npc({-2, 0, -10}, 90, [&](AI& a) {
      a.factionNum = 1;
      a.followOnUse = true;
      a.standWatch = false;
      a.waypointGroup = &walk;
      a.firstWaypoint = 2;
      // Slow enough that the NPC covers only about 0.3 m in each 0.6 s pause and stays near the
      // player's spot at z = -8.
      a.walkSpeed = 0.5f;
    });
    moveTo({0, 0, -8});
    seconds(0.6f);
    use(ai.transform().position() + dt::Vec3{0, 1, 0});
    until(ai, AiMode::kFollow, 0.7f);
    seconds(0.6f);
    use(ai.transform().position() + dt::Vec3{0, 1, 0});
    until(ai, AiMode::kPatrol, 0.7f);
    // A trigger's running order takes it off the route; a walking one puts it back on.
    moveTrigger({10, 0, 10}, ai, {ai.transform().position().x, 0, -6}, true);
    moveTo({10, 0, 10});
    until(ai, AiMode::kHold, 0.7f);
    moveTrigger({-10, 0, 10}, ai, {0, 0, -10}, false);
    moveTo({-10, 0, 10});
    until(ai, AiMode::kPatrol, 0.7f);
    // Told to follow while on the route.
    moveTo({0, 0, -8});
    seconds(0.6f);
    use(ai.transform().position() + dt::Vec3{0, 1, 0});
    until(ai, AiMode::kFollow, 0.7f);
    EXPECT_EQ(trail(ai), "patrol follow patrol hold patrol follow");
  }

  void aRouteEndsUnderAFollowerOrAnNpcOnItsWayToAPost() {
    for (bool follows : {true, false}) {
      SCOPED_TRACE(follows ? "following" : "ordered");
      moveTo({0, 0, 0});
      // A single waypoint 10 m ahead, at 1 m/s: the order reaches the NPC well before the route
      // ends. Running is slowed to the same speed, so following or obeying a running order does
      // not shorten that time.
      dt::WaypointRoute& one = route({{0, 0, -12}});
      AI& ai = npc({0, 0, -2}, 180, [&](AI& a) {
        a.factionNum = 1;
        a.followOnUse = true;
        a.standWatch = false;
        a.waypointGroup = &one;
        a.walkSpeed = 1;
        a.runSpeed = 1;
      });
      frames(1);
      if (follows) {
        seconds(0.6f);
        use(ai.transform().position() + dt::Vec3{0, 1, 0});
        until(ai, AiMode::kFollow, 0.7f);
        moveTo({0, 0, -14});  // just past the waypoint: the follower walks over it
      } else {
        // The post lies 4 m beyond the waypoint in a straight line, so the NPC crosses the
        // waypoint on its way there and the route ends while the order still holds.
        moveTrigger({0, 0, 6}, ai, {0, 0, -16}, true);
        moveTo({0, 0, 6});
        until(ai, AiMode::kHold, 0.7f);
      }
      const std::string after = follows ? "follow" : "hold";
      untilTrail(ai, "patrol " + after + " watch " + after, 20);
      remove(ai);
    }
  }

  void aFollowerOrAHolderEngagesAnEnemyAndReturnsWhenItDies() {
    for (bool follows : {true, false}) {
      SCOPED_TRACE(follows ? "following" : "holding");
      moveTo({0, 0, 0});
      AI& ai = npc({0, 0, -2}, 0, [](AI& a) {
        a.factionNum = 1;
        a.followOnUse = true;
      });
      seconds(0.6f);
      use(ai.transform().position() + dt::Vec3{0, 1, 0});
      until(ai, AiMode::kFollow, 0.7f);
      if (!follows) {
        use({1.5f, 0, -3});
        until(ai, AiMode::kHold, 0.7f);
      }
      // About 10.8 m from the friend's starting place and 12.6 m from the player, both beyond the
      // enemy's own range of 8 m, so it is the friend that begins the fight.
      AI& enemy = npc({-4, 0, -12}, 0, [](AI& a) {
        a.factionNum = 3;
        a.attackRange = 8;
      });
      until(ai, AiMode::kAttack, 3);
      kill(enemy, &ai.entity());
      const AiMode calm = follows ? AiMode::kFollow : AiMode::kHold;
      until(ai, calm, 1);
      const std::string before = follows ? "watch follow" : "watch follow hold";
      EXPECT_EQ(trail(ai), before + " attack " + npc::modeName(calm));
      // Only the last mode is checked, as the enemy may or may not have engaged before it died.
      EXPECT_EQ(trail(enemy).substr(trail(enemy).rfind(' ') + 1), "dead");
      remove(ai);
      remove(enemy);
    }
  }

  void aHostileFollowerOrHolderHearsAShotBehindIt() {
    for (bool follows : {true, false}) {
      SCOPED_TRACE(follows ? "following" : "holding");
      moveTo({0, 0, 0});
      // Faced away from the player, which stands behind it out of sight.
      AI& ai = npc(follows ? dt::Vec3{0, 0, 2} : dt::Vec3{0, 0, 24}, 0,
                   [&](AI& a) { a.followPlayer = follows; });
      // The player already stands at the origin, inside the new trigger, so the order comes
      // without a move.
      if (!follows) moveTrigger({0, 0, 0}, ai, {1, 0, 24}, true);
      until(ai, follows ? AiMode::kFollow : AiMode::kHold, 1.5f);
      // A spawned NPC is deaf for its first second, and until() can return sooner than that; a
      // shot fired too early would go unheard.
      seconds(1);
      fire();
      // Alerted, the follower turns out to see the player standing behind it after all.
      untilTrail(ai, follows ? "watch follow search attack" : "watch hold search", 0.7f);
      remove(ai);
    }
  }

  void aHunterHuntsUntilThePlayerIsGoneAndAnNpcOffTheMeshStaysIdle() {
    AI& hunter = npc({0, 0, 15}, 180, [](AI& a) { a.huntPlayer = true; });
    AI& lost = npc({100, 0, 100}, 0);
    seconds(2);
    EXPECT_EQ(modeField(hunter), "hunt");
    EXPECT_EQ(modeField(lost), "idle");
    // The player stays inactive from here on. The next story needs the scene loaded anew, which
    // fresh() or a new fixture does.
    player().setActive(false);
    until(hunter, AiMode::kIdle, 1);
    EXPECT_EQ(trail(hunter), "hunt idle");
    EXPECT_EQ(trail(lost), "idle");
  }

  void aSearchForAPlayerWhoIsGoneEndsAtOnce() {
    AI& ai = npc({0, 0, 12}, 180);
    until(ai, AiMode::kAttack, 1.5f);
    ai.agent->setEnabled(false);
    moveTo({0, 0, 24});
    until(ai, AiMode::kSearch, 0.7f);
    player().setActive(false);
    // The limit is far shorter than the wait for a search that runs its course, 6.5 s in the first
    // story, so passing shows that the search was cut short.
    until(ai, AiMode::kWatch, 0.7f);
    EXPECT_EQ(trail(ai), "watch attack search watch");
  }

  void aDeadNpcIsDead() {
    AI& ai = npc({0, 0, 12}, 180);
    until(ai, AiMode::kAttack, 1.5f);
    kill(ai, &player());
    // Read before another frame is played: the change to dead happens within the damage call
    // itself. The second that follows shows that nothing leads out of it.
    EXPECT_EQ(modeField(ai), "dead");
    seconds(1);
    EXPECT_EQ(trail(ai), "watch attack dead");
  }

  /// A fresh world, as SetUp leaves it, for the next story.
  void fresh() {
    // Loading the scene replaces the NPCs, and new ones may get the old addresses, so their trails
    // must go. `reached_` is kept on purpose: it gathers rows over several stories.
    trails_.clear();
    ASSERT_TRUE(world.loadSceneText("npcworld", kScene, "npcworld.json"));
    frames(1);
    world.find("MainCamera")->get<CameraControl>()->thirdPersonActive = false;
    seconds(1);
  }

  // Indices into the mode table. GoogleTest builds a new fixture for each test, so this set is not
  // shared between tests, which is why the last test plays the stories again by itself.
  std::set<std::size_t> reached_;
  // Keyed by address, used only for lookup. An entry must be erased before its NPC's memory can be
  // used again, or a new NPC would continue the old trail.
  std::map<const AI*, std::string> trails_;
};

// Each story also runs as a test of its own, so that a failure can be seen and repeated in a fresh
// world without the stories before it.
TEST_F(ModePlayTest, AWatcherEngagesSearchesFindsAgainAndGivesUp) {
  aWatcherEngagesSearchesFindsAgainAndGivesUp();
}
TEST_F(ModePlayTest, ATargetLeavingTheEngagementRangeEndsTheEngagement) {
  aTargetLeavingTheEngagementRangeEndsTheEngagement();
}
TEST_F(ModePlayTest, AShotHeardThroughTheWallStartsASearchThatEndsInAnAttack) {
  aShotHeardThroughTheWallStartsASearchThatEndsInAnAttack();
}
TEST_F(ModePlayTest, APatrolWalksItsRouteOnceAndStandsWatch) {
  aPatrolWalksItsRouteOnceAndStandsWatch();
}
TEST_F(ModePlayTest, APatrolThatSeesOrHearsThePlayerEngagesAndThenPatrolsOn) {
  aPatrolThatSeesOrHearsThePlayerEngagesAndThenPatrolsOn();
}
TEST_F(ModePlayTest, TheUseActionMakesAFriendFollowAndStayAndAGroundOrderMakesItHold) {
  theUseActionMakesAFriendFollowAndStayAndAGroundOrderMakesItHold();
}
TEST_F(ModePlayTest, AMoveTriggerMakesAWatcherOrAFollowerHold) {
  aMoveTriggerMakesAWatcherOrAFollowerHold();
}
TEST_F(ModePlayTest, OnARouteTheOrdersTakeTheNpcOffItAndBack) {
  onARouteTheOrdersTakeTheNpcOffItAndBack();
}
TEST_F(ModePlayTest, ARouteEndsUnderAFollowerOrAnNpcOnItsWayToAPost) {
  aRouteEndsUnderAFollowerOrAnNpcOnItsWayToAPost();
}
TEST_F(ModePlayTest, AFollowerOrAHolderEngagesAnEnemyAndReturnsWhenItDies) {
  aFollowerOrAHolderEngagesAnEnemyAndReturnsWhenItDies();
}
TEST_F(ModePlayTest, AHostileFollowerOrHolderHearsAShotBehindIt) {
  aHostileFollowerOrHolderHearsAShotBehindIt();
}
TEST_F(ModePlayTest, AHunterHuntsUntilThePlayerIsGoneAndAnNpcOffTheMeshStaysIdle) {
  aHunterHuntsUntilThePlayerIsGoneAndAnNpcOffTheMeshStaysIdle();
}
TEST_F(ModePlayTest, ASearchForAPlayerWhoIsGoneEndsAtOnce) {
  aSearchForAPlayerWhoIsGoneEndsAtOnce();
}
TEST_F(ModePlayTest, ADeadNpcIsDead) { aDeadNpcIsDead(); }

// Plays the stories one after another in one fixture and then asks for each row of the table. A
// new row needs a story that reaches it, and a new story must be added here as well as getting its
// own test.
TEST_F(ModePlayTest, EveryRowOfTheTableIsReachedInPlay) {
  {
    // The trace lasts until the closing brace, so a failure is reported under the story it belongs
    // to and not under the next one.
    SCOPED_TRACE("AWatcherEngagesSearchesFindsAgainAndGivesUp");
    aWatcherEngagesSearchesFindsAgainAndGivesUp();
  }
  fresh();
  {
    SCOPED_TRACE("ATargetLeavingTheEngagementRangeEndsTheEngagement");
    aTargetLeavingTheEngagementRangeEndsTheEngagement();
  }
  fresh();
  {
    SCOPED_TRACE("AShotHeardThroughTheWallStartsASearchThatEndsInAnAttack");
    aShotHeardThroughTheWallStartsASearchThatEndsInAnAttack();
  }
  fresh();
  {
    SCOPED_TRACE("APatrolWalksItsRouteOnceAndStandsWatch");
    aPatrolWalksItsRouteOnceAndStandsWatch();
  }
  fresh();
  {
    SCOPED_TRACE("APatrolThatSeesOrHearsThePlayerEngagesAndThenPatrolsOn");
    aPatrolThatSeesOrHearsThePlayerEngagesAndThenPatrolsOn();
  }
  fresh();
  {
    SCOPED_TRACE("TheUseActionMakesAFriendFollowAndStayAndAGroundOrderMakesItHold");
    theUseActionMakesAFriendFollowAndStayAndAGroundOrderMakesItHold();
  }
  fresh();
  {
    SCOPED_TRACE("AMoveTriggerMakesAWatcherOrAFollowerHold");
    aMoveTriggerMakesAWatcherOrAFollowerHold();
  }
  fresh();
  {
    SCOPED_TRACE("OnARouteTheOrdersTakeTheNpcOffItAndBack");
    onARouteTheOrdersTakeTheNpcOffItAndBack();
  }
  fresh();
  {
    SCOPED_TRACE("ARouteEndsUnderAFollowerOrAnNpcOnItsWayToAPost");
    aRouteEndsUnderAFollowerOrAnNpcOnItsWayToAPost();
  }
  fresh();
  {
    SCOPED_TRACE("AFollowerOrAHolderEngagesAnEnemyAndReturnsWhenItDies");
    aFollowerOrAHolderEngagesAnEnemyAndReturnsWhenItDies();
  }
  fresh();
  {
    SCOPED_TRACE("AHostileFollowerOrHolderHearsAShotBehindIt");
    aHostileFollowerOrHolderHearsAShotBehindIt();
  }
  fresh();
  {
    SCOPED_TRACE("AHunterHuntsUntilThePlayerIsGoneAndAnNpcOffTheMeshStaysIdle");
    aHunterHuntsUntilThePlayerIsGoneAndAnNpcOffTheMeshStaysIdle();
  }
  fresh();
  {
    SCOPED_TRACE("ASearchForAPlayerWhoIsGoneEndsAtOnce");
    aSearchForAPlayerWhoIsGoneEndsAtOnce();
  }
  fresh();
  {
    SCOPED_TRACE("ADeadNpcIsDead");
    aDeadNpcIsDead();
  }
  // Rows are reported one by one with their text, so a single run names the full list of
  // transitions that no story covers.
  for (std::size_t i = 0; i < npc::modeTable().size(); ++i) {
    EXPECT_TRUE(reached_.contains(i)) << "never reached: " << rowText(npc::modeTable()[i]);
  }
}

}  // namespace
}  // namespace npc_test
