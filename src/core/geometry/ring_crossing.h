#pragma once
// Whether a closed ring crosses itself: two of its edges pass through each
// other. A pour whose holes are joined to its outline by zero-width cuts does
// not: the two sides of a cut run along one line, and a hole that touches the
// outline meets it at a point without passing through.
#include "geometry/point.h"

namespace coppervent {

// True when two edges cross at a point inside both, each edge's ends lying
// more than the Epsilon tolerance to either side of the other's line (so that
// the rounding of coordinates written to a few decimals makes no crossing).
// The edges are looked up through an index of their boxes: about n log n.
bool RingCrossesItself(const TDPointList& ring, const TTolerances& tol);

}  // namespace coppervent
