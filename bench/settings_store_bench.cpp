// Write latency of the real on-disk settings store (WAL, synchronous=FULL: one fsync per write).
// The store lives in a fresh folder under $DT_BENCH_DIR, else the system temporary folder, so the
// figures are those of that file system. Each write is timed on its own; p50_us and p99_us are the
// median and 99th percentile of the timed writes of the reported run, in microseconds.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/settings_store.h"

namespace {

namespace fs = std::filesystem;

class TempFolder {
 public:
  TempFolder() {
    const char* base = std::getenv("DT_BENCH_DIR");
    fs::path root = base != nullptr && *base != '\0' ? fs::path(base) : fs::temp_directory_path();
    fs::create_directories(root);
    std::string pattern = (root / "dt-store-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  std::string str() const { return path_.string(); }

 private:
  fs::path path_;
};

void reportPercentiles(benchmark::State& state, std::vector<double>& micros) {
  if (micros.empty()) return;
  std::sort(micros.begin(), micros.end());
  auto at = [&](double q) {
    auto i = static_cast<std::size_t>(q * static_cast<double>(micros.size() - 1) + 0.5);
    return micros[i];
  };
  state.counters["p50_us"] = at(0.50);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = micros.back();
  state.counters["writes"] = static_cast<double>(micros.size());
}

template <class Op>
void timeEach(benchmark::State& state, Op op) {
  TempFolder folder;
  dt::log::setEcho(false);
  auto store = dt::openSettingsStore(folder.str());
  std::vector<double> micros;
  micros.reserve(4096);
  long i = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    op(*store, i++);
    auto t1 = std::chrono::steady_clock::now();
    micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  }
  reportPercentiles(state, micros);
  if (!dt::log::lines().empty()) state.SkipWithError(dt::log::lines().front().text.c_str());
  dt::log::clear();
}

// The common case in the game: one key rewritten ("coinsvalue" after each kill).
void BM_SettingsStoreSetIntSameKey(benchmark::State& state) {
  timeEach(state,
           [](dt::SettingsStore& s, long i) { s.setInt("coinsvalue", static_cast<int>(i)); });
}
BENCHMARK(BM_SettingsStoreSetIntSameKey)->Unit(benchmark::kMicrosecond);

void BM_SettingsStoreSetIntNewKey(benchmark::State& state) {
  timeEach(state, [](dt::SettingsStore& s, long i) {
    s.setInt("key" + std::to_string(i), static_cast<int>(i));
  });
}
BENCHMARK(BM_SettingsStoreSetIntNewKey)->Unit(benchmark::kMicrosecond);

void BM_SettingsStoreSetFloat(benchmark::State& state) {
  timeEach(state, [](dt::SettingsStore& s, long i) {
    s.setFloat("highestsurvuvaltime", static_cast<float>(i) * 0.25f);
  });
}
BENCHMARK(BM_SettingsStoreSetFloat)->Unit(benchmark::kMicrosecond);

void BM_SettingsStoreSetString64(benchmark::State& state) {
  std::string value(64, 'v');
  timeEach(state, [&](dt::SettingsStore& s, long i) {
    value[0] = static_cast<char>('a' + i % 26);
    s.setString("name", value);
  });
}
BENCHMARK(BM_SettingsStoreSetString64)->Unit(benchmark::kMicrosecond);

// For contrast: a read does no I/O once the page is cached.
void BM_SettingsStoreGetInt(benchmark::State& state) {
  TempFolder folder;
  dt::log::setEcho(false);
  auto store = dt::openSettingsStore(folder.str());
  store->setInt("coinsvalue", 5);
  for (auto _ : state) benchmark::DoNotOptimize(store->getInt("coinsvalue", 0));
}
BENCHMARK(BM_SettingsStoreGetInt)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
