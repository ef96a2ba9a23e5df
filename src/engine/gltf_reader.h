#pragma once
// The glTF side of reading a model: tinygltf parses the file, and this turns what it read into a
// ModelAsset, checking every index, count and range on the way.
#include <cstdint>
#include <span>
#include <string>

#include "engine/model_asset.h"

namespace dt {

/// Fills `out` from a glTF binary whose container is known to be sound; the empty string, or
/// what is wrong in a few words.
std::string readGltf(std::span<const std::uint8_t> bytes, ModelAsset& out);

}  // namespace dt
