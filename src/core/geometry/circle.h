#pragma once
// The circle through three points, one way for every part of the program: the
// exposure check, the preview and the arc shapes find the same centre, and call
// the same points too nearly in a line to have one.
#include <optional>

#include "geometry/point.h"

namespace coppervent {

// The centre of the circle through p0, p1 and p2, none when the points are in
// a line or too nearly so: twice the area of their triangle no more than 1e-12
// of the square of its longest side. Two of the points meeting count as that.
std::optional<TDPoint> CircleCentre(const TDPoint& p0, const TDPoint& p1, const TDPoint& p2);

}  // namespace coppervent
