#pragma once
// The exact distances of the exposure check: between points, straight
// segments, circular arcs and the insides of filled outlines. Plain geometry:
// what a piece of copper is, and whose, is the exposure check's business
// (checks/exposure_pieces.h).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numbers>

#include "geometry/point.h"

namespace coppervent {

inline constexpr double TwoPi = 2 * std::numbers::pi;

// The length the check measures with: plain, unlike TDPoint::Length, whose
// scaling against overflow rounds the last bits differently. Every gap and
// point the check reports was worked out with this one; keep it so that the
// same board gives the same report.
inline double Norm(const TDPoint& a) { return std::sqrt(a.x * a.x + a.y * a.y); }
inline bool IsFinite(const TDPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// A circular arc, counter-clockwise from Start through Sweep radians.
struct TArc {
  TDPoint C;
  double R = 0;
  double Start = 0;
  double Sweep = 0;

  TDPoint At(double angle) const { return {C.x + R * std::cos(angle), C.y + R * std::sin(angle)}; }
  // A hair beyond either end counts: the angle of a point on an end, worked
  // out again, may round past it.
  bool Holds(double angle) const {
    double a = std::fmod(angle - Start, TwoPi);
    if (a < 0) a += TwoPi;
    return a <= Sweep + 1e-12 || a >= TwoPi - 1e-12;
  }
};

// The nearest points of two cores and their distance; the kernels below only
// ever lower it, so one record can gather the candidates of several of them.
struct TNear {
  double D = std::numeric_limits<double>::infinity();
  TDPoint P, Q;
  void Take(double d, const TDPoint& p, const TDPoint& q) {
    if (d < D) *this = TNear{d, p, q};
  }
};

// The point of segment ab nearest to p; a when the segment has no length.
TDPoint ClosestOnSegment(const TDPoint& p, const TDPoint& a, const TDPoint& b);

// Each takes the pair it finds into near, the first core's point as P: with
// pointFirst (segmentFirst) false the given point (segment) is the second core.
// An arc comes with its ends, arcA and arcB, as its piece holds them.
void PointToSegment(TNear& near, const TDPoint& p, const TDPoint& a, const TDPoint& b, bool pointFirst);
void PointToArc(TNear& near, const TDPoint& p, const TArc& arc, const TDPoint& arcA, const TDPoint& arcB,
                bool pointFirst);
void SegmentToSegment(TNear& near, const TDPoint& a, const TDPoint& b, const TDPoint& c, const TDPoint& d);
void SegmentToArc(TNear& near, const TDPoint& a, const TDPoint& b, const TArc& arc, const TDPoint& arcA,
                  const TDPoint& arcB, bool segmentFirst);
void ArcToArc(TNear& near, const TArc& s, const TDPoint& sA, const TDPoint& sB, const TArc& t, const TDPoint& tA,
              const TDPoint& tB);

}  // namespace coppervent
