/*
 * Keeps baked meshes under a 64-bit key hashed from the input of the bake, in a short list in
 * memory and in one file per key. A lookup tries the list, then the file, and a file that passes
 * its checks joins the list; storing fills both. Files that are damaged or cannot be written cost
 * a warning and a new bake, not an error. Callers share the bytes through a pointer to const, so
 * an entry dropped from the list lives on for whoever still holds it.
 */
#include "engine/nav_cache.h"

#include <recastnavigation/DetourNavMesh.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/log.h"

namespace dt {

namespace fs = std::filesystem;

namespace {

// Bumped whenever the bake pipeline or the file layout changes, so old entries miss.
constexpr std::uint32_t kFormatVersion = 1;
constexpr char kMagic[8] = {'D', 'T', 'N', 'A', 'V', 'M', 'S', 'H'};

// Written and read as raw bytes: 8 + 4 + 4 + 8 + 8 + 8 = 40, with reserved keeping the 64-bit
// fields aligned without padding. A change here needs a new kFormatVersion.
struct FileHeader {
  char magic[8];
  std::uint32_t version;
  std::uint32_t reserved;
  std::uint64_t key;
  std::uint64_t size;
  std::uint64_t checksum;
};

class Fnv1a {
 public:
  // The hash carries over between calls, so several adds equal one add of the joined bytes;
  // nothing marks where one ended.
  void add(const void* bytes, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < n; ++i) hash_ = (hash_ ^ p[i]) * 0x100000001b3ull;
  }
  // Hashes the object's own bytes, so T must be a plain value without padding; a vector would
  // contribute its pointers instead of its elements.
  template <class T>
  void add(const T& value) { add(&value, sizeof value); }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

std::uint64_t checksum(const unsigned char* data, std::size_t n) {
  Fnv1a h;
  h.add(data, n);
  return h.value();
}

// A variable that is set but empty counts as unset.
std::string envOr(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : std::string();
}

}  // namespace

// Everything that can change the baked bytes must go in here. A new setting left out of the list
// would let an old mesh be found for a changed level setup.
std::uint64_t navBakeKey(const NavGeometry& g, const NavBakeSettings& s) {
  Fnv1a h;
  h.add(kFormatVersion);
  h.add(static_cast<std::uint32_t>(DT_NAVMESH_VERSION));
  // Field by field: padding bytes inside the struct are not part of the key.
  for (float f : {s.cellSize, s.cellHeight, s.agentRadius, s.agentHeight, s.agentClimb,
                  s.maxSlope, s.minRegionArea, s.mergeRegionArea, s.maxEdgeLength,
                  s.maxEdgeError, s.detailSampleDistance, s.detailSampleMaxError}) {
    h.add(f);
  }
  // Each length goes in before its data, so that values moving from the end of one array to the
  // start of the next still change the key.
  h.add(static_cast<std::uint64_t>(g.vertices.size()));
  h.add(g.vertices.data(), g.vertices.size() * sizeof(float));
  h.add(static_cast<std::uint64_t>(g.triangles.size()));
  h.add(g.triangles.data(), g.triangles.size() * sizeof(int));
  h.add(static_cast<std::uint64_t>(g.solids.size()));
  for (const NavSolid& solid : g.solids) {
    h.add(static_cast<std::uint64_t>(solid.outline.size()));
    h.add(solid.outline.data(), solid.outline.size() * sizeof(float));
    h.add(solid.minY);
    h.add(solid.maxY);
  }
  return h.value();
}

const char* navBakeSourceName(NavBakeSource source) {
  switch (source) {
    case NavBakeSource::None: return "none";
    case NavBakeSource::Baked: return "baked";
    case NavBakeSource::MemoryCache: return "memory cache";
    case NavBakeSource::DiskCache: return "disk cache";
  }
  return "?";
}

// A capacity of 0 is raised to 1, or remember would drop each entry as soon as it was added.
NavMeshCache::NavMeshCache(std::string folder, std::size_t memoryEntries)
    : folder_(std::move(folder)), capacity_(std::max<std::size_t>(1, memoryEntries)) {}

std::string NavMeshCache::defaultFolder() {
  // This folder is used as given, while the others get a deadtime level: /a becomes /a/navmesh
  // here but /a/deadtime/navmesh from XDG_CACHE_HOME.
  std::string base = envOr("DEADTIME_CACHE_DIR");
  if (base.empty()) {
    if (std::string xdg = envOr("XDG_CACHE_HOME"); !xdg.empty()) {
      base = (fs::path(xdg) / "deadtime").string();
    } else if (std::string home = envOr("HOME"); !home.empty()) {
      base = (fs::path(home) / ".cache" / "deadtime").string();
    }
  }
  return base.empty() ? base : (fs::path(base) / "navmesh").string();
}

NavMeshCache& NavMeshCache::shared() {
  // Built on the first call, so later changes to the environment have no effect.
  static NavMeshCache cache(defaultFolder());
  return cache;
}

std::string NavMeshCache::fileFor(std::uint64_t key) const {
  if (folder_.empty()) return {};
  // The name takes 8 + 16 + 4 = 28 characters and the terminator. Key 0x1f gives
  // navmesh-000000000000001f.bin.
  char name[40];
  std::snprintf(name, sizeof name, "navmesh-%016llx.bin", static_cast<unsigned long long>(key));
  return (fs::path(folder_) / name).string();
}

NavMeshBytes NavMeshCache::find(std::uint64_t key, NavBakeSource& from) {
  for (auto it = memory_.begin(); it != memory_.end(); ++it) {
    if (it->key != key) continue;
    // Relinks the node at the front without copying it: finding C in A, B, C leaves C, A, B.
    memory_.splice(memory_.begin(), memory_, it);
    from = NavBakeSource::MemoryCache;
    return memory_.front().data;
  }
  if (NavMeshBytes data = readFile(key)) {
    remember(key, data);
    from = NavBakeSource::DiskCache;
    return data;
  }
  from = NavBakeSource::None;
  return nullptr;
}

NavMeshBytes NavMeshCache::store(std::uint64_t key, std::vector<unsigned char> data) {
  auto shared = std::make_shared<const std::vector<unsigned char>>(std::move(data));
  remember(key, shared);
  writeFile(key, *shared);
  return shared;
}

void NavMeshCache::discard(std::uint64_t key) {
  // Both copies have to go, since find would otherwise bring the entry back from disk.
  memory_.remove_if([key](const Entry& e) { return e.key == key; });
  if (std::string file = fileFor(key); !file.empty()) {
    std::error_code ec;
    fs::remove(file, ec);
  }
}

void NavMeshCache::clearMemory() { memory_.clear(); }

void NavMeshCache::remember(std::uint64_t key, NavMeshBytes data) {
  // Removing the old entry first keeps keys unique and makes a repeated store count as the latest
  // use.
  memory_.remove_if([key](const Entry& e) { return e.key == key; });
  memory_.push_front({key, std::move(data)});
  while (memory_.size() > capacity_) memory_.pop_back();
}

NavMeshBytes NavMeshCache::readFile(std::uint64_t key) {
  std::string file = fileFor(key);
  if (file.empty()) return nullptr;
  std::ifstream in(file, std::ios::binary);
  if (!in) return nullptr;  // never written: a plain miss
  FileHeader head{};
  in.read(reinterpret_cast<char*>(&head), sizeof head);
  auto bad = [&](const char* why) -> NavMeshBytes {
    log::warning("navigation cache " + file + " ignored (" + why + "); the level is baked again");
    return nullptr;
  };
  if (!in) return bad("shorter than its header");
  if (std::memcmp(head.magic, kMagic, sizeof kMagic) != 0) return bad("not a navigation cache");
  // The key is in the header as well as the name, so a file renamed to another key is refused.
  if (head.version != kFormatVersion || head.key != key) return bad("other version or key");
  std::error_code ec;
  const auto fileSize = fs::file_size(file, ec);
  // Checked before the buffer is allocated, so a damaged size field cannot ask for a huge one. A
  // 1000-byte mesh must make a 1040-byte file.
  if (ec || fileSize != sizeof head + head.size) return bad("wrong length");
  std::vector<unsigned char> data(static_cast<std::size_t>(head.size));
  in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
  if (!in) return bad("unreadable");
  if (checksum(data.data(), data.size()) != head.checksum) return bad("checksum mismatch");
  return std::make_shared<const std::vector<unsigned char>>(std::move(data));
}

void NavMeshCache::writeFile(std::uint64_t key, const std::vector<unsigned char>& data) {
  std::string file = fileFor(key);
  if (file.empty()) return;
  std::error_code ec;
  // A failure here is not tested because opening the temporary file then fails and is reported
  // below.
  fs::create_directories(folder_, ec);
  // Written beside its final name and renamed over it, so a reader never sees half a file.
  std::string temp = file + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    FileHeader head{};
    std::memcpy(head.magic, kMagic, sizeof kMagic);
    head.version = kFormatVersion;
    head.key = key;
    head.size = data.size();
    head.checksum = checksum(data.data(), data.size());
    out.write(reinterpret_cast<const char*>(&head), sizeof head);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    // Pushes out buffered bytes so that a full disk shows in the stream's state before the rename;
    // the end of the block closes the file.
    out.flush();
    if (!out) {
      log::warning("navigation cache " + temp + " could not be written; kept in memory only");
      fs::remove(temp, ec);
      return;
    }
  }
  fs::rename(temp, file, ec);
  if (ec) {
    log::warning("navigation cache " + file + " could not be written (" + ec.message() +
                 "); kept in memory only");
    fs::remove(temp, ec);
  }
}

}  // namespace dt
