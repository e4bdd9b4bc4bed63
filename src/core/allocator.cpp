#include "allocator.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace coppervent {

void PrepareAllocatorForLargeBoards() {
#if defined(__GLIBC__)
  // The run drops the parsed board after reading and parses the file again at
  // "OK". glibc hands large blocks (the file buffer, big node pages) back to the
  // system when they are freed, so the second parse faults every page in anew,
  // which on a large board costs more than the parse itself. Served from the
  // heap instead, the freed memory is reused; the peak stays the same.
  mallopt(M_MMAP_MAX, 0);
#endif
}

}  // namespace coppervent
