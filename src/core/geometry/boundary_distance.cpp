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

// The edges of the rings in the cells of a grid, kept as a list of (cell,
// edge) sorted by cell: only the cells an edge passes near take room, so the
// cells can be as small as the edges themselves. A grid sized to the rings'
// box instead puts a long ring of short edges (a pour's fine wavy outline)
// into few cells of many edges each, and every look-up scans them all.
class TEdgeGrid {
public:
  TEdgeGrid(const std::vector<const TDPointList*>& rings, double distance) {
    double left = INFINITY, bottom = INFINITY, extents = 0;
    for (const TDPointList* ring : rings)
      for (size_t i = 0; i < ring->size(); ++i) {
        const TEdge edge{(*ring)[i], (*ring)[(i + 1) % ring->size()]};
        FEdges.push_back(edge);
        left = std::min(left, edge.A.x), bottom = std::min(bottom, edge.A.y);
        extents += std::max(std::abs(edge.B.x - edge.A.x), std::abs(edge.B.y - edge.A.y));
      }
    if (FEdges.empty()) return;
    FOrigin = {left - distance, bottom - distance};
    // About an edge a cell, never narrower than the distance looked for, so a
    // point looks at the cells next to its own alone.
    FCell = std::max({distance, extents / static_cast<double>(FEdges.size()), 1e-300});
    for (uint32_t e = 0; e < FEdges.size(); ++e) AddEdge(e);
    std::sort(FCells.begin(), FCells.end());
  }

  bool Near(const TDPoint& p, double distance) const {
    if (FCells.empty()) return false;
    const int64_t column = Column(p.x), row = Row(p.y);
    for (int64_t c = column - 1; c <= column + 1; ++c)
      for (int64_t r = row - 1; r <= row + 1; ++r) {
        const uint64_t key = Key(c, r);
        auto it = std::lower_bound(FCells.begin(), FCells.end(), TEntry{key, 0});
        for (; it != FCells.end() && it->Key == key; ++it)
          if (offset_detail::DistanceToEdge(p, FEdges[it->Edge].A, FEdges[it->Edge].B) <= distance) return true;
      }
    return false;
  }

private:
  struct TEntry {
    uint64_t Key;
    uint32_t Edge;
    bool operator<(const TEntry& o) const { return Key < o.Key || (Key == o.Key && Edge < o.Edge); }
  };

  // An edge in the cells its pieces of at most a cell's length lie in: a
  // long edge across the grid takes a row of cells, not the square of them
  // its box would.
  void AddEdge(uint32_t e) {
    const TEdge& edge = FEdges[e];
    const double length = std::max(std::abs(edge.B.x - edge.A.x), std::abs(edge.B.y - edge.A.y));
    const double pieces = std::ceil(length / FCell);
    const int64_t count = std::isfinite(pieces) ? std::clamp<int64_t>(static_cast<int64_t>(pieces), 1, 1 << 20) : 1;
    int64_t lastKey = -1;
    for (int64_t k = 0; k < count; ++k) {
      const TDPoint a = Along(edge, static_cast<double>(k) / static_cast<double>(count));
      const TDPoint b = Along(edge, static_cast<double>(k + 1) / static_cast<double>(count));
      for (int64_t c = Column(std::min(a.x, b.x)); c <= Column(std::max(a.x, b.x)); ++c)
        for (int64_t r = Row(std::min(a.y, b.y)); r <= Row(std::max(a.y, b.y)); ++r) {
          const uint64_t key = Key(c, r);
          if (static_cast<int64_t>(key) == lastKey) continue;
          FCells.push_back({key, e});
          lastKey = static_cast<int64_t>(key);
        }
    }
  }

  static TDPoint Along(const TEdge& edge, double t) {
    return t >= 1 ? edge.B : TDPoint{edge.A.x + (edge.B.x - edge.A.x) * t, edge.A.y + (edge.B.y - edge.A.y) * t};
  }
  // Cells far out are folded onto the grid's edge: they still hold every
  // edge near them, only more than their own.
  int64_t Column(double x) const { return Clamped((x - FOrigin.x) / FCell); }
  int64_t Row(double y) const { return Clamped((y - FOrigin.y) / FCell); }
  static int64_t Clamped(double v) {
    return std::isfinite(v) ? static_cast<int64_t>(std::clamp(std::floor(v), -MaxCell, MaxCell)) : 0;
  }
  static uint64_t Key(int64_t column, int64_t row) {
    return (static_cast<uint64_t>(column + Offset) << 32) | static_cast<uint64_t>(row + Offset);
  }

  static constexpr double MaxCell = 1 << 30;
  static constexpr int64_t Offset = int64_t{1} << 31;

  std::vector<TEdge> FEdges;
  std::vector<TEntry> FCells;
  TDPoint FOrigin;
  double FCell = 1;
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
