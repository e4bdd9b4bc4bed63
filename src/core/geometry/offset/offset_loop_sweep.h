#pragma once
// The quick way out of the indexed loop removal: most rings that raise the loop
// flag do not cross themselves, and a sweep over the edges' boxes shows it.
#include "geometry/offset/offset.h"

namespace coppervent::offset_detail {

// Does to a closed ring R that does not cross itself what RemoveLoops would do
// and returns true; where anything else could happen, leaves R as it is and
// returns false.
bool NoLoopsToCut(TRing& R, const TTolerances& tol);

}  // namespace coppervent::offset_detail
