#pragma once
// Whether one set of rings keeps close to another: every vertex and every
// edge's middle of the first within a distance of an edge of the second. The
// edges of the second are sorted into a grid of cells at least that distance
// wide and about an edge long, so each point looks at the few edges of the
// nine cells around it.
#include <vector>

#include "geometry/point.h"

namespace coppervent {

bool RingsStayWithin(const std::vector<const TDPointList*>& from, const std::vector<const TDPointList*>& to,
                     double distance);

}  // namespace coppervent
