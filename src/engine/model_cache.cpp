#include "engine/model_cache.h"

#include <map>
#include <memory>
#include <string>

#include "engine/asset_folders.h"
#include "platform/log.h"

namespace dt {

const ModelAsset* findModel(std::string_view name) {
  // One thread reads models, as it runs the frame; the cache lives as long as the process.
  static std::map<std::string, std::unique_ptr<ModelAsset>, std::less<>> cache;
  if (auto it = cache.find(name); it != cache.end()) return it->second.get();
  std::unique_ptr<ModelAsset>& slot = cache[std::string(name)];
  const std::string file =
      findAssetFile(defaultAssetFolders(), "models/" + std::string(name), {"glb"});
  if (file.empty()) {
    log::warning("model \"" + std::string(name) + "\" has no file assets/models/" +
                 std::string(name) + ".glb");
    return nullptr;
  }
  std::string error;
  if (std::optional<ModelAsset> model = readModelFile(file, error)) {
    slot = std::make_unique<ModelAsset>(std::move(*model));
  } else {
    log::warning(error);
  }
  return slot.get();
}

}  // namespace dt
