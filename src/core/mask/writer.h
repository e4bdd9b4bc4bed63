#pragma once
// Writing the openings into the exchange document.
#include <vector>

#include "mask/program_state.h"
#include "mask/shape_openings.h"

namespace coppervent {

// The tolerance the writers join end points with, in file units.
inline constexpr double JoinTolerance = 1e-8;

// |a - b| <= tolerance; a tolerance of 0 means max(min(|a|, |b|) * 1e-12, 1e-12).
bool SameValue(double a, double b, double tolerance);
bool SamePoint(const TDPoint& A, const TDPoint& B, double tolerance);

// Each appends its Shape elements to the document's new shapes
// (TXmlDocument::NewShapes) and returns how many.
// The segments the region visits (riSelectedSegments, ...) that are still Correct.
int WriteSegmentOpenings(TProgramState& state, int regionIndex);
int WriteSelectedSegments(TProgramState& state);
int WriteSelectedTraces(TProgramState& state);
int WriteSelectedNets(TProgramState& state);
int WriteShapeOpenings(TProgramState& state);

// The elements of the openings SplitShapeOpenings made.
int AppendShapeOpenings(TProgramState& state, const TShapeOpenings& openings);

}  // namespace coppervent
