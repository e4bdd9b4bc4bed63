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

// The angle between the directions a -> b and c -> d, in radians (0..pi).
template <class TPoint>
double AngleBetween(const TPoint& a, const TPoint& b, const TPoint& c, const TPoint& d) {
  const double ux = static_cast<double>(b.X) - a.X, uy = static_cast<double>(b.Y) - a.Y;
  const double vx = static_cast<double>(d.X) - c.X, vy = static_cast<double>(d.Y) - c.Y;
  return std::abs(std::atan2(ux * vy - uy * vx, ux * vx + uy * vy));
}

}  // namespace shallow_detail

// Drops, in one pass over the closed ring (its area on the left of every edge:
// outlines counter-clockwise, holes clockwise), the corners that turn against
// the offset (right turns when ASwell > 0, left turns when ASwell < 0) while
// every point of the ring between the two ends of the chord that replaces them
// stays within tolerance of it; a bound kept per chord (the deviation of the
// chords it replaces plus the distance of the corner dropped) keeps the pass
// linear and the tolerance never exceeded. A chord may end at a corner that
// turns with the offset (where the offset puts a mitre, which a turned edge
// would carry far) only when it turns the edges there by at most turn
// (radians): so near-duplicate points, whose chord can point anywhere, stay.
// Straight corners stay; the first point stays. A ring left with fewer than
// three points is emptied. TPoint: any point with coordinates X and Y.
template <class TPoint>
void DropShallowConcavities(std::vector<TPoint>& ring, double ASwell, double tolerance, double turn) {
  using namespace shallow_detail;
  const size_t n = ring.size();
  if (n < 4 || !(tolerance > 0) || ASwell == 0) return;
  struct TKept {
    size_t index;      // in ring
    double deviation;  // of the chord that ends here
    double turnIn;     // between that chord and the ring's edge into this point
  };
  std::vector<TKept> kept;
  kept.reserve(n);
  const auto at = [&](size_t k) -> const TPoint& { return ring[k % n]; };
  const auto against = [&](const TPoint& o, const TPoint& a, const TPoint& b) { return Turn(o, a, b) * ASwell < 0; };
  for (size_t i = 0; i <= n; ++i) {
    const TPoint& next = at(i);
    const TPoint& after = i == n ? at(kept.size() > 1 ? kept[1].index : 1) : at(i + 1);
    double chord = 0;
    while (kept.size() >= 2) {
      const TKept& a = kept[kept.size() - 2];
      const TPoint& A = ring[a.index];
      const TPoint& B = ring[kept.back().index];
      if (!against(A, B, next)) break;
      const double bound = std::max(kept.back().deviation, chord) + DistanceToSegment(B, A, next);
      if (bound > tolerance) break;
      // Each end of the chord: a corner against the offset before and after
      // (no join there either way), or edges turned by a hair.
      const bool cornerAtA = kept.size() < 3 || !against(at(a.index + n - 1), A, at(a.index + 1)) ||
                             !against(ring[kept[kept.size() - 3].index], A, next);
      if (cornerAtA && (a.turnIn > turn || AngleBetween(A, at(a.index + 1), A, next) > turn)) break;
      const bool cornerAtNext = !against(at(i + n - 1), next, at(i + 1)) || !against(A, next, after);
      if (cornerAtNext && AngleBetween(at(i + n - 1), next, A, next) > turn) break;
      kept.pop_back();
      chord = bound;
    }
    if (i == n) break;
    const double turnIn = kept.empty() ? 0 : AngleBetween(at(i + n - 1), next, ring[kept.back().index], next);
    kept.push_back({i, chord, turnIn});
  }
  std::vector<TPoint> thinned;
  if (kept.size() >= 3)
    for (const TKept& k : kept) thinned.push_back(ring[k.index]);
  ring.swap(thinned);
}

}  // namespace coppervent
