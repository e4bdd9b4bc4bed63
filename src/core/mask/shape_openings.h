#pragma once
// The openings of the enabled shapes, in list order: what WriteShapeOpenings
// writes, worked out apart so that the geometry (the costly part on large
// polygons) goes on while the segments' elements are written and the openings
// are checked.
#include <vector>

#include "board/shapes.h"
#include "mask/program_state.h"

namespace coppervent {

using TShapeOpenings = std::vector<TShapeList>;

// Reads the board model only; the shapes are split on every core.
TShapeOpenings SplitShapeOpenings(const TProgramState& state);

}  // namespace coppervent
