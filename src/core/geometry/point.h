#pragma once
// Points and point lists, with the vector operations the geometry is made of.
#include <cmath>
#include <vector>

#include "geometry/tolerances.h"

namespace coppervent {

class TDPointList;

struct TDPoint {
  double x = 0;
  double y = 0;

  constexpr TDPoint() = default;
  constexpr TDPoint(double ax, double ay) : x(ax), y(ay) {}
  static constexpr TDPoint Create(double ax, double ay) { return {ax, ay}; }

  void Offset(double dx, double dy) {
    x += dx;
    y += dy;
  }
  double Dot(const TDPoint& p) const { return x * p.x + y * p.y; }
  double Cross(const TDPoint& p) const { return x * p.y - y * p.x; }
  TDPoint MidPoint(const TDPoint& p) const;
  double Length() const;
  double Distance(const TDPoint& p) const;
  double DistanceToLine(const TDPoint& a, const TDPoint& b, TDPoint& closest) const;
  double AngleCos(const TDPoint& p) const;
  bool IsInPoly(const TDPointList& poly, bool onVertex, const TTolerances& tol) const;
  bool IsOnLine(const TDPoint& a, const TDPoint& b, const TTolerances& tol) const;
  void Normalize(const TTolerances& tol);
  TDPoint Normalized(const TTolerances& tol) const;
};

// The small operations are defined here, where every caller can inline them:
// the offsetting of small outlines spends much of its time in them.
inline TDPoint operator+(const TDPoint& a, const TDPoint& b) { return {a.x + b.x, a.y + b.y}; }
inline TDPoint operator-(const TDPoint& a, const TDPoint& b) { return {a.x - b.x, a.y - b.y}; }
inline TDPoint operator*(const TDPoint& p, double s) { return {p.x * s, p.y * s}; }
inline TDPoint operator*(double s, const TDPoint& p) { return {p.x * s, p.y * s}; }
inline TDPoint operator/(const TDPoint& p, double s) { return {p.x / s, p.y / s}; }

// Equal within Epsilon per coordinate; never with a NaN. Points have no ==:
// whether two are the same depends on the board's unit.
inline bool Coincide(const TDPoint& a, const TDPoint& b, const TTolerances& tol) {
  return std::abs(a.x - b.x) <= tol.Epsilon && std::abs(a.y - b.y) <= tol.Epsilon;
}

inline TDPoint TDPoint::MidPoint(const TDPoint& p) const { return (*this + p) * 0.5; }

inline double TDPoint::Length() const {
  // Scaled so that squaring never overflows for large coordinates.
  const double ax = std::abs(x);
  const double ay = std::abs(y);
  const double big = ax > ay ? ax : ay;
  const double small = ax > ay ? ay : ax;
  if (big == 0) return 0;
  const double ratio = small / big;
  return big * std::sqrt(1 + ratio * ratio);
}

inline double TDPoint::Distance(const TDPoint& p) const { return (p - *this).Length(); }

// One edge A->B's share of the winding number around P: +1 crossing upwards
// with P on its left, -1 crossing downwards with P on its right, else 0. Every
// point-in-polygon test uses this one rule, so indexed searches agree exactly.
inline int WindingStep(const TDPoint& A, const TDPoint& B, const TDPoint& P) {
  const double s = (B.x - A.x) * (P.y - A.y) - (P.x - A.x) * (B.y - A.y);
  if (A.y <= P.y) return B.y > P.y && s > 0 ? 1 : 0;
  return B.y <= P.y && s < 0 ? -1 : 0;
}

// Moves b by whole turns so that it lies within pi of a (a half turn rounds to even).
void AlignAngle(double a, double& b);
// X is the crossing of the lines p1p2 and p3p4; true only when it lies on both segments.
bool LineIntersection(const TDPoint& p1, const TDPoint& p2, const TDPoint& p3, const TDPoint& p4, TDPoint& X,
                      const TTolerances& tol);

class TDPointList : public std::vector<TDPoint> {
public:
  using std::vector<TDPoint>::vector;

  int Count() const { return static_cast<int>(size()); }
  void Add(const TDPoint& p) { push_back(p); }
  void Clear() { clear(); }
  // Checked access: an index outside 0..Count-1 raises EListIndexError.
  const TDPoint& Item(int index) const;
  TDPoint& Item(int index);
  void Assign(const TDPointList& other);
  // Signed area of the closed ring (positive counter-clockwise); NaN below 3 points.
  double SignedArea(const TTolerances& tol) const;
};

}  // namespace coppervent
