// The tree visits only edges that can count for a probe and counts them with
// the same expressions as the plain scan, so it never changes its answer.
#include "geometry/offset/offset_side_tree.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace coppervent::offset_detail {

namespace {

// Beyond this the products of the winding rule may overflow, below it
// underflow: the tree then tests every edge of a node.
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

// The canonical nodes of bands first..lastBand in a tree of `leaves` leaves,
// bottom-up.
template <class TVisit>
void ForEachNode(int leaves, int first, int lastBand, TVisit&& visit) {
  int l = first + leaves;
  int r = lastBand + leaves + 1;
  while (l < r) {
    if (l & 1) visit(l++);
    if (r & 1) visit(--r);
    l >>= 1;
    r >>= 1;
  }
}

// The width class of the edges that cannot be bounded: below all others.
constexpr int Unbounded = std::numeric_limits<int>::min();

}  // namespace

// What the tree is built from, by edge (its start vertex) and by vertex.
struct TRingSideTree::TTreeEdges {
  explicit TTreeEdges(int n)
      : N(n), BandOf(static_cast<size_t>(n), -1), ClassOf(static_cast<size_t>(n), 0),
        MinXOf(static_cast<size_t>(n), 0) {}

  int Next(int e) const { return e + 1 < N ? e + 1 : 0; }
  // An edge can only count for a probe at y when low <= y < high (the two
  // branches of the winding rule); horizontal edges and NaN never count.
  bool Bands(int e, int& first, int& lastBand) const {
    const int a = At(BandOf, e);
    const int b = At(BandOf, Next(e));
    if (a < 0 || b < 0 || a == b) return false;
    first = std::min(a, b);
    lastBand = std::max(a, b) - 1;
    return true;
  }

  int N;
  std::vector<int> BandOf;     // of every vertex: the index of its y in FBandEnds, -1 for NaN
  std::vector<int> ClassOf;    // of every edge that can count: the width class
  std::vector<double> MinXOf;  // and the least x, 0 where it cannot be bounded
  std::vector<int> Order;      // those edges by class, then least x
  std::vector<int> Start;      // of every node: its first entry in FEdges, and one more
};

void TRingSideTree::Build(const TDPointList& P, const TTolerances& tol) {
  FRing = &P;
  FTol = tol;
  FGroups.clear();
  FLeaves = 0;
  SortVerticesByX();
  TTreeEdges edges(FRing->Count());
  if (!BandVertices(edges)) return;
  FLeaves = PowerOfTwoAtLeast(static_cast<int>(FBandEnds.size()) - 1);
  OrderTreeEdges(edges);
  FillTreeNodes(edges);
  GroupTreeNodes(edges);
}

// FByX, and the largest finite coordinate.
void TRingSideTree::SortVerticesByX() {
  FByX.clear();
  FScale = 0;
  for (const TDPoint& v : *FRing) {
    if (!std::isnan(v.x) && !std::isnan(v.y)) FByX.push_back(v);
    for (const double c : {v.x, v.y})
      if (std::isfinite(c)) FScale = std::max(FScale, std::abs(c));
  }
  std::sort(FByX.begin(), FByX.end(), [](const TDPoint& a, const TDPoint& b) {
    return a.x < b.x || (a.x == b.x && a.y < b.y);
  });
}

// The band index of every vertex's y, from one sort of (y, vertex) pairs.
// False where fewer than two distinct y leave no band.
bool TRingSideTree::BandVertices(TTreeEdges& edges) {
  const TDPointList& P = *FRing;
  const int n = P.Count();
  FBandEnds.clear();
  std::vector<std::pair<double, int>> byY;
  byY.reserve(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k)
    if (!std::isnan(At(P, k).y)) byY.emplace_back(At(P, k).y, k);
  std::sort(byY.begin(), byY.end());
  for (const auto& [y, k] : byY) {
    if (FBandEnds.empty() || FBandEnds.back() != y) FBandEnds.push_back(y);
    At(edges.BandOf, k) = static_cast<int>(FBandEnds.size()) - 1;
  }
  return FBandEnds.size() >= 2;
}

// The edges that can count, by width class, then least x: handed to the
// nodes in this order, each node's edges fall into runs of one class, each
// by least x. Unbounded edges get the class below all others.
void TRingSideTree::OrderTreeEdges(TTreeEdges& edges) const {
  const TDPointList& P = *FRing;
  edges.Order.reserve(static_cast<size_t>(edges.N));
  for (int e = 0; e < edges.N; ++e) {
    int first = 0;
    int lastBand = 0;
    if (!edges.Bands(e, first, lastBand)) continue;
    const TDPoint& a = At(P, e);
    const TDPoint& b = At(P, edges.Next(e));
    const double minX = std::min(a.x, b.x);
    const double width = std::max(a.x, b.x) - minX;
    const bool bounded = std::isfinite(a.x) && std::isfinite(b.x) && std::isfinite(a.y) && std::isfinite(b.y) &&
                         std::abs(b.y - a.y) >= SmallestRise && std::isfinite(width);
    At(edges.ClassOf, e) = !bounded ? Unbounded : width > 0 ? std::ilogb(width) : Unbounded + 1;
    At(edges.MinXOf, e) = bounded ? minX : 0;
    edges.Order.push_back(e);
  }
  std::sort(edges.Order.begin(), edges.Order.end(), [&](int p, int q) {
    if (At(edges.ClassOf, p) != At(edges.ClassOf, q)) return At(edges.ClassOf, p) < At(edges.ClassOf, q);
    if (At(edges.MinXOf, p) != At(edges.MinXOf, q)) return At(edges.MinXOf, p) < At(edges.MinXOf, q);
    return p < q;
  });
}

// Every edge into the nodes its bands make up, in two passes over the nodes:
// count, then fill.
void TRingSideTree::FillTreeNodes(TTreeEdges& edges) {
  std::vector<int>& start = edges.Start;
  start.assign(static_cast<size_t>(2 * FLeaves + 1), 0);
  for (const int e : edges.Order) {
    int first = 0;
    int lastBand = 0;
    edges.Bands(e, first, lastBand);
    ForEachNode(FLeaves, first, lastBand, [&](int node) { ++At(start, node + 1); });
  }
  for (int k = 0; k < 2 * FLeaves; ++k) At(start, k + 1) += At(start, k);
  FEdges.resize(static_cast<size_t>(start.back()));
  std::vector<int> fill(start.begin(), start.end() - 1);
  for (const int e : edges.Order) {
    int first = 0;
    int lastBand = 0;
    edges.Bands(e, first, lastBand);
    ForEachNode(FLeaves, first, lastBand, [&](int node) { At(FEdges, At(fill, node)++) = e; });
  }
}

// The groups of every node, with the least x of every entry and the sums of
// the edges' directions before it.
void TRingSideTree::GroupTreeNodes(const TTreeEdges& edges) {
  const TDPointList& P = *FRing;
  const std::vector<int>& start = edges.Start;
  FMinX.resize(FEdges.size());
  FDirectionSum.resize(FEdges.size() + 1);
  FDirectionSum[0] = 0;
  FNodeFirst.assign(static_cast<size_t>(2 * FLeaves + 1), 0);
  for (int node = 0; node < 2 * FLeaves; ++node) {
    for (int k = At(start, node); k < At(start, node + 1); ++k) {
      const int e = At(FEdges, k);
      const TDPoint& a = At(P, e);
      const TDPoint& b = At(P, edges.Next(e));
      if (k == At(start, node) || At(edges.ClassOf, e) != At(edges.ClassOf, At(FEdges, k - 1)))
        FGroups.push_back({k, k, 0, At(edges.ClassOf, e) == Unbounded});
      TGroup& group = FGroups.back();
      group.Last = k + 1;
      group.Width = std::max(group.Width, std::max(a.x, b.x) - std::min(a.x, b.x));
      At(FMinX, k) = At(edges.MinXOf, e);
      At(FDirectionSum, k + 1) = At(FDirectionSum, k) + (b.y > a.y ? 1 : -1);
    }
    At(FNodeFirst, node + 1) = static_cast<int>(FGroups.size());
  }
}

// A vertex equals the probe when both coordinate differences are within
// Epsilon. A difference grows with the vertex's coordinate, so the vertices
// within Epsilon in x are one run of FByX, and within one x those within
// Epsilon in y are one run again.
bool TRingSideTree::OnVertex(const TDPoint& probe) const {
  auto it = std::partition_point(FByX.begin(), FByX.end(),
                                 [&](const TDPoint& v) { return v.x - probe.x < -FTol.Epsilon; });
  while (it != FByX.end() && it->x - probe.x <= FTol.Epsilon) {
    const double x = it->x;
    const auto sameX = std::partition_point(it, FByX.end(), [&](const TDPoint& v) { return v.x == x; });
    auto v = std::partition_point(it, sameX, [&](const TDPoint& w) { return w.y - probe.y < -FTol.Epsilon; });
    for (; v != sameX && v->y - probe.y <= FTol.Epsilon; ++v)
      if (Coincide(*v, probe, FTol)) return true;
    it = sameX;
  }
  return false;
}

// With a margin of 0 every edge of the group is tested by the rule itself.
int TRingSideTree::WindingOfGroup(const TGroup& group, const TDPoint& probe, double margin) const {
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

int TRingSideTree::Winding(const TDPoint& probe) const {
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

}  // namespace coppervent::offset_detail
