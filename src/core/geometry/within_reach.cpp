// Along an edge ab, the points within reach of the outline of the area are
// those in the capsules (the points within reach of an edge) of the area's
// edges near ab: each capsule is convex, so it holds one stretch of ab. Where
// those stretches leave a gap, the gap is farther than reach from every edge
// of the area, so it lies wholly on one side of it, and its middle tells which.
#include "geometry/within_reach.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace coppervent {

namespace {

using TSpan = std::pair<double, double>;  // of t along a + t (b - a), within 0..1

// Where alpha + beta t lies within lo..hi, intersected with span.
bool Clip(double alpha, double beta, double lo, double hi, TSpan& span) {
  if (beta == 0) return alpha >= lo && alpha <= hi;
  double t0 = (lo - alpha) / beta, t1 = (hi - alpha) / beta;
  if (t0 > t1) std::swap(t0, t1);
  span = {std::max(span.first, t0), std::min(span.second, t1)};
  return span.first <= span.second;
}

// Where a + t u lies within r of q: the roots of a quadratic in t.
bool DiscSpan(const TDPoint& a, const TDPoint& u, const TDPoint& q, double r, TSpan& span) {
  const TDPoint w = a - q;
  const double A = u.Dot(u), B = u.Dot(w), C = w.Dot(w) - r * r;
  if (A == 0) {
    span = {0, 1};
    return C <= 0;
  }
  const double D = B * B - A * C;
  if (D < 0) return false;
  const double root = std::sqrt(D);
  span = {(-B - root) / A, (-B + root) / A};
  return true;
}

// The stretch of ab within r of the segment cd (its capsule: two discs and
// the band between them), clipped to 0..1; false when there is none.
bool CapsuleSpan(const TDPoint& a, const TDPoint& b, const TDPoint& c, const TDPoint& d, double r, TSpan& span) {
  const TDPoint u = b - a, e = d - c;
  bool any = false;
  TSpan all{INFINITY, -INFINITY}, part;
  auto take = [&](bool found) {
    if (!found) return;
    any = true;
    all = {std::min(all.first, part.first), std::max(all.second, part.second)};
  };
  take(DiscSpan(a, u, c, r, part));
  take(DiscSpan(a, u, d, r, part));
  const double length = std::sqrt(e.Dot(e));
  if (length > 0) {
    // Along cd from 0 to its length, and across it within r.
    const TDPoint w = a - c;
    part = {-INFINITY, INFINITY};
    take(Clip(w.Dot(e) / length, u.Dot(e) / length, 0, length, part) &&
         Clip(e.Cross(w) / length, e.Cross(u) / length, -r, r, part));
  }
  span = {std::max(all.first, 0.0), std::min(all.second, 1.0)};
  return any && span.first <= span.second;
}

// Whether p, on an edge of rings whose direction is u, has the area of rings
// on both sides: a zero-width cut, not an outline.
bool InsideOnBothSides(const TFilledArea& rings, const TDPoint& p, const TDPoint& u, double reach) {
  const double length = std::sqrt(u.Dot(u));
  if (!(length > 0)) return false;
  const TDPoint across = TDPoint(-u.y, u.x) * (reach / 2 / length);
  return rings.Inside(p + across) && rings.Inside(p - across);
}

// What one question about an edge works in.
struct TReachQuestion {
  const TFilledArea& Rings;
  const TFilledArea& Area;
  double Reach;
  bool WantInside;
  std::vector<TSpan> Spans;
};

// Whether the gap's middle lies on the wanted side, or is no outline at all.
bool GapPasses(TReachQuestion& q, const TDPoint& a, const TDPoint& u, double from, double to) {
  const TDPoint middle = a + u * ((from + to) / 2);
  return q.Area.Inside(middle) == q.WantInside || InsideOnBothSides(q.Rings, middle, u, q.Reach);
}

bool EdgeWithinReach(TReachQuestion& q, const TDPoint& a, const TDPoint& b) {
  const TDPoint lo(std::min(a.x, b.x) - q.Reach, std::min(a.y, b.y) - q.Reach);
  const TDPoint hi(std::max(a.x, b.x) + q.Reach, std::max(a.y, b.y) + q.Reach);
  q.Spans.clear();
  for (const TFilled& ring : q.Area.Rings()) {
    const std::vector<TDPoint>& points = ring.Ring();
    TSpan span;
    const bool partly = ring.VisitEdgesInBox(lo, hi, [&](uint32_t e) {
      if (!CapsuleSpan(a, b, points[e], points[(e + 1) % points.size()], q.Reach, span)) return true;
      q.Spans.push_back(span);
      // Most often one edge of the area runs alongside the whole of ab.
      return span.first > 0 || span.second < 1;
    });
    if (!partly) return true;
  }
  std::sort(q.Spans.begin(), q.Spans.end());
  const TDPoint u = b - a;
  double covered = 0;
  for (const TSpan& span : q.Spans) {
    if (span.first > covered && !GapPasses(q, a, u, covered, span.first)) return false;
    covered = std::max(covered, span.second);
  }
  return covered >= 1 || GapPasses(q, a, u, covered, 1);
}

}  // namespace

TFilledArea::TFilledArea(const std::vector<const TDPointList*>& rings) {
  double length = 0;
  size_t edges = 0;
  for (const TDPointList* ring : rings) {
    if (ring->empty()) continue;
    FRings.emplace_back(std::vector<TDPoint>(ring->begin(), ring->end()));
    for (size_t i = 0; i < ring->size(); ++i) length += (*ring)[i].Distance((*ring)[(i + 1) % ring->size()]);
    edges += ring->size();
  }
  if (edges > 0) FMeanEdge = length / static_cast<double>(edges);
}

bool TFilledArea::Inside(const TDPoint& p) const {
  bool inside = false;
  for (const TFilled& ring : FRings)
    if (ring.Inside(p)) inside = !inside;
  return inside;
}

bool OutlineWithinReach(const TFilledArea& rings, const TFilledArea& area, double reach, TAreaSide side) {
  TReachQuestion q{rings, area, reach, side == TAreaSide::Inside, {}};
  // A long edge is asked about in steps, so that each question looks at the
  // edges near one step rather than at all those in the long edge's box.
  const double step = 4 * std::max(reach, area.MeanEdge());
  for (const TFilled& ring : rings.Rings()) {
    const std::vector<TDPoint>& points = ring.Ring();
    for (size_t i = 0; i < points.size(); ++i) {
      const TDPoint& a = points[i];
      const TDPoint& b = points[(i + 1) % points.size()];
      const double steps = step > 0 ? std::ceil(a.Distance(b) / step) : 1;
      // Coordinates near the doubles' limit make a length or a step infinite, and
      // their ratio no number: such an edge is asked about whole.
      const int n = std::isnan(steps) ? 1 : static_cast<int>(std::clamp(steps, 1.0, 1e6));
      for (int k = 0; k < n; ++k) {
        const TDPoint from = k == 0 ? a : a + (b - a) * (static_cast<double>(k) / n);
        const TDPoint to = k + 1 == n ? b : a + (b - a) * (static_cast<double>(k + 1) / n);
        if (!EdgeWithinReach(q, from, to)) return false;
      }
    }
  }
  return true;
}

}  // namespace coppervent
