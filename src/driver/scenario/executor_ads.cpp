// The scenario driver's ad commands: the networks' fill, the videos' results and length, the
// viewer's buttons, and what the networks have on the screen. They reach the networks through
// the platform's ad roles only, as the game does.
#include <string>

#include "driver/scenario/comparison.h"
#include "driver/scenario/executor.h"
#include "driver/scenario/script_error.h"
#include "driver/scenario/value_text.h"
#include "platform/ad_field_codecs.h"
#include "platform/ad_settings.h"
#include "platform/world.h"

namespace dt::scenario {

namespace {

// Turns a null result into a ScriptError, so the handlers below can chain on the reference without
// a check of their own. A script that uses these commands where there are no networks thus ends as
// a script error, not as a failed expectation.
AdNetworks& networksOf(Executor& executor) {
  AdNetworks* n = adNetworks(executor.world());
  if (!n) throw ScriptError("this build carries no ad networks");
  return *n;
}

/// As the driver's own expectations: "expected WHAT OP WANT, got HAVE".
void expectThat(const std::string& what, const Value& have, const std::string& op,
                const std::string& want) {
  if (compare(have, *parseOp(op), want)) return;
  // The quotes follow the type of the value found, not the look of the wanted text: a count reads
  // `== 2, got 1`, a banner `== "none", got "top"`.
  const bool text = have.isString();
  throw ExpectationFailed("expected " + what + " " + op + " " + (text ? "\"" + want + "\"" : want) +
                          ", got " + (text ? "\"" + have.asString() + "\"" : have.toText()));
}

// ---- settings ----------------------------------------------------------------------------------

void supported(Executor& e, const Command& c) {
  networksOf(e).settings().videoSupported = c.args[0] == "true";
}

void fill(Executor& e, const Command& c) {
  // The conditional picks the field itself, so one assignment serves both networks: `ads fill
  // secondary empty` sets displayFilled to false and leaves videoFilled as it was.
  AdSettings& s = networksOf(e).settings();
  (c.args[0] == "primary" ? s.videoFilled : s.displayFilled) = c.args[1] == "ready";
}

void result(Executor& e, const Command& c) {
  // Failed is what remains once the other two words are ruled out; the registered form lists just
  // these three.
  networksOf(e).settings().videoResult = c.args[0] == "Finished"  ? ShowResult::Finished
                                         : c.args[0] == "Skipped" ? ShowResult::Skipped
                                                                  : ShowResult::Failed;
}

void length(Executor& e, const Command& c) {
  networksOf(e).settings().videoSeconds = static_cast<float>(numberIn(c.args[0]));
}

// ---- the viewer ------------------------------------------------------------------------------

// Pressing a button that is not there means the game did not put up what the script expects.
void skip(Executor& e, const Command&) {
  // The call makes the press and also reports whether there was a video to skip, so it must run
  // even though it stands in a condition.
  if (!networksOf(e).screen().skipVideo()) {
    throw ExpectationFailed("expected a video to skip, got none playing");
  }
}

void closeInterstitial(Executor& e, const Command&) {
  if (!networksOf(e).screen().closeInterstitial()) {
    throw ExpectationFailed("expected an interstitial to close, got none up");
  }
}

// ---- expectations ----------------------------------------------------------------------------

void expectShowing(Executor& e, const Command& c) {
  const AdScreen& screen = networksOf(e).screen();
  const std::string& what = c.args[0];
  // A banner is asked for separately because it is not one of the full-screen states; the other
  // words are all answered from this one value.
  const FullScreenAd full = screen.fullScreen();
  bool showing = false;
  if (what == "banner") {
    showing = screen.shownBanner() != nullptr;
  } else if (what == "interstitial") {
    showing = full == FullScreenAd::Interstitial;
  } else if (what == "video") {
    // "video" holds for either network's video, while the two longer words below tell them apart.
    showing = full == FullScreenAd::PrimaryVideo || full == FullScreenAd::SecondaryVideo;
  } else if (what == "primary-video") {
    showing = full == FullScreenAd::PrimaryVideo;
  } else {
    showing = full == FullScreenAd::SecondaryVideo;
  }
  // The wanted word may be false, so a script can also require that an ad is not up.
  expectThat("ads showing " + what, Value(showing), "==", c.args[1]);
}

void expectBanner(Executor& e, const Command& c) {
  const BannerView* banner = networksOf(e).screen().shownBanner();
  // No banner is a null pointer, which becomes the word "none", so that a script can expect the
  // absence in the same way as a position.
  expectThat("ads banner", Value(banner ? adPositionName(banner->position()) : "none"),
             "==", c.args[0]);
}

void expectShown(Executor& e, const Command& c) {
  const AdTally& tally = networksOf(e).screen().tally();
  const std::string& what = c.args[0];
  const int count = what == "interstitial"    ? tally.interstitialsShown
                    : what == "primary-video" ? tally.primaryVideosShown
                                              : tally.secondaryVideosShown;
  // The operator comes from the script here, whereas the two expectations above always test for
  // equality.
  expectThat("ads shown " + what, Value(count), c.args[1], c.args[2]);
}

// Only the parts of a form that vary reach args, in the order written: `ads fill primary ready`
// gives "primary" and "ready". The handlers' final else branches stand for the last alternative
// listed, so a word added to a form needs a branch of its own.
const CommandRegistration kForms[] = {
    {"ads supported true|false", &supported},
    {"ads fill primary|secondary ready|empty", &fill},
    {"ads result Finished|Skipped|Failed", &result},
    {"ads length SECONDS", &length},
    {"ads skip", &skip},
    {"ads close", &closeInterstitial},
    {"expect ads showing banner|interstitial|video|primary-video|secondary-video true|false",
     &expectShowing},
    {"expect ads banner top|bottom-left|bottom-right|none", &expectBanner},
    {"expect ads shown interstitial|primary-video|secondary-video OP N", &expectShown},
};

}  // namespace

}  // namespace dt::scenario
