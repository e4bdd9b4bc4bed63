#include "geometry/offset/offset_edge_box.h"

#include <algorithm>

namespace coppervent::offset_detail {

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();

// An edge whose tests cannot be bounded: overlaps every query.
constexpr TEdgeBox AnyBox{-Infinity, -Infinity, Infinity, Infinity};
// The query of such an edge: overlaps every edge box, and never NoBox.
constexpr TEdgeBox EverythingQuery{-DBL_MAX, -DBL_MAX, DBL_MAX, DBL_MAX};

}  // namespace

// Where the crossing tests of edge c-d can succeed. p.IsOnLine(c, d) bounds the
// cross product by Epsilon, so p lies within Epsilon / L of the segment (L its
// length), plus rounding of a few units in the last place of L and of the
// coordinates; the crossing X of LineIntersection passes IsOnLine on both
// edges. The margin below is twice that and more, so two edges whose boxes do
// not overlap can never meet. A vanished edge (L = 0) accepts any point.
TEdgeBox EdgeBox(const TDPoint& c, const TDPoint& d, const TTolerances& tol) {
  const double L = c.Distance(d);
  const double m = std::max(std::max(std::abs(c.x), std::abs(c.y)), std::max(std::abs(d.x), std::abs(d.y)));
  if (!(m <= BoundedCoordinate) || !(L > 0)) return AnyBox;
  const double r = 2 * tol.Epsilon / L + 1e-9 * L + 1e-12 * m;
  if (!(r < Infinity)) return AnyBox;
  return {std::min(c.x, d.x) - r, std::min(c.y, d.y) - r, std::max(c.x, d.x) + r, std::max(c.y, d.y) + r};
}

// Where a point can lie that passes p.IsOnLine(a, b) for the current edge a-b
// (the crossing X of the first test, or the earlier edge's end of the second):
// with d = b - a and p - a = alpha d + beta (-d.y, d.x), the test bounds the
// cross product beta |d|^2 by Epsilon and the dot product alpha |d|^2 to
// 0..|d|^2, each up to rounding of a few units in the last place of |d| |p - a|,
// and |p - a| is at most about |d| + Epsilon / |d|. The box of that thin slab
// is far tighter than EdgeBox's for a short edge along an axis, which would
// otherwise reach Epsilon / |d| every way and take in most of the ring.
TEdgeBox CurrentEdgeQuery(const TDPoint& a, const TDPoint& b, const TTolerances& tol) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double L2 = dx * dx + dy * dy;
  const double L = std::sqrt(L2);
  const double m = std::max(std::max(std::abs(a.x), std::abs(a.y)), std::max(std::abs(b.x), std::abs(b.y)));
  if (!(m <= BoundedCoordinate) || !(L > 0)) return EverythingQuery;
  constexpr double K = 64 * DBL_EPSILON;
  const double reach = 1.01 * (L + tol.Epsilon / L);
  const double crossBound = tol.Epsilon + K * L * reach;
  const double dotBound = K * L * reach + K * L2;
  const double rounding = K * reach + 1e-12 * m;
  const double mx = std::abs(dx) * dotBound / L2 + std::abs(dy) * crossBound / L2 + rounding;
  const double my = std::abs(dy) * dotBound / L2 + std::abs(dx) * crossBound / L2 + rounding;
  if (!(mx < Infinity && my < Infinity)) return EverythingQuery;
  return {std::min(a.x, b.x) - mx, std::min(a.y, b.y) - my, std::max(a.x, b.x) + mx, std::max(a.y, b.y) + my};
}

TEdgeQuery CurrentEdgeStrip(const TDPoint& a, const TDPoint& b, const TTolerances& tol) {
  TEdgeQuery query;
  query.Box = CurrentEdgeQuery(a, b, tol);
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double L2 = dx * dx + dy * dy;
  const double L = std::sqrt(L2);
  const double reach = 1.01 * (L + tol.Epsilon / L);
  const double spread = std::max(query.Box.MaxX - query.Box.MinX, query.Box.MaxY - query.Box.MinY);
  // Worth it only where the box has grown far beyond the edge.
  if (std::isfinite(spread) && std::isfinite(reach) && L > 0 && spread > 16 * (L + 2 * tol.Epsilon)) {
    // The same bounds as CurrentEdgeQuery's on alpha |d|^2.
    constexpr double K = 64 * DBL_EPSILON;
    const double dotBound = K * L * reach + K * L2;
    query.Strip = true;
    query.A = a;
    query.Dx = dx;
    query.Dy = dy;
    query.Low = -dotBound;
    query.High = L2 + dotBound;
  }
  return query;
}

}  // namespace coppervent::offset_detail
