#pragma once
// Models by name, each read from disk once per process and kept: many zombies share one walker.
// A model that cannot be read is logged once, with the reason, and reads as missing.
#include <string_view>

#include "engine/model_asset.h"

namespace dt {

/// assets/models/NAME.glb in the asset folders; nullptr when missing or refused.
const ModelAsset* findModel(std::string_view name);

}  // namespace dt
