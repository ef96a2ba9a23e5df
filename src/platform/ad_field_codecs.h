#pragma once
// Fields that hold a network's ad objects. Dumps and the scenario driver read them as a short
// description; only the component that holds one makes it, so no scene or script may set it.
// Identifiers are left out of the descriptions on purpose: dumps are printed and kept.
#include <memory>
#include <optional>
#include <string>

#include "platform/ad_networks.h"
#include "platform/field_codec.h"

namespace dt {

inline const char* adPositionName(AdPosition p) {
  switch (p) {
    case AdPosition::Top:
      return "top";
    case AdPosition::BottomLeft:
      return "bottom-left";
    case AdPosition::BottomRight:
      return "bottom-right";
  }
  return "?";
}

namespace codec {

inline std::string describe(const BannerView& b) {
  std::string s = "banner " + std::to_string(b.size().width) + "x" +
                  std::to_string(b.size().height) + " " + adPositionName(b.position());
  if (b.isDestroyed()) return s + ", destroyed";
  s += b.isLoaded() ? ", loaded" : ", not loaded";
  return s + (b.isVisible() ? ", visible" : ", hidden");
}

inline std::string describe(const Interstitial& i) {
  if (i.wasShown()) return "interstitial, shown";
  return i.isLoaded() ? "interstitial, loaded" : "interstitial, not loaded";
}

inline std::string describe(const RewardedVideo& v) {
  return v.isLoaded() ? "rewarded video, loaded" : "rewarded video, not loaded";
}

inline std::string describe(const AdRequest& r) {
  if (r.keywords.empty()) return "default request";
  std::string s = "request:";
  for (const std::string& k : r.keywords) s += " " + k;
  return s;
}

inline std::string madeAtRunTime(const Value& v) {
  if (v.isNull()) return {};
  return "is made by its component at run time and cannot be set";
}

}  // namespace codec

/// Shared ad objects: a banner view, an interstitial.
template <class T>
struct FieldCodec<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<BannerView, T> ||
                                                       std::is_base_of_v<Interstitial, T>>> {
  static std::string typeName() {
    return std::is_base_of_v<BannerView, T> ? "banner view" : "interstitial";
  }
  static Value encode(const std::shared_ptr<T>& p, const RefContext&) {
    return p ? Value(codec::describe(*p)) : Value();
  }
  /// Null leaves the field as it is: a dump read back must not drop a live ad.
  static std::string decode(const Value& v, std::shared_ptr<T>&, const RefContext&) {
    return codec::madeAtRunTime(v);
  }
  static void copy(const std::shared_ptr<T>& from, std::shared_ptr<T>& to, const CloneMap&) {
    to = from;
  }
};

/// The network's one rewarded-video instance, held by reference.
template <>
struct FieldCodec<RewardedVideo*> {
  static std::string typeName() { return "rewarded video"; }
  static Value encode(const RewardedVideo* v, const RefContext&) {
    return v ? Value(codec::describe(*v)) : Value();
  }
  static std::string decode(const Value& v, RewardedVideo*&, const RefContext&) {
    return codec::madeAtRunTime(v);
  }
  static void copy(RewardedVideo* from, RewardedVideo*& to, const CloneMap&) { to = from; }
};

/// A load request; empty until the component has made one.
template <>
struct FieldCodec<std::optional<AdRequest>> {
  static std::string typeName() { return "load request"; }
  static Value encode(const std::optional<AdRequest>& r, const RefContext&) {
    return r ? Value(codec::describe(*r)) : Value();
  }
  static std::string decode(const Value& v, std::optional<AdRequest>&, const RefContext&) {
    return codec::madeAtRunTime(v);
  }
  static void copy(const std::optional<AdRequest>& from, std::optional<AdRequest>& to,
                   const CloneMap&) {
    to = from;
  }
};

}  // namespace dt
