// Animator parameter declarations: "NAME:KIND[=DEFAULT]".
#include <charconv>

#include "platform/animator.h"

namespace dt {

namespace {

// Pairs a kind with its word in the declaration syntax; encoding and decoding both use this table,
// so they cannot drift apart.
struct KindName {
  AnimatorParameterKind kind;
  const char* name;
};

constexpr KindName kKinds[] = {{AnimatorParameterKind::Int, "int"},
                               {AnimatorParameterKind::Float, "float"},
                               {AnimatorParameterKind::Bool, "bool"},
                               {AnimatorParameterKind::Trigger, "trigger"}};

const char* kindName(AnimatorParameterKind kind) {
  for (const KindName& k : kKinds) {
    if (k.kind == kind) return k.name;
  }
  // Reached only by a kind that has no row in the table.
  return "?";
}

// The whole text must be the number: "3x" and "" fail, and so does "+3", as from_chars takes no
// leading plus.
template <class N>
bool parseNumber(std::string_view s, N& out) {
  auto res = std::from_chars(s.data(), s.data() + s.size(), out);
  return res.ec == std::errc() && res.ptr == s.data() + s.size();
}

// Accepts just the two exact words; `out` is untouched on anything else.
bool parseFlag(std::string_view s, bool& out) {
  if (s != "true" && s != "false") return false;
  out = s == "true";
  return true;
}

/// Reads `text` as the default of `p`, by its kind.
bool parseDefault(std::string_view text, AnimatorParameter& p) {
  switch (p.kind) {
    case AnimatorParameterKind::Int:
      return parseNumber(text, p.intValue);
    case AnimatorParameterKind::Float:
      return parseNumber(text, p.floatValue);
    case AnimatorParameterKind::Bool:
    // A trigger's default says whether it starts out set.
    case AnimatorParameterKind::Trigger:
      return parseFlag(text, p.boolValue);
  }
  return false;
}

}  // namespace

std::string AnimatorParameter::valueText() const {
  switch (kind) {
    case AnimatorParameterKind::Int:
      return std::to_string(intValue);
    case AnimatorParameterKind::Float:
      return Value(floatValue).toText();
    case AnimatorParameterKind::Bool:
    case AnimatorParameterKind::Trigger:
      return boolValue ? "true" : "false";
  }
  return {};
}

Value FieldCodec<AnimatorParameter>::encode(const AnimatorParameter& p, const RefContext&) {
  // Writes the syntax that decode() reads, such as "lives:int=3", or "jump:trigger" for an unset
  // trigger.
  std::string text = p.name + ":" + kindName(p.kind);
  // An unset trigger is the only default a trigger has; saying so would be noise.
  if (p.kind != AnimatorParameterKind::Trigger || p.boolValue) text += "=" + p.valueText();
  return Value(text);
}

std::string FieldCodec<AnimatorParameter>::decode(const Value& v, AnimatorParameter& out,
                                                  const RefContext&) {
  const char* syntax = "\"NAME:int|float|bool|trigger[=DEFAULT]\"";
  if (!v.isString()) return codec::expected(syntax, v);
  std::string_view text = v.asString();
  std::size_t colon = text.find(':');
  // The search starts at the colon, so an equals sign in the name is kept: "a=b:int=3" declares
  // "a=b" with default 3. Without a colon the result is unused, as the next line refuses the text.
  std::size_t equals = text.find('=', colon == std::string_view::npos ? 0 : colon);
  if (colon == std::string_view::npos || colon == 0) return codec::expected(syntax, v);
  AnimatorParameter p;
  p.name = std::string(text.substr(0, colon));
  // In "lives:int=3" the colon is at 5 and the equals sign at 9, so the kind is the 9 - 5 - 1 = 3
  // characters "int".
  std::string_view kind = text.substr(
      colon + 1, equals == std::string_view::npos ? std::string_view::npos : equals - colon - 1);
  const KindName* known = nullptr;
  for (const KindName& k : kKinds) {
    if (kind == k.name) known = &k;
  }
  if (!known) return codec::expected(syntax, v);
  p.kind = known->kind;
  // Leaving out "=DEFAULT" keeps the value p was constructed with, but a bare "lives:int=" is an
  // error, since an empty default does not parse.
  if (equals != std::string_view::npos && !parseDefault(text.substr(equals + 1), p)) {
    return "the default in \"" + std::string(text) + "\" is not a " + kindName(p.kind);
  }
  // Assigned only once everything has parsed, so a failed decode leaves the caller's parameter
  // unchanged. The empty string returned next means success.
  out = std::move(p);
  return {};
}

}  // namespace dt
