#pragma once
// Segments of the region on inner copper layers: there is no solder mask to
// open there, so they get no opening and no question, and are reported apart.
#include <vector>

#include "board/board.h"
#include "openings/run_choices.h"
#include "openings/left_out.h"

namespace coppervent {

// The segments the region visits that lie on no mask side, in region order,
// each with the reason it is left out.
std::vector<TLeftOut> ListInnerLayerSegments(const TBoard& board, TRegion region);

}  // namespace coppervent
