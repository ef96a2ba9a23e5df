// Every threshold of the NPC's perception just inside and just outside its edge, through the
// sight and hearing test itself; the attack's turn rate; and the alert sound once per engagement.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "camera/CameraControl.h"
#include "npc_world.h"
#include "platform/audio.h"
#include "platform/kit/damage_receiver.h"
#include "platform/kit/input_state.h"

namespace npc_test {
namespace {

/// The template's eyes are 1.6 m up, and its agent stands it on the navigation mesh 0.1 m above
/// the ground; the player is aimed at 0.45 m (a quarter of 1.8 m): the sight line drops 1.25 m.
constexpr float kDrop = 1.6f + 0.1f - 0.45f;

/// How far along the ground an NPC stands whose sight line to the player is `line` long.
float groundFor(float line) { return std::sqrt(line * line - kDrop * kDrop); }

class EdgeTest : public NpcWorldTest {
 protected:
  void SetUp() override {
    NpcWorldTest::SetUp();
    world.find("MainCamera")->get<CameraControl>()->thirdPersonActive = false;
    seconds(1);  // past the second of blindness after the spawn at time 0
  }

 public:
  // For the cases below, which set up one NPC each.
  using NpcWorldTest::motor;
  using NpcWorldTest::now;
  using NpcWorldTest::player;
  using NpcWorldTest::world;
  /// An NPC whose routines were never started: each case makes the one look it is about.
  AI& still(dt::Vec3 at, float yaw, const std::function<void(AI&)>& setup = {}) {
    return spawn(at, yaw, [&](AI& a) {
      a.spawned = true;
      if (setup) setup(a);
    });
  }
  void remove(AI& ai) {
    world.destroy(ai.entity());
    frames(1);
  }
  /// The fire button pressed and let go; returns the time of the shot.
  float fire() {
    auto* input = player().get<dt::InputState>();
    input->OnFireClickdown();
    frames(1);
    input->OnFireClickup();
    return weapon("pistol").lastShotTime;
  }
  /// Plays until `seconds` after `from`, to the nearest frame.
  void playUntil(float from, float seconds) {
    while (now() + kFrame / 2 < from + seconds) frames(1);
  }
};

/// One threshold: `perceives(value)` sets a fresh NPC up at `value` and tells whether it saw
/// (or heard) the player; it must answer `inside` just on the inner side of `edge`.
struct Edge {
  const char* what;
  float edge;
  float step;          // how far either side of the edge the two cases lie
  bool insideIsBelow;  // the inner side is below the edge
  std::function<bool(EdgeTest&, float)> perceives;
};

bool sightAtDistance(EdgeTest& t, float line) {
  AI& ai = t.still({0, 0, groundFor(line)}, 180, [](AI& a) { a.attackRange = 10; });
  ai.targetPlayer();
  ai.CanSeeTarget();
  const bool seen = ai.targetVisible;
  t.remove(ai);
  return seen;
}

/// Facing turned away from the player until the dot product of the facing and the sight line
/// is `dot`; the NPC has not been alerted.
bool sightAtFacing(EdgeTest& t, float dot) {
  const float ground = 5;
  const float level = ground / std::hypot(ground, kDrop);  // the sight line's level share
  const float away = std::acos(dot / level) * dt::kRadToDeg;
  AI& ai = t.still({0, 0, ground}, 180 + away);
  ai.targetPlayer();
  ai.CanSeeTarget();
  const bool seen = ai.targetVisible;
  EXPECT_EQ(ai.playerIsBehind, !seen);
  t.remove(ai);
  return seen;
}

/// Behind the wall, facing away: only its ears can find the player.
bool hearingAtDistance(EdgeTest& t, float line) {
  AI& ai = t.still({0, 0, groundFor(line)}, 0, [](AI& a) { a.listenRange = 24; });
  t.fire();
  ai.CanSeeTarget();
  const bool heard = ai.heardPlayer;
  t.remove(ai);
  return heard;
}

bool hearingAfterShot(EdgeTest& t, float after) {
  AI& ai = t.still({0, 0, 24}, 0);
  const float shot = t.fire();
  t.playUntil(shot, after);
  ai.CanSeeTarget();
  const bool heard = ai.heardPlayer;
  t.remove(ai);
  return heard;
}

/// Nothing in the game lets go of a carried object yet: the motor's record of it is set.
bool hearingAfterDrop(EdgeTest& t, float after) {
  AI& ai = t.still({0, 0, 24}, 0);
  t.motor().lastDropTime = t.now() - after;
  t.fire();
  ai.CanSeeTarget();
  const bool heard = ai.heardPlayer;
  t.motor().lastDropTime = -10;
  t.remove(ai);
  return heard;
}

/// Hurt by the player (too lightly to turn on it), the NPC sees the player behind it for the
/// alert window after the hit.
bool sightBehindAfterHurt(EdgeTest& t, float after) {
  AI& ai = t.still({0, 0, 5}, 0);
  auto* receiver = ai.get<dt::DamageReceiver>();
  receiver->hitPoints = 1000;
  receiver->applyDamage(1, {}, {}, &t.player(), true, false);
  const float hurt = ai.attackedTime;
  t.playUntil(hurt, after);
  ai.targetPlayer();
  ai.CanSeeTarget();
  const bool seen = ai.targetVisible;
  t.remove(ai);
  return seen;
}

/// A spawned NPC is blind and deaf for its first second.
bool sightAfterSpawn(EdgeTest& t, float after) {
  AI& ai = t.still({0, 0, 5}, 180);
  ai.spawn();
  const float spawned = ai.spawnTime;
  t.playUntil(spawned, after);
  ai.targetPlayer();
  ai.CanSeeTarget();
  const bool seen = ai.targetVisible;
  t.remove(ai);
  return seen;
}

/// Alerted by a hit, an NPC farther than 2 m aims at a player leaning out by more than 0.1
/// through the lean point. Nothing in the game leans yet: the motor's lean is set.
bool aimsAtLeanPoint(EdgeTest& t, float line, float lean) {
  dt::Entity& point = t.world.createEntity("leanPoint");
  point.transform().setPosition({0.5f, 1.5f, 0});
  t.motor().leanPoint = &point;
  t.motor().leanAmount = lean;
  AI& ai = t.still({0, 0, groundFor(line)}, 180);
  auto* receiver = ai.get<dt::DamageReceiver>();
  receiver->hitPoints = 1000;
  receiver->applyDamage(1, {}, {}, &t.player(), true, false);
  ai.targetPlayer();
  ai.CanSeeTarget();
  const bool leanPoint = ai.target == &point.transform();
  t.motor().leanPoint = nullptr;
  t.motor().leanAmount = 0;
  t.world.destroy(point);
  t.remove(ai);
  return leanPoint;
}

TEST_F(EdgeTest, EachThresholdOfSightAndHearingHoldsAtItsEdge) {
  const Edge edges[] = {
      {"sight distance (engagement range 10 m)", 10, 0.02f, true, sightAtDistance},
      {"facing: the player counts as behind below a dot product of -0.45", -0.45f, 0.01f, false,
       sightAtFacing},
      {"hearing range (24 m)", 24, 0.02f, true, hearingAtDistance},
      {"a shot is heard for 2 s", 2, kFrame, true, hearingAfterShot},
      {"deaf for 2.5 s after letting go of something", 2.5f, kFrame, false, hearingAfterDrop},
      {"alert for 6 s after being hurt", 6, kFrame, true, sightBehindAfterHurt},
      {"blind for 1 s after a spawn", 1, kFrame, false, sightAfterSpawn},
      {"the lean point is aimed at beyond 2 m", 2, 0.02f, false,
       [](EdgeTest& t, float line) { return aimsAtLeanPoint(t, line, 1); }},
      {"the lean point is aimed at when leaning out by more than 0.1", 0.1f, 0.01f, false,
       [](EdgeTest& t, float lean) { return aimsAtLeanPoint(t, 5, lean); }},
  };
  // The motor keeps the stance it is given when it reads no input.
  motor().input = nullptr;
  for (const Edge& e : edges) {
    SCOPED_TRACE(e.what);
    const float below = e.edge - e.step;
    const float above = e.edge + e.step;
    EXPECT_EQ(e.perceives(*this, below), e.insideIsBelow) << "at " << below;
    EXPECT_EQ(e.perceives(*this, above), !e.insideIsBelow) << "at " << above;
  }
}

class AttackEdgeTest : public EdgeTest {
 protected:
  /// Yaw of the NPC's facing, degrees in (-180, 180].
  static float yaw(const AI& ai) {
    const dt::Vec3 f = ai.transform().forward();
    return std::atan2(f.x, f.z) * dt::kRadToDeg;
  }
};

TEST_F(AttackEdgeTest, WithinStrikingRangeTheNpcTurnsAThirdOfTheRemainingWayEachFrame) {
  // 1.5 m off (inside the strike range of 2 m, and off both axes, along which a turn ends at
  // once), facing 90 degrees away from the player.
  const dt::Vec3 at{1.2f, 0, 0.9f};
  const float facingPlayer = std::atan2(-at.x, -at.z) * dt::kRadToDeg;
  AI& ai = spawn(at, facingPlayer + 90);
  while (!ai.turning) {
    frames(1);
    ASSERT_LT(now(), 5);
  }
  // Each frame covers 20 x 1/60 of the turn that is left.
  float left = 90;
  for (int frame = 0; frame < 4; ++frame) {
    SCOPED_TRACE(frame);
    left *= 1 - 20 * kFrame;
    EXPECT_NEAR(yaw(ai) - facingPlayer, left, 0.3f);
    frames(1);
  }
}

TEST_F(AttackEdgeTest, TheStrikeStartsOnlyWhenFacingTheTargetWithinThreeDegrees) {
  // Straight along the z axis from the player the turn ends at once (see the turn's own test),
  // so the NPC keeps the facing it was given.
  for (float off : {2.9f, 3.1f}) {
    SCOPED_TRACE(off);
    AI& ai = spawn({0, 0, 1.5f}, 180 + off);
    seconds(3);
    EXPECT_NEAR(yaw(ai), -180 + off, 0.01f);
    EXPECT_EQ(status().hitPoints < 100, off < 3);
    status().hitPoints = 100;
    remove(ai);
  }
}

TEST_F(AttackEdgeTest, TheAlertSoundPlaysOncePerEngagementAndAgainAfterGivingUp) {
  AI& ai = spawn({0, 0, 12}, 180, [](AI& a) { a.alertSnds = {dt::AudioClip{"npc_alert"}}; });
  const auto alerts = [&] { return ai.vocalFx->playCount(); };
  while (!ai.targetVisible) frames(1);
  seconds(0.1f);
  EXPECT_EQ(alerts(), 1);
  seconds(2);  // pass after pass of the same engagement
  EXPECT_EQ(alerts(), 1);
  ai.agent->setEnabled(false);
  motor().relocate({0, 0, 24});  // behind the wall, until the NPC gives up
  while (ai.target) {
    frames(1);
    ASSERT_LT(now(), 20);
  }
  EXPECT_EQ(alerts(), 1);
  motor().relocate({0, 0, 0});
  seconds(1);
  EXPECT_EQ(alerts(), 2);
}

}  // namespace
}  // namespace npc_test
