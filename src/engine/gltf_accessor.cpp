/*
 * Turns a tinygltf accessor into a flat vector of floats or 32-bit indices. Both readers first
 * call locate, which follows accessor to view to buffer, does the bounds checks and fills an
 * ElementSpan; after that the copy loops need no checks of their own. readFloats converts through
 * component, while readIndices widens whole numbers itself so that none is rounded by a float. An
 * empty string means success, otherwise the text says why, and out is resized only once the checks
 * have passed.
 */
#include "engine/gltf_accessor.h"

#include <tiny_gltf.h>

#include <cstring>

namespace dt {
namespace {

/// Where an accessor's elements are: a first byte, the step between elements and their count.
struct ElementSpan {
  // Points into the model's buffer, so the model must stay alive and unchanged; null while count
  // is 0.
  const std::uint8_t* first = nullptr;
  std::size_t stride = 0;
  std::size_t count = 0;
  int componentType = 0;
  int components = 0;
  bool normalized = false;
};

std::string locate(const tinygltf::Model& m, int index, ElementSpan& out) {
  if (index < 0 || static_cast<std::size_t>(index) >= m.accessors.size())
    return "a missing accessor";
  const tinygltf::Accessor& a = m.accessors[static_cast<std::size_t>(index)];
  if (a.sparse.isSparse) return "a sparse accessor";
  out.components = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
  const int size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
  if (out.components <= 0 || size <= 0) return "an accessor of unknown type";
  out.componentType = a.componentType;
  out.normalized = a.normalized;
  out.count = a.count;
  // An empty accessor succeeds with first left null, and the callers' loops then run zero times.
  if (a.count == 0) return {};
  if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= m.bufferViews.size()) {
    return "an accessor without a buffer view";
  }
  const tinygltf::BufferView& view = m.bufferViews[static_cast<std::size_t>(a.bufferView)];
  if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= m.buffers.size()) {
    return "a buffer view without a buffer";
  }
  const std::vector<unsigned char>& data = m.buffers[static_cast<std::size_t>(view.buffer)].data;
  const std::size_t element =
      static_cast<std::size_t>(out.components) * static_cast<std::size_t>(size);
  // A byteStride of 0 means tightly packed, so the step is the element's own size: 12 bytes for
  // three floats.
  out.stride = view.byteStride ? view.byteStride : element;
  if (out.stride < element) return "a stride shorter than its element";
  // Each test subtracts only after the comparison before it has shown that the result cannot wrap
  // below zero.
  if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset) {
    return "a buffer view past the end of its buffer";
  }
  if (a.byteOffset > view.byteLength || element > view.byteLength - a.byteOffset) {
    return "an accessor past the end of its buffer view";
  }
  const std::size_t room =
      view.byteLength - a.byteOffset - element;  // for the steps after the first
  // The last element needs its own bytes but no full stride after it. For 12-byte elements at
  // stride 16 in 100 bytes, room is 88 and 88 / 16 gives 5 steps, so 6 elements fit, the last
  // ending at byte 92.
  if (a.count - 1 > room / out.stride) return "an accessor past the end of its buffer view";
  out.first = data.data() + view.byteOffset + a.byteOffset;
  return {};
}

float component(const ElementSpan& s, std::size_t element, int c) {
  const std::uint8_t* at = s.first + element * s.stride;
  // The argument's type picks how many bytes are read; memcpy is used as the address may not be
  // aligned for that type.
  auto read = [&](auto value) {
    std::memcpy(&value, at + static_cast<std::size_t>(c) * sizeof(value), sizeof(value));
    return value;
  };
  switch (s.componentType) {
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
      return read(float{});
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: {
      float v = read(std::uint8_t{});
      return s.normalized ? v / 255.0f : v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
      float v = read(std::uint16_t{});
      return s.normalized ? v / 65535.0f : v;
    }
    case TINYGLTF_COMPONENT_TYPE_BYTE: {
      float v = read(std::int8_t{});
      // Signed types have one more negative value: -128 / 127 is about -1.008, so it is clamped to
      // -1.
      return s.normalized ? std::max(v / 127.0f, -1.0f) : v;
    }
    case TINYGLTF_COMPONENT_TYPE_SHORT: {
      float v = read(std::int16_t{});
      return s.normalized ? std::max(v / 32767.0f, -1.0f) : v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
      return static_cast<float>(read(std::uint32_t{}));
    default:
      return 0;
  }
}

}  // namespace

std::string readFloats(const tinygltf::Model& model, int index, int components,
                       std::vector<float>& out) {
  ElementSpan span;
  if (std::string problem = locate(model, index, span); !problem.empty()) return problem;
  if (span.components != components) {
    return std::to_string(span.components) + " components where " + std::to_string(components) +
           " were expected";
  }
  // component has no case for doubles and would return 0 for them.
  if (span.componentType == TINYGLTF_COMPONENT_TYPE_DOUBLE) return "doubles, not floats";
  // locate has tied count to bytes that exist, so the size asked for here stays in proportion to
  // the file.
  out.resize(span.count * static_cast<std::size_t>(components));
  for (std::size_t e = 0; e < span.count; ++e) {
    for (int c = 0; c < components; ++c) {
      out[e * static_cast<std::size_t>(components) + static_cast<std::size_t>(c)] =
          component(span, e, c);
    }
  }
  return {};
}

std::string readIndices(const tinygltf::Model& model, int index, std::vector<std::uint32_t>& out) {
  ElementSpan span;
  if (std::string problem = locate(model, index, span); !problem.empty()) return problem;
  if (span.components != 1) return "indices that are not scalars";
  const int type = span.componentType;
  if (type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
      type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
      type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
    return "indices that are not unsigned integers";
  }
  out.resize(span.count);
  for (std::size_t e = 0; e < span.count; ++e) {
    const std::uint8_t* at = span.first + e * span.stride;
    std::uint32_t v = 0;
    if (type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) {
      v = *at;
    } else if (type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
      std::uint16_t s;
      std::memcpy(&s, at, 2);
      v = s;
    } else {
      std::memcpy(&v, at, 4);
    }
    out[e] = v;
  }
  return {};
}

}  // namespace dt
