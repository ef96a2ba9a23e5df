// Fuzz target: the model reader. Every input is read as a glTF binary file: the container checks,
// tinygltf's parse and the conversion that checks every index, count and range. A model that
// reads is then posed with each of its clips, so what the reader let through is used the way the
// game uses it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/model_asset.h"
#include "engine/model_pose.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  std::optional<dt::ModelAsset> model =
      dt::parseModel(std::span<const std::uint8_t>(data, size), "fuzz.glb", error);
  if (model.has_value() == error.empty()) {
    if (model) {
      dt::Pose pose;
      std::vector<dt::Mat4> nodes, palette;
      for (const dt::ModelClip& clip : model->clips) {
        dt::restPose(*model, pose);
        dt::sampleClip(clip, clip.duration * 0.5, true, pose);
        dt::nodeMatrices(*model, pose, nodes);
        for (const dt::ModelSkin& skin : model->skins) dt::skinPalette(skin, nodes, palette);
      }
    }
    return 0;
  }
  __builtin_trap();
}
