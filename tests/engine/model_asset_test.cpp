// The shipped models read whole and pose as their scripts built them; damaged or foreign files
// are refused with one line naming the file and what is wrong.
#include "engine/model_asset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/model_pose.h"
#include "platform/model.h"
#include "shipped_models.h"

namespace dt {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// File names are appended straight to this string, so it has to end with a path separator.
const std::string& kModels = test::kShippedModels;
constexpr auto load = test::loadShippedModel;

TEST(ModelAsset, EveryShippedModelReads) {
  // Counting the files keeps the test from passing on an empty folder, where the loop would check
  // nothing.
  int count = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(kModels)) {
    std::string error;
    std::optional<ModelAsset> model = readModelFile(e.path().string(), error);
    ASSERT_TRUE(model) << error;
    EXPECT_FALSE(model->meshes.empty()) << e.path();
    for (const ModelMaterial& m : model->materials) {
      // A negative image index means the material has no picture, so only the others are looked
      // up.
      if (m.image >= 0) {
        EXPECT_GT(model->images[static_cast<std::size_t>(m.image)].width, 0);
      }
    }
    ++count;
  }
  EXPECT_GE(count, 30);
}

// Read into the engine's left-handed axes, a model's triangles are wound as the engine's own
// shapes are: along their outward normal. Wound the other way round, the renderer culls the faces
// turned to the eye and shows the far ones from inside, lit as if from behind.
TEST(ModelAsset, TrianglesAreWoundAlongTheirNormals) {
  for (const fs::directory_entry& e : fs::directory_iterator(kModels)) {
    std::string error;
    std::optional<ModelAsset> model = readModelFile(e.path().string(), error);
    ASSERT_TRUE(model) << error;
    // Triangles are tallied per model and judged once after the loops, so a model wound the wrong
    // way gives one failure with its numbers instead of one per triangle.
    int agree = 0, disagree = 0;
    for (const ModelMesh& mesh : model->meshes) {
      for (const ModelPrimitive& p : mesh.primitives) {
        for (std::size_t t = 0; t + 2 < p.indices.size(); t += 3) {
          const ModelVertex& a = p.vertices[p.indices[t]];
          const ModelVertex& b = p.vertices[p.indices[t + 1]];
          const ModelVertex& c = p.vertices[p.indices[t + 2]];
          // The cross product points to the side the winding faces, and its length is twice the
          // triangle's area. Its dot product with the sum of the corner normals is positive when
          // both point to the same side; summing lets a single leaning normal on a smooth surface
          // be outvoted.
          const Vec3 face = cross(b.position - a.position, c.position - a.position);
          if (length(face) < 1e-9f) continue;  // a sliver says nothing about its side
          (dot(face, a.normal + b.normal + c.normal) > 0 ? agree : disagree) += 1;
        }
      }
    }
    // Without this, a model whose triangles were all skipped as slivers would pass.
    EXPECT_GT(agree, 0) << e.path();
    EXPECT_EQ(disagree, 0) << e.path() << ": " << agree << " triangles agree";
  }
}

TEST(ModelAsset, ZombiesCarryTheirClipsSkinAndTexture) {
  for (const char* kind : {"zombie_walker", "zombie_knife", "zombie_mutant"}) {
    ModelAsset model = load(kind);
    for (const char* clip : {"idle", "walk", "run", "attack", "hit", "death"}) {
      int index = model.findClip(clip);
      // Stops the test on a missing clip, before the negative index is cast to an unsigned one and
      // used on the next line.
      ASSERT_GE(index, 0) << kind << " lacks " << clip;
      EXPECT_GT(model.clips[static_cast<std::size_t>(index)].duration, 0.2f) << kind << clip;
    }
    ASSERT_EQ(model.skins.size(), 1u) << kind;
    EXPECT_EQ(model.skins[0].joints.size(), 18u) << kind;
    EXPECT_FALSE(model.images.empty()) << kind;
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
      // A node's parent must have a smaller index, so node 0 needs a negative parent. With that
      // order, one pass from front to back finds each parent done before its children.
      EXPECT_LT(model.nodes[i].parent, static_cast<int>(i)) << "parents come first";
    }
  }
}

TEST(ModelAsset, WeaponsMarkTheirMuzzle) {
  for (const char* name : {"gun_pistol", "gun_smg", "gun_shotgun", "gun_rifle", "gun_sniper",
                           "arms_rifle", "arms_knife"}) {
    EXPECT_GE(load(name).findNode("muzzle"), 0) << name;
  }
}

// At rest every joint's palette matrix is the identity: the node tree, its order and the inverse
// bind matrices agree. A clip then moves the limbs it names and nothing else.
TEST(ModelPose, RestPaletteIsIdentityAndClipsMoveTheirBones) {
  // The steps build on each other: restPose fills the pose, nodeMatrices turns it into one matrix
  // per node, and skinPalette combines those with the skin's inverse bind matrices. An error in
  // any of them shows up as a palette that is not the identity.
  ModelAsset model = load("zombie_walker");
  Pose pose;
  restPose(model, pose);
  std::vector<Mat4> nodes, palette;
  nodeMatrices(model, pose, nodes);
  skinPalette(model.skins[0], nodes, palette);
  for (const Mat4& m : palette) {
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) EXPECT_NEAR(m.at(r, c), r == c ? 1.0f : 0.0f, 1e-4f);
    }
  }
  const int thigh = model.findNode("thigh.L");
  ASSERT_GE(thigh, 0);
  // The file's right-handed axes are mirrored into the engine's: facing +Z, the left is -X.
  EXPECT_LT(projectPoint(nodes[static_cast<std::size_t>(model.findNode("hand.L"))], {0, 0, 0}).x,
            0);
  EXPECT_GT(projectPoint(nodes[static_cast<std::size_t>(model.findNode("foot.R"))], {0, 0, 0}).x,
            0);
  // The clip is sampled onto a copy, so the rest pose stays available for the comparison below.
  Pose walking = pose;
  sampleClip(model.clips[static_cast<std::size_t>(model.findClip("walk"))], 0.0, true, walking);
  EXPECT_GT(angleBetween(walking[static_cast<std::size_t>(thigh)].rotation,
                         pose[static_cast<std::size_t>(thigh)].rotation),
            10.0f);
}

TEST(ModelPose, DeathEndsLyingDownAndHoldsItsLastPose) {
  ModelAsset model = load("zombie_walker");
  const ModelClip& death = model.clips[static_cast<std::size_t>(model.findClip("death"))];
  Pose end, later;
  restPose(model, end);
  // Both poses start from the same rest pose, so a difference at the end can only come from the
  // sampling time.
  later = end;
  sampleClip(death, death.duration, false, end);
  // Five seconds past the end, with looping off, the clip should still give its final pose; had it
  // wrapped round, the root would be turned differently from the pose sampled at exactly the
  // duration.
  sampleClip(death, death.duration + 5.0, false, later);
  std::vector<Mat4> nodes;
  nodeMatrices(model, end, nodes);
  // the head ends near the ground, ahead of or behind the feet, no longer above them
  Vec3 head = projectPoint(nodes[static_cast<std::size_t>(model.findNode("head"))], {0, 0, 0});
  EXPECT_LT(head.y, 0.6f);
  const int root = model.findNode("root");
  EXPECT_LT(angleBetween(end[static_cast<std::size_t>(root)].rotation,
                         later[static_cast<std::size_t>(root)].rotation),
            0.01f);
}

TEST(ModelPose, BlendEndsAreItsInputsAndTheMiddleLiesBetween) {
  ModelAsset model = load("zombie_walker");
  Pose idle, run, out;
  // Both inputs start from the rest pose, so nodes that a clip leaves alone hold valid rotations
  // when they are blended.
  restPose(model, idle);
  run = idle;
  sampleClip(model.clips[static_cast<std::size_t>(model.findClip("idle"))], 0.3, true, idle);
  sampleClip(model.clips[static_cast<std::size_t>(model.findClip("run"))], 0.3, true, run);
  const auto chest = static_cast<std::size_t>(model.findNode("chest"));
  blendPoses(idle, run, 0.0f, out);
  EXPECT_LT(angleBetween(out[chest].rotation, idle[chest].rotation), 0.01f);
  blendPoses(idle, run, 1.0f, out);
  EXPECT_LT(angleBetween(out[chest].rotation, run[chest].rotation), 0.01f);
  blendPoses(idle, run, 0.5f, out);
  float whole = angleBetween(idle[chest].rotation, run[chest].rotation);
  // The middle is allowed to be off by a twentieth of the whole angle: for clips 40 apart, the
  // blend must lie between 18 and 22 from idle.
  EXPECT_NEAR(angleBetween(out[chest].rotation, idle[chest].rotation), whole / 2, whole * 0.05f);
}

// A turn given to a named node turns that node about its own origin and carries its children
// round with it; its parent and the nodes beside it stay as the clip left them.
TEST(ModelPose, ATurnedNodeCarriesItsChildrenAndLeavesTheRestAlone) {
  const ModelAsset model = load("securitycamera");
  const auto mount = static_cast<std::size_t>(model.findNode("securitycamera"));
  const auto head = static_cast<std::size_t>(model.findNode("head"));
  // The cases below expect a turn of the mount to reach the head directly, so the head has to be
  // its immediate child.
  ASSERT_EQ(model.nodes[head].parent, static_cast<int>(mount));
  const Quat quarter = angleAxis(90, {0, 1, 0});
  const auto origin = [](const Mat4& m) { return projectPoint(m, {0, 0, 0}); };
  // Subtracting the transformed origin removes the translation and leaves only the direction in
  // which the node's +Z points.
  const auto ahead = [](const Mat4& m) { return projectPoint(m, {0, 0, 1}) - projectPoint(m, {}); };
  PoseScratch rest, turned;
  poseNodes(model, {}, {}, 1, rest);
  const Vec3 headAt = origin(rest.nodes[head]);
  // A head on the turning axis would stay in place when the mount turns, and the second case could
  // not tell a carried child from one left behind.
  ASSERT_GT(length(Vec3{headAt.x, 0, headAt.z}), 0.1f) << "the head sits off the mount's axis";

  struct Case {
    const char* node;
    Vec3 headAt;     // where the head's origin goes
    Vec3 headAhead;  // where the head's forward points
    Vec3 mountAhead;
  };
  // Turning the head swings its forward but not its origin, turning the mount swings both, and an
  // unknown name changes nothing. The expected values take the mount to stand on the world's y
  // axis facing +Z, which is why quarter * headAt can turn about the world origin.
  const Case cases[] = {
      {"head", headAt, quarter * Vec3{0, 0, 1}, {0, 0, 1}},
      {"securitycamera", quarter * headAt, quarter * Vec3{0, 0, 1}, quarter * Vec3{0, 0, 1}},
      {"no such node", headAt, {0, 0, 1}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    const NodeTurn turns[] = {{c.node, quarter}};
    // The same scratch serves every case, so the last one, which expects the rest pose, also shows
    // that the mount's turn from the case before has not lingered.
    poseNodes(model, {}, {}, 1, turned, turns);
    EXPECT_LT(distance(origin(turned.nodes[head]), c.headAt), 1e-4f);
    EXPECT_LT(distance(ahead(turned.nodes[head]), c.headAhead), 1e-4f);
    EXPECT_LT(distance(origin(turned.nodes[mount]), origin(rest.nodes[mount])), 1e-4f);
    EXPECT_LT(distance(ahead(turned.nodes[mount]), c.mountAhead), 1e-4f);
  }
}

// --- refused files --------------------------------------------------------------------------

Bytes fileBytes(const std::string& path) {
  // Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
  // vector, not an error.
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

/// A shipped file with its JSON changed by `edit` and packed again around the same binary chunk.
Bytes edited(const std::function<void(nlohmann::json&)>& edit) {
  Bytes file = fileBytes(kModels + "zombie_walker.glb");
  // The file starts with a 12-byte header, followed by the JSON chunk: its length at byte 12, its
  // type at byte 16 and its text from byte 20. The length is copied out with memcpy because the
  // buffer holds plain bytes.
  std::uint32_t jsonLength;
  std::memcpy(&jsonLength, file.data() + 12, 4);
  nlohmann::json doc = nlohmann::json::parse(file.begin() + 20, file.begin() + 20 + jsonLength);
  // Holds everything after the JSON, including the binary chunk's own length and type, so it can
  // be appended again unchanged.
  Bytes rest(file.begin() + 20 + jsonLength, file.end());
  edit(doc);
  // The edited text rarely keeps its old length. It is padded with spaces to a multiple of four,
  // which JSON ignores, before its length is written.
  std::string text = doc.dump();
  while (text.size() % 4) text += ' ';
  // Leaves room for the header, which is filled in last because it carries the total size. JSON of
  // 1001 bytes is padded to 1004; with 5000 bytes of rest, the total is 12 + 8 + 1004 + 5000 =
  // 6024.
  Bytes out(12);
  auto put = [&](std::uint32_t v) {
    std::uint8_t b[4];
    std::memcpy(b, &v, 4);
    out.insert(out.end(), b, b + 4);
  };
  put(static_cast<std::uint32_t>(text.size()));
  put(0x4E4F534A);
  out.insert(out.end(), text.begin(), text.end());
  out.insert(out.end(), rest.begin(), rest.end());
  std::uint32_t header[3] = {0x46546C67, 2, static_cast<std::uint32_t>(out.size())};
  std::memcpy(out.data(), header, 12);
  return out;
}

// One damaged input: make builds the bytes when the case runs, and says is a piece of text the
// refusal must contain.
struct BadFile {
  const char* what;
  std::function<Bytes()> make;
  const char* says;
};

TEST(ModelAsset, DamagedAndForeignFilesAreRefusedWithOneLine) {
  const Bytes good = fileBytes(kModels + "zombie_walker.glb");
  const std::vector<BadFile> cases = {
      {"empty", [] { return Bytes{}; }, "too short"},
      {"a text file", [] { return fileBytes(std::string(DT_SOURCE_DIR) + "/README.md"); }, "magic"},
      {"cut short", [&] { return Bytes(good.begin(), good.end() - 1); }, "cut short"},
      {"version 1",
       [&] {
         // Works on a copy, since good is shared by the other cases. Byte 4 is the low byte of the
         // version, which turns from 2 into 1.
         Bytes b = good;
         b[4] = 1;
         return b;
       },
       "version 1"},
      {"chunk past the end",
       [&] {
         // Sets the low three bytes of the JSON chunk's length, which makes it at least 16777215,
         // far more than the file holds.
         Bytes b = good;
         b[12] = 0xff;
         b[13] = 0xff;
         b[14] = 0xff;
         return b;
       },
       "past the end"},
      {"outside buffer",
       [] {
         return edited([](nlohmann::json& j) { j["buffers"][0]["uri"] = "../../etc/passwd"; });
       },
       "outside file"},
      {"positions of the wrong type",
       [] {
         return edited([](nlohmann::json& j) {
           // The index accessor is a valid one, so the refusal has to come from its component type
           // and count, not from a bad number.
           int idx = j["meshes"][0]["primitives"][0]["indices"];
           j["meshes"][0]["primitives"][0]["attributes"]["POSITION"] = idx;  // wrong type
         });
       },
       "components"},
      {"picture's view past its buffer",
       [] {
         return edited([](nlohmann::json& j) {
           // The view gets the length of the whole buffer, so one that starts anywhere after byte
           // 0 runs past the end.
           const int view = j["images"][0]["bufferView"];
           j["bufferViews"][view]["byteLength"] = j["buffers"][0]["byteLength"];
         });
       },
       "image 0's buffer view runs past the end of its buffer"},
      {"accessor past its view",
       [] { return edited([](nlohmann::json& j) { j["accessors"][0]["count"] = 100000000; }); },
       "past the end"},
      {"node loop",
       [] {
         return edited([](nlohmann::json& j) {
           // Nodes 0 and 1 become each other's child, so following children or parents would never
           // end.
           j["nodes"][1]["children"] = nlohmann::json::array({0});
           j["nodes"][0]["children"] = nlohmann::json::array({1});
         });
       },
       "node"},
      {"missing mesh", [] { return edited([](nlohmann::json& j) { j["nodes"][0]["mesh"] = 99; }); },
       ""},
  };
  for (const BadFile& c : cases) {
    // Declared inside the loop so that a message from an earlier case cannot satisfy this one.
    std::string error;
    Bytes bytes = c.make();
    EXPECT_FALSE(parseModel(bytes, "walker.glb", error)) << c.what;
    // Searching backwards from position 0 can only match at the very start, so this checks that
    // the message begins with the name passed to parseModel.
    EXPECT_EQ(error.rfind("walker.glb: ", 0), 0u) << c.what << ": " << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.what << ": " << error;
  }
}

}  // namespace
}  // namespace dt
