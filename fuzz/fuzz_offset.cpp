// Any outline and any swell for OffsetPolygon, including NaN, infinities and
// huge values: it must neither crash nor hang, whatever it returns, and the
// indexed path must give the plain path's points bit for bit.
// With bit 16 of the mode byte the input is a pour as the host writes it
// instead: an outline and holes, joined into one ring by zero-width cuts. Its
// opening must pass the check made before every save: covering the pour's
// copper and reaching no more than two swells beyond it, or within it for a
// negative swell; and the joined ring must not count as crossing itself (such
// a polygon is left out). A host's fill is a valid polygon with holes (a
// simple outline, simple holes inside it that do not cross), so only such
// pours are judged; the others must merely neither crash nor hang.
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "board/shapes.h"
#include "geometry/area.h"
#include "geometry/offset/offset.h"
#include "geometry/point.h"
#include "geometry/ring_crossing.h"
#include "openings/coverage_check.h"

namespace {

using namespace coppervent;

// Beyond a few hundred points the run only gets slower (loop removal is quadratic).
constexpr int MaxPoints = 300;

class TReader {
public:
  TReader(const uint8_t* data, size_t size) : FData(data), FSize(size) {}
  bool Has(size_t n) const { return FAt + n <= FSize; }
  uint8_t Byte() { return Has(1) ? FData[FAt++] : 0; }
  double Double() {
    double value = 0;
    if (!Has(sizeof value)) return value;
    std::memcpy(&value, FData + FAt, sizeof value);
    FAt += sizeof value;
    return value;
  }
  // A small coordinate on a 1/16 grid: the fuzzer reaches real corners, notches
  // and coincident points far more often this way than with raw doubles.
  double Grid() {
    if (!Has(2)) return 0;
    const int16_t raw = static_cast<int16_t>(FData[FAt] | FData[FAt + 1] << 8);
    FAt += 2;
    return raw / 16.0;
  }

private:
  const uint8_t* FData;
  size_t FSize;
  size_t FAt = 0;
};

// Whether the outline and holes make a polygon a host could have filled.
bool IsFill(const TAreaPiece& pour) {
  namespace bg = boost::geometry;
  using TPoint = bg::model::d2::point_xy<double>;
  bg::model::polygon<TPoint, false> polygon;
  for (const TDPoint& p : pour.Outline) polygon.outer().emplace_back(p.x, p.y);
  for (const TDPointList& hole : pour.Holes) {
    polygon.inners().emplace_back();
    for (const TDPoint& p : hole) polygon.inners().back().emplace_back(p.x, p.y);
  }
  bg::correct(polygon);
  return bg::is_valid(polygon);
}

// An outline and holes on the grid, each a count byte and that many points,
// joined as the host joins them; the opening's verdict must be a pass for a
// pour a host could have filled.
void CheckFracturedPour(TReader& in, double swell, const TTolerances& tol) {
  TAreaPiece pour;
  for (int ring = 0; ring < 8 && in.Has(1); ++ring) {
    TDPointList points;
    for (int k = in.Byte() % 64; k > 0 && in.Has(4); --k) {
      const double x = in.Grid();
      points.Add(TDPoint(x, in.Grid()));
    }
    if (ring == 0) pour.Outline = std::move(points);
    else pour.Holes.push_back(std::move(points));
  }
  const TShapePolygon shape("Top", -1, FracturedRing(pour));
  const bool fits = OpeningFitsCopper(shape, shape.SplitToShapes(swell, tol), swell);
  const bool crosses = RingCrossesItself(shape.Points(), tol);
  if ((!fits || crosses) && IsFill(pour)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TReader in(data, size);
  const uint8_t mode = in.Byte();
  const TTolerances tol = TolerancesForUnits(mode % 3);
  const bool rawDoubles = (mode & 4) != 0;
  const double swell = (mode & 8) != 0 ? in.Double() : in.Grid();
  if ((mode & 16) != 0) {
    if (std::isfinite(swell) && std::abs(swell) < 1e6) CheckFracturedPour(in, swell, tol);
    return 0;
  }

  TDPointList points;
  while (points.Count() < MaxPoints && in.Has(rawDoubles ? 16 : 4)) {
    const double x = rawDoubles ? in.Double() : in.Grid();
    const double y = rawDoubles ? in.Double() : in.Grid();
    points.Add(TDPoint(x, y));
  }
  TDPointList plain = points;
  offset_detail::OffsetPolygonBy<offset_detail::TPlainPath>(plain, swell, tol);
  TDPointList indexed = points;
  OffsetPolygon(indexed, swell, tol);
  if (plain.size() != indexed.size() ||
      (!plain.empty() && std::memcmp(plain.data(), indexed.data(), plain.size() * sizeof(TDPoint)) != 0))
    std::abort();
  if (swell < 0) ShrunkOutlineStaysInside(points, indexed, tol);
  return 0;
}
