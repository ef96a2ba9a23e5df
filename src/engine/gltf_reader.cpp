/*
 * Loads a binary glTF from memory and converts it into a ModelAsset in the engine's axes. readGltf
 * checks the picture views, lets tinygltf parse with callbacks that refuse outside files and limit
 * picture sizes, then hands the model to a Converter. Its steps run in a fixed order, since later
 * ones use the node numbering, skins and meshes made earlier, and the mirroring of axes comes
 * last. Each step that can fail returns an empty string or the reason it stopped, and the first
 * reason is what the caller gets. After a failure the asset may be partly filled.
 */
#include "engine/gltf_reader.h"

#include <stb_image.h>
#include <tiny_gltf.h>

#include <cmath>
#include <limits>

#include "engine/glb_image_views.h"
#include "engine/gltf_accessor.h"

namespace dt {
namespace {

// Bounds one decoded picture to 4096 * 4096 * 4 bytes, which is 64 MiB.
constexpr int kMaxImageSide = 4096;
constexpr float kStill = 1e-5f;  ///< Key values closer than this are the same value.

// A model is one file: tinygltf may open nothing beside it, whatever a URI in it says. Every
// outside file "exists" so that tinygltf goes on to read it and gets the refusal below.
bool anyFileExists(const std::string&, void*) { return true; }
std::string noExpand(const std::string& path, void*) { return path; }
bool noFileRead(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
  if (err) *err = "refers to the outside file \"" + path + "\"";
  return false;
}
bool noFileWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
  if (err) *err = "writing is not allowed";
  return false;
}

/// Embedded PNG or JPEG pictures, decoded by stb to RGBA and no larger than kMaxImageSide.
bool decodeImage(tinygltf::Image* image, const int index, std::string* err, std::string*, int, int,
                 const unsigned char* bytes, int size, void*) {
  int w = 0, h = 0, channels = 0;
  // Only the header is parsed here, so an oversized picture is turned away before memory for its
  // pixels is allocated.
  if (!stbi_info_from_memory(bytes, size, &w, &h, &channels)) {
    *err = "image " + std::to_string(index) + " is not a picture stb can read";
    return false;
  }
  if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) {
    *err = "image " + std::to_string(index) + " is " + std::to_string(w) + "x" + std::to_string(h) +
           ", larger than " + std::to_string(kMaxImageSide) + " a side";
    return false;
  }
  // The 4 asks stb for RGBA whatever the file holds; channels still reports the file's own count,
  // which is why component is set to 4 by hand below.
  unsigned char* pixels = stbi_load_from_memory(bytes, size, &w, &h, &channels, 4);
  if (!pixels) {
    *err = "image " + std::to_string(index) + " is damaged";
    return false;
  }
  image->width = w;
  image->height = h;
  image->component = 4;
  image->bits = 8;
  image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
  image->image.assign(pixels,
                      pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  stbi_image_free(pixels);
  return true;
}

std::string firstLine(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  if (auto at = text.find('\n'); at != std::string::npos) text.resize(at);
  return text;
}

// A negative index, such as tinygltf's -1 for an unset reference, is out of range, so callers for
// which the reference is optional test for -1 first.
template <class T>
bool inRange(int index, const std::vector<T>& items) {
  return index >= 0 && static_cast<std::size_t>(index) < items.size();
}

Vec3 vec3Of(const std::vector<double>& v, Vec3 fallback) {
  if (v.size() != 3) return fallback;
  return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

// Accepts three or four numbers; with three, as in an emissive factor, alpha becomes 1.
Color colorOf(const std::vector<double>& v, Color fallback) {
  if (v.size() < 3) return fallback;
  return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]),
          v.size() > 3 ? static_cast<float>(v[3]) : 1.0f};
}

/// A node's matrix split into translation, rotation and scale (a matrix with shear loses it).
void decompose(const std::vector<double>& m, ModelNode& node) {
  // The 16 numbers are stored column by column, so column c starts at c * 4 and column 3 is the
  // translation.
  auto column = [&](int c) {
    return Vec3{static_cast<float>(m[c * 4]), static_cast<float>(m[c * 4 + 1]),
                static_cast<float>(m[c * 4 + 2])};
  };
  node.translation = column(3);
  Vec3 x = column(0), y = column(1), z = column(2);
  node.scale = {length(x), length(y), length(z)};
  // An axis of zero length has no direction to divide out, so the rotation keeps its default.
  if (node.scale.x == 0 || node.scale.y == 0 || node.scale.z == 0) return;
  x = x / node.scale.x, y = y / node.scale.y, z = z / node.scale.z;
  float trace = x.x + y.y + z.z;
  Quat q;
  // Rotation matrix to quaternion, dividing by a component known not to be near zero: w when the
  // trace is positive, else the one with the largest diagonal entry. A quarter turn about Z has x
  // = (0, 1, 0), y = (-1, 0, 0) and trace 1, so s is 2.828 and both z = 2 / s and w = s / 4 are
  // 0.707. A half turn about Z has trace -1 and reaches the last branch, where s = 4 gives z = 1
  // and w = 0.
  if (trace > 0) {
    float s = std::sqrt(trace + 1) * 2;
    q = {(y.z - z.y) / s, (z.x - x.z) / s, (x.y - y.x) / s, s / 4};
  } else if (x.x > y.y && x.x > z.z) {
    float s = std::sqrt(1 + x.x - y.y - z.z) * 2;
    q = {s / 4, (y.x + x.y) / s, (z.x + x.z) / s, (y.z - z.y) / s};
  } else if (y.y > z.z) {
    float s = std::sqrt(1 + y.y - x.x - z.z) * 2;
    q = {(y.x + x.y) / s, s / 4, (z.y + y.z) / s, (z.x - x.z) / s};
  } else {
    float s = std::sqrt(1 + z.z - x.x - y.y) * 2;
    q = {(z.x + x.z) / s, (z.y + y.z) / s, s / 4, (x.y - y.x) / s};
  }
  node.rotation = normalized(q);
}

// Converts one loaded model in a single run(). Meshes, materials, images and skins keep their glTF
// indices, so references to them are copied as they stand; only nodes are renumbered and need
// order_. The output must arrive empty, because items are appended and indices count from 0.
class Converter {
 public:
  Converter(const tinygltf::Model& model, ModelAsset& out) : m_(model), out_(out) {}

  // nodes() comes first because skins() and clips() translate through order_, and clips() also
  // compares keys with the rest pose. jointsFitSkins() needs both meshes and skins in place.
  // toEngineAxes() must be last and run once: clips() compares keys and nodes while both are still
  // in glTF axes.
  std::string run() {
    std::string problem = nodes();
    if (problem.empty()) problem = images();
    if (problem.empty()) problem = materials();
    if (problem.empty()) problem = meshes();
    if (problem.empty()) problem = skins();
    if (problem.empty()) problem = jointsFitSkins();
    if (problem.empty()) problem = clips();
    if (problem.empty()) toEngineAxes();
    return problem;
  }

 private:
  /// Nodes in an order where each parent comes first, each node with at most one parent.
  std::string nodes() {
    const std::size_t n = m_.nodes.size();
    std::vector<int> parent(n, -1);
    for (std::size_t i = 0; i < n; ++i) {
      for (int child : m_.nodes[i].children) {
        if (!inRange(child, m_.nodes)) return "node " + std::to_string(i) + " has a missing child";
        // A child listed twice, even by the same node, already has a parent and is refused, so the
        // walk below can reach no node twice.
        if (parent[static_cast<std::size_t>(child)] != -1 || static_cast<std::size_t>(child) == i) {
          return "node " + std::to_string(child) + " has two parents or is its own";
        }
        parent[static_cast<std::size_t>(child)] = static_cast<int>(i);
      }
    }
    order_.assign(n, -1);
    std::vector<int> stack;
    for (std::size_t i = 0; i < n; ++i) {
      if (parent[i] == -1) stack.push_back(static_cast<int>(i));
    }
    // A parent is numbered when popped, before its children are even pushed. If node 2 has child 0
    // and node 1 stands alone, the roots 1 and 2 are stacked, 2 is popped first, and visit_
    // becomes 2, 0, 1, making order_ 1, 2, 0.
    while (!stack.empty()) {
      int at = stack.back();
      stack.pop_back();
      order_[static_cast<std::size_t>(at)] = static_cast<int>(visit_.size());
      visit_.push_back(at);
      for (int child : m_.nodes[static_cast<std::size_t>(at)].children) stack.push_back(child);
    }
    // Nodes in a loop all have parents, so none is a root and the walk never reaches them.
    if (visit_.size() != n) return "the node tree has a loop";
    for (int source : visit_) {
      const tinygltf::Node& g = m_.nodes[static_cast<std::size_t>(source)];
      ModelNode node;
      node.name = g.name;
      int p = parent[static_cast<std::size_t>(source)];
      node.parent = p < 0 ? -1 : order_[static_cast<std::size_t>(p)];
      // A full matrix takes precedence over separate translation, rotation and scale.
      if (g.matrix.size() == 16) {
        decompose(g.matrix, node);
      } else {
        node.translation = vec3Of(g.translation, {0, 0, 0});
        node.scale = vec3Of(g.scale, {1, 1, 1});
        if (g.rotation.size() == 4) {
          node.rotation = normalized(
              Quat{static_cast<float>(g.rotation[0]), static_cast<float>(g.rotation[1]),
                   static_cast<float>(g.rotation[2]), static_cast<float>(g.rotation[3])});
        }
      }
      if (g.mesh != -1 && !inRange(g.mesh, m_.meshes))
        return "node \"" + g.name + "\" names a missing mesh";
      if (g.skin != -1 && !inRange(g.skin, m_.skins))
        return "node \"" + g.name + "\" names a missing skin";
      node.mesh = g.mesh;
      node.skin = g.skin;
      out_.nodes.push_back(std::move(node));
    }
    return {};
  }

  std::string images() {
    for (const tinygltf::Image& g : m_.images) {
      if (g.component != 4 || g.bits != 8 ||
          g.image.size() !=
              static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height) * 4) {
        return "image \"" + g.name + "\" was not decoded";
      }
      out_.images.push_back({g.width, g.height, g.image});
    }
    return {};
  }

  std::string materials() {
    for (const tinygltf::Material& g : m_.materials) {
      ModelMaterial mat;
      mat.name = g.name;
      mat.baseColor = colorOf(g.pbrMetallicRoughness.baseColorFactor, {1, 1, 1, 1});
      mat.emissive = colorOf(g.emissiveFactor, {0, 0, 0, 1});
      int texture = g.pbrMetallicRoughness.baseColorTexture.index;
      if (texture != -1) {
        if (!inRange(texture, m_.textures) ||
            !inRange(m_.textures[static_cast<std::size_t>(texture)].source, m_.images)) {
          return "material \"" + g.name + "\" names a missing texture";
        }
        // A glTF material names a texture, which in turn names an image; only the image index is
        // kept.
        mat.image = m_.textures[static_cast<std::size_t>(texture)].source;
      }
      out_.materials.push_back(std::move(mat));
    }
    return {};
  }

  std::string meshes() {
    for (const tinygltf::Mesh& g : m_.meshes) {
      ModelMesh mesh;
      mesh.name = g.name;
      for (const tinygltf::Primitive& p : g.primitives) {
        ModelPrimitive prim;
        if (std::string problem = primitive(p, prim); !problem.empty()) {
          return "mesh \"" + g.name + "\": " + problem;
        }
        mesh.primitives.push_back(std::move(prim));
      }
      out_.meshes.push_back(std::move(mesh));
    }
    return {};
  }

  std::string primitive(const tinygltf::Primitive& p, ModelPrimitive& out) {
    if (p.mode != -1 && p.mode != TINYGLTF_MODE_TRIANGLES) return "only triangles are drawn";
    if (p.material != -1 && !inRange(p.material, m_.materials)) return "a missing material";
    out.material = p.material;
    // Gives -1 for an absent attribute. For positions readFloats then answers "a missing
    // accessor"; the lambda below lets the other attributes be absent.
    auto attribute = [&](const char* name) {
      auto it = p.attributes.find(name);
      return it == p.attributes.end() ? -1 : it->second;
    };
    std::vector<float> positions, normals, uvs, joints, weights;
    std::string problem = readFloats(m_, attribute("POSITION"), 3, positions);
    if (!problem.empty()) return "positions: " + problem;
    const std::size_t count = positions.size() / 3;
    for (float v : positions) {
      if (!std::isfinite(v)) return "a position that is not a number";
    }
    // An absent attribute leaves its vector empty and is no error, and later code tests empty() to
    // know. A present one must match the positions in count, or the per-vertex indexing below
    // would read past its end.
    auto optional = [&](const char* name, int components, std::vector<float>& values) {
      int index = attribute(name);
      if (index == -1) return std::string();
      std::string why = readFloats(m_, index, components, values);
      if (why.empty() && values.size() != count * static_cast<std::size_t>(components)) {
        why = "a different count from the positions";
      }
      return why.empty() ? why : std::string(name) + ": " + why;
    };
    for (auto [name, components, values] :
         {std::tuple{"NORMAL", 3, &normals}, std::tuple{"TEXCOORD_0", 2, &uvs},
          std::tuple{"JOINTS_0", 4, &joints}, std::tuple{"WEIGHTS_0", 4, &weights}}) {
      if (std::string why = optional(name, components, *values); !why.empty()) return why;
    }
    if (joints.empty() != weights.empty())
      return "joints without weights, or weights without joints";
    out.vertices.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      ModelVertex& v = out.vertices[i];
      v.position = {positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2]};
      if (!normals.empty())
        v.normal = normalized(Vec3{normals[i * 3], normals[i * 3 + 1], normals[i * 3 + 2]});
      if (!uvs.empty()) v.uv = {uvs[i * 2], uvs[i * 2 + 1]};
      if (!joints.empty()) {
        float total = 0;
        for (int k = 0; k < 4; ++k) {
          float j = joints[i * 4 + static_cast<std::size_t>(k)];
          // Written as a negated test so that NaN, for which both comparisons are false, is
          // refused too before the cast to a byte.
          if (!(j >= 0 && j < ModelAsset::kMaxJoints)) return "a joint index out of range";
          v.joints[k] = static_cast<std::uint8_t>(j);
          v.weights[k] = weights[i * 4 + static_cast<std::size_t>(k)];
          total += v.weights[k];
        }
        if (!(total > 0) || !std::isfinite(total))
          return "a vertex whose weights add up to nothing";
        // Scales the weights to add up to 1: 2, 1, 1, 0 becomes 0.5, 0.25, 0.25, 0.
        for (float& w : v.weights) w /= total;
      }
    }
    if (p.indices != -1) {
      problem = readIndices(m_, p.indices, out.indices);
      if (!problem.empty()) return "indices: " + problem;
    } else {
      // Without indices, each run of three vertices is a triangle, so the indices just count up
      // and later steps need no second case.
      for (std::size_t i = 0; i < count; ++i) out.indices.push_back(static_cast<std::uint32_t>(i));
    }
    if (out.indices.size() % 3 != 0) return "an index count that is not whole triangles";
    // Must come before flatNormals, which uses the indices to reach into vertices unchecked.
    for (std::uint32_t i : out.indices) {
      if (i >= count) return "an index past the last vertex";
    }
    if (normals.empty()) flatNormals(out);
    return {};
  }

  // Gives each triangle's corners its face normal, a vertex in several triangles taking that of
  // the last. The cross product follows glTF's counter-clockwise winding, so this has to run
  // before toEngineAxes swaps corners; the mirror then flips these normals with the others.
  static void flatNormals(ModelPrimitive& p) {
    for (std::size_t t = 0; t + 2 < p.indices.size(); t += 3) {
      ModelVertex& a = p.vertices[p.indices[t]];
      ModelVertex& b = p.vertices[p.indices[t + 1]];
      ModelVertex& c = p.vertices[p.indices[t + 2]];
      Vec3 n = normalized(cross(b.position - a.position, c.position - a.position));
      a.normal = b.normal = c.normal = n;
    }
  }

  std::string skins() {
    for (const tinygltf::Skin& g : m_.skins) {
      ModelSkin skin;
      if (g.joints.empty() || g.joints.size() > ModelAsset::kMaxJoints) {
        return "skin \"" + g.name + "\" has " + std::to_string(g.joints.size()) + " joints (1 to " +
               std::to_string(ModelAsset::kMaxJoints) + " are drawn)";
      }
      for (int joint : g.joints) {
        if (!inRange(joint, m_.nodes)) return "skin \"" + g.name + "\" names a missing joint";
        // Joints name nodes, so they go through order_; their position in the list stays, because
        // vertices refer to joints by that position.
        skin.joints.push_back(order_[static_cast<std::size_t>(joint)]);
      }
      skin.inverseBind.resize(g.joints.size());
      if (g.inverseBindMatrices != -1) {
        std::vector<float> values;
        std::string problem = readFloats(m_, g.inverseBindMatrices, 16, values);
        // Extra matrices are allowed and ignored; too few would make the copy below run off the
        // end.
        if (problem.empty() && values.size() < g.joints.size() * 16)
          problem = "fewer than its joints";
        if (!problem.empty()) return "skin \"" + g.name + "\" inverse bind matrices: " + problem;
        for (std::size_t j = 0; j < g.joints.size(); ++j) {
          std::copy_n(values.begin() + static_cast<std::ptrdiff_t>(j * 16), 16,
                      skin.inverseBind[j].m.begin());
        }
      }
      out_.skins.push_back(std::move(skin));
    }
    return {};
  }

  /// A skinned mesh's joint indices must fit the skin of every node that draws it.
  std::string jointsFitSkins() {
    for (const ModelNode& node : out_.nodes) {
      if (node.mesh < 0 || node.skin < 0) continue;
      std::size_t joints = out_.skins[static_cast<std::size_t>(node.skin)].joints.size();
      for (const ModelPrimitive& p : out_.meshes[static_cast<std::size_t>(node.mesh)].primitives) {
        for (const ModelVertex& v : p.vertices) {
          for (int k = 0; k < 4; ++k) {
            // Slots of weight 0 do not move the vertex, so their joint index does not matter.
            if (v.weights[k] > 0 && v.joints[k] >= joints) {
              return "node \"" + node.name + "\" draws a joint its skin does not have";
            }
          }
        }
      }
    }
    return {};
  }

  std::string clips() {
    for (const tinygltf::Animation& g : m_.animations) {
      ModelClip clip;
      clip.name = g.name;
      for (const tinygltf::AnimationChannel& c : g.channels) {
        static const std::pair<const char*, ChannelPath> kPaths[] = {
            {"translation", ChannelPath::Translation},
            {"rotation", ChannelPath::Rotation},
            {"scale", ChannelPath::Scale}};
        auto path = std::find_if(std::begin(kPaths), std::end(kPaths),
                                 [&](const auto& p) { return c.target_path == p.first; });
        if (path == std::end(kPaths)) continue;  // morph weights: this game has no morph targets
        if (!inRange(c.target_node, m_.nodes) || !inRange(c.sampler, g.samplers)) {
          return "clip \"" + g.name + "\" has a channel with a missing node or sampler";
        }
        const tinygltf::AnimationSampler& s = g.samplers[static_cast<std::size_t>(c.sampler)];
        // Cubic-spline samplers store three values per key, two tangents and the point, so they
        // would not pair with the times one to one.
        if (s.interpolation == "CUBICSPLINE")
          return "clip \"" + g.name + "\" has cubic-spline keys";
        ModelChannel channel;
        channel.node = order_[static_cast<std::size_t>(c.target_node)];
        channel.path = path->second;
        std::vector<float> times;
        std::string problem =
            keys(s, channel.path == ChannelPath::Rotation ? 4 : 3, times, channel.values);
        if (!problem.empty()) return "clip \"" + g.name + "\": " + problem;
        // keys() has refused an empty list, so back() is valid.
        clip.duration = std::max(clip.duration, times.back());
        // A dropped channel leaves its node at rest, which is the same pose within kStill; it
        // needs no timeline either.
        if (times.size() == 1 && repeatsRest(channel)) continue;
        channel.timeline = timeline(clip, std::move(times));
        clip.channels.push_back(std::move(channel));
      }
      out_.clips.push_back(std::move(clip));
    }
    return {};
  }

  /// A sampler's key times and values, checked; a channel whose values never change keeps one key.
  std::string keys(const tinygltf::AnimationSampler& s, int components, std::vector<float>& times,
                   std::vector<float>& values) {
    std::string problem = readFloats(m_, s.input, 1, times);
    if (problem.empty()) problem = readFloats(m_, s.output, components, values);
    if (!problem.empty()) return problem;
    const std::size_t width = static_cast<std::size_t>(components);
    // One key needs width floats, so 10 rotation keys must bring 40 values.
    if (times.empty() || values.size() != times.size() * width)
      return "key times and values do not pair up";
    for (std::size_t i = 0; i < times.size(); ++i) {
      if (!std::isfinite(times[i]) || times[i] < 0 || (i > 0 && times[i] < times[i - 1])) {
        return "key times that do not ascend";
      }
    }
    for (float v : values) {
      if (!std::isfinite(v)) return "a key value that is not a number";
    }
    // Exporters sample every bone of every clip, so most channels repeat one value up to float
    // noise: a hundredth of a millimetre, or of a milliradian, is no motion.
    bool constant = true;
    // Each value is compared with the same component of the first key, not of the previous one, so
    // a slow drift adds up and counts as motion. With width 3, value 7 is compared with value 1.
    for (std::size_t i = width; constant && i < values.size(); ++i) {
      constant = std::fabs(values[i] - values[i % width]) <= kStill;
    }
    if (constant) {
      times.resize(1);
      values.resize(width);
    }
    return {};
  }

  /// A one-key channel that holds its node at rest says nothing a pose from rest does not: most
  /// of an exported clip's translation and scale channels are such.
  bool repeatsRest(const ModelChannel& c) const {
    // Node and keys are both still in glTF axes here, so they compare directly.
    const ModelNode& node = out_.nodes[static_cast<std::size_t>(c.node)];
    auto near = [](float a, float b) { return std::fabs(a - b) <= kStill; };
    const float* v = c.values.data();
    switch (c.path) {
      case ChannelPath::Translation:
        return near(v[0], node.translation.x) && near(v[1], node.translation.y) &&
               near(v[2], node.translation.z);
      case ChannelPath::Scale:
        return near(v[0], node.scale.x) && near(v[1], node.scale.y) && near(v[2], node.scale.z);
      case ChannelPath::Rotation:
        return near(v[0], node.rotation.x) && near(v[1], node.rotation.y) &&
               near(v[2], node.rotation.z) && near(v[3], node.rotation.w);
    }
    return false;
  }

  // Channels of a clip with identical key times share one timeline. The match is exact, and the
  // search is linear in the clip's timelines.
  static int timeline(ModelClip& clip, std::vector<float> times) {
    for (std::size_t i = 0; i < clip.timelines.size(); ++i) {
      if (clip.timelines[i] == times) return static_cast<int>(i);
    }
    clip.timelines.push_back(std::move(times));
    return static_cast<int>(clip.timelines.size() - 1);
  }

  /// glTF is right-handed (+Y up, +Z forward, +X to the model's left); the engine is
  /// left-handed with +X to the right. Mirroring X turns one into the other: a point's x, a
  /// rotation's y and z, and a matrix conjugated by the mirror. A mirror also reverses every
  /// triangle's turn, so that its winding would point into the model; two corners swap places to
  /// wind it along its outward normal again, as the engine's own shapes are wound (front faces
  /// turn clockwise on screen).
  void toEngineAxes() {
    for (ModelMesh& mesh : out_.meshes) {
      for (ModelPrimitive& p : mesh.primitives) {
        for (ModelVertex& v : p.vertices) {
          v.position.x = -v.position.x;
          v.normal.x = -v.normal.x;
        }
        for (std::size_t t = 0; t + 2 < p.indices.size(); t += 3) {
          std::swap(p.indices[t + 1], p.indices[t + 2]);
        }
      }
    }
    // Scale along the axes is unchanged by the mirror, so it stays. A quarter turn about Z, (0, 0,
    // 0.707, 0.707), becomes (0, 0, -0.707, 0.707), while a turn about X keeps its values.
    for (ModelNode& n : out_.nodes) {
      n.translation.x = -n.translation.x;
      n.rotation = {n.rotation.x, -n.rotation.y, -n.rotation.z, n.rotation.w};
    }
    for (ModelSkin& skin : out_.skins) {
      for (Mat4& m : skin.inverseBind) {
        // Conjugation negates row 0 and column 0. Element (0, 0) is hit by both and so keeps its
        // sign, which is why the loop starts at 1.
        for (int i = 1; i < 4; ++i) {
          m.at(0, i) = -m.at(0, i);
          m.at(i, 0) = -m.at(i, 0);
        }
      }
    }
    for (ModelClip& clip : out_.clips) {
      for (ModelChannel& c : clip.channels) {
        // Keys are in the same space as the node's own values, so they need the same mirror; scale
        // keys stay as they are.
        if (c.path == ChannelPath::Translation) {
          for (std::size_t i = 0; i < c.values.size(); i += 3) c.values[i] = -c.values[i];
        } else if (c.path == ChannelPath::Rotation) {
          for (std::size_t i = 0; i < c.values.size(); i += 4) {
            c.values[i + 1] = -c.values[i + 1];
            c.values[i + 2] = -c.values[i + 2];
          }
        }
      }
    }
  }

  const tinygltf::Model& m_;
  ModelAsset& out_;
  std::vector<int> order_;  ///< glTF node index -> index in out_.nodes
  std::vector<int> visit_;  ///< out_.nodes index -> glTF node index
};

}  // namespace

std::string readGltf(std::span<const std::uint8_t> bytes, ModelAsset& out) {
  tinygltf::TinyGLTF loader;
  loader.SetFsCallbacks({anyFileExists, noExpand, noFileRead, noFileWrite, nullptr});
  loader.SetImageLoader(decodeImage, nullptr);
  tinygltf::Model model;
  std::string err, warn;
  // tinygltf takes the length as an unsigned int, so a larger one would be cut short by the cast.
  if (bytes.size() > std::numeric_limits<unsigned int>::max()) return "too large";
  // Must precede the load, because loading is what decodes the pictures.
  if (std::string error = checkImageViews(bytes); !error.empty()) return error;
  if (!loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(),
                                   static_cast<unsigned int>(bytes.size()), "")) {
    return err.empty() ? std::string("not readable glTF") : firstLine(err);
  }
  for (const tinygltf::Buffer& b : model.buffers) {
    if (!b.uri.empty() && b.uri.rfind("data:", 0) != 0)
      return "refers to the outside file \"" + b.uri + "\"";
  }
  return Converter(model, out).run();
}

}  // namespace dt
