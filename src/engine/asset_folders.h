#pragma once
// Where the sounds and sprites that scenes name are found on disk.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace dt {

/// $DEADTIME_ASSETS, then assets/ beside the executable or above it, then the source tree's
/// assets/: the same search as for scenes, so a build directory needs no copy of either.
std::vector<std::string> defaultAssetFolders();

/// The file of asset `name` in the first folder that has it: NAME.EXT for each extension in
/// turn, or NAME itself when it already ends in one of them. Empty when there is none.
std::string findAssetFile(const std::vector<std::string>& folders, std::string_view name,
                          std::initializer_list<std::string_view> extensions);

}  // namespace dt
