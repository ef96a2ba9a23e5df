#pragma once
// Enum fields written by name in scene files ("center", "horizontal") rather than by number, so a
// scene reads as what it means and a misspelt name is refused instead of becoming some other value.
//
//   inline constexpr EnumName<TextAlign> kTextAlignNames[] = {{TextAlign::Left, "left"}, ...};
//   template <> struct FieldCodec<TextAlign> : NamedEnumCodec<TextAlign, kTextAlignNames> {};
#include <string>

#include "platform/field_codec.h"

namespace dt {

template <class E>
struct EnumName {
  E value;
  const char* name;
};

template <class E, const auto& Names>
struct NamedEnumCodec {
  static std::string typeName() { return "name"; }

  static Value encode(E e, const RefContext&) {
    for (const EnumName<E>& n : Names) {
      if (n.value == e) return Value(n.name);
    }
    // A value outside the table can only come from a cast in code; show it rather than hide it.
    return Value(static_cast<int>(e));
  }

  static std::string decode(const Value& v, E& out, const RefContext&) {
    if (v.isString()) {
      for (const EnumName<E>& n : Names) {
        if (v.asString() == n.name) {
          out = n.value;
          return {};
        }
      }
    }
    std::string choices;
    for (const EnumName<E>& n : Names) {
      choices += choices.empty() ? "" : ", ";
      choices += n.name;
    }
    return codec::expected(("one of " + choices).c_str(), v);
  }

  static void copy(E from, E& to, const CloneMap&) { to = from; }
};

}  // namespace dt
