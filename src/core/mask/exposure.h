#pragma once
// Openings that would uncover another net's copper, or leave a strip of mask
// (the web) between two openings of different nets narrower than can be made.
// Top Mask openings are checked against the top copper, Bottom Mask ones
// against the bottom; nothing on inner layers or without a side is checked.
#include <vector>

#include "mask/conflict.h"
#include "mask/program_state.h"
#include "mask/shape_openings.h"

namespace coppervent {

// The default minimum web, in millimetres.
inline constexpr double DefaultMinWebMm = 0.1;

// Every conflict of the openings this run writes: the segments the region
// visits that are still Correct and the enabled shapes, whose split pieces are
// given in `openings` (as SplitShapeOpenings makes them). A minWeb of 0 or less
// turns the web check off. Each pair of items and kind counts once, in its
// group; the pairs themselves are kept only with keepPairs.
TConflictGroups FindConflictGroups(const TProgramState& state, int regionIndex, double minWeb,
                                   const TShapeOpenings& openings, bool keepPairs);

// Every pair, sorted by position.
std::vector<TConflict> FindConflicts(const TProgramState& state, int regionIndex, double minWeb,
                                     const TShapeOpenings& openings);

}  // namespace coppervent
