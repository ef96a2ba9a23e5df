/*
 * Drives one banner and one current interstitial through the secondary network, which is looked up
 * from the world on each use and may be null. The first frame initialises the network and requests
 * both ads, if the stored privacy value allows it. After that the frame step picks the banner's
 * place by scene name, while interstitials change only through the registered operations.
 * showBanner and requestbanner call each other, and whether a view exists decides which of them
 * does the work.
 */
#include "ads/displayads.h"

#include "platform/ad_field_codecs.h"
#include "platform/entity.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/settings_store.h"
#include "platform/world.h"
#include "shared/progress_keys.h"

dt::DisplayAdNetwork* displayads::network() const {
  dt::AdNetworks* ads = dt::adNetworks(world());
  return ads ? &ads->display() : nullptr;
}

void displayads::onFirstFrame() {
  privacyvalue =
      world().settings().getInt(dt::progress::kPrivacyValue, dt::progress::kPrivacyValueDefault);
  // Until the privacy notice has been shown, nothing is asked of the network at start-up.
  if (privacyvalue == 0) return;
  dt::log::info("adscalled");
  if (dt::DisplayAdNetwork* n = network()) n->initialize(appid);
  dt::log::info("againrun");
  requestbanner();
  requestintersitial();
}

// In a scene not named here the banner keeps the visibility and position it already had.
void displayads::onFrame() {
  m_scene = world().sceneName();
  if (m_scene == "mainmenu" || m_scene == "gunselection") {
    showBanner();
    moveBanner(dt::AdPosition::BottomLeft);
  } else if (m_scene == "Gameplay") {
    showBanner();
    moveBanner(dt::AdPosition::Top);
  }
}

void displayads::requestbanner() {
  if (bannerview) {
    showBanner();
    return;
  }
  dt::DisplayAdNetwork* n = network();
  if (!n) return;
  // BottomRight is only the starting corner; the next frame in one of onFrame's scenes moves the
  // banner.
  bannerview = n->createBanner(bannerid, dt::kStandardBanner, dt::AdPosition::BottomRight);
  bannerrequest = n->defaultRequest();
  bannerview->loadAd(*bannerrequest);
}

void displayads::showBanner() {
  if (bannerrequest && bannerview) {
    // A destroyed banner has ended for good; it is never asked to show again.
    if (!bannerview->isDestroyed()) bannerview->show();
  } else if (!bannerview) {
    // Only when there is no view: requestbanner hands a live view back here, and the two must
    // not call each other for ever.
    requestbanner();
  }
}

// The hiding lasts until the next showBanner, which onFrame calls every frame in its three scenes.
void displayads::HideBanner() {
  if (bannerrequest && bannerview) bannerview->hide();
}

// bannerview stays set after this, so showBanner finds a view and does not request a replacement
// for the destroyed one.
void displayads::OnDestroybanner() {
  if (bannerrequest && bannerview) bannerview->destroy();
}

void displayads::moveBanner(dt::AdPosition position) {
  if (bannerview && !bannerview->isDestroyed()) bannerview->setPosition(position);
}

// Each request builds a new object, because a simulated interstitial that was shown ignores
// further loads.
void displayads::requestintersitial() {
  dt::DisplayAdNetwork* n = network();
  if (!n) return;
  // The previous interstitial is dropped unshown.
  interstitial = n->createInterstitial(intersitialid);
  interstialrequest = n->defaultRequest();
  interstitial->loadAd(*interstialrequest);
}

// The simulated interstitial does nothing here if it has not loaded or was already shown, so a
// repeated call is harmless.
void displayads::showinterstialad() {
  if (interstitial) interstitial->show();
}

namespace {

const dt::Registration<displayads> registration("displayads", [](dt::TypeBuilder<displayads>& t) {
  t.field("appid", &displayads::appid)
      .field("bannerid", &displayads::bannerid)
      .field("intersitialid", &displayads::intersitialid)
      .field("bannerview", &displayads::bannerview)
      .field("interstitial", &displayads::interstitial)
      .field("bannerrequest", &displayads::bannerrequest)
      .field("interstialrequest", &displayads::interstialrequest)
      .field("m_scene", &displayads::m_scene)
      .field("privacyvalue", &displayads::privacyvalue)
      .operation("requestbanner", &displayads::requestbanner)
      .operation("showBanner", &displayads::showBanner)
      .operation("HideBanner", &displayads::HideBanner)
      .operation("OnDestroybanner", &displayads::OnDestroybanner)
      .operation("requestintersitial", &displayads::requestintersitial)
      .operation("showinterstialad", &displayads::showinterstialad);
});

}  // namespace
