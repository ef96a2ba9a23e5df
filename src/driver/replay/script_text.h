#pragma once
// Values written into a scenario script so that the driver reads back exactly what was meant.
#include <string>
#include <string_view>

namespace dt::replay {

/// The token as the driver's tokenizer reads it back: bare when it can be, else in quotes.
std::string token(std::string_view text);

/// The float's exact value: the script reads numbers as doubles and narrows them to floats, so
/// the shortest text of the double that the float widens to reads back as the same float.
std::string number(float value);

}  // namespace dt::replay
