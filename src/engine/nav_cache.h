#pragma once
// Baked navigation meshes kept for reuse: in memory for the life of the process, and on disk
// across runs. An entry is keyed by a hash of the input triangles, the bake settings and the
// format of the data, so any change to the level or the settings misses.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "engine/nav_bake.h"
#include "engine/nav_geometry.h"

namespace dt {

using NavMeshBytes = std::shared_ptr<const std::vector<unsigned char>>;

/// The key of a bake: 64 bits of FNV-1a over the vertices, triangles, settings and versions.
std::uint64_t navBakeKey(const NavGeometry& geometry, const NavBakeSettings& settings);

enum class NavBakeSource { None, Baked, MemoryCache, DiskCache };
const char* navBakeSourceName(NavBakeSource source);

class NavMeshCache {
 public:
  /// `folder` empty keeps entries in memory only. `memoryEntries` bounds the memory part; the
  /// least recently used entry goes first. [Limit: >= 1]
  explicit NavMeshCache(std::string folder, std::size_t memoryEntries = 8);

  /// The folder of the process-wide cache: $DEADTIME_CACHE_DIR, else $XDG_CACHE_HOME/deadtime,
  /// else $HOME/.cache/deadtime, each with navmesh/ below; empty when none of these is set.
  static std::string defaultFolder();
  /// The cache every world shares unless it is given another.
  static NavMeshCache& shared();

  const std::string& folder() const { return folder_; }
  /// The file an entry lives in (whether or not it exists); empty without a folder.
  std::string fileFor(std::uint64_t key) const;

  /// The entry for `key` from memory, else from disk (which then joins memory), else null.
  /// `from` tells which. A disk file that is unreadable, truncated or damaged is ignored with a
  /// warning, as a miss.
  NavMeshBytes find(std::uint64_t key, NavBakeSource& from);
  /// Keeps `data` in memory and writes it to disk (atomically; a failed write only warns).
  NavMeshBytes store(std::uint64_t key, std::vector<unsigned char> data);
  /// Forgets the entry, in memory and on disk, when the data turned out unusable.
  void discard(std::uint64_t key);
  void clearMemory();

 private:
  struct Entry {
    std::uint64_t key;
    NavMeshBytes data;
  };
  NavMeshBytes readFile(std::uint64_t key);
  void writeFile(std::uint64_t key, const std::vector<unsigned char>& data);
  void remember(std::uint64_t key, NavMeshBytes data);

  std::string folder_;
  std::size_t capacity_;
  std::list<Entry> memory_;  // most recently used first
};

}  // namespace dt
