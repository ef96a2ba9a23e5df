#pragma once
// The coins a rewarded video pays, credited in one place so that the shop's button and the ad
// component's reward can never pay different sums.
namespace dt {
class SettingsStore;
}

namespace dt::progress {

/// Coins credited for one rewarded video.
inline constexpr int kVideoCredit = 100;

/// Adds kVideoCredit to the stored balance (not to any screen's copy of it) and returns the new
/// balance, for the caller to show.
int creditVideoCoins(SettingsStore& store);

}  // namespace dt::progress
