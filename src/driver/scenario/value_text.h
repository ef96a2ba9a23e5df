#pragma once
// How the scenario driver reads a value written in a script.
//
//   true, false          -> bool
//   null                 -> null
//   12, -3, +7           -> int (a whole number too large for 64 bits reads as a real)
//   0.5, -1e-3, 2.       -> real (only finite numbers; "inf" and "nan" stay text)
//   1,2,3  or  [1, 2, 3] -> list of the numbers, each an int or a real as above; [] is empty
//   anything else        -> string, exactly as written
//
// A comma list holding anything but numbers ("a,b", "1,") is a string. Spaces around the items
// of a list are ignored, so a quoted "[1, 2, 3]" and a bare 1,2,3 read the same.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/value.h"

namespace dt::scenario {

/// A whole number or a finite real written in decimal, or nothing when `text` is anything else.
std::optional<Value> parseNumber(std::string_view text);

Value parseValue(std::string_view text);

/// The number in a token that the command syntax has already checked; NaN if it is none.
double numberIn(std::string_view token);

/// The point in the three number tokens from args[first] on, checked by the syntax already.
Vec3 pointIn(const std::vector<std::string>& args, std::size_t first);

/// A list whose every item is a number (the empty list included).
bool isNumberList(const Value& v);

}  // namespace dt::scenario
