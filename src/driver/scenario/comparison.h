#pragma once
// How `expect` compares what it finds with what the script wants.
//
// - A number found is compared as a number and the wanted text must be one. Two whole numbers
//   compare exactly; otherwise they are equal when they differ by at most kTolerance or round
//   to the same float (so a float field of 123456.7 equals the text 123456.7).
// - A bool found takes only true or false, and only == or !=.
// - A list of numbers compares item by item with a wanted list of numbers (1,2,3 or [1, 2, 3]),
//   under == and != only; any other list compares as its text ([a, b]).
// - Text (and null) compares as exact text under == and !=; < <= > >= order it only when both
//   sides read as numbers.
// Any other pairing is a script error, not a failed expectation: the script asked something that
// has no answer.
#include <optional>
#include <string_view>

#include "platform/value.h"

namespace dt::scenario {

enum class Op { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

inline constexpr double kTolerance = 1e-4;

std::optional<Op> parseOp(std::string_view text);
const char* opText(Op op);

/// Whether `have` OP `want`. Throws ScriptError when the two cannot be compared.
bool compare(const Value& have, Op op, std::string_view want);

}  // namespace dt::scenario
