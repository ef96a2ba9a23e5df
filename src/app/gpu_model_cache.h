#pragma once
// Models on the graphics card: each model's pictures and, per primitive, an index list that
// draws many copies at once, uploaded the first time the model is drawn and kept for the rest of
// the run. The vertices are not kept here: every frame the model pass puts each copy's vertices in
// the world and hands them to one shared stream buffer, which every primitive's vertex array
// reads.
#include <map>
#include <string>
#include <vector>

#include "app/gl.h"
#include "engine/model_asset.h"

namespace dt::app {

struct GpuPrimitive {
  GLuint vertexArray = 0;
  GLuint indices = 0;
  GLsizei indexCount = 0;  ///< A copy's.
  int firstVertex = 0;     ///< Where the primitive's vertices start in a copy of its mesh.
  int material = -1;
  int copies = 0;  ///< Copies the index list holds.
};

struct GpuModelMesh {
  std::vector<GpuPrimitive> primitives;
  int vertexCount = 0;  ///< Of one copy, every primitive's together.
  /// A sphere round its vertices as stored (a skinned mesh's at rest), in the mesh's space.
  Vec3 centre;
  float radius = 0;
  /// The farthest of its vertices from the mesh's origin: a skinned body, however its clips
  /// bend or lay it down about its root, stays about that near its origin.
  float reach = 0;
};

struct GpuModel {
  const ModelAsset* asset = nullptr;
  /// One per mesh of the asset.
  std::vector<GpuModelMesh> meshes;
  /// One per picture of the asset.
  std::vector<GLuint> textures;
  /// Per node: its far twin or -1 (engine/model_detail.h), and whether it is a twin itself.
  std::vector<int> farTwin;
  std::vector<bool> isTwin;
};

class GpuModelCache {
 public:
  GpuModelCache() = default;
  ~GpuModelCache();
  GpuModelCache(const GpuModelCache&) = delete;
  GpuModelCache& operator=(const GpuModelCache&) = delete;

  /// The buffer the vertex arrays read placed vertices (engine/placed_vertices.h) from; set once,
  /// before the first get().
  void setStream(GLuint buffer) { stream_ = buffer; }
  /// The model named so on the card; nullptr when it cannot be read (the reason is logged once
  /// by the model cache).
  GpuModel* get(const std::string& name);
  /// Grows the index lists of a mesh's primitives to draw at least `copies` copies, each copy's
  /// vertices following the one before.
  void reserveCopies(GpuModel& model, int mesh, int copies);

 private:
  GLuint stream_ = 0;
  std::map<std::string, GpuModel, std::less<>> models_;
};

}  // namespace dt::app
