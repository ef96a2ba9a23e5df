/*
 * Keeps the ads' UI entities in step with what the networks report as showing. sync() drives it:
 * it takes down surfaces that no longer fit, builds missing ones, then refreshes the banner's
 * place and the countdown. Each surface root carries a component pointing back to its owner, so
 * when something else destroys the entity, the owner drops its pointers to it and the next sync
 * builds it again if the ad still shows. Button presses go by operation name to the component on
 * the host entity.
 */
#include "adnet/ad_surfaces.h"

#include <cmath>
#include <optional>

#include "platform/entity.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace dt {

namespace {

constexpr Color kBannerColour{0.93f, 0.92f, 0.86f, 0.97f};
constexpr Color kBannerInk{0.15f, 0.15f, 0.18f, 1};
constexpr Color kBackdrop{0.02f, 0.02f, 0.03f, 0.97f};
constexpr Color kButtonColour{0.30f, 0.32f, 0.40f, 1};

struct Anchor {
  Vec2 anchor;
  Vec2 pivot;
};

// Anchor and pivot are the same point, which keeps the strip inside the edge it touches: at {1, 1}
// its own bottom right corner meets the screen's. A value without a case lands there too.
Anchor anchorOf(AdPosition p) {
  switch (p) {
    case AdPosition::Top:
      return {{0.5f, 0}, {0.5f, 0}};
    case AdPosition::BottomLeft:
      return {{0, 1}, {0, 1}};
    case AdPosition::BottomRight:
      return {{1, 1}, {1, 1}};
  }
  return {{1, 1}, {1, 1}};
}

UIRect& rect(Entity& e, Vec2 anchor, Vec2 pivot, Vec2 offset, Vec2 size) {
  UIRect& r = *e.add<UIRect>();
  r.anchor = anchor;
  r.pivot = pivot;
  r.offset = offset;
  r.size = size;
  return r;
}

UIText& text(Entity& e, std::string s, float size, Color colour = {1, 1, 1, 1}) {
  UIText& t = *e.add<UIText>();
  t.setText(std::move(s));
  t.fontSize = size;
  t.color = colour;
  return t;
}

Entity& child(Entity& parent, const char* name) {
  Entity& e = parent.world().createEntity(name);
  e.setParent(&parent, false);
  return e;
}

// Rounds up, so 4.2 seconds left reads 5 and 0 appears only once no time is left.
std::string countdownText(float secondsLeft) {
  return "Video ends in " + std::to_string(static_cast<int>(std::ceil(secondsLeft)));
}

}  // namespace

void AdSurface::onDestroyed() {
  if (owner) owner->forget(*this);
}

AdSurfaces::AdSurfaces(Entity& host, std::string hostType)
    : host_(host), hostType_(std::move(hostType)) {}

AdSurfaces::~AdSurfaces() { detach(); }

// Clearing each owner keeps a surface that outlives this object from calling back into it. A
// second call, as from the destructor, finds only nulls.
void AdSurfaces::detach() {
  for (AdSurface* s : {banner_, fullScreen_}) {
    if (s) s->owner = nullptr;
  }
  banner_ = fullScreen_ = nullptr;
  bannerRect_ = nullptr;
  countdown_ = nullptr;
}

void AdSurfaces::forget(const AdSurface& surface) {
  if (banner_ == &surface) {
    banner_ = nullptr;
    bannerRect_ = nullptr;
  }
  if (fullScreen_ == &surface) {
    fullScreen_ = nullptr;
    countdown_ = nullptr;
  }
}

// `surface` refers to banner_ or fullScreen_ itself, which forget() sets to null, hence the copy
// taken first. The owner is cleared before destroy() so that onDestroyed() does not report back a
// removal already recorded.
void AdSurfaces::remove(AdSurface*& surface) {
  AdSurface* s = surface;
  forget(*s);
  s->owner = nullptr;
  host_.world().destroy(s->entity());
  surface = nullptr;
}

void AdSurfaces::sync(const AdScreen& screen) {
  const BannerView* banner = screen.shownBanner();
  const FullScreenAd kind = screen.fullScreen();

  // Away with what no longer shows.
  if (fullScreen_ && fullScreenKind_ != kind) remove(fullScreen_);
  if (banner_ && !banner) remove(banner_);

  // Build what is missing, the banner first: a full-screen ad must cover it.
  if (banner && !banner_) {
    // A banner that appears under a running full-screen ad takes that ad's surface down too; it is
    // rebuilt below in the same call, after the banner and so over it.
    if (fullScreen_) remove(fullScreen_);
    buildBanner();
  }
  if (kind != FullScreenAd::None && !fullScreen_) buildFullScreen(kind);

  // Follow what changes while shown.
  if (bannerRect_) {
    // `banner` cannot be null here: without one, remove() above has already cleared bannerRect_
    // along with banner_.
    const Anchor a = anchorOf(banner->position());
    bannerRect_->anchor = a.anchor;
    bannerRect_->pivot = a.pivot;
    bannerRect_->size = {static_cast<float>(banner->size().width),
                         static_cast<float>(banner->size().height)};
  }
  if (countdown_) countdown_->setText(countdownText(screen.videoSecondsLeft()));
}

AdSurface& AdSurfaces::makeRoot(const char* name) {
  Entity& root = host_.world().createEntity(name);
  AdSurface& surface = *root.add<AdSurface>();
  surface.owner = this;
  return surface;
}

void AdSurfaces::buildBanner() {
  banner_ = &makeRoot("AdBanner");
  Entity& strip = banner_->entity();
  // Only a starting place; sync() sets the real anchor and size before it returns.
  bannerRect_ = &rect(strip, {1, 1}, {1, 1}, {}, {320, 50});
  strip.add<UIImage>()->color = kBannerColour;
  Entity& label = child(strip, "adlabel");
  rect(label, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {320, 50});
  text(label, "Test ad - banner", 20, kBannerInk);
}

void AdSurfaces::buildFullScreen(FullScreenAd kind) {
  const bool video = kind != FullScreenAd::Interstitial;
  fullScreen_ = &makeRoot(video ? "AdVideo" : "AdInterstitial");
  fullScreenKind_ = kind;
  Entity& root = fullScreen_->entity();
  // A dialog over everything: it takes every touch, so that nothing of the game under it can be
  // pressed, and hides the widgets of play.
  root.add<UIDialog>();

  Entity& backdrop = child(root, "adbackdrop");
  rect(backdrop, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {}).stretch = true;
  backdrop.add<UIImage>()->color = kBackdrop;

  const char* title = kind == FullScreenAd::Interstitial     ? "Advertisement"
                      : kind == FullScreenAd::SecondaryVideo ? "Rewarded video"
                                                             : "Video";
  Entity& heading = child(root, "adtitle");
  rect(heading, {0.5f, 0}, {0.5f, 0}, {0, 80}, {1000, 80});
  text(heading, title, 56);

  Entity& message = child(root, "admessage");
  rect(message, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {1000, 60});
  if (video) {
    // Left empty because sync() writes the seconds right after the build.
    countdown_ = &text(message, "", 40);
    button(root, "adskip", "Skip", "skipVideo");
  } else {
    countdown_ = nullptr;
    text(message, "Test interstitial", 40);
    button(root, "adclose", "Close", "closeInterstitial");
  }
}

Entity& AdSurfaces::button(Entity& parent, const char* name, const char* label,
                           const char* operation) {
  // Close sits in the top right corner, skip in the bottom right one, where viewers look.
  const bool bottom = std::string_view(operation) == "skipVideo";
  Entity& e = child(parent, name);
  // The offset points inwards from the corner, with y growing downwards: -32 lifts Skip off the
  // bottom edge, +32 lowers Close from the top one.
  rect(e, {1, bottom ? 1.0f : 0.0f}, {1, bottom ? 1.0f : 0.0f}, {-32, bottom ? -32.0f : 32.0f},
       {200, 80});
  e.add<UIImage>()->color = kButtonColour;
  UIBinding binding;
  // The operation is looked up by name, so it must match one registered for hostType_. If that
  // fails, the button is still drawn but gets no UIButton to press.
  if (std::string why = UIBinding::make(&host_, hostType_, operation, std::nullopt, binding);
      !why.empty()) {
    log::warning("the ad's " + std::string(label) + " button cannot reach the networks: " + why);
  } else {
    e.add<UIButton>()->onClick.push_back(binding);
  }
  Entity& caption = child(e, "adlabel");
  rect(caption, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {200, 80});
  text(caption, label, 36);
  return e;
}

static const Registration<AdSurface> registration("AdSurface");

}  // namespace dt
