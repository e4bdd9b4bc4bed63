// Any outline and any swell for OffsetPolygon, including NaN, infinities and
// huge values: it must neither crash nor hang, whatever it returns, and the
// indexed path must give the plain path's points bit for bit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "geometry/offset.h"
#include "geometry/point.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TReader in(data, size);
  const uint8_t mode = in.Byte();
  SetTolerancesForUnits(mode % 3);
  const bool rawDoubles = (mode & 4) != 0;
  const double swell = (mode & 8) != 0 ? in.Double() : in.Grid();

  TDPointList points;
  while (points.Count() < MaxPoints && in.Has(rawDoubles ? 16 : 4)) {
    const double x = rawDoubles ? in.Double() : in.Grid();
    const double y = rawDoubles ? in.Double() : in.Grid();
    points.Add(TDPoint(x, y));
  }
  TDPointList plain = points;
  offset_detail::OffsetPolygonBy<offset_detail::TPlainPath>(plain, swell);
  TDPointList indexed = points;
  OffsetPolygon(indexed, swell);
  if (plain.size() != indexed.size() ||
      (!plain.empty() && std::memcmp(plain.data(), indexed.data(), plain.size() * sizeof(TDPoint)) != 0))
    std::abort();
  if (swell < 0) ShrunkOutlineStaysInside(points, indexed);
  SetTolerancesForUnits(2);
  return 0;
}
