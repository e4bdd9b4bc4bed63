// The clean-up of a shrunk ring: the points that came nearer than the
// distance to the input outline are pulled back to it or deleted, one repair
// after another, in the order of the plain scan. The resuming scan and the
// quick distance test change nothing of that order.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "geometry/offset/offset.h"
#include "geometry/offset/offset_scratch.h"

namespace coppervent::offset_detail {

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

// Whether S[k] came nearer than d0 - Coarse to one of the input edges around
// its source vertex; the edge and the distance go to found.
// quickly: rule out most edges by SurelyAtLeast first.
bool TooClose(const TGapRing& S, int k, const TMeasuredRing& ring, double d0, bool quickly, const TTolerances& tol,
              TNearEdge& found) {
  const TDPointList& P = ring.P;
  const int n = P.Count();
  const int s = S[k].Source;
  const double need2 = quickly ? ring.SurelyPassing(S[k].Point, d0 - tol.Coarse) : HUGE_VAL;
  for (int e = s - 2; e <= s + 3; ++e) {
    int ee = e;
    if (ee < 0)
      ee += n;
    else if (ee > n - 1)
      ee -= n;
    if (ee < 0 || ee > n - 1) continue;
    if (need2 < HUGE_VAL && ring.SurelyAtLeast(S[k].Point, ee, need2)) continue;
    const double dist = ring.DistanceToEdge(S[k].Point, ee);
    if (dist < d0 - tol.Coarse) {
      found = {k, ee == 0 ? P[n - 1] : P[ee - 1], P[ee], dist};
      return true;
    }
  }
  return false;
}

// The first point of S[first .. last) that is too close.
TNearEdge FindTooClose(const TGapRing& S, const TMeasuredRing& P, double d0, int first, int last, bool quickly,
                       const TTolerances& tol) {
  TNearEdge found;
  for (int k = first; k < last; ++k)
    if (TooClose(S, k, P, d0, quickly, tol, found)) return found;
  return {};
}

int PreviousIndex(const TGapRing& S, int k) { return k == 0 ? S.Size() - 1 : k - 1; }
int NextIndex(const TGapRing& S, int k) { return k == S.Size() - 1 ? 0 : k + 1; }

// Merges S[k] with near neighbours; returns where the point to repair now
// stands. erase(i) deletes S[i].
template <class Erase>
int MergeNearNeighbours(TGapRing& S, int k, const TTolerances& tol, Erase&& erase) {
  while (S.Size() >= 2 && S[PreviousIndex(S, k)].Point.Distance(S[k].Point) < tol.Medium) {
    if (k > 0) {
      erase(k);
      k = k - 1;
    } else {
      erase(S.Size() - 1);
    }
  }
  while (S.Size() >= 2 && S[NextIndex(S, k)].Point.Distance(S[k].Point) < tol.Medium) {
    const bool wasLast = k == S.Size() - 1;
    erase(k);
    if (wasLast) k = 0;
  }
  return k;
}

// The neighbour to pull S[k] towards: a probe step towards each neighbour, and
// the next one when the step towards the previous changes the distance less.
int RepairTarget(const TGapRing& S, int k, const TNearEdge& edge, const TTolerances& tol) {
  const int prev = PreviousIndex(S, k);
  const int next = NextIndex(S, k);
  auto change = [&](int m) {
    const TDPoint& p = S[k].Point;
    const TDPoint& N = S[m].Point;
    const double alpha = std::atan2(N.y - p.y, N.x - p.x);
    const TDPoint probe = Towards(p, tol.Coarse, alpha);
    return std::abs(edge.dist0 - DistanceToEdge(probe, edge.A, edge.B));
  };
  const double deltaPrev = change(prev);
  const double deltaNext = change(next);
  return deltaPrev < deltaNext ? next : prev;
}

// Bisection between a point too near the edge and one far enough from it.
TDPoint PullToDistance(TDPoint A, TDPoint B, const TNearEdge& edge, double d0, const TTolerances& tol) {
  TDPoint M = A;
  for (int step = 0; step < RepairHalvings; ++step) {
    M = A.MidPoint(B);
    const double dm = DistanceToEdge(M, edge.A, edge.B);
    if (dm < d0 - tol.Medium)
      A = M;
    else if (dm > d0 + tol.Medium)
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
void CleanUp(TRing& ring, const TDPointList& outline, const std::vector<double>& lengths, double d0, bool resume,
             const TTolerances& tol) {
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
    const TNearEdge edge = resume ? FindTooClose(S, P, d0, unclearFirst, unclearLast, true, tol)
                                  : FindTooClose(S, P, d0, 0, S.Size(), false, tol);
    if (edge.k < 0) break;
    unclearFirst = edge.k;
    const int k = MergeNearNeighbours(S, edge.k, tol, erase);
    const int m = RepairTarget(S, k, edge, tol);
    const bool targetFarEnough = DistanceToEdge(S[m].Point, edge.A, edge.B) >= d0 + tol.Medium;
    if (targetFarEnough && S[k].Pulls < MaxPulls) {
      S[k].Point = PullToDistance(S[k].Point, S[m].Point, edge, d0, tol);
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

void CleanUpShrunkRing(TRing& S, const TDPointList& P, double d0, const TTolerances& tol) {
  std::vector<double> lengths;
  MeasureEdges(P, lengths);
  CleanUp(S, P, lengths, d0, false, tol);
}

void CleanUpShrunkRingIndexed(TRing& S, const TDPointList& P, double d0, const std::vector<double>& lengths,
                              const TTolerances& tol) {
  CleanUp(S, P, lengths, d0, true, tol);
}

}  // namespace coppervent::offset_detail
