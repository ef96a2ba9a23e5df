#pragma once
// Moves its entity along a smooth path through waypoint entities: a Catmull-Rom spline that
// passes through every waypoint's position, in order, travelled at an even pace.
//
// A movement is started with the follower's current speed value, which becomes its base speed.
// Speed-based timing reads the value as metres per second, duration-based timing as the seconds
// the whole path takes. While it runs, the movement's own time scale sets its pace relative to
// the base speed (2 twice as fast, 0 halted); changing `speed` alone does not touch a running
// movement. The movement runs on scaled time, so a paused world holds it. The game may add its
// rules at the follower's first frame and when a body enters its trigger volume (Hooks).
#include <vector>

#include "platform/component.h"
#include "platform/enum_codec.h"
#include "platform/field_codec.h"
#include "platform/handle.h"
#include "platform/math.h"

namespace dt {

enum class PathTiming { Speed, Duration };

inline constexpr EnumName<PathTiming> kPathTimingNames[] = {{PathTiming::Speed, "speed"},
                                                            {PathTiming::Duration, "duration"}};

template <>
struct FieldCodec<PathTiming> : NamedEnumCodec<PathTiming, kPathTimingNames> {};

class PathFollower : public Component {
 public:
  // ---- set-up --------------------------------------------------------------------------------
  /// The entities the path passes through, in order; their positions are taken when a movement
  /// starts. A movement needs at least two.
  std::vector<Handle<Entity>> waypoints;
  PathTiming timing = PathTiming::Speed;
  /// Metres per second (speed-based) or seconds for the whole path (duration-based); read when
  /// a movement starts. [Limit: > 0 to move]
  float speed = 5;
  /// Starts along the path on the follower's first frame.
  bool startOnLoad = true;
  /// Keeps the entity's forward along the direction of travel.
  bool orientToPath = false;

  // ---- the movement --------------------------------------------------------------------------
  /// The speed value the current (or last) movement started with.
  float baseSpeed = 0;
  /// A movement is running: started and not yet at the path's end or stopped.
  bool moving = false;
  /// Pace of the running movement relative to its base speed. [Limit: >= 0]
  float movementTimeScale = 1;
  /// Seconds of movement time run so far (scaled game time times movementTimeScale).
  float elapsed = 0;

  /// Starts from the first waypoint with the current speed value. Without two waypoints or a
  /// positive speed value nothing moves, with a warning.
  void startMovement();
  /// Halts for good where it is; startMovement begins again from the first waypoint.
  void stopMovement();
  /// Length of the current path, metres; 0 before a movement started.
  float pathLength() const;
  /// Seconds of movement time the whole path takes at the base speed.
  float movementDuration() const;
  /// Share of the path covered, 0 to 1.
  float progress() const;

  // ---- kept for the game's hooks ----------------------------------------------------------------
  /// The level number, read from the saved progress on the first frame.
  int levelvalue = 0;

  /// The moments of a follower the game's rules may act at (see platform/hooks.h).
  class Hooks {
   public:
    virtual ~Hooks() = default;
    /// On the first frame, before a follower that starts on load starts.
    virtual void onFirstFrame(PathFollower& follower) const = 0;
    /// A body entered the follower's trigger volume.
    virtual void onTriggerEnter(PathFollower& follower, Entity& other) const = 0;
  };

  void onFirstFrame() override;
  void onFrame() override;
  void onTriggerEnter(Entity& other) override;

 private:
  struct Sample {
    float t = 0;         // spline parameter: segment index plus the share along it
    float distance = 0;  // arc length from the start, metres
  };

  void place();
  Vec3 pointAt(float t) const;
  Vec3 directionAt(float t) const;
  float parameterAt(float distance) const;

  std::vector<Vec3> points_;     // waypoint positions taken at the start
  std::vector<Sample> samples_;  // arc-length table, from 0 to the path's length
};

}  // namespace dt
