/*
 * Checks compare() and parseOp() row by row: a Value, an operator, the script's text for the other
 * side and the answer due. How the text is read depends on the Value it meets, so the same
 * characters can stand for a number, a bool, a list or plain text. One table holds questions that
 * have an answer, a second those that must throw ScriptError, such as ordering two lists. The last
 * test takes the operators from text to value and back.
 */
#include "driver/scenario/comparison.h"

#include <gtest/gtest.h>

#include "driver/scenario/script_error.h"

namespace dt::scenario {
namespace {

struct CompareCase {
  Value have;
  const char* op;
  const char* want;
  // The script-error table further down carries false here only to fill the field; compare() has
  // to throw before there is an answer.
  bool holds;
};

std::ostream& operator<<(std::ostream& os, const CompareCase& c) {
  return os << c.have.toText() << " " << c.op << " " << c.want;
}

class Comparison : public ::testing::TestWithParam<CompareCase> {};

TEST_P(Comparison, GivesTheExpectedAnswer) {
  const CompareCase& c = GetParam();
  // The optional is dereferenced unchecked, so a row's op must be one that parseOp() knows.
  EXPECT_EQ(compare(c.have, *parseOp(c.op), c.want), c.holds)
      << c.have.toText() << " " << c.op << " " << c.want;
}

INSTANTIATE_TEST_SUITE_P(
    Values, Comparison,
    ::testing::Values(
        // Whole numbers exactly; reals within the tolerance or equal as floats.
        CompareCase{Value(3), "==", "3", true}, CompareCase{Value(3), "==", "3.0", true},
        CompareCase{Value(3), "!=", "4", true}, CompareCase{Value(3), "<", "4", true},
        CompareCase{Value(3), "<", "3", false}, CompareCase{Value(3), "<=", "3", true},
        CompareCase{Value(3), ">", "2.5", true}, CompareCase{Value(3), ">=", "3.5", false},
        CompareCase{Value(0.1f), "==", "0.1", true},
        CompareCase{Value(0.1f), "==", "0.10005", true},
        CompareCase{Value(0.1f), "==", "0.1002", false},
        CompareCase{Value(0.1f), "<", "0.10005", false},
        CompareCase{Value(0.1f), "<=", "0.10005", true},
        CompareCase{Value(0.1f), ">=", "0.09995", true},
        CompareCase{Value(123456.7f), "==", "123456.7", true},
        CompareCase{Value(123456.7f), "==", "123456.8", false},
        CompareCase{Value(16777217), "==", "16777216", false},
        CompareCase{Value(-2), "<", "-1", true},
        // Bools and text.
        CompareCase{Value(true), "==", "true", true}, CompareCase{Value(true), "!=", "false", true},
        CompareCase{Value(false), "==", "true", false},
        CompareCase{Value("0:10"), "==", "0:10", true},
        CompareCase{Value("0:10"), "==", "0:1", false},
        CompareCase{Value("Start"), "!=", "start", true}, CompareCase{Value(""), "==", "", true},
        CompareCase{Value("12"), "==", "12.0", false}, CompareCase{Value("12"), ">", "9", true},
        CompareCase{Value("2.5"), "<=", "2.5", true}, CompareCase{Value(), "==", "null", true},
        CompareCase{Value("HUD/timer"), "==", "HUD/timer", true},
        // Lists.
        CompareCase{Value(Value::List{1, 2, 3}), "==", "1,2,3", true},
        CompareCase{Value(Value::List{1.0f, 2.00001f, 3}), "==", "[1, 2, 3]", true},
        CompareCase{Value(Value::List{1, 2, 3}), "==", "[1, 2]", false},
        CompareCase{Value(Value::List{1, 2, 3}), "!=", "1,2,4", true},
        CompareCase{Value(Value::List{}), "==", "[]", true},
        CompareCase{Value(Value::List{"a", "b"}), "==", "[a, b]", true},
        CompareCase{Value(Value::List{"a", "b"}), "==", "[a,b]", false}));

TEST(Comparison, QuestionsWithoutAnAnswerAreScriptErrors) {
  const CompareCase cases[] = {
      {Value(3), "==", "three", false},
      {Value(3), "==", "", false},
      {Value(true), "==", "yes", false},
      {Value(true), "<", "true", false},
      {Value("abc"), "<", "abd", false},
      {Value("12"), "<", "twelve", false},
      {Value(Value::List{1, 2}), "<", "1,3", false},
  };
  for (const CompareCase& c : cases) {
    EXPECT_THROW(compare(c.have, *parseOp(c.op), c.want), ScriptError)
        << c.have.toText() << " " << c.op << " " << c.want;
  }
}

TEST(Comparison, KnowsTheSixOperators) {
  // ASSERT leaves the test at an unknown operator, before the next line dereferences an empty
  // optional.
  for (const char* op : {"==", "!=", "<", "<=", ">", ">="}) {
    ASSERT_TRUE(parseOp(op).has_value()) << op;
    EXPECT_STREQ(opText(*parseOp(op)), op);
  }
  for (const char* op : {"=", "<>", "=>", "eq", ""}) EXPECT_FALSE(parseOp(op).has_value()) << op;
}

}  // namespace
}  // namespace dt::scenario
