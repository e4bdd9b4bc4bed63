#pragma once
// Openings that would uncover another net's copper, or leave a strip of mask
// (the web) between two openings of different nets narrower than can be made.
// Top Mask openings are checked against the top copper, Bottom Mask ones
// against the bottom; nothing on inner layers or without a side is checked.
#include <vector>

#include "checks/conflict.h"
#include "board/board.h"
#include "openings/opening_plan.h"

namespace coppervent {

// Every conflict of the plan's openings (the elements the file holds already
// among them): the segments and the shapes' pieces. A minWeb of 0 or less
// turns the web check off. Each pair of items and kind counts once, in its
// group; the pairs themselves are kept or spooled as pairs says.
TConflictGroups FindConflictGroups(const TBoard& board, const TOpeningPlan& plan, double minWeb,
                                   TConflictPairs pairs);

// Every pair, sorted by position.
std::vector<TConflict> FindConflicts(const TBoard& board, const TOpeningPlan& plan, double minWeb);

}  // namespace coppervent
