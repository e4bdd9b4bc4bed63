// The distance kernels work out the least distance between two cores from
// the few places it can be least, never by sampling: a gap of a millionth of
// a unit decides between a conflict and none.
#include "geometry/distance.h"

#include <algorithm>

namespace coppervent {

TDPoint ClosestOnSegment(const TDPoint& p, const TDPoint& a, const TDPoint& b) {
  const TDPoint d = b - a;
  const double l2 = d.Dot(d);
  if (!(l2 > 0)) return a;
  const double t = std::clamp((p - a).Dot(d) / l2, 0.0, 1.0);
  return a + d * t;
}

void PointToSegment(TNear& near, const TDPoint& p, const TDPoint& a, const TDPoint& b, bool pointFirst) {
  const TDPoint q = ClosestOnSegment(p, a, b);
  if (pointFirst)
    near.Take(Norm(q - p), p, q);
  else
    near.Take(Norm(q - p), q, p);
}

void PointToArc(TNear& near, const TDPoint& p, const TArc& arc, const TDPoint& arcA, const TDPoint& arcB,
                bool pointFirst) {
  auto take = [&](const TDPoint& q) {
    if (pointFirst)
      near.Take(Norm(q - p), p, q);
    else
      near.Take(Norm(q - p), q, p);
  };
  take(arcA);
  take(arcB);
  const TDPoint v = p - arc.C;
  const double len = Norm(v);
  if (len > 0 && arc.Holds(std::atan2(v.y, v.x))) take(arc.C + v * (arc.R / len));
}

void SegmentToSegment(TNear& near, const TDPoint& a, const TDPoint& b, const TDPoint& c, const TDPoint& d) {
  const double d1 = (b - a).Cross(c - a);
  const double d2 = (b - a).Cross(d - a);
  const double d3 = (d - c).Cross(a - c);
  const double d4 = (d - c).Cross(b - c);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) {
    const TDPoint x = a + (b - a) * (d3 / (d3 - d4));
    near.Take(0, x, x);
    return;
  }
  PointToSegment(near, a, c, d, true);
  PointToSegment(near, b, c, d, true);
  PointToSegment(near, c, a, b, false);
  PointToSegment(near, d, a, b, false);
}

// Every place the distance can be least: the ends of either, the foot of the
// centre on the segment, and the crossings of the segment with the circle.
void SegmentToArc(TNear& near, const TDPoint& a, const TDPoint& b, const TArc& arc, const TDPoint& arcA,
                  const TDPoint& arcB, bool segmentFirst) {
  auto take = [&](double dist, const TDPoint& onSegment, const TDPoint& onArc) {
    if (segmentFirst)
      near.Take(dist, onSegment, onArc);
    else
      near.Take(dist, onArc, onSegment);
  };
  TNear local;
  PointToArc(local, a, arc, arcA, arcB, true);
  PointToArc(local, b, arc, arcA, arcB, true);
  PointToSegment(local, arcA, a, b, false);
  PointToSegment(local, arcB, a, b, false);
  PointToArc(local, ClosestOnSegment(arc.C, a, b), arc, arcA, arcB, true);
  take(local.D, local.P, local.Q);
  const TDPoint d = b - a;
  const TDPoint f = a - arc.C;
  const double qa = d.Dot(d);
  if (!(qa > 0)) return;
  const double qb = 2 * f.Dot(d);
  const double qc = f.Dot(f) - arc.R * arc.R;
  const double disc = qb * qb - 4 * qa * qc;
  if (disc < 0) return;
  const double root = std::sqrt(disc);
  for (const double t : {(-qb - root) / (2 * qa), (-qb + root) / (2 * qa)}) {
    if (t < 0 || t > 1) continue;
    const TDPoint x = a + d * t;
    if (arc.Holds(std::atan2(x.y - arc.C.y, x.x - arc.C.x))) take(0, x, x);
  }
}

// The ends of either, the points of both circles on the line of the centres,
// and the crossings of the circles.
void ArcToArc(TNear& near, const TArc& s, const TDPoint& sA, const TDPoint& sB, const TArc& t, const TDPoint& tA,
              const TDPoint& tB) {
  PointToArc(near, sA, t, tA, tB, true);
  PointToArc(near, sB, t, tA, tB, true);
  PointToArc(near, tA, s, sA, sB, false);
  PointToArc(near, tB, s, sA, sB, false);
  const TDPoint between = t.C - s.C;
  const double d = Norm(between);
  if (!(d > 0)) return;  // concentric: an end of one lies in the other's sweep, or the ends are nearest
  const TDPoint u = between / d;
  const double angle = std::atan2(u.y, u.x);
  for (const double sSign : {1.0, -1.0}) {
    const double sAngle = sSign > 0 ? angle : angle + std::numbers::pi;
    if (!s.Holds(sAngle)) continue;
    const TDPoint p = s.C + u * (sSign * s.R);
    for (const double tSign : {1.0, -1.0}) {
      const double tAngle = tSign > 0 ? angle : angle + std::numbers::pi;
      if (!t.Holds(tAngle)) continue;
      const TDPoint q = t.C + u * (tSign * t.R);
      near.Take(Norm(q - p), p, q);
    }
  }
  if (d > s.R + t.R || d < std::abs(s.R - t.R)) return;
  const double along = (d * d + s.R * s.R - t.R * t.R) / (2 * d);
  const double h = std::sqrt(std::max(0.0, s.R * s.R - along * along));
  const TDPoint m = s.C + u * along;
  const TDPoint n(-u.y, u.x);
  for (const double sign : {1.0, -1.0}) {
    const TDPoint x = m + n * (sign * h);
    if (s.Holds(std::atan2(x.y - s.C.y, x.x - s.C.x)) && t.Holds(std::atan2(x.y - t.C.y, x.x - t.C.x)))
      near.Take(0, x, x);
  }
}

}  // namespace coppervent
