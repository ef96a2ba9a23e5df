#include "engine/model_pose.h"

#include <algorithm>
#include <cmath>

namespace dt {
namespace {

/// The two keys around `t` and how far between them it lies.
struct KeySpan {
  std::size_t a = 0;
  std::size_t b = 0;
  float k = 0;
};

KeySpan findKeys(const std::vector<float>& times, float t) {
  if (t <= times.front()) return {};
  if (t >= times.back()) return {times.size() - 1, times.size() - 1, 0};
  auto upper = std::upper_bound(times.begin(), times.end(), t);
  std::size_t b = static_cast<std::size_t>(upper - times.begin());
  std::size_t a = b - 1;
  float span = times[b] - times[a];
  return {a, b, span > 0 ? (t - times[a]) / span : 0};
}

Vec3 lerp3(const float* a, const float* b, float k) {
  return {a[0] + (b[0] - a[0]) * k, a[1] + (b[1] - a[1]) * k, a[2] + (b[2] - a[2]) * k};
}

Quat nlerp(Quat a, Quat b, float k) {
  if (dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
  return normalized(Quat{a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k, a.z + (b.z - a.z) * k,
                         a.w + (b.w - a.w) * k});
}

Quat quatAt(const std::vector<float>& v, std::size_t key) {
  return {v[key * 4], v[key * 4 + 1], v[key * 4 + 2], v[key * 4 + 3]};
}

}  // namespace

void restPose(const ModelAsset& model, Pose& out) {
  out.resize(model.nodes.size());
  for (std::size_t i = 0; i < model.nodes.size(); ++i) {
    const ModelNode& n = model.nodes[i];
    out[i] = {n.translation, n.rotation, n.scale};
  }
}

void sampleClip(const ModelClip& clip, double time, bool loop, Pose& inout) {
  float t = static_cast<float>(time);
  if (loop && clip.duration > 0)
    t = static_cast<float>(std::fmod(time, static_cast<double>(clip.duration)));
  if (t < 0) t = 0;
  for (const ModelChannel& c : clip.channels) {
    if (static_cast<std::size_t>(c.node) >= inout.size()) continue;
    NodePose& pose = inout[static_cast<std::size_t>(c.node)];
    KeySpan keys = findKeys(c.times, t);
    switch (c.path) {
      case ChannelPath::Translation:
        pose.translation = lerp3(&c.values[keys.a * 3], &c.values[keys.b * 3], keys.k);
        break;
      case ChannelPath::Scale:
        pose.scale = lerp3(&c.values[keys.a * 3], &c.values[keys.b * 3], keys.k);
        break;
      case ChannelPath::Rotation:
        pose.rotation = nlerp(quatAt(c.values, keys.a), quatAt(c.values, keys.b), keys.k);
        break;
    }
  }
}

void blendPoses(const Pose& from, const Pose& to, float weight, Pose& out) {
  const float k = std::clamp(weight, 0.0f, 1.0f);
  const std::size_t n = std::min(from.size(), to.size());
  out.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const NodePose& a = from[i];
    const NodePose& b = to[i];
    out[i].translation = a.translation + (b.translation - a.translation) * k;
    out[i].scale = a.scale + (b.scale - a.scale) * k;
    out[i].rotation = nlerp(a.rotation, b.rotation, k);
  }
}

void nodeMatrices(const ModelAsset& model, const Pose& pose, std::vector<Mat4>& out) {
  out.resize(model.nodes.size());
  for (std::size_t i = 0; i < model.nodes.size() && i < pose.size(); ++i) {
    const NodePose& p = pose[i];
    Mat4 local = poseMatrix(p.translation, p.rotation, p.scale);
    const int parent = model.nodes[i].parent;
    out[i] = parent < 0 ? local : out[static_cast<std::size_t>(parent)] * local;
  }
}

void skinPalette(const ModelSkin& skin, const std::vector<Mat4>& nodes, std::vector<Mat4>& out) {
  out.resize(skin.joints.size());
  for (std::size_t j = 0; j < skin.joints.size(); ++j) {
    out[j] = nodes[static_cast<std::size_t>(skin.joints[j])] * skin.inverseBind[j];
  }
}

}  // namespace dt
