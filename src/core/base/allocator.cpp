#include "base/allocator.h"

#if defined(COPPERVENT_WITH_MIMALLOC)
#include <mimalloc.h>
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

namespace coppervent {

void PrepareAllocatorForLargeBoards() {
#if defined(COPPERVENT_WITH_MIMALLOC)
  // A large board puts a gigabyte of small nodes and attributes in memory. On
  // 4 KiB pages the kernel's page faults take more time than parsing, reading
  // and writing together; on 2 MiB pages (transparent huge pages, asked for with
  // madvise) they all but vanish. Where the system has none, this changes nothing.
  mi_option_set_enabled(mi_option_large_os_pages, true);
  // The run drops the parsed board after reading and builds the new elements
  // at "OK". Memory handed back to the system in between would be faulted in
  // and zeroed anew for them, which on a board of millions of points costs
  // seconds; kept, it is reused. The peak stays the same.
  mi_option_set_enabled(mi_option_allow_decommit, false);
#elif defined(__GLIBC__)
  // The run drops the parsed board after reading and builds the new elements
  // at "OK". glibc hands large blocks (the file buffer, big node pages) back to
  // the system when they are freed, so the new elements would fault every page
  // in anew. Served from the heap instead, the freed memory is reused; the
  // peak stays the same.
  mallopt(M_MMAP_MAX, 0);
#endif
}

}  // namespace coppervent
