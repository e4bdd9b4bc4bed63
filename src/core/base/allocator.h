#pragma once

namespace coppervent {

// Tunes the C allocator for a run over a large board. Call once at the start of
// a program, before the board is read.
void PrepareAllocatorForLargeBoards();

}  // namespace coppervent
