#include "geometry/circle.h"

#include <algorithm>
#include <cmath>

#include "geometry/distance.h"

namespace coppervent {

std::optional<TDPoint> CircleCentre(const TDPoint& p0, const TDPoint& p1, const TDPoint& p2) {
  // Compared with the square of the triangle's size, so the test means the
  // same on a board in inches as in microns; NaN fails it too.
  const double scale = std::max({Norm(p1 - p0), Norm(p2 - p1), Norm(p2 - p0)});
  const TDPoint u = p1 - p0;
  const TDPoint v = p2 - p0;
  const double D = 2 * u.Cross(v);
  if (!(std::abs(D) > scale * scale * 1e-12)) return std::nullopt;
  // Relative to p0, for precision far from the origin.
  const double uu = u.Dot(u);
  const double vv = v.Dot(v);
  return p0 + TDPoint((v.y * uu - u.y * vv) / D, (u.x * vv - v.x * uu) / D);
}

}  // namespace coppervent
