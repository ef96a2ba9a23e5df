#pragma once
// What the soak reads about its own process.
#include <cstdint>

namespace dt::soak {

/// Resident set size in bytes, from /proc/self/statm; 0 where that file cannot be read.
std::uint64_t residentBytes();

/// Bytes the C allocator has handed out and not had back (glibc's mallinfo2), 0 where it cannot
/// tell: set beside the resident set, it tells live memory from pages merely kept.
std::uint64_t heapBytesInUse();

}  // namespace dt::soak
