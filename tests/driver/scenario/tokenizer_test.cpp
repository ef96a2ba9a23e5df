/*
 * Feeds script lines to tokenize and compares the token lists it returns, then checks that a line
 * whose quote never closes throws ScriptError. Every row of the table runs as its own
 * parameterized test, so one bad line does not hide the others.
 */
#include "driver/scenario/tokenizer.h"

#include <gtest/gtest.h>

#include "driver/scenario/script_error.h"

namespace dt::scenario {
namespace {

struct TokenCase {
  const char* line;
  std::vector<std::string> tokens;
};

// GoogleTest finds this through argument-dependent lookup when it prints a parameter, so a case is
// shown as its script line.
std::ostream& operator<<(std::ostream& os, const TokenCase& c) { return os << c.line; }

class TokenizerSplits : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenizerSplits, IntoTheExpectedTokens) {
  EXPECT_EQ(tokenize(GetParam().line), GetParam().tokens) << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TokenizerSplits,
    ::testing::Values(TokenCase{"", {}}, TokenCase{"   \t  ", {}},
                      TokenCase{"frames 10", {"frames", "10"}},
                      TokenCase{"  frames\t10  \r", {"frames", "10"}},
                      TokenCase{"# a whole comment", {}},
                      TokenCase{"frames 10 # wait a little", {"frames", "10"}},
                      TokenCase{"frames 10 #no space needed", {"frames", "10"}},
                      TokenCase{"click zombie#2", {"click", "zombie#2"}},
                      TokenCase{R"(expect text HUD/timer == "0:10")",
                                {"expect", "text", "HUD/timer", "==", "0:10"}},
                      TokenCase{R"(set a B.c "two words")", {"set", "a", "B.c", "two words"}},
                      TokenCase{R"(x "# not a comment")", {"x", "# not a comment"}},
                      TokenCase{R"(x "say \"hi\"")", {"x", "say \"hi\""}},
                      TokenCase{R"(x "back\\slash")", {"x", "back\\slash"}},
                      TokenCase{R"(x "a\nb")", {"x", "a\\nb"}}, TokenCase{R"(x "")", {"x", ""}},
                      TokenCase{R"(x "a b"c)", {"x", "a bc"}},
                      TokenCase{R"(x pre"mid dle"post)", {"x", "premid dlepost"}}));

// In "escaped end\" the last quote is escaped and closes nothing. Outside quotes a backslash
// escapes nothing, so in a\"b the quote opens a string that never ends.
TEST(Tokenizer, RefusesAQuoteLeftOpen) {
  for (const char* line : {R"(x "open)", R"(x "escaped end\")", R"(x ok "a" "b)", R"(x a\"b)"}) {
    EXPECT_THROW(tokenize(line), ScriptError) << line;
  }
}

}  // namespace
}  // namespace dt::scenario
