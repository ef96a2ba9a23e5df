// `deadtime balance`: the balance lab. Many autopilot rounds, each in a process of its own, summed
// up as a table per gun, a CSV file and a chart (docs/balance.md).
#include <stdlib.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <thread>

#include "app/balance_chart.h"
#include "app/gun_option.h"
#include "app/number_options.h"
#include "app/progress_bar.h"
#include "app/subcommand.h"
#include "app/worker_pool.h"
#include "driver/autopilot/autoplay.h"
#include "driver/balance/balance_table.h"
#include "engine/png_file.h"
#include "shared/gun_slots.h"

namespace {

namespace fs = std::filesystem;
using dt::balance::RoundOutcome;

// Both the default of --gun and a word its check accepts beside the real gun names; balance()
// compares against it to skip the filter.
constexpr const char* kAllGuns = "all";
/// Exit code of a lab stopped by Ctrl-C or SIGTERM, as a shell reports a command ended by SIGINT.
constexpr int kInterrupted = 130;

// The zero in rounds never reaches balance(), because --rounds is required and starts at 1. A zero
// in jobs does, and means one worker per core.
struct BalanceArguments {
  std::uint64_t rounds = 0;
  std::size_t jobs = 0;
  std::string gun = kAllGuns;
  std::uint64_t seed = 1;
  std::string out = "balance";
  double maxSeconds = 600;
  int revives = 1;
};

/// One round of the lab, the same as `deadtime autoplay --seed S --gun G --revives R` would play.
struct Round {
  // Index into kGunNames, also handed to the autopilot as its gun number.
  int gun;
  std::uint64_t seed;
};

// A signal handler may portably do little more than set a flag of this type. The handler only sets
// it; the worker pool gets its address as the sign to stop, and balance() reads it once the pool
// has returned.
volatile std::sig_atomic_t interrupted = 0;
extern "C" void onInterrupt(int) { interrupted = 1; }

/// Catches Ctrl-C and termination while the lab runs, so that the rounds under way end and their
/// scratch folders go; what was set before comes back afterwards.
class InterruptCatch {
 public:
  InterruptCatch() {
    struct sigaction catchIt {};
    catchIt.sa_handler = onInterrupt;
    sigemptyset(&catchIt.sa_mask);
    catchIt.sa_flags = 0;  // no restart: the wait for a worker returns to look at the flag
    // The actions in force until now are saved in the same calls, for the destructor to put back.
    sigaction(SIGINT, &catchIt, &previousInt_);
    sigaction(SIGTERM, &catchIt, &previousTerm_);
  }
  // Runs however the block is left, by an exception too, so the handler never outlasts the lab.
  ~InterruptCatch() {
    sigaction(SIGINT, &previousInt_, nullptr);
    sigaction(SIGTERM, &previousTerm_, nullptr);
  }
  // A copy would restore the saved actions a second time, perhaps over handlers set in between.
  InterruptCatch(const InterruptCatch&) = delete;
  InterruptCatch& operator=(const InterruptCatch&) = delete;

 private:
  struct sigaction previousInt_ {};
  struct sigaction previousTerm_ {};
};

/// Runs in a worker: plays the round on the worker's scratch folder.
std::string playRound(const Round& round, const BalanceArguments& args, const std::string& folder) {
  // The ad networks as they come, whatever a player's DEADTIME_ADS asks: every lab plays the
  // same revive videos.
  ::unsetenv("DEADTIME_ADS");
  dt::autopilot::AutoplayOptions o;
  o.seed = round.seed;
  o.gun = round.gun;
  o.revives = args.revives;
  o.maxSeconds = args.maxSeconds;
  o.dataFolder = folder;
  const dt::autopilot::AutoplayResult played = dt::autopilot::autoplay(o);
  RoundOutcome r;
  r.gun = round.gun;
  r.seed = round.seed;
  // Whatever is neither a failure nor the time limit counts as a change of scene, so a new
  // RoundEnd value would land there unless it gets a case of its own.
  r.end = played.end == dt::autopilot::RoundEnd::Failed      ? dt::balance::Ending::Failed
          : played.end == dt::autopilot::RoundEnd::TimeLimit ? dt::balance::Ending::TimeLimit
                                                             : dt::balance::Ending::SceneChanged;
  r.survivalTime = played.round.survivalTime;
  r.kills = played.round.kills;
  r.coinsEarned = played.round.coinsEarned;
  r.revived = played.revived;
  // The result has to cross a process boundary, so it travels as text; balance() decodes it and
  // compares gun and seed with the round it asked for.
  return dt::balance::encode(r);
}

/// Makes DIR and proves a file can be written in it, before any round is played.
bool prepareOutput(const std::string& dir, std::string& error) {
  // A folder that already exists is no error here, so repeated labs can write into the same one.
  std::error_code ec;
  fs::create_directories(dir, ec);
  // Without an error code the path exists but is no folder, which is why the message below has two
  // forms.
  if (ec || !fs::is_directory(dir, ec)) {
    error = "cannot make the folder: " + (ec ? ec.message() : "something else is there");
    return false;
  }
  // mkstemp replaces the six X's in place with a name not yet taken, so no file of the user's is
  // touched, and probe afterwards holds the real name that the removal below needs.
  std::string probe = dir + "/.balance-XXXXXX";
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) {
    error = std::string("cannot write in it: ") + std::strerror(errno);
    return false;
  }
  ::close(fd);
  fs::remove(probe, ec);
  return true;
}

// Flushes before asking the stream, because a full disk may show only when the buffer is written
// out. A file that could not be opened leaves the stream failed as well, so one test covers both.
bool writeText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.flush();
  return static_cast<bool>(out);
}

// One row per summary, in the summaries' order. The percentiles are taken over from the summary
// and not worked out again, so the chart's marks agree with the table; only the single survival
// times come from the rounds.
std::vector<dt::app::ChartRow> chartRows(const std::vector<RoundOutcome>& rounds,
                                         const std::vector<dt::balance::GunSummary>& guns) {
  std::vector<dt::app::ChartRow> rows;
  for (const dt::balance::GunSummary& g : guns) {
    dt::app::ChartRow row{
        std::string(dt::balance::gunName(g.gun)), {}, g.survivalP10, g.survivalP50, g.survivalP90};
    for (const RoundOutcome& r : rounds) {
      if (r.gun == g.gun) row.seconds.push_back(r.survivalTime);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// Checks the seeds and the output folder first, then lists the rounds, plays them in workers,
// matches each report to its round and writes the table, the CSV files and the chart. A single
// failed round or an interruption stops it before any result is written. Returns the exit code.
int balance(const BalanceArguments& args) {
  // Unsigned arithmetic wraps, which the comparison below detects: the largest seed with 2 rounds
  // gives last = 0, smaller than the seed. With 1 round last equals the seed and passes. This
  // relies on rounds being at least 1.
  const std::uint64_t last = args.seed + (args.rounds - 1);
  if (last < args.seed) {
    std::cerr << "deadtime balance: --seed " << args.seed << " with --rounds " << args.rounds
              << " runs past the largest seed, " << std::numeric_limits<std::uint64_t>::max()
              << "\n";
    return dt::app::kUsageError;
  }
  std::string error;
  if (!prepareOutput(args.out, error)) {
    std::cerr << "deadtime balance: --out \"" << args.out << "\": " << error << "\n";
    return dt::app::kUsageError;
  }

  std::vector<Round> rounds;
  // Lists all rounds of one gun before the next. With --seed 10 and --rounds 3 each chosen gun
  // gets the seeds 10, 11 and 12, so the guns are compared on the same seeds.
  for (std::size_t gun = 0; gun < kGunNames.size(); ++gun) {
    if (args.gun != kAllGuns && args.gun != kGunNames[gun]) continue;
    for (std::uint64_t i = 0; i < args.rounds; ++i) {
      rounds.push_back({static_cast<int>(gun), args.seed + i});
    }
  }
  // hardware_concurrency() may return 0 when the number is unknown; at least one worker is used
  // then.
  const std::size_t jobs =
      args.jobs > 0 ? args.jobs : std::max(1u, std::thread::hardware_concurrency());

  // The bar goes to standard error, as do the messages and the timing line, so standard output
  // carries the table alone and can be redirected.
  dt::app::ProgressBar bar(std::cerr, rounds.size(), "rounds", dt::app::standardErrorIsATerminal());
  std::vector<dt::app::WorkerReport> reports;
  const auto start = std::chrono::steady_clock::now();
  {
    // Lives only as long as this block: once the workers are done, Ctrl-C acts again as it did
    // before the lab.
    InterruptCatch catchInterrupts;
    interrupted = 0;
    dt::app::WorkerPoolOptions pool;
    pool.jobs = jobs;
    pool.stop = &interrupted;
    pool.progress = [&](std::size_t done) { bar.update(done); };
    // The index picks the round to play, and the text returned comes back in the report that
    // carries the same index. The captured locals outlive the call.
    reports = dt::app::runWorkers(rounds.size(), pool, [&](std::size_t i, const std::string& dir) {
      return playRound(rounds[i], args, dir);
    });
  }
  bar.finish();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  // Ctrl-C reaches the workers too, which then end by the signal: that is no failure of theirs.
  if (interrupted) {
    const auto played = std::count_if(reports.begin(), reports.end(),
                                      [](const dt::app::WorkerReport& r) { return r.ok; });
    std::cerr << "deadtime balance: interrupted after " << played << " of " << rounds.size()
              << " rounds; no table is made\n";
    return kInterrupted;
  }
  std::vector<RoundOutcome> outcomes;
  bool failed = false;
  // Goes by report.index and not by the position in reports, so the order of the reports does not
  // matter.
  for (const dt::app::WorkerReport& report : reports) {
    const Round& round = rounds[report.index];
    std::optional<RoundOutcome> outcome;
    if (report.ok) outcome = dt::balance::decode(report.text);
    // Only the round asked for counts: results are gathered by gun and seed.
    if (outcome && (outcome->gun != round.gun || outcome->seed != round.seed)) outcome.reset();
    if (!outcome) {
      std::cerr << "deadtime balance: the round of the "
                << kGunNames[static_cast<std::size_t>(round.gun)] << " with seed " << round.seed
                << " failed: "
                << (report.ok ? "its result \"" + report.text + "\" reads as no round"
                              : report.text)
                << "\n";
      // Carries on after a failure, so that every failed round is named with its seed and can be
      // replayed alone.
      failed = true;
      continue;
    }
    outcomes.push_back(*outcome);
  }
  // With rounds left out, the guns would be compared on different sets of seeds, so there is
  // either a full table or none.
  if (failed) {
    std::cerr << "deadtime balance: no table is made while rounds fail\n";
    return 1;
  }
  const std::vector<dt::balance::GunSummary> guns = dt::balance::summarise(outcomes);
  const std::string table = dt::balance::tableText(guns);
  std::cout << table << std::flush;
  // The rate is rounds over wall-clock time, not time per worker: 500 rounds in 25 s read as 20.0
  // a second, however many workers shared them.
  std::fprintf(stderr, "deadtime balance: %zu rounds in %.1f s on %zu worker%s, %.1f a second\n",
               rounds.size(), seconds, jobs, jobs == 1 ? "" : "s",
               static_cast<double>(rounds.size()) / seconds);

  const std::string title = std::to_string(args.rounds) + " rounds a gun, seeds " +
                            std::to_string(args.seed) + " to " + std::to_string(last) +
                            ": survival time";
  const dt::RgbImage chart =
      dt::app::drawSurvivalChart(chartRows(outcomes, guns), title, dt::app::ChartFont::load());
  // The chain stops at the first file that fails; files written before it stay in the folder.
  bool written = writeText(args.out + "/balance.txt", table) &&
                 writeText(args.out + "/balance.csv", dt::balance::tableCsv(guns)) &&
                 writeText(args.out + "/rounds.csv", dt::balance::roundsCsv(outcomes));
  // Only this call can fill error at this point. After a failed text file it is still empty, and
  // the message below leaves the reason out.
  if (written && !dt::writePngFile(args.out + "/balance.png", chart, error)) written = false;
  if (!written) {
    std::cerr << "deadtime balance: the results could not all be written into \"" << args.out
              << "\"" << (error.empty() ? "" : ": " + error) << "\n";
    return 1;
  }
  return 0;
}

// Declares the options at start-up and returns the action to run after parsing. The checks here
// are what balance() relies on for its ranges.
const dt::app::SubcommandRegistration registration(
    {"balance", "Play many autopilot rounds in parallel and sum them up per gun",
     [](CLI::App& command) -> dt::app::SubcommandAction {
       auto args = std::make_shared<BalanceArguments>();
       command.footer(
           "Each round is `deadtime autoplay --seed S --gun G --revives R` in a process of its "
           "own. Exit code: 0 played, 1 a round failed (its seed is named) or the results could "
           "not be written, 2 bad arguments or an output folder that cannot be written, 130 "
           "interrupted. See docs/balance.md.");
       // The lower bound of 1 matters beyond tidiness: balance() subtracts 1 from this unsigned
       // number to find the last seed.
       command.add_option("--rounds", args->rounds, "rounds for each gun, seeds S to S+N-1")
           ->required()
           ->check(dt::app::wholeNumber(1, 1000000));
       // Leaving the option out keeps the 0 that stands for every core; typing 0 is refused.
       command.add_option("--jobs", args->jobs, "worker processes at once (default: every core)")
           ->check(dt::app::wholeNumber(1, 4096));
       command
           .add_option("--gun", args->gun,
                       "pistol, smg, shotgun, rifle, sniper, or all of them (default: all)")
           ->check(dt::app::gunName(kAllGuns));
       command.add_option("--seed", args->seed, "seed of the first round (default: 1)")
           ->check(dt::app::wholeNumber());
       command.add_option("--out", args->out,
                          "folder for balance.txt, balance.csv, rounds.csv and balance.png "
                          "(default: balance)");
       command
           .add_option("--max-seconds", args->maxSeconds,
                       "seconds of play after which a round is stopped (default: 600)")
           ->check(dt::app::positiveNumber());
       command
           .add_option("--revives", args->revives,
                       "revive offers the pilot takes in each round (default: 1)")
           ->check(dt::app::wholeNumber(0, 1000));
       // Holds the shared pointer by value, so the fields bound to the options live on until the
       // lab has run.
       return [args] { return balance(*args); };
     }});

}  // namespace
