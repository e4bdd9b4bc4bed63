#pragma once
// The boxes of the loop removal: where the crossing tests of an edge can accept
// a point, so that the search for a crossing can pass over every edge whose box
// cannot meet the current edge's without ever missing one the plain scan finds.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "geometry/point.h"

namespace coppervent::offset_detail {

// A box around what an edge's crossing tests can accept.
struct TEdgeBox {
  double MinX, MinY, MaxX, MaxY;
};
// Of an earlier edge c-d: every point its tests can accept, and the current
// edge's, lies within it.
TEdgeBox EdgeBox(const TDPoint& c, const TDPoint& d, const TTolerances& tol);
// Of the current edge a-b: overlaps the EdgeBox of every edge it can meet.
TEdgeBox CurrentEdgeQuery(const TDPoint& a, const TDPoint& b, const TTolerances& tol);

// No edge: overlaps nothing, not even the everything box.
inline constexpr TEdgeBox NoBox{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};

// Above this coordinate the crossing of two edges could overflow; such edges
// are always handed to the exact tests.
inline constexpr double BoundedCoordinate = 1e60;

inline bool Overlap(const TEdgeBox& a, const TEdgeBox& b) {
  return a.MinX <= b.MaxX && a.MaxX >= b.MinX && a.MinY <= b.MaxY && a.MaxY >= b.MinY;
}

inline TEdgeBox Union(const TEdgeBox& a, const TEdgeBox& b) {
  return {std::min(a.MinX, b.MinX), std::min(a.MinY, b.MinY), std::max(a.MaxX, b.MaxX), std::max(a.MaxY, b.MaxY)};
}

// The current edge's query for the tree. A short edge's slab is a strip as
// wide as the edge and very long across it, which the box of CurrentEdgeQuery
// fits badly unless it runs along an axis; then a node is also skipped when
// its box lies wholly before or beyond the strip: the dot product is linear,
// so it is enough that all four corners lie outside its bounds, by more than
// the rounding of working it out there.
struct TEdgeQuery {
  TEdgeBox Box;
  bool Strip = false;
  TDPoint A;
  double Dx = 0;
  double Dy = 0;
  double Low = 0;
  double High = 0;

  bool MayHold(const TEdgeBox& box) const {
    if (!Overlap(box, Box)) return false;
    if (!Strip) return true;
    int before = 0;
    int beyond = 0;
    for (const double x : {box.MinX, box.MaxX})
      for (const double y : {box.MinY, box.MaxY}) {
        const double vx = x - A.x;
        const double vy = y - A.y;
        const double dot = Dx * vx + Dy * vy;
        const double rounding = 64 * DBL_EPSILON * (std::abs(Dx * vx) + std::abs(Dy * vy));
        if (dot < Low - rounding)
          ++before;
        else if (dot > High + rounding)
          ++beyond;
      }
    return before < 4 && beyond < 4;
  }
};

// The query of the current edge a-b: CurrentEdgeQuery's box, and the strip
// where that box has grown far beyond the edge.
TEdgeQuery CurrentEdgeStrip(const TDPoint& a, const TDPoint& b, const TTolerances& tol);

}  // namespace coppervent::offset_detail
