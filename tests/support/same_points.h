#pragma once
// Point lists compared as the geometry compares points: point by point, within
// Epsilon per coordinate of the tolerances given. Points have no == of their
// own, since what counts as the same point depends on the board's unit.
#include <algorithm>

#include "geometry/point.h"

namespace coppervent::testing {

inline bool SamePoints(const TDPointList& a, const TDPointList& b, const TTolerances& tol) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [&](const TDPoint& p, const TDPoint& q) { return Coincide(p, q, tol); });
}

}  // namespace coppervent::testing
