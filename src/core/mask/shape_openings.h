#pragma once
// The openings of the enabled shapes, in list order: what WriteShapeOpenings
// writes, worked out apart so that the geometry (the costly part on large
// polygons) goes on while the segments' elements are written and the openings
// are checked.
#include <cstddef>
#include <functional>
#include <vector>

#include "board/shapes.h"
#include "mask/program_state.h"

namespace coppervent {

using TShapeOpenings = std::vector<TShapeList>;

// Reads the board model only; the shapes are split on every core.
TShapeOpenings SplitShapeOpenings(const TProgramState& state);

// Calls work(k) once for every k of shapes, on every core (at most 8). A few
// large polygons take most of the time: the workers take the largest first,
// then the rest one at a time, so that no worker is left with a large polygon
// at the end. The first failure stops the others after their current shape and
// is the one raised.
void ForEachShapeLargestFirst(const std::vector<const TShapeBase*>& shapes, const std::function<void(size_t)>& work);

}  // namespace coppervent
