#pragma once
// Reads a scenario script into commands, checking each line against the forms the driver knows.
//
// A form is written as its usage line, e.g. "store set KEY int|float|string VALUE":
//   lower-case words   written as shown; the words before the first argument name the command
//   a|b|c              one of these words
//   UPPER-CASE names   an argument; the name fixes what it must be (see kArgumentKinds)
//   [NAME]             an optional last argument
// A line belongs to the forms whose leading words it starts with, and among them to the first
// whose arguments it fits. The whole script is read before anything runs, so a misspelt command
// near the end stops the script before it starts.
#include <string>
#include <string_view>
#include <vector>

namespace dt::scenario {

struct Command {
  int line = 0;                   ///< 1-based line of the script.
  std::size_t form = 0;           ///< Index of the form it matched.
  std::vector<std::string> args;  ///< The tokens after the form's leading words.
};

class CommandSyntax {
 public:
  /// A malformed usage line is a programmer error and throws std::logic_error.
  explicit CommandSyntax(const std::vector<std::string_view>& usages);

  /// Every command of the script, in order. Throws ScriptError naming the line.
  std::vector<Command> parse(std::string_view script) const;
  /// The form's usage line, for messages.
  std::string_view usage(std::size_t form) const { return forms_[form].usage; }

 private:
  enum class Kind {
    Literal,
    Choice,
    Name,
    Text,
    Count,
    Int,
    Real,
    PositiveReal,
    Seconds,
    Op,
    Type,
    Member
  };
  struct Slot {
    Kind kind;
    std::string_view text;  ///< The usage word: "absent", "down|move|up", "PATH".
    bool optional = false;
  };
  struct Form {
    std::string_view usage;
    std::vector<std::string_view> words;
    std::vector<Slot> slots;
  };

  static Slot slotFor(std::string_view word);
  static bool takesCount(const Form& form, std::size_t args);
  /// Empty when the token fits the slot, else what is wrong with it.
  static std::string check(const Slot& slot, const std::string& token);
  bool parseLine(std::string_view line, Command& out) const;
  std::string mismatch(const std::vector<std::string>& tokens,
                       const std::vector<std::size_t>& candidates, std::size_t keyLength) const;

  std::vector<Form> forms_;
};

}  // namespace dt::scenario
