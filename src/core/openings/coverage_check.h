#pragma once
// The last look at the shapes' openings before anything is saved: an opening
// that does not cover its copper (or, for a negative swell, reaches beyond it)
// is a fault of ours, and the run refuses rather than write it.
#include <stdexcept>

#include "board/shapes.h"
#include "openings/opening_plan.h"

namespace coppervent {

class EInternalCheckFailed : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

enum class TOpeningFit {
  Fits,
  MissesCopper,   // swell >= 0: some copper is not opened
  ReachesTooFar,  // swell >= 0: the opening reaches farther than MitreLimit swells
  BeyondCopper,   // swell < 0: the opening reaches beyond the copper
};

// Whether the opening's pieces cover the shape's copper and lie within its
// copper grown by MitreLimit swells (swell >= 0), or lie within its copper
// (swell < 0), each within AreaTolerance, along the whole of every outline.
// Polygons are checked: their openings are worked out as areas; the other
// kinds keep their copper's own lines and boxes, widened or narrowed by the
// swell.
TOpeningFit JudgeOpening(const TShapeBase& shape, const TShapePieces& opening, double swell);
bool OpeningFitsCopper(const TShapeBase& shape, const TShapePieces& opening, double swell);

// Throws EInternalCheckFailed naming the first shape of the plan, in list
// order, whose opening fails OpeningFitsCopper.
void CheckOpeningsFitCopper(const TOpeningPlan& plan);

}  // namespace coppervent
