// Offsetting a closed outline. Every vertex moves along the bisector of its
// corner by the mitre distance; a probe just off the vertex tells inside from
// outside, so the ring's orientation does not matter. Results are compared to
// many decimals: keep every operation in the order it stands.
#include "geometry/offset/offset.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <utility>

#include "geometry/offset/offset_edge_box.h"
#include "geometry/offset/offset_paths.h"
#include "geometry/offset/offset_side_index.h"

namespace coppervent {
namespace offset_detail {

namespace {

constexpr double pi = std::numbers::pi;

// Turns the edge direction a into the direction of the edge's normal that lies
// on the side of phi.
double NormalTowards(double phi, double a) {
  AlignAngle(phi, a);
  const double e1 = std::abs(a - phi - pi / 2);
  const double e2 = std::abs(a - phi + pi / 2);
  if (e1 < e2) return a - pi / 2;
  return a + pi / 2;
}

}  // namespace

TDPoint PreviousNeighbour(const TDPointList& P, int i, const TTolerances& tol) {
  const int n = P.Count();
  const TDPoint& cur = P[i];
  TDPoint candidate = cur;
  for (int k = 1;; ++k) {
    if (i - k >= 0)
      candidate = P[i - k];
    else if (n + i - k >= 0)
      candidate = P[n + i - k];
    if (candidate.Distance(cur) > tol.Epsilon || k >= NeighbourSearchLimit) return candidate;
  }
}

TDPoint NextNeighbour(const TDPointList& P, int i, const TTolerances& tol) {
  const int n = P.Count();
  const TDPoint& cur = P[i];
  TDPoint candidate = cur;
  for (int k = 1;; ++k) {
    if (i + k < n)
      candidate = P[i + k];
    else if (i + k < 2 * n)
      candidate = P[i + k - n];
    if (candidate.Distance(cur) > tol.Epsilon || k >= NeighbourSearchLimit) return candidate;
  }
}

// (1 - c) / 2 is the squared sine of half the corner angle. Epsilon under the
// root keeps a straight-back corner finite.
double MitreDistance(double c, double d0, const TTolerances& tol) {
  if (c < NeedleCos) return d0 / std::sqrt((1 - c) / 2 + tol.Epsilon);
  return d0;
}

namespace {

// a.AngleCos(b) with the two lengths already worked out: the same expressions,
// so the same bits, for a fraction of the cost (a length takes a division and
// a root).
double AngleCos(const TDPoint& a, double aLength, const TDPoint& b, double bLength) {
  const double lengths = aLength * bLength;
  if (std::abs(lengths) <= NearZero) return 1;
  return (a.x * b.x + a.y * b.y) / lengths;
}

}  // namespace

namespace {

// Whether the corner's direction must turn a quarter: the two edges' cosines
// of dir differ by more than EquiangularLimit.
bool TurnsAQuarter(const TDPoint& dir, const TDPoint& U, double uLength, const TDPoint& W, double wLength) {
  const double dirLength = dir.Length();
  return std::abs(AngleCos(dir, dirLength, U, uLength) - AngleCos(dir, dirLength, W, wLength)) > EquiangularLimit;
}

// The same answer without a root or a division where the difference lies
// clearly off the limit, as it nearly always does: the mean of the two edge
// directions sees both edges alike but for rounding, a difference near 0. The
// difference is (dir.U |W| - dir.W |U|) / (|dir| |U| |W|), compared squared;
// worked out so, it is off by some 20 units in the last place of 1, and the
// limits below leave a thousandth. Where the magnitudes could leave the range
// of the doubles, or a cosine be 1 for a vanished length, the exact test decides.
bool TurnsAQuarterQuickly(const TDPoint& dir, const TDPoint& U, double uLength, const TDPoint& W, double wLength) {
  const double dd = dir.x * dir.x + dir.y * dir.y;
  const bool inRange = dd > 1e-100 && dd < 1e100 && uLength > 1e-50 && uLength < 1e50 && wLength > 1e-50 &&
                       wLength < 1e50 && dd * uLength * uLength > 1e-22 && dd * wLength * wLength > 1e-22;
  if (inRange) {
    const double num = (dir.x * U.x + dir.y * U.y) * wLength - (dir.x * W.x + dir.y * W.y) * uLength;
    const double den = dd * uLength * uLength * wLength * wLength;
    constexpr double below = (EquiangularLimit - 0.001) * (EquiangularLimit - 0.001);
    constexpr double above = (EquiangularLimit + 0.001) * (EquiangularLimit + 0.001);
    if (num * num < below * den) return false;
    if (num * num > above * den) return true;
  }
  return TurnsAQuarter(dir, U, uLength, W, wLength);
}

// The corner from its two edge vectors and their lengths.
TCorner CornerOf(const TDPoint& cur, const TDPoint& U, double uLength, const TDPoint& W, double wLength, double d0,
                 bool Inward, bool quickly, const TTolerances& tol) {
  TCorner corner;
  corner.Cur = cur;
  corner.U = U;
  corner.W = W;
  const double c = AngleCos(corner.U, uLength, corner.W, wLength);
  corner.d = MitreDistance(c, d0, tol);
  corner.MayLoop = corner.d > uLength / 2 || corner.d > wLength / 2;

  corner.a1 = std::atan2(corner.U.y, corner.U.x);
  corner.a2 = std::atan2(corner.W.y, corner.W.x);
  // Outward the side test picks the half of the bisector line; inward the
  // aligned angles already give the inner half for convex corners.
  if (Inward) AlignAngle(corner.a1, corner.a2);
  corner.phi = (corner.a1 + corner.a2) / 2;
  corner.Dir = TDPoint(std::cos(corner.phi), std::sin(corner.phi));
  corner.Q = corner.Cur + corner.Dir * corner.d;

  // The mean of two angles can point along the edges' common normal instead of
  // their bisector; turn a quarter when the two edges are not seen alike.
  const TDPoint dir = corner.Q - corner.Cur;
  if (quickly ? TurnsAQuarterQuickly(dir, corner.U, uLength, corner.W, wLength)
              : TurnsAQuarter(dir, corner.U, uLength, corner.W, wLength)) {
    corner.phi = corner.phi + pi / 2;
    corner.Dir = TDPoint(std::cos(corner.phi), std::sin(corner.phi));
    corner.Q = corner.Cur + corner.Dir * corner.d;
  }
  return corner;
}

}  // namespace

TCorner CornerPoint(const TDPointList& P, int i, double d0, bool Inward, const TTolerances& tol) {
  const TDPoint& cur = P[i];
  const TDPoint U = PreviousNeighbour(P, i, tol) - cur;
  const TDPoint W = NextNeighbour(P, i, tol) - cur;
  return CornerOf(cur, U, U.Length(), W, W.Length(), d0, Inward, false, tol);
}

void MeasureEdges(const TDPointList& P, std::vector<double>& lengths) {
  const int n = P.Count();
  lengths.resize(static_cast<size_t>(n));
  for (int e = 0; e < n; ++e) lengths[static_cast<size_t>(e)] = (P[e] - P[e == 0 ? n - 1 : e - 1]).Length();
}

// The neighbour search measures the distance from P[i] to P[i - 1] as the
// length of the edge between them, and stops there when it exceeds Epsilon, as
// it nearly always does; so does the corner. Both take it from the table.
TCorner MeasuredCornerPoint(const TDPointList& P, const std::vector<double>& lengths, int i, double d0, bool Inward,
                            const TTolerances& tol) {
  const int n = P.Count();
  const TDPoint& cur = P[i];
  const int next = i + 1 < n ? i + 1 : 0;
  const double before = lengths[static_cast<size_t>(i)];
  const double after = lengths[static_cast<size_t>(next)];
  const TDPoint U = (before > tol.Epsilon ? P[i == 0 ? n - 1 : i - 1] : PreviousNeighbour(P, i, tol)) - cur;
  const TDPoint W = (after > tol.Epsilon ? P[next] : NextNeighbour(P, i, tol)) - cur;
  return CornerOf(cur, U, before > tol.Epsilon ? before : U.Length(), W, after > tol.Epsilon ? after : W.Length(), d0,
                  Inward, true, tol);
}

void AppendArcJoin(TRing& S, const TCorner& corner, double d0, int source) {
  const double phi = corner.phi;
  const double a1 = NormalTowards(phi, corner.a1);
  const double a2 = NormalTowards(phi, corner.a2);
  for (const double alpha : {a1, (a1 + phi) / 2, phi, (a2 + phi) / 2, a2})
    S.push_back({Towards(corner.Cur, d0, alpha), source, 0});
}

bool EdgesMeet(const TDPoint& a, const TDPoint& b, const TDPoint& c, const TDPoint& d, TDPoint& X,
               const TTolerances& tol) {
  if (LineIntersection(a, b, c, d, X, tol)) return true;
  if (d.IsOnLine(a, b, tol)) {
    X = d;
    return true;
  }
  if (a.IsOnLine(c, d, tol)) {
    X = a;
    return true;
  }
  return false;
}

namespace {

// The plain loop removal tests every earlier edge.
struct TEveryEdge {
  void Start(const TRing&) {}
  int Query(const TDPoint&, const TDPoint&) const { return 0; }
  bool MayMeet(int, int) const { return true; }
  void Erase(int, int) {}
  void Changed(const TRing&, int) {}
};

// On small rings the loop removal skips the earlier edges whose box cannot meet
// the current edge's; the boxes follow the ring's changes.
class TEdgeBoxes {
public:
  explicit TEdgeBoxes(const TTolerances& tol) : FTol(tol) {}
  void Start(const TRing& R) {
    FBoxes.resize(R.size());
    for (int k = 1; k < static_cast<int>(R.size()); ++k) Changed(R, k);
  }
  TEdgeBox Query(const TDPoint& a, const TDPoint& b) const { return CurrentEdgeQuery(a, b, FTol); }
  bool MayMeet(int j, const TEdgeBox& query) const { return Overlap(FBoxes[static_cast<size_t>(j)], query); }
  void Erase(int first, int stop) { FBoxes.erase(FBoxes.begin() + first, FBoxes.begin() + stop); }
  // The edge ending at R[k] changed.
  void Changed(const TRing& R, int k) {
    if (k >= 1 && k < static_cast<int>(R.size()))
      FBoxes[static_cast<size_t>(k)] =
          EdgeBox(R[static_cast<size_t>(k - 1)].Point, R[static_cast<size_t>(k)].Point, FTol);
  }

private:
  TTolerances FTol;
  std::vector<TEdgeBox> FBoxes;
};

// Where edge R[i-1]-R[i] meets an earlier, non-adjacent edge R[j-1]-R[j]: the
// highest such j, or 0 when none does.
template <class TFilter>
int FindCrossing(const TRing& R, int i, TDPoint& X, const TFilter& filter, const TTolerances& tol) {
  const TDPoint& a = R[i - 1].Point;
  const TDPoint& b = R[i].Point;
  const auto query = filter.Query(a, b);
  for (int j = i - 2; j >= 1; --j)
    if (filter.MayMeet(j, query) && EdgesMeet(a, b, R[j - 1].Point, R[j].Point, X, tol)) return j;
  return 0;
}

// Sum of the edge lengths R[k-1]-R[k] for k from first to lastK, added in order.
double AddEdgeLengths(double sum, const TRing& R, int first, int lastK) {
  for (int k = first; k <= lastK; ++k) sum = sum + R[k - 1].Point.Distance(R[k].Point);
  return sum;
}

template <class TFilter>
void RemoveLoopsScan(TRing& R, TFilter& filter, const TTolerances& tol) {
  if (R.empty()) return;
  if (R.front().Point.Distance(R.back().Point) > tol.Epsilon) R.push_back(R.front());
  filter.Start(R);
  int last = static_cast<int>(R.size()) - 1;
  int i = last;
  while (i >= 1) {
    TDPoint X;
    const int j = FindCrossing(R, i, X, filter, tol);
    if (j >= 1) {
      // X cuts the ring into the loop between the two edges and the rest.
      double L1 = X.Distance(R[j].Point);
      L1 = AddEdgeLengths(L1, R, j + 1, i - 1);
      L1 = L1 + R[i - 1].Point.Distance(X);
      double L2 = X.Distance(R[i].Point);
      L2 = AddEdgeLengths(L2, R, i + 1, last);
      L2 = AddEdgeLengths(L2, R, 1, j - 1);
      L2 = L2 + R[j - 1].Point.Distance(X);
      if (L2 > L1) {
        R[j].Point = X;
        R.erase(R.begin() + j + 1, R.begin() + i);
        filter.Erase(j + 1, i);
        filter.Changed(R, j);
        filter.Changed(R, j + 1);
        last = last - (i - j - 1);
      } else {
        R[i].Point = X;
        R.erase(R.begin() + i + 1, R.end());
        filter.Erase(i + 1, i + 1 + (last - i));
        R.erase(R.begin() + 1, R.begin() + j);
        filter.Erase(1, j);
        last = i - j + 1;
        filter.Changed(R, last);
      }
    }
    i = i - 1;
    if (i > last) i = last;
    R[0].Point = R[last].Point;
    filter.Changed(R, 1);
  }
  R.resize(static_cast<size_t>(last));
}

}  // namespace

void RemoveLoops(TRing& R, const TTolerances& tol) {
  TEveryEdge every;
  RemoveLoopsScan(R, every, tol);
}

void RemoveLoopsBoxed(TRing& R, const TTolerances& tol) {
  TEdgeBoxes boxes(tol);
  RemoveLoopsScan(R, boxes, tol);
}

namespace {

// Appends the point of corner i to R. convex: its probe lies inside the ring.
// Inline: it runs once per vertex, and a call costs more than its branches.
inline void PlaceCorner(TRing& R, TCorner& corner, bool convex, bool inward, double d0, int i) {
  if (!inward) {
    // Q may lie on either half of the bisector line; outward is away from the inside.
    R.push_back({convex ? Towards(corner.Cur, corner.d, corner.phi + std::numbers::pi) : corner.Q, i, 0});
  } else if (convex) {
    R.push_back({corner.Q, i, 0});
  } else {
    // A reflex corner: the inside lies on the other half of the bisector.
    corner.phi = corner.phi + std::numbers::pi;
    corner.Q = Towards(corner.Cur, corner.d, corner.phi);
    if (corner.d <= ArcJoinRatio * d0)
      R.push_back({corner.Q, i, 0});
    else
      AppendArcJoin(R, corner, d0, i);
  }
}

// Outward and inward offsetting differ only in where each corner's point goes;
// everything else is this one body, whichever path brings the steps.
template <class TPath>
void OffsetBy(TDPointList& Points, double d0, bool inward, const TTolerances& tol) {
  const TDPointList& P = Points;
  const int n = P.Count();
  TPath path(P, tol);
  // A ring of two points has no inside to probe: its inside is the segment
  // between them, so a point grows away from the other and shrinks towards it.
  const bool segment = n == 2 && P[0].Distance(P[1]) > tol.Epsilon;

  TRing& R = path.Ring();
  R.clear();
  R.reserve(static_cast<size_t>(n));
  bool mayLoop = false;
  for (int i = 0; i < n; ++i) {
    TCorner corner = path.Corner(i, d0, inward);
    mayLoop = mayLoop || corner.MayLoop;
    const bool convex = segment || path.Inside(SideProbe(corner, tol), i);
    PlaceCorner(R, corner, convex, inward, d0, i);
  }
  if (mayLoop) path.RemoveLoops(R);
  if (inward) path.CleanUp(R, d0);
  // The indexed path's side index borrows P, which is refilled here: the
  // path's steps are all done.
  Points.resize(R.size());
  for (size_t k = 0; k < R.size(); ++k) Points[k] = R[k].Point;
  if (inward) Points.shrink_to_fit();
}

}  // namespace

template <class TPath>
void OffsetPolygonBy(TDPointList& Points, double ASwell, const TTolerances& tol) {
  if (ASwell < 0)
    OffsetBy<TPath>(Points, -ASwell, true, tol);
  else if (Points.Count() >= 2)
    OffsetBy<TPath>(Points, ASwell, false, tol);
}

template void OffsetPolygonBy<TPlainPath>(TDPointList& Points, double ASwell, const TTolerances& tol);
template void OffsetPolygonBy<TIndexedPath>(TDPointList& Points, double ASwell, const TTolerances& tol);

}  // namespace offset_detail

using namespace offset_detail;

void OffsetPolygon(TDPointList& Points, double ASwell, const TTolerances& tol) {
  OffsetPolygonBy<TIndexedPath>(Points, ASwell, tol);
}

void ShrinkPolygon(TDPointList& Points, double distance, const TTolerances& tol) {
  OffsetBy<TIndexedPath>(Points, distance, true, tol);
}

namespace {

// Twice the signed area, about the first point so that far-off coordinates keep
// their digits: positive for a counter-clockwise ring.
double DoubledArea(const TDPointList& P) {
  const int n = P.Count();
  if (n < 3) return 0;
  const TDPoint& o = P[0];
  double sum = 0;
  for (int i = 1; i + 1 < n; ++i) sum += (P[i] - o).Cross(P[i + 1] - o);
  return sum;
}

double DistanceToOutline(const TDPoint& p, const TDPointList& P) {
  double nearest = HUGE_VAL;
  for (int i = 0; i < P.Count(); ++i) {
    const double d = DistanceToEdge(p, P[i == 0 ? P.Count() - 1 : i - 1], P[i]);
    if (!(d >= nearest)) nearest = d;  // a NaN distance wins
  }
  return nearest;
}

}  // namespace

bool ShrunkOutlineStaysInside(const TDPointList& outline, const TDPointList& shrunk, const TTolerances& tol) {
  const double before = DoubledArea(outline);
  const double after = DoubledArea(shrunk);
  if (!(before > 0 && after > 0) && !(before < 0 && after < 0)) return false;
  // The side index keeps this n log n; the distance is measured only for the
  // rare point that the side test puts outside.
  const TRingSideIndex index(outline, tol);
  for (const TDPoint& p : shrunk) {
    if (index.IsInPoly(p)) continue;
    if (!(DistanceToOutline(p, outline) <= tol.Coarse)) return false;
  }
  return true;
}

}  // namespace coppervent
