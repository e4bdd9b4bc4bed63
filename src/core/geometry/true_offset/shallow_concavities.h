#pragma once
// Before an outline is offset as an area, the vertices of its shallow
// concavities go, as robust buffer codes do: where the offset grows the area,
// a run of corners that turn away from it by a hair (the fine edges of an arc
// bent inward) becomes one chord, and where it shrinks the area, a run that
// bulges out by a hair. The polygon union that follows puts a small loop at
// every such corner and merges the loops one by one, each time walking the
// whole outline; without them it has little left to merge. The outline moves
// by at most the tolerance given (a small fraction of the swell), towards the
// side the offset moves it anyway.
#include <algorithm>
#include <cmath>
#include <vector>

namespace coppervent {

namespace shallow_detail {

// Twice the signed area of o, a, b: positive where o -> a -> b turns left.
template <class TPoint>
double Turn(const TPoint& o, const TPoint& a, const TPoint& b) {
  return (static_cast<double>(a.X) - o.X) * (static_cast<double>(b.Y) - o.Y) -
         (static_cast<double>(a.Y) - o.Y) * (static_cast<double>(b.X) - o.X);
}

// Distance from p to the segment a-b.
template <class TPoint>
double DistanceToSegment(const TPoint& p, const TPoint& a, const TPoint& b) {
  const double dx = static_cast<double>(b.X) - a.X, dy = static_cast<double>(b.Y) - a.Y;
  const double px = static_cast<double>(p.X) - a.X, py = static_cast<double>(p.Y) - a.Y;
  const double squared = dx * dx + dy * dy;
  const double t = squared > 0 ? std::clamp((px * dx + py * dy) / squared, 0.0, 1.0) : 0.0;
  return std::hypot(px - t * dx, py - t * dy);
}

}  // namespace shallow_detail

// Drops, in one pass over the closed ring (its area on the left of every edge:
// outlines counter-clockwise, holes clockwise), the corners that turn against
// the offset (right turns when ASwell > 0, left turns when ASwell < 0) while
// every point of the ring between the two ends of the chord that replaces them
// stays within tolerance of it; a bound kept per chord (the deviation of the
// chords it replaces plus the distance of the corner dropped) keeps the pass
// linear and the tolerance never exceeded. Straight and outward corners stay;
// the first point stays. A ring left with fewer than three points is emptied.
// TPoint: any point with coordinates X and Y (Clipper's IntPoint).
template <class TPoint>
void DropShallowConcavities(std::vector<TPoint>& ring, double ASwell, double tolerance) {
  using namespace shallow_detail;
  if (ring.size() < 4 || !(tolerance > 0) || ASwell == 0) return;
  std::vector<TPoint> kept;
  std::vector<double> deviation;  // of the chord that ends at each kept point
  kept.reserve(ring.size());
  deviation.reserve(ring.size());
  for (size_t i = 0; i <= ring.size(); ++i) {
    const TPoint& next = ring[i % ring.size()];
    double chord = 0;
    while (kept.size() >= 2) {
      const TPoint& a = kept[kept.size() - 2];
      const TPoint& b = kept.back();
      if (Turn(a, b, next) * ASwell >= 0) break;
      const double bound = std::max(deviation.back(), chord) + DistanceToSegment(b, a, next);
      if (bound > tolerance) break;
      kept.pop_back();
      deviation.pop_back();
      chord = bound;
    }
    if (i == ring.size()) break;
    kept.push_back(next);
    deviation.push_back(chord);
  }
  if (kept.size() < 3) kept.clear();
  ring.swap(kept);
}

}  // namespace coppervent
