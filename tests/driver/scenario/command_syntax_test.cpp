/*
 * Checks how lines of a scenario script are matched to the command forms the executor declares,
 * and what is said when they do not fit. A table of good lines is run through a parameterised test
 * that compares the chosen form and its arguments. A second table pairs bad lines with the
 * expected message, using errorOf to turn the exception into text. The rest covers comments, line
 * numbers, quoting and the forms themselves.
 */
#include "driver/scenario/command_syntax.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "driver/scenario/executor.h"
#include "driver/scenario/script_error.h"

namespace dt::scenario {
namespace {

// Uses the executor's own forms rather than a list made for the tests, so changing a form there
// can change the results here.
const CommandSyntax& syntax() { return Executor::syntax(); }

// Only a ScriptError becomes text; another exception type escapes and fails the test. The line
// number is put in front so that a case can check the position along with the message.
std::string errorOf(std::string_view script) {
  try {
    syntax().parse(script);
  } catch (const ScriptError& e) {
    return "line " + std::to_string(e.line) + ": " + e.what();
  }
  return "no error";
}

// The form is the usage text of the expected match. The args leave out the fixed words that open a
// command but keep the word picked from a choice, such as int, and fixed words after the first
// argument, such as within or absent.
struct LineCase {
  const char* line;
  const char* form;
  std::vector<std::string> args;
};

// Lets GoogleTest show the script line when it prints a case.
std::ostream& operator<<(std::ostream& os, const LineCase& c) { return os << c.line; }

class CommandLines : public ::testing::TestWithParam<LineCase> {};

// Several forms can share their opening words, so the test checks which one was picked as well as
// the arguments. "aim zombie#2" has one argument and takes aim PATH, while "aim 1 2.5 -3" has
// three and takes aim X Y Z.
TEST_P(CommandLines, MatchTheirFormWithTheirArguments) {
  std::vector<Command> commands = syntax().parse(GetParam().line);
  ASSERT_EQ(commands.size(), 1u) << GetParam().line;
  EXPECT_EQ(syntax().usage(commands[0].form), GetParam().form);
  EXPECT_EQ(commands[0].args, GetParam().args);
}

// Also covered are an optional last argument both given and left out, quoted text that may be
// empty, and # in two roles: inside a word, as in zombie#2, it belongs to the word, while after a
// space it starts a comment.
INSTANTIATE_TEST_SUITE_P(
    Script, CommandLines,
    ::testing::Values(
        LineCase{"seed 42", "seed N", {"42"}}, LineCase{"store clear", "store clear", {}},
        LineCase{
            "store set coins int 5", "store set KEY int|float|string VALUE", {"coins", "int", "5"}},
        LineCase{"store set name string \"two words\"",
                 "store set KEY int|float|string VALUE",
                 {"name", "string", "two words"}},
        LineCase{"dt 0.02", "dt SECONDS", {"0.02"}}, LineCase{"seconds 0", "seconds S", {"0"}},
        LineCase{"call Gameplay Gameplay.OnPauseClick",
                 "call PATH TYPE.OP [INT]",
                 {"Gameplay", "Gameplay.OnPauseClick"}},
        LineCase{"call shop shop.buy -2", "call PATH TYPE.OP [INT]", {"shop", "shop.buy", "-2"}},
        LineCase{"aim zombie#2", "aim PATH", {"zombie#2"}},
        LineCase{"aim 1 2.5 -3", "aim X Y Z", {"1", "2.5", "-3"}},
        LineCase{"pointer move 640 360", "pointer down|move|up X Y", {"move", "640", "360"}},
        LineCase{"expect store coins absent", "expect store KEY absent", {"coins", "absent"}},
        LineCase{"expect store coins >= 5", "expect store KEY OP VALUE", {"coins", ">=", "5"}},
        LineCase{"expect log count \"hit\" == 2", "expect log count TEXT OP N", {"hit", "==", "2"}},
        LineCase{"expect log contains \"\"", "expect log contains|lacks TEXT", {"contains", ""}},
        LineCase{
            "expect text HUD/timer == \"\"", "expect text PATH OP TEXT", {"HUD/timer", "==", ""}},
        LineCase{"  dump   # everything", "dump", {}},
        LineCase{"set buddy AudioSource#2.mute true",
                 "set PATH TYPE.FIELD VALUE",
                 {"buddy", "AudioSource#2.mute", "true"}},
        LineCase{"expect position a 1 2 3", "expect position PATH X Y Z", {"a", "1", "2", "3"}},
        LineCase{"expect position a 1 2 3 within 0.5",
                 "expect position PATH X Y Z within D",
                 {"a", "1", "2", "3", "within", "0.5"}},
        LineCase{"expect rotation a 0 -90 0 within 1",
                 "expect rotation PATH X Y Z within DEG",
                 {"a", "0", "-90", "0", "within", "1"}},
        LineCase{"expect enabled a AudioSource#2 false",
                 "expect enabled PATH TYPE true|false",
                 {"a", "AudioSource#2", "false"}},
        LineCase{"expect store k type float",
                 "expect store KEY type int|float|string",
                 {"k", "type", "float"}},
        LineCase{
            "expect played a shot >= 2", "expect played PATH CLIP OP N", {"a", "shot", ">=", "2"}},
        LineCase{"timescale 0", "timescale S", {"0"}},
        LineCase{"tag a Player", "tag PATH TAG", {"a", "Player"}}));

TEST(CommandSyntax, SkipsBlankAndCommentLinesAndKeepsLineNumbers) {
  std::vector<Command> commands = syntax().parse("# header\n\nframes 1\r\n   \n  # note\ndump\n");
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0].line, 3);
  EXPECT_EQ(commands[1].line, 6);
}

TEST(CommandSyntax, NamesWhatIsWrongAndWhere) {
  // The message depends on how far a line gets. An unknown opening word is named, with the
  // possible next words if the first is known; a wrong number of arguments gives the usage of the
  // forms in question; and a right number with a bad value names the form, the argument and the
  // rule it breaks. 3000000000 is refused because it is above 2147483647, the largest 32-bit int,
  // and b#0.c because the number after # starts at 1.
  const std::pair<const char*, const char*> cases[] = {
      {"frames 1\nfly away", "line 2: unknown command \"fly\""},
      {"expect bogus 1",
       "line 1: unknown command \"expect bogus\": expect is followed by one of "
       "field text position rotation enabled active exists count store timescale scene log "
       "played"},
      {"store", "line 1: unknown command \"store\": store is followed by one of clear set remove"},
      {"frames", "line 1: usage: frames N"},
      {"frames 1 2", "line 1: usage: frames N"},
      {"frames -1", "line 1: frames N: N \"-1\" is not a whole number of 0 or more"},
      {"frames 1.5", "is not a whole number of 0 or more"},
      {"seed x", "seed N: N \"x\" is not a whole number"},
      {"dt 0", "dt SECONDS: SECONDS \"0\" is not a number above 0"},
      {"dt -1", "is not a number above 0"},
      {"seconds -0.5", "seconds S: S \"-0.5\" is not a number of 0 or more"},
      {"seconds soon", "is not a number of 0 or more"},
      {"aim 1 2", "usage: aim PATH | aim X Y Z"},
      {"aim 1 2 up", "aim X Y Z: Z \"up\" is not a number"},
      {"call a b", "call PATH TYPE.OP [INT]: TYPE.OP \"b\" is not of the form TYPE.NAME"},
      {"call a .b", "is not of the form TYPE.NAME"},
      {"call a b.c.d", "is not of the form TYPE.NAME"},
      {"call a b.c 1.5", "INT \"1.5\" is not a whole number"},
      {"call a b.c 3000000000", "INT \"3000000000\" is not a whole number"},
      {"expect field a b.c = 1", "OP \"=\" is not one of == != < <= > >="},
      {"expect active a yes", "\"yes\" is not one of true|false"},
      {"pointer press 1 2", "\"press\" is not one of down|move|up"},
      {"store set k double 1", "\"double\" is not one of int|float|string"},
      {"expect store k present", "KEY absent: absent \"present\" is not \"absent\""},
      {"load \"\"", "SCENE \"\" is not a name"},
      {"set a b.c \"unclosed", "line 1: a quote is opened but never closed"},
      {"call a b#0.c", "TYPE.OP \"b#0.c\" is not of the form TYPE.NAME or TYPE#K.NAME"},
      {"set a b#.c 1", "is not of the form TYPE.NAME or TYPE#K.NAME"},
      {"expect field a b#x.c == 1", "is not of the form TYPE.NAME or TYPE#K.NAME"},
      {"expect enabled a b#-1 true", "TYPE \"b#-1\" is not of the form TYPE or TYPE#K"},
      {"expect enabled a b on", "\"on\" is not one of true|false"},
      {"expect position a 1 2",
       "usage: expect position PATH X Y Z | expect position PATH X Y Z within D"},
      {"expect position a 1 2 3 within -1", "D \"-1\" is not a number of 0 or more"},
      {"expect position a 1 2 3 near 1", "within \"near\" is not \"within\""},
      {"expect rotation a 1 2 x", "Z \"x\" is not a number"},
      {"expect store k type double", "\"double\" is not one of int|float|string"},
      {"expect played a b == many", "N \"many\" is not a whole number of 0 or more"},
      {"timescale -1", "timescale S: S \"-1\" is not a number of 0 or more"},
      {"tag a", "usage: tag PATH TAG"},
  };
  // The expected text may be any part of the message, so entries that share a form can give only
  // the part that matters to them.
  for (const auto& [script, message] : cases) {
    EXPECT_NE(errorOf(script).find(message), std::string::npos)
        << script << "\n  gave: " << errorOf(script);
  }
}

TEST(CommandSyntax, AColourMustBeQuotedOrItReadsAsAComment) {
  // Unquoted, the colour and all after it are dropped as a comment, which leaves two arguments
  // where set needs three. The error is therefore about usage and does not mention the colour.
  EXPECT_NE(errorOf("set a UIText.color #ff8800").find("usage: set PATH TYPE.FIELD VALUE"),
            std::string::npos);
  std::vector<Command> commands = syntax().parse("set a UIText.color \"#ff8800\"");
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].args.back(), "#ff8800");
}

// A bad form is a mistake in the program, not in a script, so it throws logic_error as soon as the
// syntax is built. The three cases are an argument kind that is not known, an optional argument
// ahead of a required one, and a form with no command word to start it.
TEST(CommandSyntax, RefusesMalformedForms) {
  EXPECT_THROW(CommandSyntax({"frames COUNT"}), std::logic_error);
  EXPECT_THROW(CommandSyntax({"call [INT] PATH"}), std::logic_error);
  EXPECT_THROW(CommandSyntax({"PATH"}), std::logic_error);
}

}  // namespace
}  // namespace dt::scenario
