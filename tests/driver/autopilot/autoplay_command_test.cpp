// `deadtime autoplay` and `deadtime run` as a player or scripts/play runs them: the program itself.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "driver/scenario/temporary_folder.h"

namespace {

// The build supplies the folder as a string literal that is joined to the name at compile time, so
// the program must be built before these tests run.
const std::string kProgram = DT_BINARY_DIR "/deadtime";

/// Runs the command line with its output in `out`; returns its exit code.
int run(const std::string& arguments, const std::string& out) {
  // std::system returns a wait status and not the exit code, so it has to be unpacked. A program
  // ended by a signal gives -1, which matches none of the codes expected here. The shell splits
  // the text at spaces, so paths in the arguments must contain none.
  const int status =
      std::system((kProgram + " " + arguments + " >" + out + " 2>/dev/null").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// As run, with what the terminal shows (stdout and stderr) in `out`.
int runOnTerminal(const std::string& arguments, const std::string& out) {
  // The order of the redirections matters: stdout goes to the file first, then stderr joins it.
  // The other way round, stderr would stay on the test's own output.
  const int status = std::system((kProgram + " " + arguments + " >" + out + " 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that cannot be opened reads as empty text, so a missing output shows up as a failed
// search in the caller.
std::string contents(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(AutoplayCommand, AnswersTheHelpProbeOfScriptsPlay) {
  dt::scenario::TemporaryFolder dir;
  EXPECT_EQ(run("autoplay --help", dir.path() + "/help.txt"), 0);
  EXPECT_NE(contents(dir.path() + "/help.txt").find("--record"), std::string::npos);
}

// One recorded round feeds three checks: its summary, its replay through `run`, and a second round
// on the same data folder that must open with the coins of the first.
TEST(AutoplayCommand, PlaysARoundPrintsItsSummaryAndRecordsAReplayThatRunPasses) {
  dt::scenario::TemporaryFolder dir;
  const std::string data = dir.path() + "/data";
  const std::string replay = dir.path() + "/round.dts";
  ASSERT_EQ(run("autoplay --seed 3 --max-seconds 20 --data-dir " + data + " --record " + replay,
                dir.path() + "/summary.txt"),
            0);
  const std::string summary = contents(dir.path() + "/summary.txt");
  EXPECT_NE(summary.find("seed: 3\n"), std::string::npos) << summary;
  EXPECT_NE(summary.find("ended: time limit of 20 s reached"), std::string::npos) << summary;
  EXPECT_NE(summary.find("survival time: 20 s\n"), std::string::npos) << summary;
  EXPECT_NE(summary.find("\nkills: "), std::string::npos) << summary;

  // Exit code 0 means that the checks written into the replay held. The replay is not told of the
  // data folder, so it cannot lean on the coins just stored there.
  EXPECT_EQ(run("run " + replay, dir.path() + "/replay.txt"), 0)
      << contents(dir.path() + "/replay.txt");

  // The round paid into the store it was given, and the next round starts from there.
  ASSERT_EQ(run("autoplay --seed 3 --max-seconds 1 --data-dir " + data, dir.path() + "/second.txt"),
            0);
  const std::size_t coins = summary.find("coins earned: ");
  ASSERT_NE(coins, std::string::npos);
  // The label "coins earned: " is 14 characters long, so atoi starts at the number and stops at
  // the line end.
  const int earned = std::atoi(summary.c_str() + coins + 14);
  // The second round lasts one second and must earn nothing for the balance to match. The line end
  // in the search text keeps 18 from matching 180.
  EXPECT_NE(contents(dir.path() + "/second.txt").find("balance: " + std::to_string(earned) + "\n"),
            std::string::npos);
}

// Gives -1 when the summary has no balance line, so a missing line cannot pass for an empty purse.
// The 9 is the length of the label.
int balanceIn(const std::string& summary) {
  const std::size_t at = summary.find("balance: ");
  return at == std::string::npos ? -1 : std::atoi(summary.c_str() + at + 9);
}

TEST(AutoplayCommand, WithoutADataFolderTheBotPlaysOnAScratchFolderAndLeavesThePlayersSaveAlone) {
  dt::scenario::TemporaryFolder dir;
  const std::string save = dir.path() + "/save";
  // A player's save with coins in it, made by a round the player asked to keep.
  ASSERT_EQ(run("autoplay --seed 3 --max-seconds 20 --data-dir " + save, dir.path() + "/kept.txt"),
            0);
  const int savedCoins = balanceIn(contents(dir.path() + "/kept.txt"));
  // With no coins saved, a round that started from the save and one that started from nothing
  // would show the same balance, and the comparison below would prove nothing.
  ASSERT_GT(savedCoins, 0);

  // Every place a player's save may be found points at it, and the scratch folder goes under tmp.
  const std::string tmp = dir.path() + "/tmp";
  // The folder must exist before the program is pointed at it through TMPDIR, and the emptiness
  // check later needs it to be there as well.
  std::filesystem::create_directory(tmp);
  // Assignments in front of a command apply to that command alone, so the test's own environment
  // stays as it was.
  const std::string env = "DEADTIME_DATA_DIR=" + save + " XDG_DATA_HOME=" + save + " HOME=" + save +
                          " TMPDIR=" + tmp + " ";
  // The second pass would show a higher balance if the first had left its progress behind for the
  // next round to pick up.
  for (int round = 1; round <= 2; ++round) {
    const std::string out = dir.path() + "/scratch" + std::to_string(round) + ".txt";
    ASSERT_EQ(std::system(
                  (env + kProgram + " autoplay --seed 3 --max-seconds 20 >" + out + " 2>/dev/null")
                      .c_str()),
              0);
    const std::string summary = contents(out);
    EXPECT_EQ(balanceIn(summary), savedCoins) << "each scratch round starts from nothing and "
                                                 "earns what the kept one did:\n"
                                              << summary;
    EXPECT_NE(summary.find("progress: not kept"), std::string::npos) << summary;
    EXPECT_TRUE(std::filesystem::is_empty(tmp)) << "the scratch folder is removed afterwards";
  }

  // The player's save holds what it held.
  ASSERT_EQ(run("autoplay --seed 3 --max-seconds 1 --data-dir " + save, dir.path() + "/after.txt"),
            0);
  const std::string after = contents(dir.path() + "/after.txt");
  EXPECT_NE(after.find("balance: " + std::to_string(savedCoins) + "\n"), std::string::npos)
      << after;
  // The closing round names its data folder, so the notice about progress not being kept must be
  // absent.
  EXPECT_EQ(after.find("progress: not kept"), std::string::npos) << after;
}

// The prefix and the line end are part of the search, so a longer message that merely contains one
// of the words does not count.
bool hasAmmoLine(const std::string& text) {
  // The round's ammo readout logs one of these every frame.
  return text.find("[info] True\n") != std::string::npos ||
         text.find("[info] False\n") != std::string::npos;
}

// The cases share one data folder, so coins may carry over from one to the next. Only the survival
// time and the log lines are compared, and these do not depend on the balance.
TEST(AutoplayCommand, TheTerminalShowsTheSummaryAndWarningsOnlyUnlessAskedForMore) {
  dt::scenario::TemporaryFolder dir;
  const std::string round = "autoplay --seed 3 --max-seconds 2 --data-dir " + dir.path() + "/data";
  struct Case {
    const char* options;
    bool infoLines;
  };
  // No option behaves like warning. Info lines appear for --verbose and for the levels info and
  // debug, while the summary must appear in all six cases, even at level error.
  for (const Case& c : {Case{"", false}, Case{" --log-level warning", false},
                        Case{" --log-level error", false}, Case{" --verbose", true},
                        Case{" --log-level info", true}, Case{" --log-level debug", true}}) {
    const std::string out = dir.path() + "/terminal.txt";
    ASSERT_EQ(runOnTerminal(round + c.options, out), 0) << c.options;
    const std::string shown = contents(out);
    EXPECT_NE(shown.find("survival time: 2 s\n"), std::string::npos) << c.options << "\n" << shown;
    EXPECT_EQ(hasAmmoLine(shown), c.infoLines) << c.options;
    // A wider check than the one above: when info is off, no info line of any kind may reach the
    // terminal.
    if (!c.infoLines) {
      EXPECT_EQ(shown.find("[info]"), std::string::npos) << c.options << "\n" << shown;
    }
  }
  // An unknown level is refused, and so is --verbose together with --log-level, even though each
  // works alone and both ask for the same level here. Both give exit code 2.
  for (const char* wrong : {" --log-level loud", " --verbose --log-level info"}) {
    EXPECT_EQ(runOnTerminal(round + wrong, dir.path() + "/wrong.txt"), 2) << wrong;
  }
}

TEST(RunCommand, ScriptsSeeEveryLogLineWhileTheTerminalShowsThemOnlyWhenAskedTo) {
  dt::scenario::TemporaryFolder dir;
  const std::string script = dir.path() + "/ammo.dts";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the program reads it. The script's own check wants at least three False lines
  // after three frames, so exit code 0 proves that they were logged even when the terminal shows
  // none.
  std::ofstream(script) << "load Gameplay\nframes 3\nexpect log count False >= 3\n";
  const std::string out = dir.path() + "/terminal.txt";
  ASSERT_EQ(runOnTerminal("run " + script, out), 0) << contents(out);
  EXPECT_FALSE(hasAmmoLine(contents(out))) << contents(out);
  ASSERT_EQ(runOnTerminal("run --verbose " + script, out), 0) << contents(out);
  EXPECT_TRUE(hasAmmoLine(contents(out))) << contents(out);
}

// The folder in the replay path does not exist, so the file cannot even be opened. That gives exit
// code 2, unlike a replay that opens but fails while being written, which gives 1.
TEST(AutoplayCommand, RefusesAReplayItCannotWrite) {
  dt::scenario::TemporaryFolder dir;
  EXPECT_EQ(run("autoplay --max-seconds 1 --data-dir " + dir.path() + " --record " + dir.path() +
                    "/no/such/folder/round.dts",
                dir.path() + "/out.txt"),
            2);
}

// Every numeric option goes through one shared check: text that would wrap, saturate or is no
// finite number is refused with a line naming the option, before anything plays.
TEST(AutoplayCommand, RefusesNumbersThatWouldBecomeOtherNumbersAndAReplayThatWasNotWritten) {
  dt::scenario::TemporaryFolder dir;
  const std::string data = " --data-dir " + dir.path() + "/data";
  struct Case {
    std::string arguments;
    int code;
    std::string line;  // a line of what it says on stderr
  };
  // The largest seed is 2^64 - 1. One more would wrap or saturate in a plain conversion and -1
  // would wrap round to that same maximum, so both must be refused and not quietly played as
  // another seed. The last row uses the maximum itself, which is accepted. There /dev/full opens
  // normally but fails every write for lack of space, so the fault only shows once the round is
  // under way.
  const Case cases[] = {
      {"autoplay --max-seconds nan" + data, 2,
       "--max-seconds: \"nan\" is not a finite number above 0"},
      {"autoplay --max-seconds inf" + data, 2,
       "--max-seconds: \"inf\" is not a finite number above 0"},
      {"autoplay --max-seconds 0" + data, 2, "--max-seconds: \"0\" is not a finite number above 0"},
      {"autoplay --seed -1" + data, 2,
       "--seed: \"-1\" is not a whole number from 0 to 18446744073709551615"},
      {"autoplay --seed 18446744073709551616" + data, 2,
       "--seed: \"18446744073709551616\" is not a whole number from 0 to 18446744073709551615"},
      {"autoplay --seed 1.5" + data, 2,
       "--seed: \"1.5\" is not a whole number from 0 to 18446744073709551615"},
      {"autoplay --dt nan" + data, 2, "--dt: \"nan\" is not a number from 1e-04 to 1"},
      {"play --seed -1", 2, "--seed: \"-1\" is not a whole number from 0 to 18446744073709551615"},
      {"play --fps 1e9", 2, "--fps: \"1e9\" is not a whole number from 0 to 1000"},
      {"play --width 64.5", 2, "--width: \"64.5\" is not a whole number from 64 to 16384"},
      {"play --frames nan", 2, "--frames: \"nan\" is not a whole number from 0 to 2147483647"},
      // The round plays, but every write of the replay fails: that is no success.
      {"autoplay --seed 18446744073709551615 --max-seconds 1 --record /dev/full" + data, 1,
       "deadtime autoplay: the replay \"/dev/full\" was not written whole"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const std::string err = dir.path() + "/err.txt";
    // Only stderr is kept, since the refusals are expected there. Input comes from /dev/null, so
    // anything that reads it meets the end at once and does not wait.
    const int status = std::system(
        (kProgram + " " + c.arguments + " >/dev/null 2>" + err + " </dev/null").c_str());
    // The exit code has meaning only if the program ended by itself, so this has to be settled
    // first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.code);
    const std::string said = contents(err);
    // The added line end means that the message must finish its line exactly there, with nothing
    // after it.
    EXPECT_NE(said.find(c.line + "\n"), std::string::npos) << said;
  }
}

}  // namespace
