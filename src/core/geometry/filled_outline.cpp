// Inside: a ray from the point crosses the outline an odd number of times. A
// ray to one side may cross thousands of edges (along a comb's teeth) where one
// to another side crosses two, so a ray goes out in each of the four directions
// at once, one edge at a time, and the first to run out of edges answers.
#include "geometry/filled_outline.h"

#include <algorithm>
#include <array>
#include <boost/geometry/algorithms/comparable_distance.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point.hpp>
#include <boost/geometry/geometries/segment.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <boost/geometry/strategies/strategies.hpp>
#include <cmath>
#include <limits>

#include "geometry/distance.h"

namespace coppervent {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

namespace {

using TCorner = bg::model::point<double, 2, bg::cs::cartesian>;
using TEdge = bg::model::segment<TCorner>;
using TRayBox = bg::model::box<TCorner>;

// Below this many edges an index costs more than it spares.
constexpr size_t IndexedFrom = 32;

TDPoint PointOf(const TCorner& c) { return {bg::get<0>(c), bg::get<1>(c)}; }

// Whether edge ab crosses the ray from p in direction d (0 +x, 1 -x, 2 +y,
// 3 -y). Half-open at the ends, so that a ray through a corner counts it once.
bool Crosses(const TDPoint& p, const TDPoint& a, const TDPoint& b, int d) {
  if (d < 2) {
    if ((a.y > p.y) == (b.y > p.y)) return false;
    const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
    return d == 0 ? p.x < x : p.x > x;
  }
  if ((a.x > p.x) == (b.x > p.x)) return false;
  const double y = a.y + (p.x - a.x) * (b.y - a.y) / (b.x - a.x);
  return d == 2 ? p.y < y : p.y > y;
}

}  // namespace

struct TFilled::TEdgeIndex {
  bgi::rtree<TEdge, bgi::rstar<16>> Tree;
};

TFilled::TFilled(std::vector<TDPoint> ring) : FRing(std::move(ring)) {
  FMin = FMax = FRing.front();
  for (const TDPoint& p : FRing) {
    FMin = {std::min(FMin.x, p.x), std::min(FMin.y, p.y)};
    FMax = {std::max(FMax.x, p.x), std::max(FMax.y, p.y)};
  }
  if (FRing.size() < IndexedFrom) return;
  std::vector<TEdge> edges;
  edges.reserve(FRing.size());
  for (size_t i = 0; i < FRing.size(); ++i) {
    const TDPoint& a = FRing[i];
    const TDPoint& b = FRing[(i + 1) % FRing.size()];
    edges.emplace_back(TCorner(a.x, a.y), TCorner(b.x, b.y));
  }
  auto index = std::make_unique<TEdgeIndex>();
  index->Tree = decltype(index->Tree)(edges.begin(), edges.end());  // packed in one go
  FIndex = std::move(index);
}

TFilled::TFilled(TFilled&&) noexcept = default;
TFilled& TFilled::operator=(TFilled&&) noexcept = default;
TFilled::~TFilled() = default;

bool TFilled::Inside(const TDPoint& p) const {
  if (p.x < FMin.x || p.x > FMax.x || p.y < FMin.y || p.y > FMax.y) return false;
  if (!FIndex) {
    bool inside = false;
    for (size_t i = 0; i < FRing.size(); ++i)
      if (Crosses(p, FRing[i], FRing[(i + 1) % FRing.size()], 0)) inside = !inside;
    return inside;
  }
  const std::array<TRayBox, 4> rays{TRayBox(TCorner(p.x, p.y), TCorner(FMax.x, p.y)),
                                    TRayBox(TCorner(FMin.x, p.y), TCorner(p.x, p.y)),
                                    TRayBox(TCorner(p.x, p.y), TCorner(p.x, FMax.y)),
                                    TRayBox(TCorner(p.x, FMin.y), TCorner(p.x, p.y))};
  using TIterator = decltype(FIndex->Tree.qbegin(bgi::intersects(rays[0])));
  std::array<TIterator, 4> at;
  std::array<bool, 4> inside{};
  for (int d = 0; d < 4; ++d) at[d] = FIndex->Tree.qbegin(bgi::intersects(rays[d]));
  for (;;) {
    for (int d = 0; d < 4; ++d) {
      if (at[d] == FIndex->Tree.qend()) return inside[d];
      if (Crosses(p, PointOf(at[d]->first), PointOf(at[d]->second), d)) inside[d] = !inside[d];
      ++at[d];
    }
  }
}

double TFilled::DistanceToOutline(const TDPoint& p) const {
  double least = std::numeric_limits<double>::infinity();
  auto measure = [&](const TDPoint& a, const TDPoint& b) { least = std::min(least, Norm(ClosestOnSegment(p, a, b) - p)); };
  if (!FIndex) {
    for (size_t i = 0; i < FRing.size(); ++i) measure(FRing[i], FRing[(i + 1) % FRing.size()]);
    return least;
  }
  // The index orders by its own arithmetic; the few nearest are measured
  // again with the check's own, so that the answer does not hang on it.
  for (auto it = FIndex->Tree.qbegin(bgi::nearest(TCorner(p.x, p.y), 4)); it != FIndex->Tree.qend(); ++it)
    measure(PointOf(it->first), PointOf(it->second));
  return least;
}

}  // namespace coppervent
