#include "geometry/offset/offset_loop_sweep.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "geometry/offset/offset_edge_box.h"
#include "geometry/offset/offset_index_tools.h"
#include "geometry/offset/offset_scratch.h"

namespace coppervent::offset_detail {

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();

// A box that holds both the EdgeBox and the CurrentEdgeQuery of the edge c-d:
// the margin of the first is 2 Epsilon / L + 1e-9 L + 1e-12 m, that of the
// second below Epsilon / L + 1e-13 L + 1e-12 m, and this one's is half as much
// again as their sum, which also takes in its own rounding. False where the
// edge cannot be bounded.
bool LooseBox(const TDPoint& c, const TDPoint& d, const TTolerances& tol, TEdgeBox& box) {
  const double dx = d.x - c.x;
  const double dy = d.y - c.y;
  const double L = std::sqrt(dx * dx + dy * dy);
  const double m = std::max(std::max(std::abs(c.x), std::abs(c.y)), std::max(std::abs(d.x), std::abs(d.y)));
  if (!(m <= BoundedCoordinate) || !(L > 0)) return false;
  const double r = 4.5 * tol.Epsilon / L + 2e-9 * L + 3e-12 * m;
  if (!(r < Infinity)) return false;
  box = {std::min(c.x, d.x) - r, std::min(c.y, d.y) - r, std::max(c.x, d.x) + r, std::max(c.y, d.y) + r};
  return true;
}

// What NoLoopsToCut works in.
struct TSweepBuffers {
  std::vector<TEdgeBox> Boxes;
  std::vector<TKeyed> Order;
  std::vector<TKeyed> Buffer;
  std::vector<int> Runs;
  std::vector<int> Active;
  size_t Held() const { return Boxes.capacity(); }
};

// The scan's first cut can only be at the closing point, where the last edge
// of R meets the first (closes, at closing); it keeps the loop, that is the
// whole ring, as long as the rest (the two bits of edge from the crossing to
// the closing point) is no longer than the first of the loop's lengths, and
// moves the closing point to the crossing. False where it keeps the rest.
bool FirstCutKeepsAll(const TRing& R, int last, const TTolerances& tol, bool& closes, TDPoint& closing) {
  auto point = [&](int k) -> const TDPoint& { return At(R, k).Point; };
  closes = EdgesMeet(point(last - 1), point(last), point(0), point(1), closing, tol);
  if (!closes) return true;
  const double rest = closing.Distance(point(last)) + point(0).Distance(closing);
  return rest <= closing.Distance(point(1));
}

// The edges of R as the scan sees them after its first cut: edge k runs from
// Start(k) to Point(k), the first one from the crossing at the closing point
// if there is one.
struct TSweptEdges {
  const TRing& R;
  TDPoint FirstStart;
  const TTolerances& Tol;

  const TDPoint& Point(int k) const { return At(R, k).Point; }
  const TDPoint& Start(int k) const { return k == 1 ? FirstStart : Point(k - 1); }
};

// The LooseBox of every edge, into boxes[1 .. last]; false where one cannot be bounded.
bool BoxEdges(const TSweptEdges& edges, int last, std::vector<TEdgeBox>& boxes) {
  boxes.resize(static_cast<size_t>(last + 1));
  for (int k = 1; k <= last; ++k)
    if (!LooseBox(edges.Start(k), edges.Point(k), edges.Tol, At(boxes, k))) return false;
  return true;
}

// The edges by the low end of their boxes along the wider axis, swept: each
// meets the earlier ones whose boxes reach up to it along that axis. True
// where no two edges but neighbours (the last and the first are neighbours)
// meet; false where two do, or where so many boxes overlap that the tree does
// better.
bool SweepFindsNoCrossing(const TSweptEdges& edges, int last, TSweepBuffers& scratch) {
  const std::vector<TEdgeBox>& boxes = scratch.Boxes;
  TEdgeBox all = At(boxes, 1);
  for (int k = 2; k <= last; ++k) all = Union(all, At(boxes, k));
  const bool alongX = all.MaxX - all.MinX >= all.MaxY - all.MinY;
  auto low = [&](int k) { return alongX ? At(boxes, k).MinX : At(boxes, k).MinY; };
  auto high = [&](int k) { return alongX ? At(boxes, k).MaxX : At(boxes, k).MaxY; };
  std::vector<TKeyed>& order = scratch.Order;
  order.resize(static_cast<size_t>(last));
  for (int k = 1; k <= last; ++k) At(order, k - 1) = {low(k), k};
  SortRuns(order, scratch.Buffer, scratch.Runs);
  std::vector<int>& active = scratch.Active;
  active.clear();
  long pairs = 0;
  TDPoint X;
  for (const auto& [from, k] : order) {
    for (size_t a = 0; a < active.size();) {
      if (high(active[a]) < from) {
        active[a] = active.back();
        active.pop_back();
      } else {
        ++a;
      }
    }
    // Too many boxes overlap: the tree does better.
    pairs += static_cast<long>(active.size());
    if (pairs > 16L * last) return false;
    for (const int other : active) {
      const int i = std::max(k, other);
      const int j = std::min(k, other);
      if (i - j < 2 || (j == 1 && i == last) || !Overlap(At(boxes, i), At(boxes, j))) continue;
      if (EdgesMeet(edges.Point(i - 1), edges.Point(i), edges.Start(j), edges.Point(j), X, edges.Tol)) return false;
    }
    active.push_back(k);
  }
  return true;
}

// Most rings that raise the loop flag do not cross themselves: every corner
// point stays clear of every edge but its neighbours. Such a ring is found
// by sweeping the edges' boxes along the wider axis and trying the crossing
// tests only on pairs of edges whose boxes overlap: where no pair meets, the
// scan of RemoveLoops would find no crossing for any edge, except, at the
// first edge it looks at, the closing point itself, where the last edge meets
// the first. Then this does what the scan would do and returns true; where
// anything else could happen, it leaves R as it is and returns false. R is
// closed (its last point the first, bit for bit).
bool NoLoopsToCut(TRing& R, const TTolerances& tol, TSweepBuffers& scratch) {
  const int last = static_cast<int>(R.size()) - 1;
  if (last < 4 || !SameBits(R[0].Point, At(R, last).Point)) return false;
  bool closes = false;
  TDPoint closing;
  if (!FirstCutKeepsAll(R, last, tol, closes, closing)) return false;
  const TSweptEdges edges{R, closes ? closing : R[0].Point, tol};
  if (!BoxEdges(edges, last, scratch.Boxes) || !SweepFindsNoCrossing(edges, last, scratch)) return false;

  if (closes) At(R, last).Point = closing;
  R[0].Point = At(R, last).Point;
  R.resize(static_cast<size_t>(last));
  return true;
}

}  // namespace

bool NoLoopsToCut(TRing& R, const TTolerances& tol) {
  TThreadScratch<TSweepBuffers> scratch;
  return NoLoopsToCut(R, tol, *scratch);
}

}  // namespace coppervent::offset_detail
