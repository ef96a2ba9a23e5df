/*
 * Reads a glTF binary file into a ModelAsset and finds its clips and nodes by name. The file is
 * loaded whole, its container is checked, and only then does readGltf parse the bytes. The first
 * problem met ends the read: the caller gets nullopt and one line of error, which is left
 * untouched on success.
 */
#include "engine/model_asset.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/gltf_reader.h"

namespace dt {

// A linear search: of several clips with the same name the first wins.
int ModelAsset::findClip(std::string_view name) const {
  for (std::size_t i = 0; i < clips.size(); ++i) {
    if (clips[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int ModelAsset::findNode(std::string_view name) const {
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

namespace {

constexpr std::uint32_t kGlbMagic = 0x46546C67;   // "glTF"
constexpr std::uint32_t kJsonChunk = 0x4E4F534A;  // "JSON"
constexpr std::uint32_t kBinChunk = 0x004E4942;   // "BIN\0"

// Copied with memcpy because `at` need not be aligned for a 32-bit read. The caller makes sure
// that four bytes are there.
std::uint32_t readU32(std::span<const std::uint8_t> bytes, std::size_t at) {
  std::uint32_t v = 0;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;  // glTF binary is little-endian, as is every machine the game runs on
}

/// The container around the JSON: checked here, before any library reads a length from it.
std::string checkContainer(std::span<const std::uint8_t> bytes) {
  // The 12-byte file header plus the 8-byte header of the first chunk.
  if (bytes.size() < 20) return "too short to be glTF binary";
  if (readU32(bytes, 0) != kGlbMagic) return "not glTF binary (no glTF magic)";
  if (readU32(bytes, 4) != 2)
    return "glTF binary version " + std::to_string(readU32(bytes, 4)) + ", only version 2 is read";
  if (readU32(bytes, 8) != bytes.size()) {
    return "header says " + std::to_string(readU32(bytes, 8)) + " bytes, the file has " +
           std::to_string(bytes.size()) + " (cut short or padded)";
  }
  std::size_t at = 12;
  bool first = true;
  while (at < bytes.size()) {
    if (bytes.size() - at < 8) return "a chunk header is cut short";
    std::uint64_t length = readU32(bytes, at);
    std::uint32_t type = readU32(bytes, at + 4);
    // Compared with what is left, so nothing can wrap: in a 100-byte file the chunk at 12 may hold
    // at most 100 - 12 - 8 = 80 bytes. It also keeps `at` from passing the end below.
    if (length > bytes.size() - at - 8) return "a chunk runs past the end of the file";
    if (first && type != kJsonChunk) return "the first chunk is not JSON";
    if (!first && type == kJsonChunk) return "a second JSON chunk";
    first = false;
    at += 8 + length;
  }
  return {};
}

}  // namespace

std::optional<ModelAsset> parseModel(std::span<const std::uint8_t> bytes, std::string_view label,
                                     std::string& error) {
  std::string problem = checkContainer(bytes);
  ModelAsset asset;
  if (problem.empty()) problem = readGltf(bytes, asset);
  if (!problem.empty()) {
    error = std::string(label) + ": " + problem;
    return std::nullopt;
  }
  return asset;
}

std::optional<ModelAsset> readModelFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be opened";
    return std::nullopt;
  }
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  return parseModel(bytes, path, error);
}

}  // namespace dt
