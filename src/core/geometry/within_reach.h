#pragma once
// Whether the outlines of one area keep within a reach of another area (or of
// what lies outside it), judged along the whole of every edge, not only at its
// points: the last look at an opening before it is saved, that it covers its
// copper and reaches no farther from it than its corners may. Built on the
// filled outlines of the exposure check: each question looks only at the
// edges near it, so a check costs about n log n in the edges.
#include <cstdint>
#include <vector>

#include "geometry/filled_outline.h"
#include "geometry/point.h"

namespace coppervent {

// The area of several rings together (the pieces of an opening, or one ring
// of a pour whose holes are joined to its outline by zero-width cuts), read by
// the even-odd rule over all of them. The rings must have finite points; empty
// ones add nothing. Not to be shared between threads (see TFilled).
class TFilledArea {
public:
  explicit TFilledArea(const std::vector<const TDPointList*>& rings);

  const std::vector<TFilled>& Rings() const { return FRings; }
  bool Inside(const TDPoint& p) const;
  // The mean length of the edges; 0 without any.
  double MeanEdge() const { return FMeanEdge; }

private:
  std::vector<TFilled> FRings;
  double FMeanEdge = 0;
};

enum class TAreaSide { Inside, Outside };

// Whether every point of the outline of `rings` lies on the given side of
// `area` (or on its outline), or within `reach` of the outline of `area`.
// Stretches of the outline of `rings` with its own area on both sides (the
// zero-width cuts of a pour) are no outline, and are let pass.
bool OutlineWithinReach(const TFilledArea& rings, const TFilledArea& area, double reach, TAreaSide side);

}  // namespace coppervent
