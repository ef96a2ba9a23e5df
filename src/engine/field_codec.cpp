/*
 * Turns scene values into colours and layer masks, and masks back into values. Each decode returns
 * an empty string on success, or a message saying what was expected. It fills a local first or
 * checks before assigning, so a refused value leaves out untouched.
 */
#include "platform/field_codec.h"

namespace dt {

namespace {

// The whole text must be hex digits: "80" gives 128 / 255, about 0.5, while "8g" stops at the g
// and is refused.
bool hexByte(std::string_view s, float& out) {
  unsigned v = 0;
  auto res = std::from_chars(s.data(), s.data() + s.size(), v, 16);
  if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return false;
  out = static_cast<float>(v) / 255.0f;
  return true;
}

}  // namespace

std::string FieldCodec<Color>::decode(const Value& v, Color& out, const RefContext&) {
  float rgb[3];
  float rgba[4];
  if (codec::numbers(v, rgb)) {
    out = {rgb[0], rgb[1], rgb[2], 1};
    return {};
  }
  if (codec::numbers(v, rgba)) {
    out = {rgba[0], rgba[1], rgba[2], rgba[3]};
    return {};
  }
  if (v.isString()) {
    std::string_view s = v.asString();
    Color c;
    // The length test comes first, so each substr stays inside the text; with seven characters the
    // alpha keeps Color's default.
    bool ok = !s.empty() && s[0] == '#' && (s.size() == 7 || s.size() == 9) &&
              hexByte(s.substr(1, 2), c.r) && hexByte(s.substr(3, 2), c.g) &&
              hexByte(s.substr(5, 2), c.b) && (s.size() == 7 || hexByte(s.substr(7, 2), c.a));
    if (ok) {
      out = c;
      return {};
    }
  }
  return codec::expected("[r, g, b(, a)] or \"#rrggbb\"", v);
}

Value FieldCodec<LayerMask>::encode(LayerMask m, const RefContext&) {
  Value::List layers;
  for (int l = 0; l < 32; ++l) {
    if (m.contains(l)) layers.push_back(Value(l));
  }
  return Value(std::move(layers));
}

std::string FieldCodec<LayerMask>::decode(const Value& v, LayerMask& out, const RefContext&) {
  // An integer is the raw bits: 5 means layers 0 and 2, which encode writes as a list.
  if (v.isInt()) {
    if (v.asInt() < 0 || v.asInt() > 0xffffffffLL) return codec::expected("32-bit mask", v);
    out.bits = static_cast<std::uint32_t>(v.asInt());
    return {};
  }
  if (!v.isList()) return codec::expected("list of layers 0 to 31", v);
  LayerMask m;
  for (const Value& item : v.asList()) {
    if (!item.isInt() || item.asInt() < 0 || item.asInt() > 31) {
      return codec::expected("list of layers 0 to 31", v);
    }
    m.bits |= 1u << item.asInt();
  }
  out = m;
  return {};
}

}  // namespace dt
