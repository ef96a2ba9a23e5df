#pragma once
// Ad settings written as words, for a player who wants to see the game without fill or with
// skipped videos: DEADTIME_ADS="primary=empty result=Skipped length=5".
//
//   supported=true|false       the primary network's support test
//   primary=ready|empty        the primary network's fill
//   secondary=ready|empty      the secondary network's fill
//   result=Finished|Skipped|Failed
//   length=SECONDS             video length, above 0
#include <string>
#include <string_view>

#include "platform/ad_settings.h"

namespace dt {

/// Applies every word it understands to `settings`; returns what was wrong with the others,
/// or an empty string.
std::string applyAdSettingWords(std::string_view words, AdSettings& settings);

}  // namespace dt
