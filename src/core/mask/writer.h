#pragma once
// Writing the openings into the exchange document.
#include <vector>

#include "mask/exposure.h"
#include "mask/program_state.h"
#include "mask/shape_openings.h"

namespace coppervent {

// The tolerance the writers join end points with, in file units.
inline constexpr double JoinTolerance = 1e-8;

// |a - b| <= tolerance; a tolerance of 0 means max(min(|a|, |b|) * 1e-12, 1e-12).
bool SameValue(double a, double b, double tolerance);
bool SamePoint(const TDPoint& A, const TDPoint& B, double tolerance);

// One new element: whose opening it is and on which mask layer. A straight run
// belongs to the segment that opened it, with the segments of the same trace
// joined at its front and its back (-1: none); a shape's piece to the shape.
struct TWrittenOpening {
  TCopperItem Item;
  int JoinedFront = -1;
  int JoinedBack = -1;
  TSolderMaskLayer Layer = smlNone;
  int SegmentCount() const { return Item.IsShape() ? 0 : 1 + (JoinedFront >= 0) + (JoinedBack >= 0); }
};
using TWrittenOpenings = std::vector<TWrittenOpening>;

// Each appends its Shape elements to the document's new shapes
// (TXmlDocument::NewShapes) and returns how many; with a log, one entry per
// element too, in the same order.
// The segments the region visits (riSelectedSegments, ...) that are still
// Correct and lie on a side with a solder mask: an inner copper layer has none.
int WriteSegmentOpenings(TProgramState& state, int regionIndex, TWrittenOpenings* log = nullptr);
int WriteSelectedSegments(TProgramState& state);
int WriteSelectedTraces(TProgramState& state);
int WriteSelectedNets(TProgramState& state);
int WriteShapeOpenings(TProgramState& state);

// The elements of the openings SplitShapeOpenings made.
// They belong to the enabled shapes of ShapeList, in order.
int AppendShapeOpenings(TProgramState& state, const TShapeOpenings& openings, TWrittenOpenings* log = nullptr);

}  // namespace coppervent
