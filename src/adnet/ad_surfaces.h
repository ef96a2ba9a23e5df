#pragma once
// What the simulated networks show, as UI entities that the window draws like any widget: the
// banner strip at its anchor, and the interstitial or the video over the whole screen with its
// close or skip button. The entities belong to the scene on show, so they go with it at a load
// and are built again over the next scene's own widgets, which keeps them on top.
#include <string>

#include "platform/ad_settings.h"
#include "platform/component.h"

namespace dt {

class AdSurfaces;
class Entity;
class UIRect;
class UIText;

/// Marks the root of one surface, so that its owner learns when a scene load takes it away.
class AdSurface : public Component {
 public:
  AdSurfaces* owner = nullptr;
  void onDestroyed() override;
};

class AdSurfaces {
 public:
  /// `host` carries the component whose operations the surfaces' buttons call.
  AdSurfaces(Entity& host, std::string hostType);
  ~AdSurfaces();
  AdSurfaces(const AdSurfaces&) = delete;
  AdSurfaces& operator=(const AdSurfaces&) = delete;

  /// Builds, moves, updates and removes surfaces to match the screen.
  void sync(const AdScreen& screen);
  /// Lets go of every surface without touching it: the world is going away.
  void detach();
  void forget(const AdSurface& surface);

 private:
  AdSurface& makeRoot(const char* name);
  void buildBanner();
  void buildFullScreen(FullScreenAd kind);
  void remove(AdSurface*& surface);
  Entity& button(Entity& parent, const char* name, const char* label, const char* operation);

  Entity& host_;
  std::string hostType_;
  AdSurface* banner_ = nullptr;
  UIRect* bannerRect_ = nullptr;
  AdSurface* fullScreen_ = nullptr;
  FullScreenAd fullScreenKind_ = FullScreenAd::None;
  UIText* countdown_ = nullptr;
};

}  // namespace dt
