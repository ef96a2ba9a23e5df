// What `deadtime autoplay` prints when the round is over.
#include <cmath>
#include <sstream>

#include "driver/autopilot/autoplay.h"
#include "platform/smoothing.h"
#include "shared/gun_slots.h"

namespace dt::autopilot {

namespace {

std::string howItEnded(const AutoplayResult& r, const AutoplayOptions& o) {
  std::ostringstream s;
  switch (r.end) {
    case RoundEnd::Failed:
      return "the round failed (the round-failed dialog is up)";
    case RoundEnd::TimeLimit:
      s << "time limit of " << o.maxSeconds << " s reached; the round had not failed";
      return s.str();
    case RoundEnd::SceneChanged:
      // A reload is recognised by its new round controller and keeps the scene's name, so equal
      // names here mean the same scene started afresh.
      if (r.nextScene == r.round.scene) return "the round's scene was loaded again";
      return "the scene changed to " + r.nextScene;
  }
  // Reached only if end holds none of the three enumerators.
  return {};
}

}  // namespace

std::string summary(const AutoplayResult& r, const AutoplayOptions& o) {
  std::ostringstream s;
  s << "seed: " << o.seed << '\n';
  // The lookup is bounds-checked: an index past the table throws, and so does a negative one,
  // which the cast turns into a huge number.
  if (o.gun) s << "gun: " << kGunNames.at(static_cast<std::size_t>(*o.gun)) << '\n';
  s << "ended: " << howItEnded(r, o) << '\n';
  // Rounded to a tenth of a second: 12.34 becomes 123.4, then 123, and prints as 12.3.
  s << "played: " << std::round(r.seconds * 10) / 10 << " s in " << r.frames << " frames of "
    << o.frameTime << " s\n";
  s << "survival time: " << displayedSeconds(r.round.survivalTime) << " s\n";
  s << "kills: " << r.round.kills << '\n';
  s << "coins earned: " << r.round.coinsEarned << '\n';
  if (o.revives > 0) s << "revived: " << r.revived << " of at most " << o.revives << '\n';
  s << "balance: " << r.round.balance << '\n';
  s << "best time: ";
  // After a scene change the balance and both bests are the values read after it, while the lines
  // above keep the round's own figures.
  if (r.round.bestTime) {
    s << displayedSeconds(*r.round.bestTime) << " s\n";
  } else {
    s << "none stored\n";
  }
  s << "most kills: ";
  if (r.round.bestKills) {
    s << *r.round.bestKills << '\n';
  } else {
    s << "none stored\n";
  }
  return s.str();
}

}  // namespace dt::autopilot
