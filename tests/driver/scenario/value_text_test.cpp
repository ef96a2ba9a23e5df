/*
 * Pins how script text becomes a typed Value: parseValue tries the narrower readings (null,
 * booleans, numbers, number lists) and falls back to a string holding the text unchanged, so no
 * input here is an error. parseNumber is checked on its own because it reports failure as an empty
 * optional instead.
 */
#include "driver/scenario/value_text.h"

#include <gtest/gtest.h>

namespace dt::scenario {
namespace {

struct ValueCase {
  const char* text;
  Value expected;
};

std::ostream& operator<<(std::ostream& os, const ValueCase& c) { return os << c.text; }

class ValueText : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ValueText, ReadsAsTheExpectedValue) {
  Value got = parseValue(GetParam().text);
  EXPECT_EQ(got, GetParam().expected)
      << GetParam().text << " read as " << got.kindName() << " " << got.toText();
}

// A number must use up the whole token, so 12abc, 0x10 and +-1 stay strings. A whole number too
// big for an integer becomes a real (twenty nines read as 1e20), but 1e999 exceeds a double and
// stays text. Brackets may be left off a list of two or more numbers; a stray comma, a missing
// bracket or an element that is no number turns the whole text back into a string.
INSTANTIATE_TEST_SUITE_P(
    Tokens, ValueText,
    ::testing::Values(ValueCase{"true", Value(true)}, ValueCase{"false", Value(false)},
                      ValueCase{"True", Value("True")}, ValueCase{"null", Value()},
                      ValueCase{"12", Value(12)}, ValueCase{"-3", Value(-3)},
                      ValueCase{"+7", Value(7)}, ValueCase{"0", Value(0)},
                      ValueCase{"99999999999999999999", Value(1e20)}, ValueCase{"0.5", Value(0.5)},
                      ValueCase{"-1e-3", Value(-1e-3)}, ValueCase{"2.", Value(2.0)},
                      ValueCase{".25", Value(0.25)}, ValueCase{"-.5", Value(-0.5)},
                      ValueCase{"1e3", Value(1000.0)}, ValueCase{"inf", Value("inf")},
                      ValueCase{"-nan", Value("-nan")}, ValueCase{"1e999", Value("1e999")},
                      ValueCase{"0x10", Value("0x10")}, ValueCase{"-", Value("-")},
                      ValueCase{"+-1", Value("+-1")}, ValueCase{"12abc", Value("12abc")},
                      ValueCase{"1,2,3", Value(Value::List{1, 2, 3})},
                      ValueCase{"[1, 2, 3]", Value(Value::List{1, 2, 3})},
                      ValueCase{"[0.5,-1, 2e1]", Value(Value::List{0.5, -1, 20.0})},
                      ValueCase{"[]", Value(Value::List{})}, ValueCase{"[ ]", Value(Value::List{})},
                      ValueCase{"1, 2", Value(Value::List{1, 2})}, ValueCase{"1,", Value("1,")},
                      ValueCase{",1", Value(",1")}, ValueCase{"a,b", Value("a,b")},
                      ValueCase{"[a, b]", Value("[a, b]")}, ValueCase{"[1, 2", Value("[1, 2")},
                      ValueCase{"HUD/timer", Value("HUD/timer")}, ValueCase{"", Value("")},
                      ValueCase{"two words", Value("two words")}));

TEST(ValueText, NumbersKeepWholeAndRealApart) {
  // Stops the test here on failure, since the next line dereferences the optional.
  ASSERT_TRUE(parseNumber("4").has_value());
  EXPECT_TRUE(parseNumber("4")->isInt());
  // The spelling decides the kind: 4.0 is real although its value is whole.
  EXPECT_TRUE(parseNumber("4.0")->isReal());
  EXPECT_FALSE(parseNumber("four").has_value());
  EXPECT_FALSE(parseNumber("").has_value());
}

}  // namespace
}  // namespace dt::scenario
