// The indexes of the outline offset. Neither changes a single result of the
// plain scans: the side index visits only edges that can count for a probe and
// counts them with the same expressions; the loop index hands out, in the same
// descending order, every edge that the crossing tests could possibly accept,
// and the tests themselves are the plain ones.
#include "offset_index.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace coppervent::offset_detail {

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();

// Element i of a vector, for the int indices used throughout.
template <class TVector>
decltype(auto) At(TVector& v, int i) {
  return v[static_cast<size_t>(i)];
}

int PowerOfTwoAtLeast(int n) {
  int size = 1;
  while (size < n) size *= 2;
  return size;
}

// Sorts v by key, for keys that rise and fall along a ring in a few long runs:
// the runs are found, the falling ones turned round, and neighbouring runs
// merged until one is left, so a convex ring takes a pass or two and no ring
// more than n log n. Equal keys come in no particular order. buffer and runs
// are scratch.
void SortRuns(std::vector<TKeyed>& v, std::vector<TKeyed>& buffer, std::vector<int>& runs) {
  const int n = static_cast<int>(v.size());
  runs.clear();
  for (int start = 0; start < n;) {
    int end = start + 1;
    if (end < n && At(v, end).first < At(v, start).first) {
      while (end < n && At(v, end).first < At(v, end - 1).first) ++end;
      std::reverse(v.begin() + start, v.begin() + end);
    } else {
      while (end < n && At(v, end).first >= At(v, end - 1).first) ++end;
    }
    runs.push_back(start);
    start = end;
  }
  runs.push_back(n);
  buffer.resize(v.size());
  const auto byKey = [](const TKeyed& a, const TKeyed& b) { return a.first < b.first; };
  while (runs.size() > 2) {
    const size_t count = runs.size() - 1;
    size_t kept = 0;
    for (size_t r = 0; r < count; r += 2) {
      const int first = At(runs, static_cast<int>(r));
      const int middle = At(runs, static_cast<int>(r + 1));
      const int end = r + 1 < count ? At(runs, static_cast<int>(r + 2)) : middle;
      std::merge(v.begin() + first, v.begin() + middle, v.begin() + middle, v.begin() + end, buffer.begin() + first,
                 byKey);
      runs[kept++] = first;
    }
    runs[kept++] = n;
    runs.resize(kept);
    v.swap(buffer);
  }
}

}  // namespace

// ---- the side test -------------------------------------------------------

namespace {

// Beyond this the products of the winding rule may overflow, below it
// underflow: the index then tests every edge of a node.
constexpr double LargestScale = 1e150;
constexpr double SmallestScale = 1e-100;
constexpr double SmallestRise = 1e-170;

// An edge A->B that spans the probe's height counts +1 upwards, -1 downwards
// when it lies wholly to the right of the probe, 0 wholly to its left. The
// rule's cross product s is off by at most a few units in the last place of
// |B.y - A.y| * (|B.x - A.x| + |P.x - A.x|), while the true s is |B.y - A.y|
// times the probe's horizontal distance from the edge's line; so a distance
// beyond SideMargin times the coordinates' scale fixes the sign.
constexpr double SideMargin = 1e-12;

}  // namespace

void TRingSideIndex::Build(const TDPointList& P) {
  FRing = &P;
  FMode = TMode::Scan;
  const int n = P.Count();
  if (n < SmallSideRing) return;
  if (n < GridSideRing) {
    for (const TDPoint& v : P)
      if (!std::isfinite(v.x) || !std::isfinite(v.y)) return;
    BuildGrid();
    return;
  }
  BuildTree();
}

// The bands of the tree, flat: every edge is listed in each band between two
// neighbouring distinct y that it spans, every vertex under its y. The ring's
// coordinates are all finite.
void TRingSideIndex::BuildGrid() {
  const TDPointList& P = *FRing;
  const int n = P.Count();
  FMode = TMode::Grid;
  FByY.resize(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) At(FByY, k) = {At(P, k).y, k};
  SortRuns(FByY, FSortBuffer, FSortRuns);
  FBandEnds.clear();
  FBandOf.resize(static_cast<size_t>(n));
  for (const auto& [y, k] : FByY) {
    if (FBandEnds.empty() || FBandEnds.back() != y) FBandEnds.push_back(y);
    At(FBandOf, k) = static_cast<int>(FBandEnds.size()) - 1;
  }
  const int ends = static_cast<int>(FBandEnds.size());
  auto next = [n](int e) { return e + 1 < n ? e + 1 : 0; };
  // Counts at [band + 2], summed up to the starts at [band + 1], which the
  // filling moves on to the ends: then [band] .. [band + 1] is the band. An
  // edge can only count for a probe at y when low <= y < high; level edges
  // never count. The vertices go the same way, by their distinct y.
  FBucketFirst.assign(static_cast<size_t>(ends + 2), 0);
  FBucketVertexFirst.assign(static_cast<size_t>(ends + 2), 0);
  for (int e = 0; e < n; ++e) {
    const int a = At(FBandOf, e);
    const int b = At(FBandOf, next(e));
    for (int k = std::min(a, b); k < std::max(a, b); ++k) ++At(FBucketFirst, k + 2);
    ++At(FBucketVertexFirst, a + 2);
  }
  for (int k = 2; k < ends + 2; ++k) {
    At(FBucketFirst, k) += At(FBucketFirst, k - 1);
    At(FBucketVertexFirst, k) += At(FBucketVertexFirst, k - 1);
  }
  FBucketEdges.resize(static_cast<size_t>(FBucketFirst.back()));
  FBucketVertices.resize(static_cast<size_t>(n));
  for (int e = 0; e < n; ++e) {
    const int a = At(FBandOf, e);
    const int b = At(FBandOf, next(e));
    for (int k = std::min(a, b); k < std::max(a, b); ++k) At(FBucketEdges, At(FBucketFirst, k + 1)++) = e;
    At(FBucketVertices, At(FBucketVertexFirst, a + 1)++) = e;
  }
}

void TRingSideIndex::BuildTree() {
  const TDPointList& P = *FRing;
  const int n = P.Count();
  FMode = TMode::Tree;
  FByX.clear();
  FBandEnds.clear();
  FGroups.clear();
  FLeaves = 0;
  FScale = 0;
  for (const TDPoint& v : P) {
    if (!std::isnan(v.x) && !std::isnan(v.y)) FByX.push_back(v);
    for (const double c : {v.x, v.y})
      if (std::isfinite(c)) FScale = std::max(FScale, std::abs(c));
  }
  std::sort(FByX.begin(), FByX.end(), [](const TDPoint& a, const TDPoint& b) {
    return a.x < b.x || (a.x == b.x && a.y < b.y);
  });

  // The band index of every vertex's y, from one sort of (y, vertex) pairs.
  std::vector<std::pair<double, int>> byY;
  byY.reserve(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k)
    if (!std::isnan(At(P, k).y)) byY.emplace_back(At(P, k).y, k);
  std::sort(byY.begin(), byY.end());
  std::vector<int> bandOf(static_cast<size_t>(n), -1);
  for (const auto& [y, k] : byY) {
    if (FBandEnds.empty() || FBandEnds.back() != y) FBandEnds.push_back(y);
    At(bandOf, k) = static_cast<int>(FBandEnds.size()) - 1;
  }
  if (FBandEnds.size() < 2) return;
  const int bands = static_cast<int>(FBandEnds.size()) - 1;
  FLeaves = PowerOfTwoAtLeast(bands);
  auto next = [n](int e) { return e + 1 < n ? e + 1 : 0; };

  // An edge can only count for a probe at y when low <= y < high (the two
  // branches of the winding rule); horizontal edges and NaN never count.
  auto bandsOf = [&](int e, int& first, int& lastBand) {
    const int a = At(bandOf, e);
    const int b = At(bandOf, next(e));
    if (a < 0 || b < 0 || a == b) return false;
    first = std::min(a, b);
    lastBand = std::max(a, b) - 1;
    return true;
  };
  // The canonical nodes of bands first..lastBand, bottom-up.
  auto forEachNode = [&](int first, int lastBand, auto&& visit) {
    int l = first + FLeaves;
    int r = lastBand + FLeaves + 1;
    while (l < r) {
      if (l & 1) visit(l++);
      if (r & 1) visit(--r);
      l >>= 1;
      r >>= 1;
    }
  };
  // The edges that can count, by width class, then least x: handed to the
  // nodes in this order, each node's edges fall into runs of one class, each
  // by least x. Unbounded edges get the class below all others.
  constexpr int Unbounded = std::numeric_limits<int>::min();
  std::vector<int> classOf(static_cast<size_t>(n), 0);
  std::vector<double> minXOf(static_cast<size_t>(n), 0);
  std::vector<int> order;
  order.reserve(static_cast<size_t>(n));
  for (int e = 0; e < n; ++e) {
    int first = 0;
    int lastBand = 0;
    if (!bandsOf(e, first, lastBand)) continue;
    const TDPoint& a = At(P, e);
    const TDPoint& b = At(P, next(e));
    const double minX = std::min(a.x, b.x);
    const double width = std::max(a.x, b.x) - minX;
    const bool bounded = std::isfinite(a.x) && std::isfinite(b.x) && std::isfinite(a.y) && std::isfinite(b.y) &&
                         std::abs(b.y - a.y) >= SmallestRise && std::isfinite(width);
    At(classOf, e) = !bounded ? Unbounded : width > 0 ? std::ilogb(width) : Unbounded + 1;
    At(minXOf, e) = bounded ? minX : 0;
    order.push_back(e);
  }
  std::sort(order.begin(), order.end(), [&](int p, int q) {
    if (At(classOf, p) != At(classOf, q)) return At(classOf, p) < At(classOf, q);
    if (At(minXOf, p) != At(minXOf, q)) return At(minXOf, p) < At(minXOf, q);
    return p < q;
  });

  // Two passes over the nodes: count, then fill.
  std::vector<int> start(static_cast<size_t>(2 * FLeaves + 1), 0);
  for (const int e : order) {
    int first = 0;
    int lastBand = 0;
    bandsOf(e, first, lastBand);
    forEachNode(first, lastBand, [&](int node) { ++At(start, node + 1); });
  }
  for (int k = 0; k < 2 * FLeaves; ++k) At(start, k + 1) += At(start, k);
  FEdges.resize(static_cast<size_t>(start.back()));
  std::vector<int> fill(start.begin(), start.end() - 1);
  for (const int e : order) {
    int first = 0;
    int lastBand = 0;
    bandsOf(e, first, lastBand);
    forEachNode(first, lastBand, [&](int node) { At(FEdges, At(fill, node)++) = e; });
  }

  FMinX.resize(FEdges.size());
  FDirectionSum.resize(FEdges.size() + 1);
  FDirectionSum[0] = 0;
  FNodeFirst.assign(static_cast<size_t>(2 * FLeaves + 1), 0);
  for (int node = 0; node < 2 * FLeaves; ++node) {
    for (int k = At(start, node); k < At(start, node + 1); ++k) {
      const int e = At(FEdges, k);
      const TDPoint& a = At(P, e);
      const TDPoint& b = At(P, next(e));
      if (k == At(start, node) || At(classOf, e) != At(classOf, At(FEdges, k - 1)))
        FGroups.push_back({k, k, 0, At(classOf, e) == Unbounded});
      TGroup& group = FGroups.back();
      group.Last = k + 1;
      group.Width = std::max(group.Width, std::max(a.x, b.x) - std::min(a.x, b.x));
      At(FMinX, k) = At(minXOf, e);
      At(FDirectionSum, k + 1) = At(FDirectionSum, k) + (b.y > a.y ? 1 : -1);
    }
    At(FNodeFirst, node + 1) = static_cast<int>(FGroups.size());
  }
}

// A vertex equals the probe when both coordinate differences are within
// Epsilon. A difference grows with the vertex's coordinate, so the vertices
// within Epsilon in x are one run of FByX, and within one x those within
// Epsilon in y are one run again.
bool TRingSideIndex::OnVertex(const TDPoint& probe) const {
  auto it = std::partition_point(FByX.begin(), FByX.end(),
                                 [&](const TDPoint& v) { return v.x - probe.x < -Epsilon; });
  while (it != FByX.end() && it->x - probe.x <= Epsilon) {
    const double x = it->x;
    const auto sameX = std::partition_point(it, FByX.end(), [&](const TDPoint& v) { return v.x == x; });
    auto v = std::partition_point(it, sameX, [&](const TDPoint& w) { return w.y - probe.y < -Epsilon; });
    for (; v != sameX && v->y - probe.y <= Epsilon; ++v)
      if (*v == probe) return true;
    it = sameX;
  }
  return false;
}

// With a margin of 0 every edge of the group is tested by the rule itself.
int TRingSideIndex::WindingOfGroup(const TGroup& group, const TDPoint& probe, double margin) const {
  const TDPointList& P = *FRing;
  const int n = P.Count();
  auto step = [&](int k) {
    const int i = At(FEdges, k);
    // The winding rule of TDPoint::IsInPoly itself.
    return WindingStep(At(P, i), At(P, i + 1 < n ? i + 1 : 0), probe);
  };
  int first = group.First;
  int last = group.Last;
  int w = 0;
  if (!group.Whole && margin > 0) {
    const auto begin = FMinX.begin();
    // Below first: wholly left. From last on: wholly right.
    first = static_cast<int>(std::lower_bound(begin + first, begin + last, probe.x - margin - group.Width) - begin);
    last = static_cast<int>(std::upper_bound(begin + first, begin + last, probe.x + margin) - begin);
    w += At(FDirectionSum, group.Last) - At(FDirectionSum, last);
  }
  for (int k = first; k < last; ++k) w += step(k);
  return w;
}

int TRingSideIndex::Winding(const TDPoint& probe) const {
  const double x = probe.x;
  const double y = probe.y;
  if (FLeaves == 0 || std::isnan(y)) return 0;
  const int band =
      static_cast<int>(std::upper_bound(FBandEnds.begin(), FBandEnds.end(), y) - FBandEnds.begin()) - 1;
  if (band < 0 || band >= static_cast<int>(FBandEnds.size()) - 1) return 0;
  const double scale = std::max({FScale, std::abs(x), std::abs(y)});
  const bool bounded = std::isfinite(x) && std::isfinite(y) && scale <= LargestScale && scale >= SmallestScale;
  const double margin = bounded ? SideMargin * scale : 0;
  int w = 0;
  for (int node = band + FLeaves; node >= 1; node >>= 1)
    for (int g = At(FNodeFirst, node); g < At(FNodeFirst, node + 1); ++g) w += WindingOfGroup(At(FGroups, g), probe, margin);
  return w;
}

// The band FBandEnds[k] <= y < FBandEnds[k + 1] of a probe, -1 below all; a
// probe lies near its vertex, so the band is found by stepping from the
// vertex's y. A NaN stays at the vertex's band, where no edge counts for it.
int TRingSideIndex::GridBand(const TDPoint& probe, int near) const {
  const int ends = static_cast<int>(FBandEnds.size());
  int k = At(FBandOf, near);
  if (probe.y >= At(FBandEnds, k)) {
    while (k + 1 < ends && At(FBandEnds, k + 1) <= probe.y) ++k;
  } else {
    while (k >= 0 && At(FBandEnds, k) > probe.y) --k;
  }
  return k;
}

// Every vertex equal to the probe lies within Epsilon of its y, give or take
// the rounding of the difference; the margin takes in more than that.
bool TRingSideIndex::GridOnVertex(const TDPoint& probe, int band) const {
  if (std::isnan(probe.y)) return false;
  const double margin = 2 * Epsilon + 1e-12 * std::abs(probe.y);
  const int ends = static_cast<int>(FBandEnds.size());
  // The distinct y from first up to, not including, last lie within the margin.
  int first = band + 1;
  while (first > 0 && At(FBandEnds, first - 1) >= probe.y - margin) --first;
  int last = band + 1;
  while (last < ends && At(FBandEnds, last) <= probe.y + margin) ++last;
  for (int m = At(FBucketVertexFirst, first); m < At(FBucketVertexFirst, last); ++m) {
    const TDPoint& v = At(*FRing, At(FBucketVertices, m));
    if (std::abs(v.x - probe.x) <= Epsilon && std::abs(v.y - probe.y) <= Epsilon) return true;
  }
  return false;
}

// The band holds every edge that can count for the probe.
int TRingSideIndex::GridWinding(const TDPoint& probe, int band) const {
  if (band < 0 || band + 1 >= static_cast<int>(FBandEnds.size())) return 0;
  const TDPointList& P = *FRing;
  const int n = P.Count();
  int w = 0;
  for (int m = At(FBucketFirst, band); m < At(FBucketFirst, band + 1); ++m) {
    const int i = At(FBucketEdges, m);
    w += WindingStep(At(P, i), At(P, i + 1 < n ? i + 1 : 0), probe);
  }
  return w;
}

bool TRingSideIndex::IsInPoly(const TDPoint& probe, int near) const {
  const TDPointList& ring = *FRing;
  const int n = ring.Count();
  if (n < 3) return false;
  if (FMode == TMode::Grid) {
    // Any vertex will do as a start, only the steps grow with the distance.
    const int band = GridBand(probe, near >= 0 && near < n ? near : 0);
    return GridOnVertex(probe, band) || GridWinding(probe, band) != 0;
  }
  if (FMode == TMode::Scan) {
    // TDPoint::IsInPoly(FRing, true), its comparisons written out.
    for (const TDPoint& v : ring)
      if (std::abs(v.x - probe.x) <= Epsilon && std::abs(v.y - probe.y) <= Epsilon) return true;
    int w = 0;
    for (int i = 0; i < n; ++i) w += WindingStep(At(ring, i), At(ring, i + 1 < n ? i + 1 : 0), probe);
    return w != 0;
  }
  if (OnVertex(probe)) return true;
  return Winding(probe) != 0;
}


// ---- the loop removal ----------------------------------------------------

namespace {

// No edge: overlaps nothing, not even the everything box.
constexpr TEdgeBox NoBox{Infinity, Infinity, -Infinity, -Infinity};
// An edge whose tests cannot be bounded: overlaps every query.
constexpr TEdgeBox AnyBox{-Infinity, -Infinity, Infinity, Infinity};
// The query of such an edge: overlaps every edge box, and never NoBox.
constexpr TEdgeBox EverythingQuery{-DBL_MAX, -DBL_MAX, DBL_MAX, DBL_MAX};


TEdgeBox Union(const TEdgeBox& a, const TEdgeBox& b) {
  return {std::min(a.MinX, b.MinX), std::min(a.MinY, b.MinY), std::max(a.MaxX, b.MaxX), std::max(a.MaxY, b.MaxY)};
}

// Above this coordinate the crossing of two edges could overflow; such edges
// are always handed to the exact tests.
constexpr double BoundedCoordinate = 1e60;

}  // namespace

// Where the crossing tests of edge c-d can succeed. p.IsOnLine(c, d) bounds the
// cross product by Epsilon, so p lies within Epsilon / L of the segment (L its
// length), plus rounding of a few units in the last place of L and of the
// coordinates; the crossing X of LineIntersection passes IsOnLine on both
// edges. The margin below is twice that and more, so two edges whose boxes do
// not overlap can never meet. A vanished edge (L = 0) accepts any point.
TEdgeBox EdgeBox(const TDPoint& c, const TDPoint& d) {
  const double L = c.Distance(d);
  const double m = std::max(std::max(std::abs(c.x), std::abs(c.y)), std::max(std::abs(d.x), std::abs(d.y)));
  if (!(m <= BoundedCoordinate) || !(L > 0)) return AnyBox;
  const double r = 2 * Epsilon / L + 1e-9 * L + 1e-12 * m;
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
TEdgeBox CurrentEdgeQuery(const TDPoint& a, const TDPoint& b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double L2 = dx * dx + dy * dy;
  const double L = std::sqrt(L2);
  const double m = std::max(std::max(std::abs(a.x), std::abs(a.y)), std::max(std::abs(b.x), std::abs(b.y)));
  if (!(m <= BoundedCoordinate) || !(L > 0)) return EverythingQuery;
  constexpr double K = 64 * DBL_EPSILON;
  const double reach = 1.01 * (L + Epsilon / L);
  const double crossBound = Epsilon + K * L * reach;
  const double dotBound = K * L * reach + K * L2;
  const double rounding = K * reach + 1e-12 * m;
  const double mx = std::abs(dx) * dotBound / L2 + std::abs(dy) * crossBound / L2 + rounding;
  const double my = std::abs(dy) * dotBound / L2 + std::abs(dx) * crossBound / L2 + rounding;
  if (!(mx < Infinity && my < Infinity)) return EverythingQuery;
  return {std::min(a.x, b.x) - mx, std::min(a.y, b.y) - my, std::max(a.x, b.x) + mx, std::max(a.y, b.y) + my};
}

namespace {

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

TEdgeQuery CurrentEdgeStrip(const TDPoint& a, const TDPoint& b) {
  TEdgeQuery query;
  query.Box = CurrentEdgeQuery(a, b);
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double L2 = dx * dx + dy * dy;
  const double L = std::sqrt(L2);
  const double reach = 1.01 * (L + Epsilon / L);
  const double spread = std::max(query.Box.MaxX - query.Box.MinX, query.Box.MaxY - query.Box.MinY);
  // Worth it only where the box has grown far beyond the edge.
  if (std::isfinite(spread) && std::isfinite(reach) && L > 0 && spread > 16 * (L + 2 * Epsilon)) {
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

// The ring as a linked list over the points' first positions ("ids"), which
// keep their order through every cut, with a tree over the ids that counts the
// living points (position <-> id) and holds, per edge (by its end point), its
// box and length.
class TLinkedRing {
public:
  explicit TLinkedRing(TRing& R) : FR(R), FCount(static_cast<int>(R.size())) {
    FSize = PowerOfTwoAtLeast(FCount);
    for (int s = FSize; s > 1; s >>= 1) ++FDepth;
    FAlive.assign(static_cast<size_t>(2 * FSize), 0);
    FSum.assign(static_cast<size_t>(2 * FSize), 0.0);
    FBox.assign(static_cast<size_t>(2 * FSize), NoBox);
    FPrev.resize(static_cast<size_t>(FCount));
    FNext.resize(static_cast<size_t>(FCount));
    for (int id = 0; id < FCount; ++id) {
      At(FPrev, id) = id - 1;
      At(FNext, id) = id + 1 < FCount ? id + 1 : -1;
      At(FAlive, FSize + id) = 1;
      if (id > 0) SetEdgeLeaf(id);
    }
    for (int node = FSize - 1; node >= 1; --node) Pull(node);
  }

  TDPoint& Point(int id) { return At(FR, id).Point; }
  const TDPoint& Point(int id) const { return At(FR, id).Point; }
  int Prev(int id) const { return At(FPrev, id); }
  int Next(int id) const { return At(FNext, id); }
  int Depth() const { return FDepth; }
  // The box of the edge ending at a living id.
  const TEdgeBox& Box(int id) const { return At(FBox, FSize + id); }

  // The edge ending at id changed (its end point or its start).
  void UpdateEdge(int id) {
    SetEdgeLeaf(id);
    PullUp(id);
  }
  void Link(int a, int b) {
    At(FNext, a) = b;
    if (b >= 0) At(FPrev, b) = a;
  }
  void Kill(int id) {
    const size_t leaf = static_cast<size_t>(FSize + id);
    FAlive[leaf] = 0;
    FSum[leaf] = 0;
    FBox[leaf] = NoBox;
    PullUp(id);
  }

  // The position of a living id: how many living ids come before it.
  int Position(int id) const {
    int count = 0;
    for (int node = FSize + id; node > 1; node >>= 1)
      if (node & 1) count += At(FAlive, node - 1);
    return count;
  }
  // The living id at a position.
  int IdAt(int position) const {
    int node = 1;
    while (node < FSize) {
      const int left = At(FAlive, 2 * node);
      if (position < left) {
        node = 2 * node;
      } else {
        position -= left;
        node = 2 * node + 1;
      }
    }
    return node - FSize;
  }
  // Sum of the edge lengths with end ids in first..lastId, in tree order.
  double Lengths(int first, int lastId) const {
    double sum = 0;
    if (first > lastId) return sum;
    int l = first + FSize;
    int r = lastId + FSize + 1;
    while (l < r) {
      if (l & 1) sum += At(FSum, l++);
      if (r & 1) sum += At(FSum, --r);
      l >>= 1;
      r >>= 1;
    }
    return sum;
  }

  // The highest id in first..lastId whose edge box overlaps the query and whose
  // edge passes accept; -1 when none does.
  template <class Accept>
  int FindLast(int first, int lastId, const TEdgeQuery& query, Accept&& accept) const {
    if (first > lastId) return -1;
    return FindLast(1, 0, FSize - 1, first, lastId, query, accept);
  }

private:
  template <class Accept>
  int FindLast(int node, int nodeFirst, int nodeLast, int first, int lastId, const TEdgeQuery& query,
               Accept& accept) const {
    if (nodeLast < first || nodeFirst > lastId || !query.MayHold(At(FBox, node))) return -1;
    if (node >= FSize) {
      const int id = node - FSize;
      return accept(id) ? id : -1;
    }
    const int middle = (nodeFirst + nodeLast) / 2;
    const int found = FindLast(2 * node + 1, middle + 1, nodeLast, first, lastId, query, accept);
    if (found >= 0) return found;
    return FindLast(2 * node, nodeFirst, middle, first, lastId, query, accept);
  }

  void SetEdgeLeaf(int id) {
    const size_t leaf = static_cast<size_t>(FSize + id);
    const TDPoint& start = At(FR, At(FPrev, id)).Point;
    const TDPoint& end = At(FR, id).Point;
    // The same expression as the plain sums of the edge lengths.
    FSum[leaf] = start.Distance(end);
    FBox[leaf] = EdgeBox(start, end);
  }
  void Pull(int node) {
    const size_t k = static_cast<size_t>(node);
    FAlive[k] = FAlive[2 * k] + FAlive[2 * k + 1];
    FSum[k] = FSum[2 * k] + FSum[2 * k + 1];
    FBox[k] = Union(FBox[2 * k], FBox[2 * k + 1]);
  }
  void PullUp(int id) {
    for (int node = (FSize + id) >> 1; node >= 1; node >>= 1) Pull(node);
  }

  TRing& FR;
  int FCount;
  int FSize = 1;
  int FDepth = 0;
  std::vector<int> FAlive;
  std::vector<double> FSum;
  std::vector<TEdgeBox> FBox;
  std::vector<int> FPrev;
  std::vector<int> FNext;
};

// How many earlier edges the crossing search tries one by one before asking
// the tree: the nearest ones meet most often, and a vanished current edge
// meets the very first.
constexpr int NearEdges = 8;

// The L1 and L2 of the plain loop removal, added in its order along the ring.
void ExactParts(TLinkedRing& ring, const TDPoint& X, int idJ, int idI, int idLast, double& L1, double& L2) {
  L1 = X.Distance(ring.Point(idJ));
  for (int k = ring.Next(idJ); k != idI; k = ring.Next(k)) L1 = L1 + ring.Point(ring.Prev(k)).Distance(ring.Point(k));
  L1 = L1 + ring.Point(ring.Prev(idI)).Distance(X);
  L2 = X.Distance(ring.Point(idI));
  if (idI != idLast)
    for (int k = ring.Next(idI);; k = ring.Next(k)) {
      L2 = L2 + ring.Point(ring.Prev(k)).Distance(ring.Point(k));
      if (k == idLast) break;
    }
  for (int k = ring.Next(0); k != idJ; k = ring.Next(k)) L2 = L2 + ring.Point(ring.Prev(k)).Distance(ring.Point(k));
  L2 = L2 + ring.Point(ring.Prev(idJ)).Distance(X);
}

// Whether the plain loop removal keeps the rest of the ring (L2 > L1). The
// tree's sums differ from the plain sums only by rounding, which is bounded by
// the count of additions; only when the two parts are closer than that are they
// added up again in the plain order.
bool KeepsTheRest(TLinkedRing& ring, const TDPoint& X, int i, int j, int last, int idJ, int idI, int idLast) {
  const int idIm1 = ring.Prev(idI);
  const int idJm1 = ring.Prev(idJ);
  const double F1 = X.Distance(ring.Point(idJ)) + ring.Lengths(idJ + 1, idIm1) + ring.Point(idIm1).Distance(X);
  const double F2 = X.Distance(ring.Point(idI)) + ring.Lengths(idI + 1, idLast) + ring.Lengths(1, idJm1) +
                    ring.Point(idJm1).Distance(X);
  const double additions = (i - 1 - j) + (last - i) + (j - 1) + 6.0 * ring.Depth() + 16;
  const double bound = 2 * additions * (DBL_EPSILON / 2) * (F1 + F2);
  if (std::isfinite(F1) && std::isfinite(F2) && std::isfinite(bound)) {
    if (F2 - F1 > bound) return true;
    if (F1 - F2 > bound) return false;
  }
  double L1 = 0;
  double L2 = 0;
  ExactParts(ring, X, idJ, idI, idLast, L1, L2);
  return L2 > L1;
}

bool SameBits(const TDPoint& a, const TDPoint& b) {
  return std::memcmp(&a, &b, sizeof(TDPoint)) == 0;
}

// Kills the ids from first on, up to but not including stop (-1: to the end).
void KillFrom(TLinkedRing& ring, int first, int stop) {
  for (int k = first; k != stop;) {
    const int after = ring.Next(k);
    ring.Kill(k);
    k = after;
  }
}

struct TCrossing {
  int j = 0;    // position of the earlier edge's end; 0 for none
  int idJ = -1;
  TDPoint X;
};

// The crossing search for the current edge ending at idI (position i): for j
// from i - 2 down to 1, the first edge that meets it.
TCrossing FindCrossing(const TLinkedRing& ring, int i, int idI) {
  TCrossing crossing;
  const int idIm1 = ring.Prev(idI);
  const TDPoint a = ring.Point(idIm1);
  const TDPoint b = ring.Point(idI);
  auto meets = [&](int id) { return EdgesMeet(a, b, ring.Point(ring.Prev(id)), ring.Point(id), crossing.X); };
  const TEdgeQuery query = CurrentEdgeStrip(a, b);
  int j = i - 2;
  int idJ = j >= 1 ? ring.Prev(idIm1) : -1;
  for (int tried = 0; j >= 1 && tried < NearEdges; ++tried) {
    if (query.MayHold(ring.Box(idJ)) && meets(idJ)) {
      crossing.j = j;
      crossing.idJ = idJ;
      return crossing;
    }
    idJ = ring.Prev(idJ);
    --j;
  }
  if (j < 1) return crossing;
  idJ = ring.FindLast(1, idJ, query, meets);
  if (idJ >= 1) {
    crossing.j = ring.Position(idJ);
    crossing.idJ = idJ;
  }
  return crossing;
}

// X replaces the earlier edge's end; the loop between the two edges goes.
void CutKeepingTheRest(TLinkedRing& ring, const TCrossing& c, int idI) {
  ring.Point(c.idJ) = c.X;
  KillFrom(ring, ring.Next(c.idJ), idI);
  ring.Link(c.idJ, idI);
  ring.UpdateEdge(c.idJ);
  ring.UpdateEdge(idI);
}

// X replaces the current edge's end; all but the loop goes, and the loop's
// last id becomes the ring's last.
void CutKeepingTheLoop(TLinkedRing& ring, const TCrossing& c, int idI) {
  ring.Point(idI) = c.X;
  KillFrom(ring, ring.Next(idI), -1);
  ring.Link(idI, -1);
  KillFrom(ring, ring.Next(0), c.idJ);
  ring.Link(0, c.idJ);
  ring.UpdateEdge(idI);
  ring.UpdateEdge(c.idJ);
}

}  // namespace

// ---- rings that do not cross themselves ---------------------------------

namespace {

// A box that holds both the EdgeBox and the CurrentEdgeQuery of the edge c-d:
// the margin of the first is 2 Epsilon / L + 1e-9 L + 1e-12 m, that of the
// second below Epsilon / L + 1e-13 L + 1e-12 m, and this one's is half as much
// again as their sum, which also takes in its own rounding. False where the
// edge cannot be bounded.
bool LooseBox(const TDPoint& c, const TDPoint& d, TEdgeBox& box) {
  const double dx = d.x - c.x;
  const double dy = d.y - c.y;
  const double L = std::sqrt(dx * dx + dy * dy);
  const double m = std::max(std::max(std::abs(c.x), std::abs(c.y)), std::max(std::abs(d.x), std::abs(d.y)));
  if (!(m <= BoundedCoordinate) || !(L > 0)) return false;
  const double r = 4.5 * Epsilon / L + 2e-9 * L + 3e-12 * m;
  if (!(r < Infinity)) return false;
  box = {std::min(c.x, d.x) - r, std::min(c.y, d.y) - r, std::max(c.x, d.x) + r, std::max(c.y, d.y) + r};
  return true;
}

// What NoLoopsToCut works in, kept by each thread.
struct TLoopScratch {
  std::vector<TEdgeBox> Boxes;
  std::vector<TKeyed> Order;
  std::vector<TKeyed> Buffer;
  std::vector<int> Runs;
  std::vector<int> Active;
};

// Most rings that raise the loop flag do not cross themselves: every corner
// point stays clear of every edge but its neighbours. Such a ring is found
// by sweeping the edges' boxes along the wider axis and trying the crossing
// tests only on pairs of edges whose boxes overlap: where no pair meets, the scan of RemoveLoops would find no crossing for any edge,
// except, at the first edge it looks at, the closing point itself, where the
// last edge meets the first. Then this does what the scan would do and returns
// true; where anything else could happen, it leaves R as it is and returns
// false. R is closed (its last point the first, bit for bit).
bool NoLoopsToCut(TRing& R, TLoopScratch& scratch) {
  const int last = static_cast<int>(R.size()) - 1;
  if (last < 4 || !SameBits(R[0].Point, At(R, last).Point)) return false;
  auto point = [&](int k) -> const TDPoint& { return At(R, k).Point; };

  // The scan's first cut can only be at the closing point; it keeps the loop,
  // that is the whole ring, as long as the rest (the two bits of edge from the
  // crossing to the closing point) is no longer than the first of the loop's
  // lengths, and moves the closing point to the crossing.
  TDPoint closing;
  const bool closes = EdgesMeet(point(last - 1), point(last), point(0), point(1), closing);
  if (closes) {
    const double rest = closing.Distance(point(last)) + point(0).Distance(closing);
    if (!(rest <= closing.Distance(point(1)))) return false;
  }
  const TDPoint& firstStart = closes ? closing : point(0);
  auto start = [&](int k) -> const TDPoint& { return k == 1 ? firstStart : point(k - 1); };

  std::vector<TEdgeBox>& boxes = scratch.Boxes;
  boxes.resize(static_cast<size_t>(last + 1));
  for (int k = 1; k <= last; ++k)
    if (!LooseBox(start(k), point(k), At(boxes, k))) return false;
  // The edges by the low end of their boxes along the wider axis, swept: each
  // meets the earlier ones whose boxes reach up to it along that axis.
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
      if (EdgesMeet(point(i - 1), point(i), start(j), point(j), X)) return false;
    }
    active.push_back(k);
  }

  if (closes) At(R, last).Point = closing;
  R[0].Point = At(R, last).Point;
  R.resize(static_cast<size_t>(last));
  return true;
}

}  // namespace

void RemoveLoopsIndexed(TRing& R) {
  if (R.empty()) return;
  if (R.front().Point.Distance(R.back().Point) > Epsilon) R.push_back(R.front());
  {
    thread_local TLoopScratch scratch;
    const bool done = NoLoopsToCut(R, scratch);
    if (scratch.Boxes.capacity() > (1 << 14)) scratch = TLoopScratch();
    if (done) return;
  }
  if (static_cast<int>(R.size()) < SmallLoopRing) {
    RemoveLoopsBoxed(R);
    return;
  }
  TLinkedRing ring(R);
  int last = static_cast<int>(R.size()) - 1;
  int idLast = last;
  int i = last;
  int idI = last;
  while (i >= 1) {
    const TCrossing crossing = FindCrossing(ring, i, idI);
    const bool cut = crossing.j >= 1;
    if (cut) {
      const int j = crossing.j;
      if (KeepsTheRest(ring, crossing.X, i, j, last, crossing.idJ, idI, idLast)) {
        CutKeepingTheRest(ring, crossing, idI);
        last = last - (i - j - 1);
      } else {
        CutKeepingTheLoop(ring, crossing, idI);
        idLast = idI;
        last = i - j + 1;
      }
    }

    i = i - 1;
    if (i > last) i = last;
    if (!cut)
      idI = ring.Prev(idI);
    else
      idI = i == last ? idLast : ring.IdAt(i);

    const TDPoint closing = ring.Point(idLast);
    if (!SameBits(ring.Point(0), closing)) {
      ring.Point(0) = closing;
      if (ring.Next(0) >= 0) ring.UpdateEdge(ring.Next(0));
    }
  }

  TRing result;
  result.reserve(static_cast<size_t>(last));
  for (int id = 0, position = 0; position < last; id = ring.Next(id), ++position) result.push_back(At(R, id));
  R.swap(result);
}

}  // namespace coppervent::offset_detail
