// Offsetting a closed outline. Every vertex moves along the bisector of its
// corner by the mitre distance; a probe just off the vertex tells inside from
// outside, so the ring's orientation does not matter. Results are compared to
// many decimals: keep every operation in the order it stands.
#include "offset.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <utility>

#include "offset_edge_box.h"
#include "offset_paths.h"
#include "offset_scratch.h"
#include "offset_side_index.h"

namespace coppervent {
namespace offset_detail {

namespace {

constexpr double pi = std::numbers::pi;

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
                 bool Inward, bool quickly) {
  TCorner corner;
  corner.Cur = cur;
  corner.U = U;
  corner.W = W;
  const double c = AngleCos(corner.U, uLength, corner.W, wLength);
  corner.d = MitreDistance(c, d0);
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

TCorner CornerPoint(const TDPointList& P, int i, double d0, bool Inward) {
  const TDPoint& cur = P[i];
  const TDPoint U = PreviousNeighbour(P, i) - cur;
  const TDPoint W = NextNeighbour(P, i) - cur;
  return CornerOf(cur, U, U.Length(), W, W.Length(), d0, Inward, false);
}

void MeasureEdges(const TDPointList& P, std::vector<double>& lengths) {
  const int n = P.Count();
  lengths.resize(static_cast<size_t>(n));
  for (int e = 0; e < n; ++e) lengths[static_cast<size_t>(e)] = (P[e] - P[e == 0 ? n - 1 : e - 1]).Length();
}

// The neighbour search measures the distance from P[i] to P[i - 1] as the
// length of the edge between them, and stops there when it exceeds Epsilon, as
// it nearly always does; so does the corner. Both take it from the table.
TCorner MeasuredCornerPoint(const TDPointList& P, const std::vector<double>& lengths, int i, double d0, bool Inward) {
  const int n = P.Count();
  const TDPoint& cur = P[i];
  const int next = i + 1 < n ? i + 1 : 0;
  const double before = lengths[static_cast<size_t>(i)];
  const double after = lengths[static_cast<size_t>(next)];
  const TDPoint U = (before > Epsilon ? P[i == 0 ? n - 1 : i - 1] : PreviousNeighbour(P, i)) - cur;
  const TDPoint W = (after > Epsilon ? P[next] : NextNeighbour(P, i)) - cur;
  return CornerOf(cur, U, before > Epsilon ? before : U.Length(), W, after > Epsilon ? after : W.Length(), d0,
                  Inward, true);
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
  void Start(const TRing& R) {
    FBoxes.resize(R.size());
    for (int k = 1; k < static_cast<int>(R.size()); ++k) Changed(R, k);
  }
  TEdgeBox Query(const TDPoint& a, const TDPoint& b) const { return CurrentEdgeQuery(a, b); }
  bool MayMeet(int j, const TEdgeBox& query) const { return Overlap(FBoxes[static_cast<size_t>(j)], query); }
  void Erase(int first, int stop) { FBoxes.erase(FBoxes.begin() + first, FBoxes.begin() + stop); }
  // The edge ending at R[k] changed.
  void Changed(const TRing& R, int k) {
    if (k >= 1 && k < static_cast<int>(R.size()))
      FBoxes[static_cast<size_t>(k)] = EdgeBox(R[static_cast<size_t>(k - 1)].Point, R[static_cast<size_t>(k)].Point);
  }

private:
  std::vector<TEdgeBox> FBoxes;
};

// Where edge R[i-1]-R[i] meets an earlier, non-adjacent edge R[j-1]-R[j]: the
// highest such j, or 0 when none does.
template <class TFilter>
int FindCrossing(const TRing& R, int i, TDPoint& X, const TFilter& filter) {
  const TDPoint& a = R[i - 1].Point;
  const TDPoint& b = R[i].Point;
  const auto query = filter.Query(a, b);
  for (int j = i - 2; j >= 1; --j)
    if (filter.MayMeet(j, query) && EdgesMeet(a, b, R[j - 1].Point, R[j].Point, X)) return j;
  return 0;
}

// Sum of the edge lengths R[k-1]-R[k] for k from first to lastK, added in order.
double AddEdgeLengths(double sum, const TRing& R, int first, int lastK) {
  for (int k = first; k <= lastK; ++k) sum = sum + R[k - 1].Point.Distance(R[k].Point);
  return sum;
}

template <class TFilter>
void RemoveLoopsScan(TRing& R, TFilter& filter) {
  if (R.empty()) return;
  if (R.front().Point.Distance(R.back().Point) > Epsilon) R.push_back(R.front());
  filter.Start(R);
  int last = static_cast<int>(R.size()) - 1;
  int i = last;
  while (i >= 1) {
    TDPoint X;
    const int j = FindCrossing(R, i, X, filter);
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

void RemoveLoops(TRing& R) {
  TEveryEdge every;
  RemoveLoopsScan(R, every);
}

void RemoveLoopsBoxed(TRing& R) {
  TEdgeBoxes boxes;
  RemoveLoopsScan(R, boxes);
}

namespace {

struct TNearEdge {
  int k = -1;  // index in S of the point too near, -1 for none
  TDPoint A;
  TDPoint B;
  double dist0 = 0;
};

// The working ring of the clean-up: a buffer with a gap that follows the
// repairs, so that deleting the point being repaired (or the last point) does
// not shift the whole rest of the ring. Indices are those of the ring without
// the gap.
class TGapRing {
public:
  explicit TGapRing(TRing& ring) : FBuffer(std::move(ring)), FGap(Count(FBuffer)), FAfter(FGap), FEnd(FGap) {}

  int Size() const { return FGap + (FEnd - FAfter); }
  TRingPoint& operator[](int i) { return FBuffer[Slot(i)]; }
  const TRingPoint& operator[](int i) const { return FBuffer[Slot(i)]; }

  void Erase(int i) {
    if (i == Size() - 1) {
      if (FAfter < FEnd)
        --FEnd;
      else
        --FGap;
      return;
    }
    MoveGapTo(i);
    ++FAfter;
  }

  // The ring in order, into ring.
  void MoveTo(TRing& ring) {
    MoveGapTo(Size());
    FBuffer.resize(static_cast<size_t>(FGap));
    ring = std::move(FBuffer);
  }

private:
  static int Count(const TRing& ring) { return static_cast<int>(ring.size()); }
  size_t Slot(int i) const { return static_cast<size_t>(i < FGap ? i : i + (FAfter - FGap)); }
  void MoveGapTo(int i) {
    const auto at = [&](int slot) { return FBuffer.begin() + slot; };
    if (i < FGap) {
      std::move_backward(at(i), at(FGap), at(FAfter));
      FAfter -= FGap - i;
      FGap = i;
    } else if (i > FGap) {
      std::move(at(FAfter), at(FAfter + i - FGap), at(FGap));
      FAfter += i - FGap;
      FGap = i;
    }
  }

  TRing FBuffer;
  int FGap;    // FBuffer[0 .. FGap) are the first points
  int FAfter;  // FBuffer[FAfter .. FEnd) the rest
  int FEnd;
};

// The input ring with the length of every edge (by its end vertex), which the
// clean-up measures distances to over and over.
struct TMeasuredRing {
  TMeasuredRing(const TDPointList& ring, const std::vector<double>& lengths) : P(ring), Lengths(lengths) {
    for (const TDPoint& v : P) Scale = std::max({Scale, std::abs(v.x), std::abs(v.y)});
  }
  // DistanceToEdge(p, P[e - 1], P[e]) (P[n - 1] for e = 0): the expressions of
  // TDPoint::DistanceToLine, with the edge's length looked up.
  double DistanceToEdge(const TDPoint& p, int e) const {
    const TDPoint& a = e == 0 ? P[P.Count() - 1] : P[e - 1];
    const TDPoint& b = P[e];
    const double L = Lengths[static_cast<size_t>(e)];
    if (std::abs(L) <= NearZero) return p.Distance(a);
    const TDPoint d = b - a;
    const double t = ((p.x - a.x) * d.x + (p.y - a.y) * d.y) / (L * L);
    if (t < 0) return p.Distance(a);
    if (t > 1) return p.Distance(b);
    return p.Distance(TDPoint(a.x + t * d.x, a.y + t * d.y));
  }

  // The square of a distance from p that surely comes to limit or more once
  // DistanceToEdge has worked it out, which is off by rounding of a few units
  // in the last place of the coordinates: the margin is far more. HUGE_VAL
  // where the coordinates are out of reach (or NaN).
  double SurelyPassing(const TDPoint& p, double limit) const {
    const double need = std::max(limit + 1e-9 * (Scale + std::abs(p.x) + std::abs(p.y) + std::abs(limit)), 0.0);
    return need < 1e100 ? need * need : HUGE_VAL;
  }
  // Whether DistanceToEdge(p, e) surely comes to the distance whose square is
  // need2 or more, found without a root or a division: the distance to the
  // edge's line, or to the end the point lies beyond, squared.
  bool SurelyAtLeast(const TDPoint& p, int e, double need2) const {
    const TEdgeFrame& f = (*Frames)[static_cast<size_t>(e)];
    const double px = p.x - f.A.x;
    const double py = p.y - f.A.y;
    const double pp = px * px + py * py;
    // An edge no longer than NearZero is a point to DistanceToEdge, which
    // measures from its first end. Its squared length can even come to
    // nothing (below some 1e-154), and the line test below would then let
    // any point off the line pass.
    if (f.L2 == 0) return pp > need2;
    const double along = px * f.D.x + py * f.D.y;
    // Twice the bound on the rounding of along.
    const double slack = 2e-12 * (pp + f.L2);
    if (along < -slack) return pp > need2;
    if (along > f.L2 + slack) {
      const double qx = p.x - f.B.x;
      const double qy = p.y - f.B.y;
      return qx * qx + qy * qy > need2;
    }
    const double cross = px * f.D.y - py * f.D.x;
    return cross * cross > need2 * f.L2;
  }

  // What SurelyAtLeast needs of every edge, worked out once: its ends, its
  // direction and its squared length, 0 for an edge that is a point.
  struct TEdgeFrame {
    TDPoint A;
    TDPoint B;
    TDPoint D;
    double L2;
  };
  void FrameEdges(std::vector<TEdgeFrame>& frames) {
    const int n = P.Count();
    frames.resize(static_cast<size_t>(n));
    for (int e = 0; e < n; ++e) {
      const TDPoint& a = e == 0 ? P[n - 1] : P[e - 1];
      const TDPoint d = P[e] - a;
      const bool point = std::abs(Lengths[static_cast<size_t>(e)]) <= NearZero;
      frames[static_cast<size_t>(e)] = {a, P[e], d, point ? 0.0 : d.x * d.x + d.y * d.y};
    }
    Frames = &frames;
  }

  const TDPointList& P;
  const std::vector<double>& Lengths;  // of MeasureEdges
  double Scale = 0;                    // the largest coordinate; an infinite one makes nothing sure
  const std::vector<TEdgeFrame>* Frames = nullptr;  // of FrameEdges, for SurelyAtLeast
};

// Whether S[k] came nearer than d0 - CoarseTolerance to one of the input edges
// around its source vertex; the edge and the distance go to found.
// quickly: rule out most edges by SurelyAtLeast first.
bool TooClose(const TGapRing& S, int k, const TMeasuredRing& ring, double d0, bool quickly, TNearEdge& found) {
  const TDPointList& P = ring.P;
  const int n = P.Count();
  const int s = S[k].Source;
  const double need2 = quickly ? ring.SurelyPassing(S[k].Point, d0 - CoarseTolerance) : HUGE_VAL;
  for (int e = s - 2; e <= s + 3; ++e) {
    int ee = e;
    if (ee < 0)
      ee += n;
    else if (ee > n - 1)
      ee -= n;
    if (ee < 0 || ee > n - 1) continue;
    if (need2 < HUGE_VAL && ring.SurelyAtLeast(S[k].Point, ee, need2)) continue;
    const double dist = ring.DistanceToEdge(S[k].Point, ee);
    if (dist < d0 - CoarseTolerance) {
      found = {k, ee == 0 ? P[n - 1] : P[ee - 1], P[ee], dist};
      return true;
    }
  }
  return false;
}

// The first point of S[first .. last) that is too close.
TNearEdge FindTooClose(const TGapRing& S, const TMeasuredRing& P, double d0, int first, int last, bool quickly) {
  TNearEdge found;
  for (int k = first; k < last; ++k)
    if (TooClose(S, k, P, d0, quickly, found)) return found;
  return {};
}

int PreviousIndex(const TGapRing& S, int k) { return k == 0 ? S.Size() - 1 : k - 1; }
int NextIndex(const TGapRing& S, int k) { return k == S.Size() - 1 ? 0 : k + 1; }

// Merges S[k] with near neighbours; returns where the point to repair now
// stands. erase(i) deletes S[i].
template <class Erase>
int MergeNearNeighbours(TGapRing& S, int k, Erase&& erase) {
  while (S.Size() >= 2 && S[PreviousIndex(S, k)].Point.Distance(S[k].Point) < MediumTolerance) {
    if (k > 0) {
      erase(k);
      k = k - 1;
    } else {
      erase(S.Size() - 1);
    }
  }
  while (S.Size() >= 2 && S[NextIndex(S, k)].Point.Distance(S[k].Point) < MediumTolerance) {
    const bool wasLast = k == S.Size() - 1;
    erase(k);
    if (wasLast) k = 0;
  }
  return k;
}

// The neighbour to pull S[k] towards: a probe step towards each neighbour, and
// the next one when the step towards the previous changes the distance less.
int RepairTarget(const TGapRing& S, int k, const TNearEdge& edge) {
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

// The edge frames of the clean-up's quick distance test.
struct TFrameBuffers {
  std::vector<TMeasuredRing::TEdgeFrame> Frames;
  size_t Held() const { return Frames.capacity(); }
};

// The clean-up itself. With resume false every scan starts at the first point;
// with it, a scan covers only [unclearFirst, unclearLast): the points that the
// scans have not passed yet or that a repair has moved. Every other point was
// found clear, and deletions do not change whether a point is. It also rules
// most edges out by SurelyAtLeast before measuring the distance to them.
void CleanUp(TRing& ring, const TDPointList& outline, const std::vector<double>& lengths, double d0, bool resume) {
  if (ring.size() < 3) return;
  TMeasuredRing P(outline, lengths);
  TThreadScratch<TFrameBuffers> frames;
  if (resume) P.FrameEdges(frames->Frames);
  TGapRing S(ring);
  int unclearFirst = 0;
  int unclearLast = S.Size();
  auto erase = [&](int i) {
    S.Erase(i);
    if (i < unclearFirst) --unclearFirst;
    if (i < unclearLast) --unclearLast;
  };
  while (S.Size() >= 3) {
    const TNearEdge edge = resume ? FindTooClose(S, P, d0, unclearFirst, unclearLast, true)
                                  : FindTooClose(S, P, d0, 0, S.Size(), false);
    if (edge.k < 0) break;
    unclearFirst = edge.k;
    const int k = MergeNearNeighbours(S, edge.k, erase);
    const int m = RepairTarget(S, k, edge);
    const bool targetFarEnough = DistanceToEdge(S[m].Point, edge.A, edge.B) >= d0 + MediumTolerance;
    if (targetFarEnough && S[k].Pulls < MaxPulls) {
      S[k].Point = PullToDistance(S[k].Point, S[m].Point, edge, d0);
      S[k].Pulls = S[k].Pulls + 1;
      if (unclearFirst >= unclearLast) {
        unclearFirst = k;
        unclearLast = k + 1;
      } else {
        unclearFirst = std::min(unclearFirst, k);
        unclearLast = std::max(unclearLast, k + 1);
      }
    } else {
      erase(k);
    }
  }
  S.MoveTo(ring);
}

}  // namespace

void CleanUpShrunkRing(TRing& S, const TDPointList& P, double d0) {
  std::vector<double> lengths;
  MeasureEdges(P, lengths);
  CleanUp(S, P, lengths, d0, false);
}

void CleanUpShrunkRingIndexed(TRing& S, const TDPointList& P, double d0, const std::vector<double>& lengths) {
  CleanUp(S, P, lengths, d0, true);
}

namespace {

// Appends the point of corner i to R. convex: its probe lies inside the ring.
void PlaceCorner(TRing& R, const TCorner& corner, bool convex, bool inward, double d0, int i) {
  if (!inward) {
    // Q may lie on either half of the bisector line; outward is away from the inside.
    R.push_back({convex ? Towards(corner.Cur, corner.d, corner.phi + std::numbers::pi) : corner.Q, i, 0});
  } else if (convex) {
    R.push_back({corner.Q, i, 0});
  } else {
    // A reflex corner: the inside lies on the other half of the bisector.
    TCorner reflex = corner;
    reflex.phi = corner.phi + std::numbers::pi;
    reflex.Q = Towards(corner.Cur, corner.d, reflex.phi);
    if (reflex.d <= ArcJoinRatio * d0)
      R.push_back({reflex.Q, i, 0});
    else
      AppendArcJoin(R, reflex, d0, i);
  }
}

// Outward and inward offsetting differ only in where each corner's point goes;
// everything else is this one body, whichever path brings the steps.
template <class TPath>
void OffsetBy(TDPointList& Points, double d0, bool inward) {
  const TDPointList& P = Points;
  const int n = P.Count();
  TPath path(P);
  // A ring of two points has no inside to probe: its inside is the segment
  // between them, so a point grows away from the other and shrinks towards it.
  const bool segment = n == 2 && P[0].Distance(P[1]) > Epsilon;

  TRing& R = path.Ring();
  R.clear();
  R.reserve(static_cast<size_t>(n));
  bool mayLoop = false;
  for (int i = 0; i < n; ++i) {
    const TCorner corner = path.Corner(i, d0, inward);
    mayLoop = mayLoop || corner.MayLoop;
    const bool convex = segment || path.Inside(SideProbe(corner), i);
    PlaceCorner(R, corner, convex, inward, d0, i);
  }
  if (mayLoop) path.RemoveLoops(R);
  if (inward) path.CleanUp(R, d0);
  // The side index borrows P, which is refilled here.
  Points.resize(R.size());
  for (size_t k = 0; k < R.size(); ++k) Points[k] = R[k].Point;
  if (inward) Points.shrink_to_fit();
}

}  // namespace

template <class TPath>
void OffsetPolygonBy(TDPointList& Points, double ASwell) {
  if (ASwell < 0)
    OffsetBy<TPath>(Points, -ASwell, true);
  else if (Points.Count() >= 2)
    OffsetBy<TPath>(Points, ASwell, false);
}

template void OffsetPolygonBy<TPlainPath>(TDPointList& Points, double ASwell);
template void OffsetPolygonBy<TIndexedPath>(TDPointList& Points, double ASwell);

}  // namespace offset_detail

using namespace offset_detail;

void OffsetPolygon(TDPointList& Points, double ASwell) { OffsetPolygonBy<TIndexedPath>(Points, ASwell); }

void ShrinkPolygon(TDPointList& Points, double distance) { OffsetBy<TIndexedPath>(Points, distance, true); }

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

bool ShrunkOutlineStaysInside(const TDPointList& outline, const TDPointList& shrunk) {
  const double before = DoubledArea(outline);
  const double after = DoubledArea(shrunk);
  if (!(before > 0 && after > 0) && !(before < 0 && after < 0)) return false;
  // The side index keeps this n log n; the distance is measured only for the
  // rare point that the side test puts outside.
  const TRingSideIndex index(outline);
  for (const TDPoint& p : shrunk) {
    if (index.IsInPoly(p)) continue;
    if (!(DistanceToOutline(p, outline) <= CoarseTolerance)) return false;
  }
  return true;
}

}  // namespace coppervent
