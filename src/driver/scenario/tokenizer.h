#pragma once
// Splits one line of a scenario script into tokens.
//
// Tokens are separated by spaces or tabs. A double quote opens a quoted part that runs to the
// next unescaped double quote and may hold spaces; inside it \" stands for a quote and \\ for a
// backslash (any other backslash is kept as written). Quoted parts join the text around them
// into one token, so `"a b"c` is the token `a bc` and `""` is an empty token. A `#` at the start
// of a token, outside quotes, begins a comment that runs to the end of the line; elsewhere it is
// plain text, which keeps `zombie#2` one token.
#include <string>
#include <string_view>
#include <vector>

namespace dt::scenario {

/// The tokens of `line`. Throws ScriptError when a quote is left open.
std::vector<std::string> tokenize(std::string_view line);

}  // namespace dt::scenario
