#pragma once
// The banner and the interstitials of the secondary ad network. It lives on the one entity that
// outlives scene loads, so a single banner and a single current interstitial serve every screen.
// Every frame it keeps the banner shown and placed for the active scene; the screens only ask for
// an interstitial to be prepared and, at their exits, shown.
#include <memory>
#include <optional>
#include <string>

#include "platform/ad_networks.h"
#include "platform/component.h"

class displayads : public dt::Component {
 public:
  /// The game's application id on the secondary network.
  std::string appid;
  /// Ad unit id of the banner.
  std::string bannerid;
  /// Ad unit id of the interstitial.
  std::string intersitialid;
  /// Empty until the first banner request; then the one banner for the rest of the run.
  std::shared_ptr<dt::BannerView> bannerview;
  /// The current interstitial; replaced by each requestintersitial.
  std::shared_ptr<dt::Interstitial> interstitial;
  /// Set together with bannerview: a banner has been requested.
  std::optional<dt::AdRequest> bannerrequest;
  /// The request the current interstitial was loaded with.
  std::optional<dt::AdRequest> interstialrequest;
  /// Name of the active scene as seen in the last frame.
  std::string m_scene;
  /// The privacy counter as read at start.
  int privacyvalue = 0;

  void requestbanner();
  void showBanner();
  void HideBanner();
  void OnDestroybanner();
  void requestintersitial();
  void showinterstialad();

  void onFirstFrame() override;
  void onFrame() override;

 private:
  dt::DisplayAdNetwork* network() const;
  void moveBanner(dt::AdPosition position);
};
