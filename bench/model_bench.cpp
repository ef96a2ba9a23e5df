// Animating a crowd: for N zombies, each frame samples its clip (a quarter of them in the middle
// of a cross-fade, so two clips), builds the node matrices and the skin's palette, as the renderer
// does before drawing. Also the time to read every model of the round from disk.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/model_asset.h"
#include "engine/model_pose.h"
#include "platform/model.h"

namespace {

const std::string kModels = std::string(DT_SOURCE_DIR) + "/assets/models/";

dt::ModelAsset loadModel(const std::string& name) {
  std::string error;
  return *dt::readModelFile(kModels + name + ".glb", error);
}

void BM_PoseCrowd(benchmark::State& state) {
  const dt::ModelAsset walker = loadModel("zombie_walker");
  const int n = static_cast<int>(state.range(0));
  const char* clips[] = {"idle", "walk", "run", "attack"};
  std::vector<dt::ClipPlayback> current(static_cast<std::size_t>(n)), previous(current.size());
  for (int i = 0; i < n; ++i) {
    current[static_cast<std::size_t>(i)] = {clips[i % 4], i * 0.013, true};
    previous[static_cast<std::size_t>(i)] = {clips[(i + 1) % 4], i * 0.007, true};
  }
  dt::PoseScratch scratch;
  std::vector<dt::Mat4> palette;
  double t = 0;
  for (auto _ : state) {
    t += 1.0 / 60;
    for (int i = 0; i < n; ++i) {
      dt::ClipPlayback play = current[static_cast<std::size_t>(i)];
      play.time += t;
      const float blend = i % 4 == 0 ? 0.5f : 1.0f;
      dt::poseNodes(walker, play, previous[static_cast<std::size_t>(i)], blend, scratch);
      dt::skinPalette(walker.skins[0], scratch.nodes, palette);
      benchmark::DoNotOptimize(palette.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PoseCrowd)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_ReadRoundModels(benchmark::State& state) {
  const char* names[] = {"zombie_walker", "zombie_knife", "zombie_mutant", "soldier",
                         "arms_pistol",   "arms_smg",     "arms_shotgun",  "arms_rifle",
                         "arms_sniper",   "arms_knife",   "arms_gernade",  "building",
                         "car",           "fence",        "barrel",        "crate",
                         "ammocrate",     "tree",         "lamp",          "ground"};
  for (auto _ : state) {
    for (const char* name : names) {
      std::string error;
      benchmark::DoNotOptimize(dt::readModelFile(kModels + name + ".glb", error));
    }
  }
}
BENCHMARK(BM_ReadRoundModels)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
