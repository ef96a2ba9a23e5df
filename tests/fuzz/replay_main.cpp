// Replays saved fuzz inputs through a fuzz target's entry point, without libFuzzer: each argument
// is a file or a folder of files. A crash or a sanitizer report fails the run, as it would have
// failed the fuzzer. It is how the regression cases found by fuzzing stay fixed.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

// Every file below a folder, as libFuzzer reads a corpus, in name order so that a failing case is
// the same one on every machine. Dot files (.gitkeep) are no inputs.
std::vector<fs::path> inputsIn(const fs::path& where) {
  std::vector<fs::path> out;
  std::error_code ec;
  if (fs::is_directory(where, ec)) {
    for (const auto& e : fs::recursive_directory_iterator(where, ec)) {
      if (e.is_regular_file() && e.path().filename().string().front() != '.')
        out.push_back(e.path());
    }
    std::sort(out.begin(), out.end());
  } else if (fs::is_regular_file(where, ec)) {
    out.push_back(where);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE-OR-FOLDER...\n", argv[0]);
    return 2;
  }
  int replayed = 0;
  for (int i = 1; i < argc; ++i) {
    if (!fs::exists(argv[i])) {
      std::fprintf(stderr, "%s: no such file or folder\n", argv[i]);
      return 2;
    }
    for (const fs::path& p : inputsIn(argv[i])) {
      std::ifstream in(p, std::ios::binary);
      std::string bytes{std::istreambuf_iterator<char>(in), {}};
      std::fprintf(stderr, "replaying %s (%zu bytes)\n", p.c_str(), bytes.size());
      LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
      ++replayed;
    }
  }
  std::printf("%d inputs replayed\n", replayed);
  return replayed > 0 ? 0 : 2;
}
