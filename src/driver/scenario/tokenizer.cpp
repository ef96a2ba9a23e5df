/*
 * Scans the line once, left to right, with one index that the main loop and the quote reader hand
 * back and forth.
 */
#include "driver/scenario/tokenizer.h"

#include "driver/scenario/script_error.h"

namespace dt::scenario {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

/// Reads the quoted part that opens at line[i]; returns the index just past its closing quote.
std::size_t readQuoted(std::string_view line, std::size_t i, std::string& out) {
  for (++i; i < line.size(); ++i) {
    char c = line[i];
    if (c == '"') return i + 1;
    // Other escapes fall through to the plain append, so \n stays two characters.
    if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
      out += line[++i];
      continue;
    }
    out += c;
  }
  throw ScriptError("a quote is opened but never closed");
}

}  // namespace

std::vector<std::string> tokenize(std::string_view line) {
  std::vector<std::string> tokens;
  std::size_t i = 0;
  while (true) {
    while (i < line.size() && isSpace(line[i])) ++i;
    if (i == line.size() || line[i] == '#') break;
    std::string token;
    // Only unquoted space ends a token: `a"b c"d` gives `ab cd`.
    while (i < line.size() && !isSpace(line[i])) {
      if (line[i] == '"') {
        i = readQuoted(line, i, token);
      } else {
        token += line[i++];
      }
    }
    // Pushed even when empty, which is how `""` survives as a token.
    tokens.push_back(std::move(token));
  }
  return tokens;
}

}  // namespace dt::scenario
