#pragma once
// How far an opening reaches beyond its copper, measured plainly for tests.
#include <algorithm>
#include <vector>

#include "geometry/filled_outline.h"
#include "geometry/point.h"

namespace coppervent::testing {

// The farthest of the opening's points from the copper's area, in swells:
// every vertex and 15 points along every edge.
inline double ReachInSwells(const TDPointList& copper, const std::vector<const TDPointList*>& opening, double swell) {
  const TFilled area(copper);
  double reach = 0;
  for (const TDPointList* ring : opening)
    for (size_t i = 0; i < ring->size(); ++i)
      for (int k = 0; k < 16; ++k) {
        const TDPoint p = (*ring)[i] + ((*ring)[(i + 1) % ring->size()] - (*ring)[i]) * (k / 16.0);
        if (!area.Inside(p)) reach = std::max(reach, area.DistanceToOutline(p) / swell);
      }
  return reach;
}

}  // namespace coppervent::testing
