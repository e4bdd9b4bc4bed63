/*
 * Does the plane geometry on points and rings: distance to a segment, the inside test, crossings
 * of segments, and signed area. Lengths, dot and cross products and WindingStep come inline from
 * the header, and the functions here combine them. LineIntersection leans on IsOnLine to decide
 * whether a crossing counts, and SignedArea works on its own closed copy of the ring. Nothing is
 * kept between calls; tolerances come in as arguments.
 */
#include "geometry/point.h"

#include <cmath>
#include <numbers>
#include <string>

#include "base/errors.h"
#include "base/texts.h"

namespace coppervent {

double TDPoint::DistanceToLine(const TDPoint& a, const TDPoint& b, TDPoint& closest) const {
  const TDPoint d = b - a;
  const double L = d.Length();
  if (std::abs(L) <= NearZero) {
    closest = a;
    return Distance(a);
  }
  // The foot's position along a->b, 0 at a and 1 at b, clamped to the ends below. From (13, 4) to
  // (0, 0)-(10, 0), t is 1.3, so closest is b and the distance 5.
  const double t = ((x - a.x) * d.x + (y - a.y) * d.y) / (L * L);
  if (t < 0)
    closest = a;
  else if (t > 1)
    closest = b;
  else
    closest = TDPoint(a.x + t * d.x, a.y + t * d.y);
  return Distance(closest);
}

double TDPoint::AngleCos(const TDPoint& p) const {
  const double lengths = Length() * p.Length();
  // A vector without length has no direction; it counts as parallel, which also avoids dividing by
  // zero.
  if (std::abs(lengths) <= NearZero) return 1;
  return Dot(p) / lengths;
}

bool TDPoint::IsInPoly(const TDPointList& poly, bool onVertex, const TTolerances& tol) const {
  const int n = poly.Count();
  if (n < 3) return false;
  if (onVertex) {
    for (const TDPoint& v : poly)
      if (Coincide(v, *this, tol)) return true;
  }
  int w = 0;
  for (int i = 0; i < n; ++i) {
    // The last vertex pairs with the first, so the ring need not repeat its start.
    w += WindingStep(poly[static_cast<size_t>(i)], poly[static_cast<size_t>(i + 1 < n ? i + 1 : 0)], *this);
  }
  return w != 0;
}

bool TDPoint::IsOnLine(const TDPoint& a, const TDPoint& b, const TTolerances& tol) const {
  const TDPoint d = b - a;
  const TDPoint v = *this - a;
  // The tolerance bounds the doubled triangle area, not a distance.
  if (std::abs(d.Cross(v)) > tol.Epsilon) return false;
  // t is not divided by the squared length, so the ends are 0 and d.Dot(d), without tolerance.
  const double t = d.Dot(v);
  if (t < 0) return false;
  if (t > d.Dot(d)) return false;
  return true;
}

void TDPoint::Normalize(const TTolerances& tol) {
  const double L = Length();
  // A shorter vector stays as it is, so the result need not have length 1.
  if (L > tol.Epsilon) {
    x /= L;
    y /= L;
  }
}

TDPoint TDPoint::Normalized(const TTolerances& tol) const {
  TDPoint p = *this;
  p.Normalize(tol);
  return p;
}

void AlignAngle(double a, double& b) {
  constexpr double pi = std::numbers::pi;
  if (std::abs(a - b) > pi) {
    // nearbyint rounds halves to even in the default rounding mode.
    const double N = std::nearbyint((a - b) / (2 * pi));
    // With a = 7 and b = 0, N is 1 and b becomes about 6.283.
    b = b + N * (2 * pi);
  }
}

bool LineIntersection(const TDPoint& p1, const TDPoint& p2, const TDPoint& p3, const TDPoint& p4, TDPoint& X,
                      const TTolerances& tol) {
  const double A1 = p2.y - p1.y;
  const double B1 = p1.x - p2.x;
  const double C1 = A1 * p1.x + B1 * p1.y;
  const double A2 = p4.y - p3.y;
  const double B2 = p3.x - p4.x;
  const double C2 = A2 * p3.x + B2 * p3.y;
  const double det = A1 * B2 - A2 * B1;
  if (std::abs(det) <= tol.Epsilon) {
    X = TDPoint(HUGE_VAL, HUGE_VAL);
    return false;
  }
  X = TDPoint((B2 * C1 - B1 * C2) / det, (A1 * C2 - A2 * C1) / det);
  return X.IsOnLine(p1, p2, tol) && X.IsOnLine(p3, p4, tol);
}

const TDPoint& TDPointList::Item(int index) const {
  if (index < 0 || index >= Count())
    throw EListIndexError(texts::Format(texts::ListIndexOutOfBounds, {std::to_string(index)}));
  return (*this)[static_cast<size_t>(index)];
}

TDPoint& TDPointList::Item(int index) {
  if (index < 0 || index >= Count())
    throw EListIndexError(texts::Format(texts::ListIndexOutOfBounds, {std::to_string(index)}));
  return (*this)[static_cast<size_t>(index)];
}

void TDPointList::Assign(const TDPointList& other) {
  // A vector must not be assigned from its own iterators.
  if (&other == this) return;
  assign(other.begin(), other.end());
}

double TDPointList::SignedArea(const TTolerances& tol) const {
  if (Count() < 3) return std::nan("");
  TDPointList ring;
  ring.Assign(*this);
  if (ring.front().Distance(ring.back()) > tol.Epsilon) ring.Add(ring.front());
  const size_t n = ring.size();
  double sum = 0;
  for (size_t i = 0; i < n; ++i) {
    // The first point pairs with the last, which closes a ring whose ends differ by no more than
    // Epsilon.
    const size_t p = i == 0 ? n - 1 : i - 1;
    sum += (ring[p].x - ring[i].x) * (ring[p].y + ring[i].y);
  }
  return sum * 0.5;
}

}  // namespace coppervent
