#include "process_memory.h"

#include <malloc.h>
#include <unistd.h>

#include <fstream>

namespace dt::soak {

std::uint64_t residentBytes() {
  // statm counts pages: total size first, then resident. Read fresh each time, since the kernel
  // updates it as pages come and go.
  std::ifstream statm("/proc/self/statm");
  std::uint64_t size = 0, resident = 0;
  if (!(statm >> size >> resident)) return 0;
  long page = sysconf(_SC_PAGESIZE);
  return resident * static_cast<std::uint64_t>(page > 0 ? page : 4096);
}

std::uint64_t heapBytesInUse() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#else
  return 0;
#endif
}

}  // namespace dt::soak
