#pragma once
// A check of a binary glTF file's embedded pictures before tinygltf reads it: tinygltf hands a
// picture's bytes to the decoder as its buffer view names them, without holding the view to the
// bytes its buffer really has, so a view past the end would let the decoder read beyond them.
#include <cstdint>
#include <span>
#include <string>

namespace dt {

/// Empty when every picture stored in a buffer view lies within the bytes of its buffer (or when
/// the file is not one tinygltf would read far enough to decode pictures); else what is wrong.
std::string checkImageViews(std::span<const std::uint8_t> bytes);

}  // namespace dt
