#pragma once
// Points, point lists, the solder-mask side, the board settings and the
// process-wide geometry tolerances.
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "errors.h"

namespace coppervent {

// Tolerances in file units. They start in millimetres; SetTolerancesForUnits
// always converts from the millimetre values, so loading twice never converts twice.
inline constexpr double EpsilonMm = 0.000001;
inline constexpr double CoarseToleranceMm = 1.0 / 300;
inline constexpr double MediumToleranceMm = 1.0 / 3000;
extern double Epsilon;
extern double CoarseTolerance;
extern double MediumTolerance;
void SetTolerancesForUnits(int unitIndex);

// Below this a length or determinant counts as zero whatever the unit.
inline constexpr double NearZero = 1e-12;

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
  bool IsInPoly(const TDPointList& poly, bool onVertex) const;
  bool IsOnLine(const TDPoint& a, const TDPoint& b) const;
  void Normalize();
  TDPoint Normalized() const;
};

// The small operations are defined here, where every caller can inline them:
// the offsetting of small outlines spends much of its time in them.
inline TDPoint operator+(const TDPoint& a, const TDPoint& b) { return {a.x + b.x, a.y + b.y}; }
inline TDPoint operator-(const TDPoint& a, const TDPoint& b) { return {a.x - b.x, a.y - b.y}; }
inline TDPoint operator*(const TDPoint& p, double s) { return {p.x * s, p.y * s}; }
inline TDPoint operator*(double s, const TDPoint& p) { return {p.x * s, p.y * s}; }
inline TDPoint operator/(const TDPoint& p, double s) { return {p.x / s, p.y / s}; }

// Equal within Epsilon per coordinate. With a NaN both == and != are false.
inline bool operator==(const TDPoint& a, const TDPoint& b) {
  return std::abs(a.x - b.x) <= Epsilon && std::abs(a.y - b.y) <= Epsilon;
}
inline bool operator!=(const TDPoint& a, const TDPoint& b) {
  return std::abs(a.x - b.x) > Epsilon || std::abs(a.y - b.y) > Epsilon;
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
bool LineIntersection(const TDPoint& p1, const TDPoint& p2, const TDPoint& p3, const TDPoint& p4,
                      TDPoint& X);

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
  double SignedArea() const;
};

enum TSolderMaskLayer : int { smlNone = 0, smlTop = 1, smlBottom = 2 };

// Default line widths by drawing layer name; keys compare exactly.
class TLineWidthDictionary {
public:
  void Add(const std::string& key, double value);  // EDuplicateKey when present
  bool TryGetValue(const std::string& key, double& value) const;
  bool ContainsKey(const std::string& key) const;
  double Item(const std::string& key) const;  // EItemNotFound when absent
  int Count() const { return static_cast<int>(FItems.size()); }
  void Clear() { FItems.clear(); }

private:
  std::map<std::string, double> FItems;
};

class TSettings {
public:
  TLineWidthDictionary& DefaultLineWidth() { return FDefLW; }
  const TLineWidthDictionary& DefaultLineWidth() const { return FDefLW; }
  int32_t GetPrecision(int32_t Index) const;
  void SetPrecision(int32_t Index, int32_t Value);

private:
  TLineWidthDictionary FDefLW;
  std::vector<int32_t> FPrecision{4, 2, 4};
};

}  // namespace coppervent
