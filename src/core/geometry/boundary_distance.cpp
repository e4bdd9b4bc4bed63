/*
 * Tells whether the vertices and edge middles of one set of rings all lie close to the edges of
 * another. The second set's edges are first filed in a grid, each under every cell its bounding
 * box touches. Each point of the first set then looks up the cells around it and measures the
 * exact distance to the edges listed there, stopping at the first one near enough. The first point
 * without such an edge settles the answer as false.
 */
#include "geometry/boundary_distance.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "geometry/offset/offset.h"

namespace coppervent {

namespace {

struct TEdge {
  TDPoint A, B;
};

// The edges of the rings in cells of a uniform grid over their box.
class TEdgeGrid {
public:
  TEdgeGrid(const std::vector<const TDPointList*>& rings, double distance) {
    double left = INFINITY, right = -INFINITY, bottom = INFINITY, top = -INFINITY;
    for (const TDPointList* ring : rings)
      for (size_t i = 0; i < ring->size(); ++i) {
        FEdges.push_back({(*ring)[i], (*ring)[(i + 1) % ring->size()]});
        left = std::min(left, (*ring)[i].x), right = std::max(right, (*ring)[i].x);
        bottom = std::min(bottom, (*ring)[i].y), top = std::max(top, (*ring)[i].y);
      }
    // Without edges the box is still infinite; leaving FCells empty makes Near answer false.
    if (FEdges.empty()) return;
    FOrigin = {left - distance, bottom - distance};
    const double width = right - left + 2 * distance, height = top - bottom + 2 * distance;
    // About one edge a cell, never narrower than the distance looked for.
    FCell = std::max({distance, std::sqrt(width * height / static_cast<double>(FEdges.size())), 1e-300});
    FColumns = std::clamp<int64_t>(static_cast<int64_t>(width / FCell) + 1, 1, 4096);
    FRows = std::clamp<int64_t>(static_cast<int64_t>(height / FCell) + 1, 1, 4096);
    // When a count was capped, the cells widen so that the grid still spans the box: a width of
    // 10000 with cells of 1 gets 4096 columns, so cells of about 2.44.
    FCell = std::max({FCell, width / static_cast<double>(FColumns), height / static_cast<double>(FRows)});
    FCells.resize(static_cast<size_t>(FColumns * FRows));
    for (uint32_t e = 0; e < FEdges.size(); ++e) {
      const TEdge& edge = FEdges[e];
      const TCells cells = CellsOf(std::min(edge.A.x, edge.B.x), std::min(edge.A.y, edge.B.y),
                                   std::max(edge.A.x, edge.B.x), std::max(edge.A.y, edge.B.y));
      for (int64_t r = cells.r0; r <= cells.r1; ++r)
        for (int64_t c = cells.c0; c <= cells.c1; ++c) FCells[static_cast<size_t>(r * FColumns + c)].push_back(e);
    }
  }

  bool Near(const TDPoint& p, double distance) const {
    if (FCells.empty()) return false;
    const TCells cells = CellsOf(p.x - distance, p.y - distance, p.x + distance, p.y + distance);
    for (int64_t r = cells.r0; r <= cells.r1; ++r)
      for (int64_t c = cells.c0; c <= cells.c1; ++c)
        for (const uint32_t e : FCells[static_cast<size_t>(r * FColumns + c)])
          if (offset_detail::DistanceToEdge(p, FEdges[e].A, FEdges[e].B) <= distance) return true;
    return false;
  }

private:
  struct TCells {
    int64_t c0, c1, r0, r1;
  };
  TCells CellsOf(double x0, double y0, double x1, double y1) const { return {Column(x0), Column(x1), Row(y0), Row(y1)}; }
  // Places beyond the grid go to its border cells; this adds no false hits, since Near measures
  // each edge itself.
  int64_t Column(double x) const { return std::clamp<int64_t>(static_cast<int64_t>((x - FOrigin.x) / FCell), 0, FColumns - 1); }
  int64_t Row(double y) const { return std::clamp<int64_t>(static_cast<int64_t>((y - FOrigin.y) / FCell), 0, FRows - 1); }

  std::vector<TEdge> FEdges;
  std::vector<std::vector<uint32_t>> FCells;
  TDPoint FOrigin;
  double FCell = 1;
  int64_t FColumns = 0, FRows = 0;
};

}  // namespace

bool RingsStayWithin(const std::vector<const TDPointList*>& from, const std::vector<const TDPointList*>& to,
                     double distance) {
  const TEdgeGrid grid(to, distance);
  for (const TDPointList* ring : from)
    for (size_t i = 0; i < ring->size(); ++i) {
      const TDPoint& a = (*ring)[i];
      // The middle catches an edge bridging a notch: with a mouth 10 wide and 4 deep, both ends
      // touch the outline but the middle is 4 away.
      if (!grid.Near(a, distance) || !grid.Near(a.MidPoint((*ring)[(i + 1) % ring->size()]), distance)) return false;
    }
  return true;
}

}  // namespace coppervent
