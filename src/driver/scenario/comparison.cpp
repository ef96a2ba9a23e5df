/*
 * Decides whether a value found in the world stands in a given relation to a wanted text. The kind
 * of the found value comes first and fixes how the text is read: as a number, as true or false, as
 * a list or as plain text. Equality and order between numbers both rest on one notion of sameness,
 * so two numbers that count as equal are never less or greater as well. A pairing without an
 * answer leaves as a ScriptError, apart from the plain true or false result.
 */
#include "driver/scenario/comparison.h"

#include <array>
#include <cmath>
#include <string>

#include "driver/scenario/script_error.h"
#include "driver/scenario/value_text.h"

namespace dt::scenario {

namespace {

constexpr std::array<std::pair<std::string_view, Op>, 6> kOps{{
    {"==", Op::Equal},
    {"!=", Op::NotEqual},
    {"<", Op::Less},
    {"<=", Op::LessOrEqual},
    {">", Op::Greater},
    {">=", Op::GreaterOrEqual},
}};

bool isOrdering(Op op) { return op != Op::Equal && op != Op::NotEqual; }

bool equalityHolds(Op op, bool equal) { return op == Op::Equal ? equal : !equal; }

void requireEquality(Op op, const char* what) {
  if (isOrdering(op)) {
    throw ScriptError(std::string(what) + " compare only with == or !=, not " + opText(op));
  }
}

bool sameNumber(const Value& a, const Value& b) {
  // Kept apart from the doubles below, which cannot tell neighbouring whole numbers apart above
  // 2^53.
  if (a.isInt() && b.isInt()) return a.asInt() == b.asInt();
  double x = a.asNumber(), y = b.asNumber();
  // The fixed tolerance is too small for large floats: near 123456.7 neighbouring floats lie about
  // 0.0078 apart, so rounding both sides to float covers what 1e-4 cannot.
  return std::fabs(x - y) <= kTolerance || static_cast<float>(x) == static_cast<float>(y);
}

bool compareNumbers(const Value& have, Op op, const Value& want) {
  bool equal = sameNumber(have, want);
  // Sameness overrides order: 1.00005 against 1 differs by 0.00005, so > is false while == and >=
  // are true.
  bool less = !equal && have.asNumber() < want.asNumber();
  switch (op) {
    case Op::Equal:
      return equal;
    case Op::NotEqual:
      return !equal;
    case Op::Less:
      return less;
    case Op::LessOrEqual:
      return equal || less;
    case Op::Greater:
      return !equal && !less;
    case Op::GreaterOrEqual:
      return !less;
  }
  return false;
}

bool sameNumberList(const Value& a, const Value& b) {
  if (a.asList().size() != b.asList().size()) return false;
  for (std::size_t i = 0; i < a.asList().size(); ++i) {
    if (!sameNumber(a.asList()[i], b.asList()[i])) return false;
  }
  return true;
}

}  // namespace

std::optional<Op> parseOp(std::string_view text) {
  for (const auto& [name, op] : kOps) {
    if (name == text) return op;
  }
  return std::nullopt;
}

const char* opText(Op op) {
  for (const auto& [name, o] : kOps) {
    // The names view string literals, so data() ends in a null character.
    if (o == op) return name.data();
  }
  return "?";
}

bool compare(const Value& have, Op op, std::string_view want) {
  if (have.isNumber()) {
    std::optional<Value> w = parseNumber(want);
    if (!w) {
      throw ScriptError("\"" + std::string(want) + "\" is not a number to compare with " +
                        have.toText());
    }
    return compareNumbers(have, op, *w);
  }
  if (have.isBool()) {
    if (want != "true" && want != "false") {
      throw ScriptError("\"" + std::string(want) + "\" is not true or false to compare with " +
                        have.toText());
    }
    requireEquality(op, "bools");
    return equalityHolds(op, have.asBool() == (want == "true"));
  }
  if (have.isList()) {
    requireEquality(op, "lists");
    Value w = parseValue(want);
    if (isNumberList(have) && isNumberList(w)) return equalityHolds(op, sameNumberList(have, w));
    return equalityHolds(op, have.toText() == want);
  }
  const std::string text = have.toText();
  if (isOrdering(op)) {
    std::optional<Value> h = parseNumber(text), w = parseNumber(want);
    if (h && w) return compareNumbers(*h, op, *w);
    // Reached only with an ordering operator, so this throws here, and the line below sees only ==
    // and !=.
    requireEquality(op, "texts that are not both numbers");
  }
  return equalityHolds(op, text == want);
}

}  // namespace dt::scenario
