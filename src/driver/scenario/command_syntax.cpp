/*
 * Checks script lines against a list of usage strings and turns them into commands. The
 * constructor splits each usage into its leading literal words, which name the command, and the
 * argument slots after them. parse walks the script line by line; parseLine picks the forms whose
 * name matches the longest run of leading tokens, then takes the first whose arguments all pass
 * check. When none fits, mismatch runs the same checks again to word the error. A Command carries
 * the index of its form in the usage list, so that order has meaning for whoever uses the result.
 */
#include "driver/scenario/command_syntax.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "driver/scenario/comparison.h"
#include "driver/scenario/member_name.h"
#include "driver/scenario/script_error.h"
#include "driver/scenario/tokenizer.h"
#include "driver/scenario/value_text.h"

namespace dt::scenario {

namespace {

std::vector<std::string_view> splitWords(std::string_view s) {
  std::vector<std::string_view> out;
  while (!s.empty()) {
    std::size_t space = s.find(' ');
    // A space at the very front means a leading or doubled space, and no word is added for it, so
    // usages may be spaced freely.
    if (space != 0) out.push_back(s.substr(0, space));
    if (space == std::string_view::npos) break;
    s.remove_prefix(space + 1);
  }
  return out;
}

// Tells placeholders from literal words. The dot is let in for names such as TYPE.MEMBER; a digit
// or a lower-case letter makes the word a literal.
bool isUpperName(std::string_view w) {
  return !w.empty() &&
         std::all_of(w.begin(), w.end(), [](char c) { return (c >= 'A' && c <= 'Z') || c == '.'; });
}

std::optional<double> real(const std::string& token) {
  std::optional<Value> v = parseNumber(token);
  if (!v) return std::nullopt;
  return v->asNumber();
}

// Reading into an unsigned type refuses a minus sign, and the end check refuses "3x". A number
// beyond 64 bits fails through the error code.
bool isCount(const std::string& token) {
  std::uint64_t n = 0;
  auto res = std::from_chars(token.data(), token.data() + token.size(), n);
  return !token.empty() && res.ec == std::errc() && res.ptr == token.data() + token.size();
}

bool isInt(const std::string& token) {
  std::optional<Value> v = parseNumber(token);
  // The parsed integer may be wider than an int, so the range is checked here: 3000000000 is a
  // whole number but is refused.
  return v && v->isInt() && v->asInt() >= std::numeric_limits<int>::min() &&
         v->asInt() <= std::numeric_limits<int>::max();
}

bool isChoice(std::string_view choices, std::string_view token) {
  while (true) {
    std::size_t bar = choices.find('|');
    // Compares whole alternatives, so for "on|off" the token "o" fails. At the last alternative
    // substr takes all that is left.
    if (choices.substr(0, bar) == token) return true;
    if (bar == std::string_view::npos) return false;
    choices.remove_prefix(bar + 1);
  }
}

}  // namespace

CommandSyntax::Slot CommandSyntax::slotFor(std::string_view word) {
  // What each argument name admits. Names are the ones the driver's documentation uses.
  // clang-format off
  static constexpr std::array<std::pair<std::string_view, Kind>, 22> kArgumentKinds{{
      {"PATH", Kind::Name},
      {"TAG", Kind::Name},
      {"CLIP", Kind::Name},
      {"KEY", Kind::Name},
      {"NAME", Kind::Name},
      {"SCENE", Kind::Name},
      {"DIR", Kind::Name},
      {"VALUE", Kind::Text},
      {"TEXT", Kind::Text},
      {"N", Kind::Count},
      {"INT", Kind::Int},
      {"X", Kind::Real},
      {"Y", Kind::Real},
      {"Z", Kind::Real},
      {"AMOUNT", Kind::Real},
      {"SECONDS", Kind::PositiveReal},
      {"S", Kind::Seconds},
      {"D", Kind::Seconds},
      {"DEG", Kind::Seconds},
      {"OP", Kind::Op},
      {"TYPE", Kind::Type},
      {"TYPE.MEMBER", Kind::Member},
  }};
  // clang-format on
  Slot slot{Kind::Literal, word};
  // Brackets come off first and the inside is classified by the same rules, so "[N]" is an
  // optional count and "[on|off]" an optional choice. The slot's text is then the word without its
  // brackets.
  if (word.size() > 2 && word.front() == '[' && word.back() == ']') {
    slot = slotFor(word.substr(1, word.size() - 2));
    slot.optional = true;
    return slot;
  }
  // Must come before the upper-case test: a bar is not an upper-case character, so the word would
  // pass as a literal.
  if (word.find('|') != std::string_view::npos) return {Kind::Choice, word};
  if (!isUpperName(word)) return slot;
  // Any name after "TYPE." shares one table entry, while the slot keeps the word as written for
  // use in messages.
  std::string_view key = word.starts_with("TYPE.") ? "TYPE.MEMBER" : word;
  for (const auto& [name, kind] : kArgumentKinds) {
    if (name == key) return {kind, word};
  }
  // A misspelt placeholder in a usage string stops construction here, instead of turning into a
  // literal that scripts would have to type.
  throw std::logic_error("scenario command form names an unknown argument " + std::string(word));
}

// The forms keep views into the usage strings, so that text must live as long as this object.
CommandSyntax::CommandSyntax(const std::vector<std::string_view>& usages) {
  for (std::string_view usage : usages) {
    Form form{usage, {}, {}};
    for (std::string_view word : splitWords(usage)) {
      Slot slot = slotFor(word);
      // A literal belongs to the command's name only while no argument has come before it. In "put
      // KEY at X" the name is "put", and "at" becomes a slot that the token must match exactly.
      if (slot.kind == Kind::Literal && form.slots.empty()) {
        form.words.push_back(word);
      } else {
        // Tokens are paired with slots by position and takesCount looks at the last slot alone, so
        // an optional one in the middle could not be skipped.
        if (!form.slots.empty() && form.slots.back().optional) {
          throw std::logic_error("only the last argument may be optional: " + std::string(usage));
        }
        form.slots.push_back(slot);
      }
    }
    // Also lets mismatch read the first word of a form without testing for it.
    if (form.words.empty()) throw std::logic_error("form without a name: " + std::string(usage));
    forms_.push_back(std::move(form));
  }
}

bool CommandSyntax::takesCount(const Form& form, std::size_t args) {
  bool lastOptional = !form.slots.empty() && form.slots.back().optional;
  // With three slots of which the last is optional, two or three arguments are accepted; without
  // an optional slot the count must be exact.
  return args <= form.slots.size() && args + (lastOptional ? 1 : 0) >= form.slots.size();
}

// An empty result means the token fits. Otherwise it is the end of an error message: parseLine
// looks only at whether it is empty, and mismatch prints it.
std::string CommandSyntax::check(const Slot& slot, const std::string& token) {
  auto is = [&](bool ok, std::string_view what) {
    return ok ? std::string() : "\"" + token + "\" is not " + std::string(what);
  };
  switch (slot.kind) {
    case Kind::Literal:
      return is(token == slot.text, "\"" + std::string(slot.text) + "\"");
    case Kind::Choice:
      return is(isChoice(slot.text, token), "one of " + std::string(slot.text));
    case Kind::Name:
      return is(!token.empty(), "a name");
    // Text takes anything, even an empty token, which Name refuses.
    case Kind::Text:
      return {};
    case Kind::Count:
      return is(isCount(token), "a whole number of 0 or more");
    case Kind::Int:
      return is(isInt(token), "a whole number");
    case Kind::Real:
      return is(real(token).has_value(), "a number");
    case Kind::PositiveReal:
      // The fallback for a token that is no number is chosen to fail the test: 0 is not above 0.
      // The next case allows 0, so it falls back to -1.
      return is(real(token).value_or(0) > 0, "a number above 0");
    case Kind::Seconds:
      return is(real(token).value_or(-1) >= 0, "a number of 0 or more");
    case Kind::Op:
      return is(parseOp(token).has_value(), "one of == != < <= > >=");
    case Kind::Type:
      return is(parseComponentName(token).has_value(), "of the form TYPE or TYPE#K");
    case Kind::Member:
      return is(parseMemberName(token).has_value(), "of the form TYPE.NAME or TYPE#K.NAME");
  }
  return {};
}

std::vector<Command> CommandSyntax::parse(std::string_view script) const {
  std::vector<Command> out;
  int number = 0;
  while (!script.empty()) {
    std::size_t end = script.find('\n');
    std::string_view line = script.substr(0, end);
    script = end == std::string_view::npos ? std::string_view{} : script.substr(end + 1);
    Command command;
    // Counted for lines without a command too, so the number matches the line in the script.
    command.line = ++number;
    try {
      if (parseLine(line, command)) out.push_back(std::move(command));
    } catch (const ScriptError& e) {
      // parseLine doesn't know where it is in the script, so its errors are caught and thrown
      // again with the line number added.
      throw ScriptError(e.what(), number);
    }
  }
  return out;
}

bool CommandSyntax::parseLine(std::string_view line, Command& out) const {
  std::vector<std::string> tokens = tokenize(line);
  if (tokens.empty()) return false;
  // The forms with the longest run of leading words that the line starts with.
  std::vector<std::size_t> candidates;
  std::size_t keyLength = 0;
  for (std::size_t i = 0; i < forms_.size(); ++i) {
    const auto& words = forms_[i].words;
    // The length test must come first, since std::equal reads as many tokens as the form has
    // words.
    if (words.size() > tokens.size() || !std::equal(words.begin(), words.end(), tokens.begin())) {
      continue;
    }
    // A longer name throws out the shorter ones found so far, and an equal one joins them. Given
    // forms "key N" and "key down NAME", a line starting "key down" is judged by the second alone,
    // with no falling back to the first if its arguments are wrong.
    if (words.size() > keyLength) candidates.clear();
    if (words.size() >= keyLength) {
      keyLength = words.size();
      candidates.push_back(i);
    }
  }
  // The first form that fits wins, so where two forms with the same name could both accept a line,
  // their order in the usage list decides.
  for (std::size_t i : candidates) {
    const Form& form = forms_[i];
    const std::size_t args = tokens.size() - keyLength;
    if (!takesCount(form, args)) continue;
    bool fits = true;
    for (std::size_t a = 0; a < args && fits; ++a) {
      fits = check(form.slots[a], tokens[keyLength + a]).empty();
    }
    if (!fits) continue;
    // The arguments leave out the command's own words but include literals that stand among the
    // slots. An omitted optional argument just makes the list shorter.
    out.form = i;
    out.args.assign(tokens.begin() + static_cast<std::ptrdiff_t>(keyLength), tokens.end());
    return true;
  }
  throw ScriptError(mismatch(tokens, candidates, keyLength));
}

std::string CommandSyntax::mismatch(const std::vector<std::string>& tokens,
                                    const std::vector<std::size_t>& candidates,
                                    std::size_t keyLength) const {
  if (candidates.empty()) {
    // Name what may follow the first word, when the first word is known.
    std::vector<std::string_view> next;
    for (const Form& f : forms_) {
      if (f.words[0] != tokens[0] || f.words.size() < 2) continue;
      if (std::find(next.begin(), next.end(), f.words[1]) == next.end()) next.push_back(f.words[1]);
    }
    // The second token is quoted only when the first is a known command word. With forms "key down
    // NAME" and "key up NAME", the line "key left" gives: unknown command "key left": key is
    // followed by one of down up.
    bool named = !next.empty() && tokens.size() >= 2;
    std::string msg = "unknown command \"" + tokens[0] + (named ? " " + tokens[1] : "") + "\"";
    if (!next.empty()) msg += ": " + tokens[0] + " is followed by one of";
    for (std::string_view w : next) msg += " " + std::string(w);
    return msg;
  }
  // Forms of the right length: say which argument is wrong, in the form the line follows
  // furthest ("expect store k type double" means the type form, not the comparison).
  std::size_t args = tokens.size() - keyLength;
  std::string usages;
  std::string best;
  std::size_t bestFits = 0;
  for (std::size_t i : candidates) {
    const Form& form = forms_[i];
    usages += (usages.empty() ? "" : " | ") + std::string(form.usage);
    if (!takesCount(form, args)) continue;
    for (std::size_t a = 0; a < args; ++a) {
      std::string err = check(form.slots[a], tokens[keyLength + a]);
      if (err.empty()) continue;
      // Only a form's first wrong argument counts, and the form that got furthest supplies the
      // message; on a tie the earlier form stays. The empty test is needed because bestFits starts
      // at 0, which an error in the first argument would not exceed.
      if (best.empty() || a > bestFits) {
        best = std::string(form.usage) + ": " + std::string(form.slots[a].text) + " " + err;
        bestFits = a;
      }
      break;
    }
  }
  // Nothing was recorded when no candidate takes this number of arguments, so the message lists
  // the usages of all the candidates instead.
  return best.empty() ? "usage: " + usages : best;
}

}  // namespace dt::scenario
