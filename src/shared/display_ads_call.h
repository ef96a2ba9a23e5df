#pragma once
// Reaching the display-ad component on the persistent ad entity. The round only asks it to
// preload and to show an interstitial, by operation name, so the round builds and plays in a game
// that carries no ads at all.
#include <string_view>

namespace dt {
class Entity;
}

/// Runs `operation` of the "displayads" component on `ads`; does nothing when `ads` is empty or
/// carries no such component.
void callDisplayAds(dt::Entity* ads, std::string_view operation);
