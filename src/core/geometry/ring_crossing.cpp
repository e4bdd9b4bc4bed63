/*
 * Looks up, for each ring edge, the edges near its box and stops at the first pair whose ends lie
 * strictly on opposite sides of each other's lines.
 */
#include "geometry/ring_crossing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "geometry/filled_outline.h"

namespace coppervent {

namespace {

// The side of the line ab that p lies on: +1, -1, or 0 within the margin.
int SideOf(const TDPoint& a, const TDPoint& b, const TDPoint& p, double margin) {
  const TDPoint u = b - a;
  const double across = u.Cross(p - a);
  // The cross product is the distance from the line times the length of ab, so the margin is
  // scaled alike: for a 10 long edge and p 2 off it, 20 is compared with 10 * margin.
  const double limit = margin * std::sqrt(u.Dot(u));
  return across > limit ? 1 : across < -limit ? -1 : 0;
}

bool PassThrough(const TDPoint& a, const TDPoint& b, const TDPoint& c, const TDPoint& d, double margin) {
  const int c1 = SideOf(a, b, c, margin), d1 = SideOf(a, b, d, margin);
  // A zero side means an end touches the line, so neighbouring edges, which share a point, never
  // count.
  if (c1 == 0 || c1 != -d1) return false;
  const int a1 = SideOf(c, d, a, margin), b1 = SideOf(c, d, b, margin);
  return a1 != 0 && a1 == -b1;
}

}  // namespace

bool RingCrossesItself(const TDPointList& ring, const TTolerances& tol) {
  if (ring.size() < 4) return false;
  for (const TDPoint& p : ring)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  const TFilled edges(std::vector<TDPoint>(ring.begin(), ring.end()));
  const size_t n = ring.size();
  for (size_t i = 0; i < n; ++i) {
    const TDPoint& a = ring[i];
    const TDPoint& b = ring[(i + 1) % n];
    // j <= i skips pairs already tested from the other edge; returning false ends the visit.
    const bool clear = edges.VisitEdgesInBox(
        {std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)},
        [&](uint32_t j) { return j <= i || !PassThrough(a, b, ring[j], ring[(j + 1) % n], tol.Epsilon); });
    if (!clear) return true;
  }
  return false;
}

}  // namespace coppervent
