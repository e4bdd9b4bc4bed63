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

TDPoint Towards(const TDPoint& from, double distance, double angle) {
  return from + TDPoint(std::cos(angle), std::sin(angle)) * distance;
}

int PowerOfTwoAtLeast(int n) {
  int size = 1;
  while (size < n) size *= 2;
  return size;
}

}  // namespace

// ---- the side test -------------------------------------------------------

TRingSideIndex::TRingSideIndex(const TDPointList& P) : FRing(P) {
  const int n = P.Count();
  if (n < 3) return;
  for (const TDPoint& v : P)
    if (!std::isnan(v.x) && !std::isnan(v.y)) FByX.push_back(v);
  std::sort(FByX.begin(), FByX.end(), [](const TDPoint& a, const TDPoint& b) {
    return a.x < b.x || (a.x == b.x && a.y < b.y);
  });

  // The band index of every vertex's y, from one sort of (y, vertex) pairs.
  std::vector<std::pair<double, int>> byY;
  byY.reserve(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k)
    if (!std::isnan(P[static_cast<size_t>(k)].y)) byY.emplace_back(P[static_cast<size_t>(k)].y, k);
  std::sort(byY.begin(), byY.end());
  std::vector<int> bandOf(static_cast<size_t>(n), -1);
  for (const auto& [y, k] : byY) {
    if (FBandEnds.empty() || FBandEnds.back() != y) FBandEnds.push_back(y);
    bandOf[static_cast<size_t>(k)] = static_cast<int>(FBandEnds.size()) - 1;
  }
  if (FBandEnds.size() < 2) return;
  const int bands = static_cast<int>(FBandEnds.size()) - 1;
  FLeaves = PowerOfTwoAtLeast(bands);

  // An edge can only count for a probe at y when low <= y < high (the two
  // branches of the winding rule); horizontal edges and NaN never count.
  auto bandsOf = [&](int e, int& first, int& lastBand) {
    const int a = bandOf[static_cast<size_t>(e)];
    const int b = bandOf[static_cast<size_t>(e + 1 < n ? e + 1 : 0)];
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
  std::vector<int> counts(static_cast<size_t>(2 * FLeaves + 1), 0);
  for (int e = 0; e < n; ++e) {
    int first = 0;
    int lastBand = 0;
    if (bandsOf(e, first, lastBand)) forEachNode(first, lastBand, [&](int node) { ++counts[static_cast<size_t>(node)]; });
  }
  FNodeFirst.assign(static_cast<size_t>(2 * FLeaves + 1), 0);
  for (int k = 0; k < 2 * FLeaves; ++k)
    FNodeFirst[static_cast<size_t>(k + 1)] = FNodeFirst[static_cast<size_t>(k)] + counts[static_cast<size_t>(k)];
  FEdges.resize(static_cast<size_t>(FNodeFirst.back()));
  std::vector<int> fill(FNodeFirst.begin(), FNodeFirst.end() - 1);
  for (int e = 0; e < n; ++e) {
    int first = 0;
    int lastBand = 0;
    if (bandsOf(e, first, lastBand))
      forEachNode(first, lastBand, [&](int node) { FEdges[static_cast<size_t>(fill[static_cast<size_t>(node)]++)] = e; });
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

int TRingSideIndex::Winding(const TDPoint& probe) const {
  const double x = probe.x;
  const double y = probe.y;
  if (FLeaves == 0 || std::isnan(y)) return 0;
  const int band =
      static_cast<int>(std::upper_bound(FBandEnds.begin(), FBandEnds.end(), y) - FBandEnds.begin()) - 1;
  if (band < 0 || band >= static_cast<int>(FBandEnds.size()) - 1) return 0;
  const int n = FRing.Count();
  int w = 0;
  for (int node = band + FLeaves; node >= 1; node >>= 1) {
    for (int k = FNodeFirst[static_cast<size_t>(node)]; k < FNodeFirst[static_cast<size_t>(node + 1)]; ++k) {
      const int i = FEdges[static_cast<size_t>(k)];
      // The winding rule of TDPoint::IsInPoly itself.
      w += WindingStep(FRing[static_cast<size_t>(i)], FRing[static_cast<size_t>(i + 1 < n ? i + 1 : 0)], {x, y});
    }
  }
  return w;
}

bool TRingSideIndex::IsInPoly(const TDPoint& probe) const {
  if (FRing.Count() < 3) return false;
  if (OnVertex(probe)) return true;
  return Winding(probe) != 0;
}

bool PointsInside(const TRingSideIndex& index, const TDPoint& cur, double phi) {
  return index.IsInPoly(Towards(cur, MediumTolerance, phi));
}

// ---- the loop removal ----------------------------------------------------

namespace {

struct TBox {
  double MinX, MinY, MaxX, MaxY;
};

// No edge: overlaps nothing, not even the everything box.
constexpr TBox NoBox{Infinity, Infinity, -Infinity, -Infinity};
// An edge whose tests cannot be bounded: overlaps every query.
constexpr TBox AnyBox{-Infinity, -Infinity, Infinity, Infinity};
// The query of such an edge: overlaps every edge box, and never NoBox.
constexpr TBox EverythingQuery{-DBL_MAX, -DBL_MAX, DBL_MAX, DBL_MAX};

bool Overlap(const TBox& a, const TBox& b) {
  return a.MinX <= b.MaxX && a.MaxX >= b.MinX && a.MinY <= b.MaxY && a.MaxY >= b.MinY;
}

TBox Union(const TBox& a, const TBox& b) {
  return {std::min(a.MinX, b.MinX), std::min(a.MinY, b.MinY), std::max(a.MaxX, b.MaxX), std::max(a.MaxY, b.MaxY)};
}

// Above this coordinate the crossing of two edges could overflow; such edges
// are always handed to the exact tests.
constexpr double BoundedCoordinate = 1e60;

// Where the crossing tests of edge c-d can succeed. p.IsOnLine(c, d) bounds the
// cross product by Epsilon, so p lies within Epsilon / L of the segment (L its
// length), plus rounding of a few units in the last place of L and of the
// coordinates; the crossing X of LineIntersection passes IsOnLine on both
// edges. The margin below is twice that and more, so two edges whose boxes do
// not overlap can never meet. A vanished edge (L = 0) accepts any point.
TBox EdgeBox(const TDPoint& c, const TDPoint& d) {
  const double L = c.Distance(d);
  const double m = std::max(std::max(std::abs(c.x), std::abs(c.y)), std::max(std::abs(d.x), std::abs(d.y)));
  if (!(m <= BoundedCoordinate) || !(L > 0)) return AnyBox;
  const double r = 2 * Epsilon / L + 1e-9 * L + 1e-12 * m;
  if (!(r < Infinity)) return AnyBox;
  return {std::min(c.x, d.x) - r, std::min(c.y, d.y) - r, std::max(c.x, d.x) + r, std::max(c.y, d.y) + r};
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
      FPrev[static_cast<size_t>(id)] = id - 1;
      FNext[static_cast<size_t>(id)] = id + 1 < FCount ? id + 1 : -1;
      FAlive[static_cast<size_t>(FSize + id)] = 1;
      if (id > 0) SetEdgeLeaf(id);
    }
    for (int node = FSize - 1; node >= 1; --node) Pull(node);
  }

  TDPoint& Point(int id) { return FR[static_cast<size_t>(id)].Point; }
  int Prev(int id) const { return FPrev[static_cast<size_t>(id)]; }
  int Next(int id) const { return FNext[static_cast<size_t>(id)]; }
  int Depth() const { return FDepth; }

  // The edge ending at id changed (its end point or its start).
  void UpdateEdge(int id) {
    SetEdgeLeaf(id);
    PullUp(id);
  }
  void Link(int a, int b) {
    FNext[static_cast<size_t>(a)] = b;
    if (b >= 0) FPrev[static_cast<size_t>(b)] = a;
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
      if (node & 1) count += FAlive[static_cast<size_t>(node - 1)];
    return count;
  }
  // The living id at a position.
  int IdAt(int position) const {
    int node = 1;
    while (node < FSize) {
      const int left = FAlive[static_cast<size_t>(2 * node)];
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
      if (l & 1) sum += FSum[static_cast<size_t>(l++)];
      if (r & 1) sum += FSum[static_cast<size_t>(--r)];
      l >>= 1;
      r >>= 1;
    }
    return sum;
  }

  // The highest id in first..lastId whose edge box overlaps the query and whose
  // edge passes accept; -1 when none does.
  template <class Accept>
  int FindLast(int first, int lastId, const TBox& query, Accept&& accept) const {
    if (first > lastId) return -1;
    return FindLast(1, 0, FSize - 1, first, lastId, query, accept);
  }

private:
  template <class Accept>
  int FindLast(int node, int nodeFirst, int nodeLast, int first, int lastId, const TBox& query,
               Accept& accept) const {
    if (nodeLast < first || nodeFirst > lastId || !Overlap(FBox[static_cast<size_t>(node)], query)) return -1;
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
    const TDPoint& start = FR[static_cast<size_t>(FPrev[static_cast<size_t>(id)])].Point;
    const TDPoint& end = FR[static_cast<size_t>(id)].Point;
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
  std::vector<TBox> FBox;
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

}  // namespace

void RemoveLoopsIndexed(TRing& R) {
  if (R.empty()) return;
  if (R.front().Point.Distance(R.back().Point) > Epsilon) R.push_back(R.front());
  TLinkedRing ring(R);
  int last = static_cast<int>(R.size()) - 1;
  int idLast = last;
  int i = last;
  int idI = last;
  while (i >= 1) {
    // The crossing search: for j from i - 2 down to 1, the first edge that meets.
    const int idIm1 = ring.Prev(idI);
    const TDPoint a = ring.Point(idIm1);
    const TDPoint b = ring.Point(idI);
    TDPoint X;
    auto meets = [&](int id) { return EdgesMeet(a, b, ring.Point(ring.Prev(id)), ring.Point(id), X); };
    int j = i - 2;
    int idJ = j >= 1 ? ring.Prev(idIm1) : -1;
    bool found = false;
    for (int tried = 0; j >= 1 && tried < NearEdges; ++tried) {
      if (meets(idJ)) {
        found = true;
        break;
      }
      idJ = ring.Prev(idJ);
      --j;
    }
    if (!found && j >= 1) {
      const TBox box = EdgeBox(a, b);
      const TBox query = box.MinX == -Infinity ? EverythingQuery : box;
      idJ = ring.FindLast(1, idJ, query, meets);
      if (idJ >= 1) {
        found = true;
        j = ring.Position(idJ);
      }
    }

    bool cut = false;
    if (found) {
      cut = true;
      if (KeepsTheRest(ring, X, i, j, last, idJ, idI, idLast)) {
        ring.Point(idJ) = X;
        for (int k = ring.Next(idJ); k != idI;) {
          const int after = ring.Next(k);
          ring.Kill(k);
          k = after;
        }
        ring.Link(idJ, idI);
        ring.UpdateEdge(idJ);
        ring.UpdateEdge(idI);
        last = last - (i - j - 1);
      } else {
        ring.Point(idI) = X;
        for (int k = ring.Next(idI); k >= 0;) {
          const int after = ring.Next(k);
          ring.Kill(k);
          k = after;
        }
        ring.Link(idI, -1);
        idLast = idI;
        for (int k = ring.Next(0); k != idJ;) {
          const int after = ring.Next(k);
          ring.Kill(k);
          k = after;
        }
        ring.Link(0, idJ);
        ring.UpdateEdge(idI);
        ring.UpdateEdge(idJ);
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
  for (int id = 0, position = 0; position < last; id = ring.Next(id), ++position) result.push_back(R[static_cast<size_t>(id)]);
  R.swap(result);
}

}  // namespace coppervent::offset_detail
