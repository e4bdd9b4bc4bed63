// Offsetting a closed outline. Every vertex moves along the bisector of its
// corner by the mitre distance; a probe just off the vertex tells inside from
// outside, so the ring's orientation does not matter. Results are compared to
// many decimals: keep every operation in the order it stands.
#include "offset.h"

#include <cmath>
#include <initializer_list>
#include <numbers>
#include <optional>

#include "offset_index.h"

namespace coppervent {
namespace offset_detail {

namespace {

constexpr double pi = std::numbers::pi;

TDPoint Towards(const TDPoint& from, double distance, double angle) {
  return from + TDPoint(std::cos(angle), std::sin(angle)) * distance;
}

double DistanceToEdge(const TDPoint& p, const TDPoint& a, const TDPoint& b) {
  TDPoint closest;
  return p.DistanceToLine(a, b, closest);
}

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

TDPoint PreviousNeighbour(const TDPointList& P, int i) {
  const int n = P.Count();
  const TDPoint& cur = P[i];
  TDPoint candidate = cur;
  for (int k = 1;; ++k) {
    if (i - k >= 0)
      candidate = P[i - k];
    else if (n + i - k >= 0)
      candidate = P[n + i - k];
    if (candidate.Distance(cur) > Epsilon || k >= NeighbourSearchLimit) return candidate;
  }
}

TDPoint NextNeighbour(const TDPointList& P, int i) {
  const int n = P.Count();
  const TDPoint& cur = P[i];
  TDPoint candidate = cur;
  for (int k = 1;; ++k) {
    if (i + k < n)
      candidate = P[i + k];
    else if (i + k < 2 * n)
      candidate = P[i + k - n];
    if (candidate.Distance(cur) > Epsilon || k >= NeighbourSearchLimit) return candidate;
  }
}

// (1 - c) / 2 is the squared sine of half the corner angle. Epsilon under the
// root keeps a straight-back corner finite.
double MitreDistance(double c, double d0) {
  if (c < NeedleCos) return d0 / std::sqrt((1 - c) / 2 + Epsilon);
  return d0;
}

TCorner CornerPoint(const TDPointList& P, int i, double d0, bool Inward) {
  TCorner corner;
  corner.Cur = P[i];
  corner.U = PreviousNeighbour(P, i) - corner.Cur;
  corner.W = NextNeighbour(P, i) - corner.Cur;
  const double c = corner.U.AngleCos(corner.W);
  corner.d = MitreDistance(c, d0);
  corner.MayLoop = corner.d > corner.U.Length() / 2 || corner.d > corner.W.Length() / 2;

  corner.a1 = std::atan2(corner.U.y, corner.U.x);
  corner.a2 = std::atan2(corner.W.y, corner.W.x);
  // Outward the side test picks the half of the bisector line; inward the
  // aligned angles already give the inner half for convex corners.
  if (Inward) AlignAngle(corner.a1, corner.a2);
  corner.phi = (corner.a1 + corner.a2) / 2;
  corner.Q = Towards(corner.Cur, corner.d, corner.phi);

  // The mean of two angles can point along the edges' common normal instead of
  // their bisector; turn a quarter when the two edges are not seen alike.
  const TDPoint dir = corner.Q - corner.Cur;
  if (std::abs(dir.AngleCos(corner.U) - dir.AngleCos(corner.W)) > EquiangularLimit) {
    corner.phi = corner.phi + pi / 2;
    corner.Q = Towards(corner.Cur, corner.d, corner.phi);
  }
  return corner;
}

bool PointsInside(const TDPointList& P, const TDPoint& cur, double phi) {
  const TDPoint probe = Towards(cur, MediumTolerance, phi);
  return probe.IsInPoly(P, true);
}

void AppendArcJoin(TRing& S, const TCorner& corner, double d0, int source) {
  const double phi = corner.phi;
  const double a1 = NormalTowards(phi, corner.a1);
  const double a2 = NormalTowards(phi, corner.a2);
  for (const double alpha : {a1, (a1 + phi) / 2, phi, (a2 + phi) / 2, a2})
    S.push_back({Towards(corner.Cur, d0, alpha), source, 0});
}

bool EdgesMeet(const TDPoint& a, const TDPoint& b, const TDPoint& c, const TDPoint& d, TDPoint& X) {
  if (LineIntersection(a, b, c, d, X)) return true;
  if (d.IsOnLine(a, b)) {
    X = d;
    return true;
  }
  if (a.IsOnLine(c, d)) {
    X = a;
    return true;
  }
  return false;
}

namespace {

// Where edge R[i-1]-R[i] meets an earlier, non-adjacent edge R[j-1]-R[j]: the
// highest such j, or 0 when none does.
int FindCrossing(const TRing& R, int i, TDPoint& X) {
  const TDPoint& a = R[i - 1].Point;
  const TDPoint& b = R[i].Point;
  for (int j = i - 2; j >= 1; --j)
    if (EdgesMeet(a, b, R[j - 1].Point, R[j].Point, X)) return j;
  return 0;
}

// Sum of the edge lengths R[k-1]-R[k] for k from first to lastK, added in order.
double AddEdgeLengths(double sum, const TRing& R, int first, int lastK) {
  for (int k = first; k <= lastK; ++k) sum = sum + R[k - 1].Point.Distance(R[k].Point);
  return sum;
}

}  // namespace

void RemoveLoops(TRing& R) {
  if (R.empty()) return;
  if (R.front().Point.Distance(R.back().Point) > Epsilon) R.push_back(R.front());
  int last = static_cast<int>(R.size()) - 1;
  int i = last;
  while (i >= 1) {
    TDPoint X;
    const int j = FindCrossing(R, i, X);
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
        last = last - (i - j - 1);
      } else {
        R[i].Point = X;
        R.erase(R.begin() + i + 1, R.end());
        R.erase(R.begin() + 1, R.begin() + j);
        last = i - j + 1;
      }
    }
    i = i - 1;
    if (i > last) i = last;
    R[0].Point = R[last].Point;
  }
  R.resize(static_cast<size_t>(last));
}

namespace {

struct TNearEdge {
  int k = -1;  // index in S of the point too near, -1 for none
  TDPoint A;
  TDPoint B;
  double dist0 = 0;
};

// The first point of S that came nearer than d0 - CoarseTolerance to one of the
// input edges around its source vertex.
TNearEdge FindTooClose(const TRing& S, const TDPointList& P, double d0) {
  const int n = P.Count();
  for (int k = 0; k < static_cast<int>(S.size()); ++k) {
    const int s = S[k].Source;
    for (int e = s - 2; e <= s + 3; ++e) {
      int ee = e;
      if (ee < 0)
        ee += n;
      else if (ee > n - 1)
        ee -= n;
      if (ee < 0 || ee > n - 1) continue;
      const TDPoint& a = ee == 0 ? P[n - 1] : P[ee - 1];
      const TDPoint& b = P[ee];
      const double dist = DistanceToEdge(S[k].Point, a, b);
      if (dist < d0 - CoarseTolerance) return {k, a, b, dist};
    }
  }
  return {};
}

int PreviousIndex(const TRing& S, int k) { return k == 0 ? static_cast<int>(S.size()) - 1 : k - 1; }
int NextIndex(const TRing& S, int k) { return k == static_cast<int>(S.size()) - 1 ? 0 : k + 1; }

// Merges S[k] with near neighbours; returns where the point to repair now stands.
int MergeNearNeighbours(TRing& S, int k) {
  while (S.size() >= 2 && S[PreviousIndex(S, k)].Point.Distance(S[k].Point) < MediumTolerance) {
    if (k > 0) {
      S.erase(S.begin() + k);
      k = k - 1;
    } else {
      S.pop_back();
    }
  }
  while (S.size() >= 2 && S[NextIndex(S, k)].Point.Distance(S[k].Point) < MediumTolerance) {
    const bool wasLast = k == static_cast<int>(S.size()) - 1;
    S.erase(S.begin() + k);
    if (wasLast) k = 0;
  }
  return k;
}

// The neighbour to pull S[k] towards: a probe step towards each neighbour, and
// the next one when the step towards the previous changes the distance less.
int RepairTarget(const TRing& S, int k, const TNearEdge& edge) {
  const int prev = PreviousIndex(S, k);
  const int next = NextIndex(S, k);
  auto change = [&](int m) {
    const TDPoint& p = S[k].Point;
    const TDPoint& N = S[m].Point;
    const double alpha = std::atan2(N.y - p.y, N.x - p.x);
    const TDPoint probe = Towards(p, CoarseTolerance, alpha);
    return std::abs(edge.dist0 - DistanceToEdge(probe, edge.A, edge.B));
  };
  const double deltaPrev = change(prev);
  const double deltaNext = change(next);
  return deltaPrev < deltaNext ? next : prev;
}

// Bisection between a point too near the edge and one far enough from it.
TDPoint PullToDistance(TDPoint A, TDPoint B, const TNearEdge& edge, double d0) {
  TDPoint M = A;
  for (int step = 0; step < RepairHalvings; ++step) {
    M = A.MidPoint(B);
    const double dm = DistanceToEdge(M, edge.A, edge.B);
    if (dm < d0 - MediumTolerance)
      A = M;
    else if (dm > d0 + MediumTolerance)
      B = M;
    else
      break;
  }
  return M;
}

}  // namespace

void CleanUpShrunkRing(TRing& S, const TDPointList& P, double d0) {
  while (S.size() >= 3) {
    const TNearEdge edge = FindTooClose(S, P, d0);
    if (edge.k < 0) return;
    const int k = MergeNearNeighbours(S, edge.k);
    const int m = RepairTarget(S, k, edge);
    const bool targetFarEnough = DistanceToEdge(S[m].Point, edge.A, edge.B) >= d0 + MediumTolerance;
    if (targetFarEnough && S[k].Pulls < MaxPulls) {
      S[k].Point = PullToDistance(S[k].Point, S[m].Point, edge, d0);
      S[k].Pulls = S[k].Pulls + 1;
    } else {
      S.erase(S.begin() + k);
    }
  }
}

}  // namespace offset_detail

using namespace offset_detail;

namespace {

// The side test of the corner at cur, through the index when there is one.
bool ProbeInside(const TDPointList& P, const TRingSideIndex* index, const TDPoint& cur, double phi) {
  return index ? PointsInside(*index, cur, phi) : PointsInside(P, cur, phi);
}

void RemoveLoopsBy(TRing& R, TOffsetPath path) {
  if (path == TOffsetPath::Indexed)
    RemoveLoopsIndexed(R);
  else
    RemoveLoops(R);
}

void OffsetOutward(TDPointList& P, double swell, TOffsetPath path) {
  const int n = P.Count();
  std::optional<TRingSideIndex> index;
  if (path == TOffsetPath::Indexed) index.emplace(P);
  TRing R;
  R.reserve(static_cast<size_t>(n));
  bool mayLoop = false;
  for (int i = 0; i < n; ++i) {
    const TCorner corner = CornerPoint(P, i, swell, false);
    mayLoop = mayLoop || corner.MayLoop;
    // Q may lie on either half of the bisector line; outward is away from the inside.
    TDPoint moved = corner.Q;
    if (ProbeInside(P, index ? &*index : nullptr, corner.Cur, corner.phi))
      moved = Towards(corner.Cur, corner.d, corner.phi + std::numbers::pi);
    R.push_back({moved, i, 0});
  }
  index.reset();  // it borrows P, which is refilled below
  if (mayLoop) RemoveLoopsBy(R, path);
  P.Clear();
  for (const TRingPoint& p : R) P.Add(p.Point);
}

void ShrinkPolygonBy(TDPointList& Points, double distance, TOffsetPath path) {
  const TDPointList& P = Points;
  const int n = P.Count();
  std::optional<TRingSideIndex> index;
  if (path == TOffsetPath::Indexed) index.emplace(P);
  TRing S;
  bool mayLoop = false;
  for (int i = 0; i < n; ++i) {
    TCorner corner = CornerPoint(P, i, distance, true);
    mayLoop = mayLoop || corner.MayLoop;
    if (ProbeInside(P, index ? &*index : nullptr, corner.Cur, corner.phi)) {
      S.push_back({corner.Q, i, 0});
      continue;
    }
    // A reflex corner: the inside lies on the other half of the bisector.
    corner.phi = corner.phi + std::numbers::pi;
    corner.Q = Towards(corner.Cur, corner.d, corner.phi);
    if (corner.d <= ArcJoinRatio * distance)
      S.push_back({corner.Q, i, 0});
    else
      AppendArcJoin(S, corner, distance, i);
  }
  index.reset();
  if (mayLoop) RemoveLoopsBy(S, path);
  CleanUpShrunkRing(S, P, distance);
  Points.Clear();
  for (const TRingPoint& p : S) Points.Add(p.Point);
  Points.shrink_to_fit();
}

TOffsetPath PathFor(const TDPointList& Points) {
  return Points.Count() >= IndexedFromCount ? TOffsetPath::Indexed : TOffsetPath::Plain;
}

}  // namespace

void offset_detail::OffsetPolygonBy(TDPointList& Points, double ASwell, TOffsetPath path) {
  if (ASwell < 0) {
    ShrinkPolygonBy(Points, -ASwell, path);
    return;
  }
  if (Points.Count() >= 2) OffsetOutward(Points, ASwell, path);
}

void OffsetPolygon(TDPointList& Points, double ASwell) { OffsetPolygonBy(Points, ASwell, PathFor(Points)); }

void ShrinkPolygon(TDPointList& Points, double distance) { ShrinkPolygonBy(Points, distance, PathFor(Points)); }

}  // namespace coppervent
