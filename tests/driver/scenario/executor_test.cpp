/*
 * Runs whole scenario scripts against small probe scenes and checks the exit code and the printed
 * text. The code is 0 when every expectation held, 1 when one failed and 2 when the script itself
 * could not be carried out. Most scripts sit in three tables, one for each code, and go through
 * run(), which keeps only the code and the output. The Driver tests cover what a table cannot:
 * several runs sharing a folder, or an Executor kept alive so that its world can be inspected
 * between commands.
 */
#include "driver/scenario/executor.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "driver/driver_probe.h"
#include "platform/entity.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/world.h"

namespace dt::scenario {
namespace {

namespace fs = std::filesystem;

// The scene folder is where "load probe" and its siblings are looked up. dataFolder is left unset,
// so a run made with these options uses a temporary store unless its script has a data command.
RunOptions probeOptions() {
  RunOptions options;
  options.sceneFolders = {std::string(DT_SOURCE_DIR) + "/tests/driver/scenes"};
  return options;
}

struct Outcome {
  int code;
  std::string output;
};

// The default argument is evaluated anew at each call, so no test can change the options of
// another.
Outcome run(std::string_view script, const RunOptions& options = probeOptions()) {
  std::ostringstream out;
  // The code is stored before the stream is read, as the output is complete only once the script
  // has ended.
  int code = runScript(script, options, out);
  return {code, out.str()};
}

struct ScriptCase {
  const char* name;
  const char* script;
  // 0 for a pass, 1 for a failed expectation, 2 for a script error.
  int code;
  const char* output;  ///< Must appear in what the run prints; "" for a silent pass.
};

std::ostream& operator<<(std::ostream& os, const ScriptCase& c) { return os << c.name; }

// gtest builds the test's name from this, so a name may hold only letters, digits and underscores
// and must be unique within its table. TimeScale can appear in two tables because each has its own
// prefix.
std::string caseName(const ::testing::TestParamInfo<ScriptCase>& info) { return info.param.name; }

class Scripts : public ::testing::TestWithParam<ScriptCase> {
 protected:
  // The echo switch belongs to the log and not to the fixture, so it stays off after the test
  // unless TearDown turns it back on.
  void SetUp() override { log::setEcho(false); }
  void TearDown() override { log::setEcho(true); }
};

TEST_P(Scripts, EndAsExpected) {
  const ScriptCase& c = GetParam();
  Outcome got = run(c.script);
  EXPECT_EQ(got.code, c.code) << got.output;
  // Silence needs a check of its own: a search for "" succeeds in any text, so the other branch
  // would let unexpected output through.
  if (*c.output == '\0') {
    EXPECT_EQ(got.output, "");
  } else {
    EXPECT_NE(got.output.find(c.output), std::string::npos) << got.output;
  }
}

// The scripts check themselves, so code 0 with no output means that each expect held.
// SecondsRoundUpToWholeFrames adds up to 16: 1 s at 0.1 is 10 frames, 0.05 s one more, 0 s none,
// and 1.01 s at 0.25 is 4.04, so 5. In the plays row, beep reaches 3 from two plays on the second
// source and one on the first after its clip was changed from hum. The \xBF escape ends only
// because "s" is no hex digit; a script starting with "c" or "d" there would need a split literal.
INSTANTIATE_TEST_SUITE_P(
    Passing, Scripts,
    ::testing::Values(
        ScriptCase{"LoadAndRunFrames",
                   "load probe\nexpect scene probe\nframes 3\n"
                   "expect field Player DriverProbe.framesSeen == 3",
                   0, ""},
        ScriptCase{
            "SecondsRoundUpToWholeFrames",
            "load probe\ndt 0.1\nseconds 1\nexpect field Player DriverProbe.framesSeen == 10\n"
            "seconds 0.05\nexpect field Player DriverProbe.framesSeen == 11\n"
            "seconds 0\nexpect field Player DriverProbe.framesSeen == 11\n"
            "dt 0.25\nseconds 1.01\nexpect field Player DriverProbe.framesSeen == 16",
            0, ""},
        ScriptCase{"CallOperations",
                   "load probe\ncall Player DriverProbe.bump\ncall Player DriverProbe.add -5\n"
                   "expect field Player DriverProbe.count == -4",
                   0, ""},
        ScriptCase{
            "SetFieldsOfEveryKind",
            "load probe\n"
            "set Player DriverProbe.count 4\n"
            "expect field Player DriverProbe.count == 4\n"
            "set Player DriverProbe.speed 2.5\nexpect field Player DriverProbe.speed >= 2.5\n"
            "set Player DriverProbe.label \"two words\"\n"
            "expect field Player DriverProbe.label == \"two words\"\n"
            "set Player DriverProbe.label 12\nexpect field Player DriverProbe.label == 12\n"
            "set Player DriverProbe.armed true\nexpect field Player DriverProbe.armed == true\n"
            "set Player DriverProbe.offset 1,2,3\n"
            "expect field Player DriverProbe.offset == \"[1, 2, 3]\"\n"
            "set Player DriverProbe.steps \"[4, 5]\"\n"
            "expect field Player DriverProbe.steps != 4,6\n"
            "set Player DriverProbe.target HUD/panel/timer\n"
            "expect field Player DriverProbe.target == HUD/panel/timer\n"
            "set Player DriverProbe.target timer#1\n"
            "expect field Player DriverProbe.target == HUD/timer\n"
            "set Player DriverProbe.target null\nexpect field Player DriverProbe.target == null",
            0, ""},
        ScriptCase{"EntityStates",
                   "load probe\nexpect active zombie#1 false\nexpect active zombie#2 true\n"
                   "expect active Template false\nexpect exists zombie true\n"
                   "expect exists zombie#2 true\nexpect exists zombie#3 false\n"
                   "expect exists ghost false\nexpect count zombie == 2\nexpect count timer == 2\n"
                   "expect count HUD/* == 2\nexpect count * == 8\nexpect count ghost* == 0",
                   0, ""},
        ScriptCase{
            "SpawnActivatesACloneOfATemplate",
            "load probe\nspawn Template 1 2 3\nexpect active Template(Clone) true\n"
            "expect active Template false\nexpect field Template(Clone) DriverProbe.count == 7\n"
            "frames 2\nexpect field Template(Clone) DriverProbe.framesSeen == 2\n"
            "spawn Template 0 0 0\nexpect count Template(Clone) == 2",
            0, ""},
        ScriptCase{"StoreEdits",
                   "store set coins int 5\nexpect store coins == 5\nexpect store coins > 4.5\n"
                   "store set speed float 0.5\nexpect store speed == 0.5\n"
                   "store set name string \"a b\"\nexpect store name == \"a b\"\n"
                   "store set coins string five\nexpect store coins == five\n"
                   "store remove coins\nexpect store coins absent\n"
                   "store clear\nexpect store name absent\nexpect store speed absent",
                   0, ""},
        ScriptCase{"TimeScale", "expect timescale == 1\nexpect timescale > 0.5", 0, ""},
        ScriptCase{"LogSinceTheScriptBegan",
                   "load probe\ncall Player DriverProbe.say\nexpect log contains \"says hello\"\n"
                   "expect log count \"says hello\" == 1\nexpect log lacks \"goodbye\"\n"
                   "call HUD/timer DriverProbe.say\nexpect log count \"says hello\" == 2\n"
                   "expect log count says >= 2",
                   0, ""},
        ScriptCase{"AFaultInsideAnOperationIsLoggedAndTheScriptGoesOn",
                   "load probe\ncall Player DriverProbe.fault\n"
                   "expect log contains \"Player: DriverProbe.fault failed: the probe broke\"\n"
                   "call Player DriverProbe.bump\nexpect field Player DriverProbe.count == 1",
                   0, ""},
        ScriptCase{"CharacterRoles",
                   "load probe\ndamage Player 12.5\ndamage Player 0.5\n"
                   "expect field Player DriverProbe.damageTaken == 13\n"
                   "move Player 4 0 4\nexpect field Player DriverProbe.relocatedTo == 4,0,4\n"
                   "aim zombie#2\nexpect field Player DriverProbe.aimedAt == 5,0,5\n"
                   "aim 1 2 3\nexpect field Player DriverProbe.aimedAt == 1,2,3",
                   0, ""},
        ScriptCase{"ButtonsRunTheirBindings",
                   "load probe_ui\nclick OnBump\nexpect field Player DriverProbe.count == 1\n"
                   "press OnBump\nexpect field Player DriverProbe.count == 11\n"
                   "release OnBump\nexpect log contains \"probe Player says hello\"",
                   0, ""},
        ScriptCase{"UiText",
                   "load probe_ui\nexpect text Label == \"Hello there\"\n"
                   "set Label UIText.text 12\nexpect text Label == 12\nexpect text Label >= 10",
                   0, ""},
        ScriptCase{"AByteOrderMarkIsSkipped", "\xEF\xBB\xBFstore set a int 1\nexpect store a == 1",
                   0, ""},
        ScriptCase{"DumpPrintsTheState", "load probe\nframes 1\ndump", 0,
                   "\"path\": \"HUD/panel/timer\""},
        ScriptCase{"TheKthComponentOfAType",
                   "load probe_pair\nexpect field Radio DriverProbe.count == 1\n"
                   "expect field Radio DriverProbe#1.count == 1\n"
                   "expect field Radio DriverProbe#2.count == 2\n"
                   "set Radio DriverProbe#2.count 5\ncall Radio DriverProbe#2.add 3\n"
                   "expect field Radio DriverProbe#2.count == 8\n"
                   "expect field Radio DriverProbe#1.count == 1\n"
                   "expect field Radio AudioSource#2.clip == beep",
                   0, ""},
        ScriptCase{
            "EnabledIsTheComponentsOwnSwitch",
            "load probe_pair\nexpect enabled Radio DriverProbe true\n"
            "expect enabled Radio DriverProbe#2 false\n"
            "load probe\nexpect active zombie#1 false\nexpect enabled Template DriverProbe true",
            0, ""},
        ScriptCase{"PositionAndRotationInWorldSpace",
                   "load probe_pair\nexpect position Stand/Lamp 10 2 0\n"
                   "expect rotation Stand/Lamp 0 90 0\nexpect rotation Stand/Lamp 360 -270 720\n"
                   "expect position Stand/Lamp 10.0005 2 0\n"
                   "expect position Stand/Lamp 10 2.3 0.4 within 0.5\n"
                   "expect rotation Stand 0 89.9 0 within 0.2",
                   0, ""},
        ScriptCase{"PlaysOfAClipOnEverySourceOfTheEntity",
                   "load probe_pair\nexpect played Radio beep == 0\n"
                   "call Radio AudioSource#2.play\ncall Radio AudioSource#2.play\n"
                   "call Radio AudioSource.play\nset Radio AudioSource.clip beep\n"
                   "call Radio AudioSource.play\nexpect played Radio beep == 3\n"
                   "expect played Radio hum == 1\nexpect played Radio buzz == 0",
                   0, ""},
        ScriptCase{"StoreTypes",
                   "store set a int 1\nstore set b float 1\nstore set c string 1\n"
                   "expect store a type int\nexpect store b type float\n"
                   "expect store c type string",
                   0, ""},
        ScriptCase{"TagSetsTheEntitysTag", "load probe\ntag zombie#2 Enemy\ndump", 0,
                   "\"tag\": \"Enemy\""}),
    caseName);

// The message names the line, counted from 1, then what was expected and what was found. Without
// "within", a position may be off by 0.001 and a rotation by 0.01, so z = 2.01 against 2 fails;
// with "within 0.9", a z of 3 against 2 still fails, being 1 away. A missing store key counts as a
// failed expectation that got "absent", not as a script error.
INSTANTIATE_TEST_SUITE_P(
    FailedExpectations, Scripts,
    ::testing::Values(
        ScriptCase{"Field", "load probe\nexpect field Player DriverProbe.count == 1", 1,
                   "line 2: expected Player DriverProbe.count == 1, got 0\n"},
        ScriptCase{"TextField", "load probe\nexpect field Player DriverProbe.label == bob", 1,
                   "line 2: expected Player DriverProbe.label == \"bob\", got \"player\""},
        ScriptCase{"Scene", "load probe\nexpect scene other", 1,
                   "line 2: expected scene == \"other\", got \"probe\""},
        ScriptCase{"StoreAbsent", "expect store coins == 5", 1,
                   "line 1: expected store coins == 5, got absent"},
        ScriptCase{"StorePresent", "store set coins int 3\nexpect store coins absent", 1,
                   "line 2: expected store coins absent, got int 3"},
        ScriptCase{"Count", "load probe\nexpect count zombie > 2", 1,
                   "line 2: expected count of zombie > 2, got 2"},
        ScriptCase{"LogContains", "expect log contains \"nothing like this\"", 1,
                   "line 1: expected log contains \"nothing like this\", got no such line"},
        ScriptCase{"LogLacks", "load probe\ncall Player DriverProbe.say\nexpect log lacks hello", 1,
                   "line 3: expected log lacks \"hello\", got \"probe Player says hello\""},
        ScriptCase{"Active", "load probe\nexpect active zombie#1 true", 1,
                   "line 2: expected zombie#1 active == true, got false"},
        ScriptCase{"Exists", "load probe\nexpect exists ghost true", 1,
                   "line 2: expected ghost exists == true, got false"},
        ScriptCase{"TimeScale", "expect timescale < 1", 1, "line 1: expected timescale < 1, got 1"},
        ScriptCase{"Text", "load probe_ui\nexpect text Label == Hello", 1,
                   "line 2: expected text of Label == \"Hello\", got \"Hello there\""},
        ScriptCase{"Position", "load probe\nexpect position Player 1 0 2.01", 1,
                   "line 2: expected Player position == [1, 0, 2.01] within 0.001, got [1, 0, 2]"},
        ScriptCase{"PositionBeyondItsTolerance",
                   "load probe\nexpect position Player 1 0 3 within 0.9", 1,
                   "line 2: expected Player position == [1, 0, 3] within 0.9, got [1, 0, 2]"},
        ScriptCase{
            "Rotation", "load probe\nexpect rotation Template 0 90.1 0", 1,
            "line 2: expected Template rotation == [0, 90.1, 0] within 0.01, got [0, 90, 0]"},
        ScriptCase{"Enabled", "load probe_pair\nexpect enabled Radio DriverProbe#2 true", 1,
                   "line 2: expected Radio DriverProbe#2 enabled == true, got false"},
        ScriptCase{"StoreType", "store set a float 2\nexpect store a type int", 1,
                   "line 2: expected store a type int, got float"},
        ScriptCase{"StoreTypeOfNothing", "expect store a type string", 1,
                   "line 1: expected store a type string, got absent"},
        ScriptCase{"Played",
                   "load probe_pair\ncall Radio AudioSource#2.play\nexpect played Radio beep > 1",
                   1, "line 3: expected plays of \"beep\" on Radio > 1, got 1"}),
    caseName);

// Code 2 marks a command or question that makes no sense, as opposed to an answer that is wrong.
// So "expect played Player beep == 0" must not pass merely because nothing was heard: Player has
// no source to ask. 1e39 is a valid number but lies beyond the largest float, about 3.4e38. The
// aim row loads probe_other because in the probe scene aim does find something to aim with.
// Messages are matched as a part of the output, so text may follow them.
INSTANTIATE_TEST_SUITE_P(
    ScriptErrors, Scripts,
    ::testing::Values(
        ScriptCase{"MissingScene", "load nowhere", 2,
                   "line 1: cannot load scene \"nowhere\": scene \"nowhere\" not found"},
        ScriptCase{"UnknownEntity", "load probe\ncall ghost DriverProbe.bump", 2,
                   "line 2: no entity matches \"ghost\""},
        ScriptCase{"AmbiguousEntity", "load probe\ncall timer DriverProbe.bump", 2,
                   "line 2: \"timer\" matches 2 entities"},
        ScriptCase{"UnknownType", "load probe\ncall Player Nope.bump", 2,
                   "line 2: there is no component type \"Nope\""},
        ScriptCase{"MissingComponent", "load probe\ncall HUD DriverProbe.bump", 2,
                   "line 2: HUD has no DriverProbe"},
        ScriptCase{"UnknownOperation", "load probe\ncall Player DriverProbe.jump", 2,
                   "line 2: DriverProbe has no operation \"jump\""},
        ScriptCase{"MissingArgument", "load probe\ncall Player DriverProbe.add", 2,
                   "line 2: DriverProbe.add takes a whole number"},
        ScriptCase{"UnwantedArgument", "load probe\ncall Player DriverProbe.bump 3", 2,
                   "line 2: DriverProbe.bump takes no argument"},
        ScriptCase{"BadFieldValue", "load probe\nset Player DriverProbe.count 1.5", 2,
                   "line 2: DriverProbe.count: expected int, got number 1.5"},
        ScriptCase{"UnknownField", "load probe\nset Player DriverProbe.nothing 1", 2,
                   "line 2: DriverProbe has no field \"nothing\""},
        ScriptCase{"BadReference", "load probe\nset Player DriverProbe.target ghost", 2,
                   "line 2: DriverProbe.target: no entity at \"ghost\""},
        ScriptCase{"WordForANumber", "load probe\nexpect field Player DriverProbe.count == many", 2,
                   "line 2: \"many\" is not a number to compare with 0"},
        ScriptCase{"NothingToDamage", "load probe\ndamage HUD 1", 2,
                   "line 2: HUD has no component that takes damage"},
        ScriptCase{"NothingToAimWith", "load probe_other\naim 1 2 3", 2,
                   "line 2: nothing to aim with"},
        ScriptCase{"StoreIntValue", "store set coins int 1.5", 2, "line 1: \"1.5\" is not an int"},
        ScriptCase{"CountWithIndex", "load probe\nexpect count zombie#1 == 1", 2,
                   "line 2: expect count counts every match: drop the #K"},
        ScriptCase{"PointerOffScreen", "pointer down 2000 10", 2,
                   "line 1: the point lies outside the 1280 x 720 screen"},
        ScriptCase{"NoButtonThere", "load probe\npress Player", 2,
                   "line 2: Player has no UIButton"},
        ScriptCase{"NoTextThere", "load probe\nexpect text Player == x", 2,
                   "line 2: Player has no UIText"},
        ScriptCase{"BadDataFolder", "data /proc/no-such-folder", 2,
                   "line 1: cannot use \"/proc/no-such-folder\" as the data folder"},
        ScriptCase{"FewerComponentsThanK", "load probe_pair\ncall Radio DriverProbe#3.bump", 2,
                   "line 2: Radio has 2 DriverProbe, not 3"},
        ScriptCase{"NoComponentForK", "load probe\nexpect enabled HUD DriverProbe#2 true", 2,
                   "line 2: HUD has no DriverProbe"},
        ScriptCase{"ReadOnlyField", "load probe_pair\nset Radio AudioSource#2.lastClip hum", 2,
                   "line 2: AudioSource#2.lastClip: \"lastClip\" is read-only"},
        ScriptCase{"NoSourceToHear", "load probe\nexpect played Player beep == 0", 2,
                   "line 2: Player has no AudioSource"},
        ScriptCase{"TimeScaleBeyondAFloat", "timescale 1e39", 2,
                   "line 1: a time scale of 1e39 cannot be run as a float"},
        ScriptCase{"SyntaxIsCheckedBeforeAnythingRuns", "store set a int 1\nfly", 2,
                   "line 2: unknown command \"fly\""}),
    caseName);

// For tests that need a folder on disk or an Executor of their own. The folder is made on first
// use and removed afterwards, so a test that never asks for one leaves the disk alone.
class Driver : public ::testing::Test {
 protected:
  void SetUp() override { log::setEcho(false); }
  void TearDown() override {
    log::setEcho(true);
    std::error_code ec;
    // The error_code overload keeps a failed clean-up from throwing out of TearDown. The empty
    // check skips tests that never called folder().
    if (!folder_.empty()) fs::remove_all(folder_, ec);
  }

  /// A fresh folder of this test's own.
  std::string folder() {
    // Later calls return the same path without wiping it, so what a test has written there
    // survives between its runs.
    if (folder_.empty()) {
      // The process id keeps test processes running side by side apart, and the test's name does
      // the same for tests within one process.
      folder_ = (fs::temp_directory_path() /
                 ("dt_driver_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                    .string();
      // Process ids are reused, so a folder left behind by an earlier process could carry this
      // very name; its contents would spoil a test that expects an empty store.
      fs::remove_all(folder_);
      fs::create_directories(folder_);
    }
    return folder_;
  }

  // Goes around runScript() so that the caller keeps the Executor. A test can look at the world
  // after one batch of commands and then feed in the next, with settings such as dt still in
  // force.
  static void runLines(Executor& executor, std::string_view script) {
    for (const Command& c : Executor::syntax().parse(script)) executor.run(c);
  }

 private:
  std::string folder_;
};

TEST_F(Driver, AFailedExpectationStopsTheScriptAtOnce) {
  Outcome got = run("load probe\nexpect count zombie == 9\ncall Player DriverProbe.say");
  EXPECT_EQ(got.code, 1);
  for (const log::Line& line : log::lines()) {
    EXPECT_EQ(line.text.find("says hello"), std::string::npos) << "line 3 ran";
  }
}

TEST_F(Driver, LogLinesFromBeforeTheScriptDoNotCount) {
  // The same words that DriverProbe.say logs for Player, so an expectation that searched the whole
  // log would find them and fail.
  log::info("probe Player says hello");
  EXPECT_EQ(run("expect log lacks \"says hello\"\nexpect log count hello == 0").code, 0);
}

TEST_F(Driver, TheDataFolderKeepsTheStoreBetweenRuns) {
  // folder() makes only the parent. The data folder itself does not exist yet when the first run
  // is told to use it.
  const std::string dir = folder() + "/data";
  EXPECT_EQ(run("data " + dir + "\nstore set coins int 40").code, 0);
  EXPECT_EQ(run("data " + dir + "\nexpect store coins == 40").code, 0);
  // The same folder, now given through the options: a script without a data command must find the
  // 40 coins there as well.
  RunOptions withDefault = probeOptions();
  withDefault.dataFolder = dir;
  EXPECT_EQ(run("expect store coins == 40", withDefault).code, 0);
  // A `data` command overrides the default folder.
  EXPECT_EQ(run("data " + folder() + "/other\nexpect store coins absent", withDefault).code, 0);
}

TEST_F(Driver, WithoutADataFolderEachRunHasAFreshTemporaryOneThatIsRemoved) {
  const char* old = std::getenv("TMPDIR");
  // Copied before setenv, which may invalidate the text that getenv returned. After that, old
  // serves only to tell a variable that was unset from one that was empty.
  std::string saved = old ? old : "";
  ::setenv("TMPDIR", folder().c_str(), 1);
  // From here on temporary folders are created inside folder(). That path was worked out before
  // TMPDIR changed and is cached, so asking for it again does not nest it inside itself.
  Outcome first = run("store set coins int 40\nexpect store coins == 40");
  // Has to be measured between the runs; looked at only after the second, a leftover could not be
  // pinned on either of them.
  bool emptyAfterFirst = fs::is_empty(folder());
  Outcome second = run("expect store coins absent");
  bool emptyAfterSecond = fs::is_empty(folder());
  if (old) {
    ::setenv("TMPDIR", saved.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  // The checks wait until TMPDIR has been put back, so the results are held in locals until then.
  EXPECT_EQ(first.code, 0) << first.output;
  EXPECT_EQ(second.code, 0) << second.output;
  EXPECT_TRUE(emptyAfterFirst);
  EXPECT_TRUE(emptyAfterSecond);
}

TEST_F(Driver, AMissingScriptFileIsAScriptError) {
  std::ostringstream out;
  EXPECT_EQ(runScriptFile(folder() + "/none.dts", probeOptions(), out), 2);
  EXPECT_NE(out.str().find("line 0: cannot read the script"), std::string::npos) << out.str();
}

// The spawn command gives only a position; the rotation has to come from Template, which the scene
// turns by 90 degrees about y.
TEST_F(Driver, SpawnPlacesTheCloneWithTheOriginalsRotation) {
  std::ostringstream out;
  Executor executor(probeOptions(), out);
  runLines(executor, "load probe\nspawn Template 1 2 3");
  // Searching among inactive entities too separates two failures: a clone that was never made
  // gives null here, while one that was made but not activated fails the check on
  // activeInHierarchy().
  Entity* clone = executor.world().findIncludingInactive("Template(Clone)");
  // ASSERT rather than EXPECT, because the lines below dereference the pointer.
  ASSERT_NE(clone, nullptr);
  EXPECT_TRUE(clone->activeInHierarchy());
  Vec3 p = clone->transform().position();
  EXPECT_EQ(p, (Vec3{1, 2, 3}));
  // Compared with some slack, as an angle may pick up rounding on its way through the transform.
  EXPECT_NEAR(clone->transform().eulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(Driver, MoveSetsThePositionOfWhatHasNoRelocation) {
  std::ostringstream out;
  Executor executor(probeOptions(), out);
  // One command, two routes: the panel has nothing that handles relocation, so its transform is
  // set directly, while Player's own component decides where Player ends up.
  runLines(executor, "load probe\nmove HUD/panel 3 4 5\nmove Player 1 1 1");
  EXPECT_EQ(executor.world().find("HUD/panel")->transform().position(), (Vec3{3, 4, 5}));
  // The probe's relocation lands a metre above the point: the driver went through it.
  EXPECT_EQ(executor.world().find("Player")->transform().position(), (Vec3{1, 2, 1}));
}

TEST_F(Driver, RawInputArrivesWithTheNextFrame) {
  std::ostringstream out;
  Executor executor(probeOptions(), out);
  // Taken before the scene is loaded and used after it, so the test counts on load keeping the
  // same World and Input.
  Input& input = executor.world().input();
  runLines(executor, "load probe\nkey down Space\npointer down 100 200");
  // Commands only queue the events. The key must not read as held until a frame has taken them in,
  // just as the game would see it.
  EXPECT_FALSE(input.keyHeld("Space"));
  runLines(executor, "frames 1");
  EXPECT_TRUE(input.keyPressed("Space"));
  // Stops the test before the pointer is dereferenced below.
  ASSERT_NE(input.pointer(0), nullptr);
  EXPECT_TRUE(input.pointer(0)->pressed);
  EXPECT_EQ(input.pointer(0)->position, (Vec2{100, 200}));
  // A move and a key release queued together must both arrive in the single frame that follows.
  runLines(executor, "pointer move 300 400\nkey up Space\nframes 1");
  EXPECT_EQ(input.pointer(0)->position, (Vec2{300, 400}));
  EXPECT_TRUE(input.keyReleased("Space"));
  runLines(executor, "pointer up 300 400\nframes 1");
  // After the release the pointer may be gone or may still be listed as no longer held; either is
  // accepted. The null check comes first so that held is not read through a null pointer.
  EXPECT_TRUE(input.pointer(0) == nullptr || !input.pointer(0)->held);
}

TEST_F(Driver, TimeScaleSlowsAndStopsGameTime) {
  std::ostringstream out;
  Executor executor(probeOptions(), out);
  // At scale 0 the frames still run and are counted, but game time stands still: 5 frames and 0
  // seconds. The count of exactly 5 also shows that load runs no frame of its own.
  runLines(executor, "load probe\ndt 0.1\ntimescale 0\nframes 5");
  EXPECT_EQ(executor.world().time().gameTime, 0);
  EXPECT_EQ(executor.world().time().frameCount, 5u);
  // dt is still 0.1 from the first batch, so four frames at half speed add 4 * 0.1 * 0.5 = 0.2
  // seconds to a clock that stood at 0.
  runLines(executor, "timescale 0.5\nframes 4\nexpect timescale == 0.5");
  // Not compared exactly, since 0.1 has no exact binary form and the sum carries its rounding.
  EXPECT_NEAR(executor.world().time().gameTime, 0.2, 1e-5);
}

TEST_F(Driver, TagIsWhatTheGameFindsByTag) {
  std::ostringstream out;
  Executor executor(probeOptions(), out);
  // The full path is needed because the bare name "timer" matches two entities in this scene.
  runLines(executor, "load probe\ntag HUD/panel/timer Finish");
  std::vector<Entity*> tagged = executor.world().findAllWithTag("Finish");
  // Guards the index below, and shows that the other timer did not receive the tag.
  ASSERT_EQ(tagged.size(), 1u);
  EXPECT_EQ(tagged[0]->path(), "HUD/panel/timer");
}

// A source that survives a scene load keeps living, but "expect played" must start again from zero
// at each load. The test plays once, carries the source over, and checks 0 and then 1.
TEST_F(Driver, PlaysCountFromTheSceneLoadOnASourceKeptThroughIt) {
  std::ostringstream out;
  Executor executor(probeOptions(), out);
  runLines(executor,
           "load probe_pair\ncall Radio AudioSource#2.play\nexpect played Radio beep == 1");
  // Must come after the first load, when Radio exists, and before the second, which would
  // otherwise remove it.
  executor.world().keepOnLoad(*executor.world().find("Radio"));
  // The exists check comes first so that a Radio lost in the load is reported as such, not as an
  // unknown entity in the played line.
  runLines(executor,
           "load probe\nexpect exists Radio true\nexpect played Radio beep == 0\n"
           "call Radio AudioSource#2.play\nexpect played Radio beep == 1");
}

TEST_F(Driver, SeedMakesRunsRepeatable) {
  // Each call builds a fresh Executor, so two equal results come from the seed and not from a
  // generator they share.
  auto draws = [](const char* script) {
    std::ostringstream out;
    Executor executor(probeOptions(), out);
    runLines(executor, script);
    // A braced list is evaluated from left to right, so the two draws land in the order they were
    // made. The numbers are copied out before the Executor goes away.
    return std::vector<std::uint32_t>{executor.world().random().next(),
                                      executor.world().random().next()};
  };
  EXPECT_EQ(draws("seed 7"), draws("seed 7"));
  EXPECT_NE(draws("seed 7"), draws("seed 8"));
  // Neither script loads a scene, so the frame has nothing in it that draws a number; one draw
  // there would shift the sequence and break the equality.
  EXPECT_EQ(draws("dt 0.5"), draws("frames 1"));  // unseeded runs share the default seed
}

}  // namespace
}  // namespace dt::scenario
