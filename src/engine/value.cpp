#include "platform/value.h"

#include <charconv>

namespace dt {

const char* Value::kindName() const {
  static constexpr const char* kNames[] = {"null", "bool", "int", "number", "string", "list"};
  return kNames[v_.index()];
}

namespace {

std::string realText(double d) {
  // Fields are floats: print the shortest text that reads back as the same float.
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, static_cast<float>(d));
  return std::string(buf, res.ptr);
}

}  // namespace

std::string Value::toText() const {
  if (isNull()) return "null";
  if (isBool()) return asBool() ? "true" : "false";
  if (isInt()) return std::to_string(asInt());
  if (isReal()) return realText(std::get<double>(v_));
  if (isString()) return asString();
  std::string out = "[";
  for (const Value& item : asList()) {
    if (out.size() > 1) out += ", ";
    out += item.toText();
  }
  return out + "]";
}

}  // namespace dt
