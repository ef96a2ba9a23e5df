#include "engine/model_pose.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/model.h"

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

/// Interpolated on the short way but not normalised: a pose's rotations are unit only to within
/// the interpolation, and affine() divides by their length, which saves a square root a channel.
[[gnu::always_inline]] inline Quat lerpRotation(Quat a, Quat b, float k) {
  if (k == 0) return a;  // a key exactly, or a channel with one key: the most common case
  if (dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
  return {a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k, a.z + (b.z - a.z) * k,
          a.w + (b.w - a.w) * k};
}

/// Scale, rotation, then translation, as a matrix: the rotation's matrix written out (scaled by
/// 2 / |q|^2, so any non-zero quaternion gives a pure rotation), since a crowd makes tens of
/// thousands a frame.
[[gnu::always_inline]] inline Mat4 affine(const NodePose& p) {
  const Quat q = p.rotation;
  const float n = dot(q, q);
  const float s = n > 0 ? 2 / n : 0;
  const float xx = q.x * q.x * s, yy = q.y * q.y * s, zz = q.z * q.z * s;
  const float xy = q.x * q.y * s, xz = q.x * q.z * s, yz = q.y * q.z * s;
  const float wx = q.w * q.x * s, wy = q.w * q.y * s, wz = q.w * q.z * s;
  Mat4 m;
  m.m = {(1 - (yy + zz)) * p.scale.x,
         (xy + wz) * p.scale.x,
         (xz - wy) * p.scale.x,
         0,
         (xy - wz) * p.scale.y,
         (1 - (xx + zz)) * p.scale.y,
         (yz + wx) * p.scale.y,
         0,
         (xz + wy) * p.scale.z,
         (yz - wx) * p.scale.z,
         (1 - (xx + yy)) * p.scale.z,
         0,
         p.translation.x,
         p.translation.y,
         p.translation.z,
         1};
  return m;
}

/// a * b for matrices whose last row is (0, 0, 0, 1), as every node's and joint's is: each
/// column of the product is a sum of a's columns, four lanes at a time.
[[gnu::always_inline]] inline Mat4 composeAffine(const Mat4& a, const Mat4& b) {
  using Lanes = float __attribute__((vector_size(16)));
  Lanes col[4];
  std::memcpy(col, a.m.data(), sizeof col);
  Mat4 out;
  for (int c = 0; c < 4; ++c) {
    const float* bc = b.m.data() + c * 4;
    Lanes r = col[0] * bc[0] + col[1] * bc[1] + col[2] * bc[2];
    if (c == 3) r += col[3];
    std::memcpy(out.m.data() + c * 4, &r, sizeof r);
  }
  return out;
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
  if (loop && clip.duration > 0) {
    t = static_cast<float>(std::fmod(time, static_cast<double>(clip.duration)));
  }
  if (t < 0) t = 0;
  // The channels share a few lists of key times: each is searched once.
  constexpr std::size_t kSpans = 8;
  KeySpan spans[kSpans];
  const std::size_t lists = clip.timelines.size();
  for (std::size_t i = 0; i < lists && i < kSpans; ++i) spans[i] = findKeys(clip.timelines[i], t);
  for (const ModelChannel& c : clip.channels) {
    if (static_cast<std::size_t>(c.node) >= inout.size()) continue;
    NodePose& pose = inout[static_cast<std::size_t>(c.node)];
    const auto line = static_cast<std::size_t>(c.timeline);
    const KeySpan keys = line < kSpans ? spans[line] : findKeys(clip.timelines[line], t);
    switch (c.path) {
      case ChannelPath::Translation:
        pose.translation = lerp3(&c.values[keys.a * 3], &c.values[keys.b * 3], keys.k);
        break;
      case ChannelPath::Scale:
        pose.scale = lerp3(&c.values[keys.a * 3], &c.values[keys.b * 3], keys.k);
        break;
      case ChannelPath::Rotation:
        pose.rotation = lerpRotation(quatAt(c.values, keys.a), quatAt(c.values, keys.b), keys.k);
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
    out[i].rotation = lerpRotation(a.rotation, b.rotation, k);
  }
}

void nodeMatrices(const ModelAsset& model, const Pose& pose, std::vector<Mat4>& out) {
  out.resize(model.nodes.size());
  for (std::size_t i = 0; i < model.nodes.size() && i < pose.size(); ++i) {
    const Mat4 local = affine(pose[i]);
    const int parent = model.nodes[i].parent;
    out[i] = parent < 0 ? local : composeAffine(out[static_cast<std::size_t>(parent)], local);
  }
}

void skinPalette(const ModelSkin& skin, const std::vector<Mat4>& nodes, std::vector<Mat4>& out) {
  out.resize(skin.joints.size());
  for (std::size_t j = 0; j < skin.joints.size(); ++j) {
    out[j] = composeAffine(nodes[static_cast<std::size_t>(skin.joints[j])], skin.inverseBind[j]);
  }
}

}  // namespace dt

namespace dt {

namespace {

void sampleNamed(const ModelAsset& model, const ClipPlayback& play, Pose& out) {
  restPose(model, out);
  const int clip = play.clip.empty() ? -1 : model.findClip(play.clip);
  if (clip >= 0) sampleClip(model.clips[static_cast<std::size_t>(clip)], play.time, play.loop, out);
}

}  // namespace

void poseNodes(const ModelAsset& model, const ClipPlayback& current, const ClipPlayback& previous,
               float blend, PoseScratch& scratch, std::span<const NodeTurn> turns) {
  sampleNamed(model, current, scratch.shown);
  Pose* pose = &scratch.shown;
  if (blend < 1) {
    sampleNamed(model, previous, scratch.fading);
    blendPoses(scratch.fading, scratch.shown, blend, scratch.mixed);
    pose = &scratch.mixed;
  }
  for (const NodeTurn& t : turns) {
    const int node = model.findNode(t.node);
    if (node < 0) continue;
    NodePose& p = (*pose)[static_cast<std::size_t>(node)];
    p.rotation = p.rotation * t.turn;
  }
  nodeMatrices(model, *pose, scratch.nodes);
  scratch.posed = pose;
}

}  // namespace dt
