// dt_soak: plays the survival round headless for a stretch of game time and checks that memory
// and entities stay flat (docs/hardening.md). Exit code 0 when the soak held, 1 when it broke,
// 2 when it could not run.
#include <CLI/CLI.hpp>
#include <exception>
#include <iostream>

#include "app/number_options.h"
#include "soak_round.h"

namespace {

// An AddressSanitizer build keeps freed blocks in quarantine, so its resident set does not
// follow the program's live memory; LeakSanitizer judges that build instead.
constexpr bool kUnderAddressSanitizer =
#if defined(__SANITIZE_ADDRESS__)
    true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    true;
#else
    false;
#endif
#else
    false;
#endif

}  // namespace

int main(int argc, char** argv) {
  dt::soak::SoakOptions options;
  options.checkRss = !kUnderAddressSanitizer;
  bool quiet = false;
  CLI::App app{"Soak: the survival round played headless for a stretch of game time"};
  // The game's own checks of the text as typed: CLI::Range lets "nan" through, and a soak of
  // nan minutes never ends.
  app.add_option("--minutes", options.minutes, "game time to play, minutes (at least 2)")
      ->check(dt::app::finiteNumber(2.0, 10000.0));
  app.add_option("--frame-time", options.frameTime, "seconds per frame")
      ->check(dt::app::finiteNumber(0.001, 1.0));
  app.add_option("--seed", options.seed, "seed of the random source")
      ->check(dt::app::wholeNumber());
  app.add_option("--clock-start", options.clockStartMinutes,
                 "game minutes the world has run before the round starts")
      ->check(dt::app::finiteNumber(0.0, 1e6));
  app.add_option("--kill-after", options.killAfter, "seconds a zombie lives before it is killed")
      ->check(dt::app::finiteNumber(0.0, 60.0));
  app.add_option("--rss-tolerance", options.rssTolerance,
                 "allowed growth of the resident set after minute 1, as a share")
      ->check(dt::app::finiteNumber(0.0, 10.0));
  app.add_flag("--capture-log", options.captureLog, "keep every log line, as `expect log` does");
  app.add_flag("--quiet", quiet, "no line per minute");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return 2;
  }
  if (!quiet) options.progress = &std::cout;
  try {
    dt::soak::SoakResult result = dt::soak::runSoak(options);
    dt::soak::printReport(options, result, std::cout);
    return result.failures.empty() ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "soak: " << e.what() << std::endl;
    return 2;
  }
}
