#pragma once
// The loop removal of the outline offset close to n log n on outlines of many
// thousand points. It gives exactly, bit for bit, what the plain RemoveLoops of
// offset.cpp gives: the same cuts, points and source indices; the tests hold it
// to it.
#include "geometry/offset/offset.h"

namespace coppervent::offset_detail {

// Below this many points RemoveLoopsIndexed, where its sweep finds crossings,
// is RemoveLoopsBoxed: setting up the tree costs more than it saves.
inline constexpr int SmallLoopRing = 32;

// RemoveLoops with a spatial index over the edges and a linked ring instead of
// shifting the points: the same cuts, points and source indices. A sweep over
// the edges' boxes first finds out the ring that does not cross itself, as
// most do, and is done with it at once.
void RemoveLoopsIndexed(TRing& R, const TTolerances& tol);

}  // namespace coppervent::offset_detail
