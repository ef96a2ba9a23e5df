/*
 * Builds range checks and wraps them around the setters of registered fields. The factories return
 * closures that give an empty string for an accepted value. limitField puts such a closure in
 * front of a field's setter, so a refused value never reaches the component.
 */
#include "engine/field_limits.h"

#include <stdexcept>

namespace dt {

namespace {

std::string shown(double v) { return Value(v).toText(); }

ValueCheck numberCheck(std::function<bool(double)> ok, std::string rule) {
  return [ok = std::move(ok), rule = std::move(rule)](const Value& v) -> std::string {
    // Comparisons with NaN are false, so the range checks here refuse it.
    if (!v.isNumber() || ok(v.asNumber())) return {};
    return "expected a value " + rule + ", got " + v.toText();
  };
}

}  // namespace

// Limits stack: a second call on the same field wraps the first, and its check runs first. An
// unknown field name throws.
void limitField(TypeInfo& type, std::string_view field, ValueCheck check) {
  for (FieldInfo& f : type.fields) {
    if (f.name != field) continue;
    // The old setter moves into the new closure, which then replaces it in the same field.
    auto set = std::move(f.set);
    f.set = [set = std::move(set), check = std::move(check)](Component& c, const Value& v,
                                                             const RefContext& refs) {
      std::string err = check(v);
      return err.empty() ? set(c, v, refs) : err;
    };
    return;
  }
  throw std::logic_error(type.name + " has no field \"" + std::string(field) + "\" to limit");
}

ValueCheck atLeast(double low) {
  return numberCheck([low](double d) { return d >= low; }, ">= " + shown(low));
}

ValueCheck above(double low) {
  return numberCheck([low](double d) { return d > low; }, "> " + shown(low));
}

ValueCheck between(double low, double high) {
  return numberCheck([=](double d) { return d >= low && d <= high; },
                     "from " + shown(low) + " to " + shown(high));
}

ValueCheck openRange(double low, double high) {
  return numberCheck([=](double d) { return d > low && d < high; },
                     "above " + shown(low) + " and below " + shown(high));
}

// Entries count from 0: with low 0, the list [1, -2] is refused at entry 1. Entries that are not
// numbers pass.
ValueCheck eachAtLeast(double low) {
  ValueCheck one = atLeast(low);
  return [one](const Value& v) -> std::string {
    if (!v.isList()) return {};
    for (std::size_t i = 0; i < v.asList().size(); ++i) {
      std::string err = one(v.asList()[i]);
      if (!err.empty()) return "entry " + std::to_string(i) + ": " + err;
    }
    return {};
  };
}

// n must not be 0, as it divides the length. An empty list passes; with n 3, seven entries are
// refused.
ValueCheck lengthMultipleOf(std::size_t n) {
  return [n](const Value& v) -> std::string {
    if (!v.isList() || v.asList().size() % n == 0) return {};
    return "expected a list whose length is a multiple of " + std::to_string(n) + ", got " +
           std::to_string(v.asList().size()) + " entries";
  };
}

// b runs only once a has passed, so only the first failure is reported.
ValueCheck allOf(ValueCheck a, ValueCheck b) {
  return [a = std::move(a), b = std::move(b)](const Value& v) {
    std::string err = a(v);
    return err.empty() ? b(v) : err;
  };
}

}  // namespace dt
