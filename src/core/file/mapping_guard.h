#pragma once
// A read-only mapping of a file loses the pages past the file's end when
// another program truncates the file, and reading one of them raises SIGBUS,
// which would end the process. A guarded mapping gets a page of zeros in place
// of each page lost and is marked, so that the read goes on to its end and
// then says the file changed. SIGBUS anywhere else goes where it went before.
#include <cstddef>

namespace coppervent {

// Guards the mapping from start, size bytes long; the slot that tells later
// whether a page was lost, or -1 when every slot is taken (the caller then
// reads a copy instead).
int GuardMapping(const char* start, size_t size);
// Before the mapping goes.
void UnguardMapping(int slot);
// Whether a page of the mapping was lost, and replaced by zeros, since it was guarded.
bool MappingLost(int slot);

}  // namespace coppervent
