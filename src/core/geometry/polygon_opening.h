#pragma once
// The outline(s) of a filled polygon's mask opening.
#include <vector>

#include "geometry/point.h"

namespace coppervent {

// The ring offset by ASwell, as the rings to write, one per piece. The vertex
// offset of offset.h is kept wherever it matches the true offset of the area
// (the same pieces and holes, every boundary within 5% of the swell plus
// AreaTolerance of the other's) and, outward, reaches no farther from the
// ring's area than MitreLimit swells, so that drawn outlines keep the numbers
// they always had wherever those are right; otherwise each piece of the true
// offset, its holes joined to its outline by zero-width cuts. So a sharp
// corner's spike is never written. Nothing for an inward offset that leaves
// nothing.
std::vector<TDPointList> PolygonOpening(const TDPointList& ring, double ASwell, const TTolerances& tol);

// Whether an inward offset by ASwell (< 0) leaves anything of the ring's area.
bool InwardOffsetLeavesArea(const TDPointList& ring, double ASwell);

}  // namespace coppervent
