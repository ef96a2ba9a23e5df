#pragma once
// Reading a glTF accessor's elements out of its buffer, each read checked against the buffer's
// bounds, so that a file whose offsets, strides or counts lie is refused instead of read past.
#include <cstdint>
#include <string>
#include <vector>

namespace tinygltf {
class Model;
}

namespace dt {

/// Accessor `index` as floats, `components` a element (1 scalar, 2-4 vectors, 16 a matrix);
/// normalised integers become [0, 1], other integers their value. The empty string, or why not.
std::string readFloats(const tinygltf::Model& model, int index, int components,
                       std::vector<float>& out);

/// Accessor `index` as unsigned integer scalars (triangle indices).
std::string readIndices(const tinygltf::Model& model, int index, std::vector<std::uint32_t>& out);

}  // namespace dt
