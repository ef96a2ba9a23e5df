#pragma once
// What an NPC is doing, as one named mode, and the table of the changes between modes. The
// routines report what they found (an event); the table alone says which mode follows, so that
// a change nobody has thought through shows up as a refusal in the log rather than as a zombie
// quietly doing something new.
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/enum_codec.h"

namespace npc {

enum class AiMode {
  kIdle,    ///< no routine runs: not started yet, or started off the navigation mesh
  kHunt,    ///< chases the player and never gives up
  kWatch,   ///< stands watch at its post, walking back to it when away
  kHold,    ///< runs to the post of a move order and holds it
  kFollow,  ///< follows the player
  kPatrol,  ///< walks its route
  kAttack,  ///< sees its target: chases, turns and strikes
  kSearch,  ///< alerted but without sight of its target: runs to where the target is
  kDead,    ///< killed: its routines have stopped for good (the last: see ai_mode.cpp)
};

enum class AiEvent {
  kStartHunting,  ///< a (re)start as a hunter
  kStartWatch,    ///< a (re)start standing watch (also without a route)
  kStartPatrol,   ///< a (re)start on a route
  kOffNavMesh,    ///< a (re)start that found no navigation mesh under the NPC
  kSighted,       ///< the sight test found the target
  kHeard,         ///< a look found no sight of the target, but the NPC heard it
  kLost,          ///< an engaged NPC lost sight of its target within the alert window
  kGaveUp,        ///< the alert window ended without sight of the target
  kTargetGone,    ///< the target was dropped (dead, removed, switched off)
  kOutOfRange,    ///< the target left the engagement range
  kOrdered,       ///< the watch or patrol finds a move order standing
  kFollowing,     ///< the watch or patrol finds the NPC told to follow the player
  kAtPost,        ///< the watch finds no order: the NPC keeps its post
  kOnRoute,       ///< the patrol finds no lone order: the NPC walks its route
  kRouteEnd,      ///< the patrol is over (route walked once, one waypoint, or no route)
  kDied,          ///< the damage receiver reports the NPC's death (the last)
};

/// A `to` that is no mode: back to the calm mode (watch, hold, follow or patrol) the NPC was in
/// when the engagement began.
inline constexpr AiMode kResume = static_cast<AiMode>(-1);
/// A `from` that matches every mode: the (re)starts and death.
inline constexpr AiMode kAnyMode = static_cast<AiMode>(-2);

struct AiModeChange {
  AiMode from;
  AiEvent event;
  AiMode to;
};

/// One accepted event: the table's row for it, and the modes before and after (the row's own
/// `from` and `to` may be kAnyMode and kResume).
struct AiModeStep {
  const AiModeChange* row;
  AiMode from;
  AiMode to;
};

/// Every change there is. A row whose `to` equals its `from` keeps the mode: the event is
/// expected there and changes nothing.
std::span<const AiModeChange> modeTable();

inline constexpr dt::EnumName<AiMode> kAiModeNames[] = {
    {AiMode::kIdle, "idle"},     {AiMode::kHunt, "hunt"},     {AiMode::kWatch, "watch"},
    {AiMode::kHold, "hold"},     {AiMode::kFollow, "follow"}, {AiMode::kPatrol, "patrol"},
    {AiMode::kAttack, "attack"}, {AiMode::kSearch, "search"}, {AiMode::kDead, "dead"},
};

inline constexpr dt::EnumName<AiEvent> kAiEventNames[] = {
    {AiEvent::kStartHunting, "start hunting"},
    {AiEvent::kStartWatch, "start watch"},
    {AiEvent::kStartPatrol, "start patrol"},
    {AiEvent::kOffNavMesh, "off the navmesh"},
    {AiEvent::kSighted, "sighted"},
    {AiEvent::kHeard, "heard"},
    {AiEvent::kLost, "lost sight"},
    {AiEvent::kGaveUp, "gave up"},
    {AiEvent::kTargetGone, "target gone"},
    {AiEvent::kOutOfRange, "out of range"},
    {AiEvent::kOrdered, "ordered"},
    {AiEvent::kFollowing, "following"},
    {AiEvent::kAtPost, "at post"},
    {AiEvent::kOnRoute, "on route"},
    {AiEvent::kRouteEnd, "route end"},
    {AiEvent::kDied, "died"},
};

std::string modeName(AiMode mode);
std::string eventName(AiEvent event);

/// One NPC's mode. Every change goes through `handle`, which looks the event up in the table.
class AiModes {
 public:
  AiMode mode() const { return mode_; }
  /// The calm mode an engagement returns to.
  AiMode calm() const { return calm_; }

  /// Moves to the table's mode for `event` from the current one and returns true; an event the
  /// table has no row for leaves the mode as it is, logs an error naming `who`, and returns false.
  bool handle(AiEvent event, std::string_view who);

  /// Called after every accepted event, with the row that took it, also when the row keeps the
  /// mode: what watches an NPC sees what it went through, not only where it ended up.
  std::function<void(const AiModeStep&)> onChange;

 private:
  AiMode mode_ = AiMode::kIdle;
  AiMode calm_ = AiMode::kWatch;
};

}  // namespace npc

namespace dt {
template <>
struct FieldCodec<npc::AiMode> : NamedEnumCodec<npc::AiMode, npc::kAiModeNames> {};
}  // namespace dt
