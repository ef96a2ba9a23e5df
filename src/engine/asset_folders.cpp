/*
 * Builds an ordered list of asset folders and resolves an asset name against such a list. The
 * order is the priority: the lookup stops at the first regular file it meets, so folders added
 * earlier hide those added later.
 */
#include "engine/asset_folders.h"

#include <cstdlib>
#include <filesystem>

#include "platform/asset.h"

namespace dt {

namespace fs = std::filesystem;

std::vector<std::string> defaultAssetFolders() {
  std::vector<std::string> out;
  if (const char* env = std::getenv("DEADTIME_ASSETS"); env && *env) out.emplace_back(env);
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // Climbs from the executable's own folder and stops at the nearest assets/: for /a/b/game it
    // tries /a/b/assets, then /a/assets. The root is its own parent, which ends the loop.
    for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.parent_path();
         dir = dir.parent_path()) {
      if (fs::is_directory(dir / "assets", ec)) {
        out.push_back((dir / "assets").string());
        break;
      }
    }
  }
#ifdef DT_SOURCE_DIR
  out.push_back(std::string(DT_SOURCE_DIR) + "/assets");
#endif
  return out;
}

std::string findAssetFile(const std::vector<std::string>& folders, std::string_view name,
                          std::initializer_list<std::string_view> extensions) {
  // Scene files are refused with such a name; this keeps any other way in from leaving assets/.
  if (!isAssetName(name)) return {};
  std::vector<std::string> candidates;
  for (std::string_view ext : extensions) {
    // With extension "wav", "shot.wav" is tried only as written, while "shot" becomes "shot.wav".
    // The size test must come first, as it keeps the index of the dot from wrapping below zero.
    if (name.size() > ext.size() && name.ends_with(ext) &&
        name[name.size() - ext.size() - 1] == '.') {
      candidates.clear();
      candidates.emplace_back(name);
      break;
    }
    candidates.push_back(std::string(name) + "." + std::string(ext));
  }
  std::error_code ec;
  // Folders are the outer loop, so an earlier folder wins even when its file has a later
  // extension.
  for (const std::string& folder : folders) {
    for (const std::string& file : candidates) {
      const fs::path p = fs::path(folder) / file;
      if (fs::is_regular_file(p, ec)) return p.string();
    }
  }
  return {};
}

}  // namespace dt
