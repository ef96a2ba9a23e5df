#pragma once
// The models the game ships, as the engine tests read them from the source tree.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/model_asset.h"
#include "platform/model.h"

namespace dt::test {

inline const std::string kShippedModels = std::string(DT_SOURCE_DIR) + "/assets/models/";

/// The shipped model NAME (assets/models/NAME.glb); a failed read fails the test and gives an
/// empty model.
inline ModelAsset loadShippedModel(const std::string& name) {
  std::string error;
  std::optional<ModelAsset> model = readModelFile(kShippedModels + name + ".glb", error);
  EXPECT_TRUE(model) << error;
  return model ? *model : ModelAsset{};
}

}  // namespace dt::test
