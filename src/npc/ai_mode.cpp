// The mode table and the one place a mode changes.
#include "npc/ai_mode.h"

#include <array>
#include <iterator>

#include "platform/log.h"

namespace npc {
namespace {

using enum AiMode;
using enum AiEvent;

constexpr AiModeChange kTable[] = {
    // (Re)starts and death, from wherever the NPC is.
    {kAnyMode, kStartHunting, kHunt},
    {kAnyMode, kStartWatch, kWatch},
    {kAnyMode, kStartPatrol, kPatrol},
    {kAnyMode, kOffNavMesh, kIdle},
    {kAnyMode, kDied, kDead},

    // A look from a calm mode finds something: seen, it engages; only heard, it searches.
    {kWatch, kSighted, kAttack},
    {kHold, kSighted, kAttack},
    {kFollow, kSighted, kAttack},
    {kPatrol, kSighted, kAttack},
    {kWatch, kHeard, kSearch},
    {kHold, kHeard, kSearch},
    {kFollow, kHeard, kSearch},
    {kPatrol, kHeard, kSearch},

    // The engagement, pass by pass.
    {kAttack, kSighted, kAttack},
    {kSearch, kSighted, kAttack},
    {kAttack, kLost, kSearch},
    {kSearch, kLost, kSearch},
    {kSearch, kGaveUp, kResume},
    {kAttack, kTargetGone, kResume},
    {kSearch, kTargetGone, kResume},
    {kAttack, kOutOfRange, kResume},
    {kSearch, kOutOfRange, kResume},

    // The hunter sees or not and goes on; only losing its target altogether stops it.
    {kHunt, kSighted, kHunt},
    {kHunt, kTargetGone, kIdle},

    // The orders, as the watch and the patrol read them at each pass.
    {kWatch, kOrdered, kHold},
    {kFollow, kOrdered, kHold},
    {kPatrol, kOrdered, kHold},
    {kHold, kOrdered, kHold},
    {kWatch, kFollowing, kFollow},
    {kHold, kFollowing, kFollow},
    {kPatrol, kFollowing, kFollow},
    {kFollow, kFollowing, kFollow},
    {kWatch, kAtPost, kWatch},
    {kHold, kAtPost, kWatch},
    {kFollow, kAtPost, kWatch},
    {kPatrol, kOnRoute, kPatrol},
    {kHold, kOnRoute, kPatrol},
    {kFollow, kOnRoute, kPatrol},

    // The patrol hands over to the watch.
    {kPatrol, kRouteEnd, kWatch},
    {kHold, kRouteEnd, kWatch},
    {kFollow, kRouteEnd, kWatch},
};

constexpr std::size_t kModeCount = std::size(kAiModeNames);
constexpr std::size_t kEventCount = std::size(kAiEventNames);
static_assert(static_cast<std::size_t>(kDead) + 1 == kModeCount, "a mode without a name");
static_assert(static_cast<std::size_t>(kDied) + 1 == kEventCount, "an event without a name");

/// The table as a grid of mode by event, built once: every pass of every NPC looks up here.
using Grid = std::array<std::array<const AiModeChange*, kEventCount>, kModeCount>;

const Grid& grid() {
  static const Grid built = [] {
    Grid g{};
    for (const AiModeChange& row : kTable) {
      for (std::size_t m = 0; m < kModeCount; ++m) {
        if (row.from == kAnyMode || row.from == static_cast<AiMode>(m)) {
          g[m][static_cast<std::size_t>(row.event)] = &row;
        }
      }
    }
    return g;
  }();
  return built;
}

bool isCalm(AiMode m) { return m == kWatch || m == kHold || m == kFollow || m == kPatrol; }

template <class E, std::size_t N>
std::string nameIn(const dt::EnumName<E> (&names)[N], E value) {
  for (const dt::EnumName<E>& n : names) {
    if (n.value == value) return n.name;
  }
  return std::to_string(static_cast<int>(value));
}

}  // namespace

std::span<const AiModeChange> modeTable() { return kTable; }

std::string modeName(AiMode mode) { return nameIn(kAiModeNames, mode); }

std::string eventName(AiEvent event) { return nameIn(kAiEventNames, event); }

bool AiModes::handle(AiEvent event, std::string_view who) {
  const AiModeChange* row =
      grid()[static_cast<std::size_t>(mode_)][static_cast<std::size_t>(event)];
  if (row) {
    const AiModeStep step{row, mode_, row->to == kResume ? calm_ : row->to};
    if (isCalm(step.from) && !isCalm(step.to)) calm_ = step.from;
    mode_ = step.to;
    if (onChange) onChange(step);
    return true;
  }
  dt::log::error(std::string(who) + ": AI has no mode change from " + modeName(mode_) + " on \"" +
                 eventName(event) + "\"");
  return false;
}

}  // namespace npc
