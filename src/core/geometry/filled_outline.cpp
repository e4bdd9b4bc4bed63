// Inside: a ray from the point crosses the outline an odd number of times.
// Along a band of few edges that is cheap. Where the bands would hold too many
// (a comb's upright teeth reach through all of them) a ray may cross thousands
// of edges to one side and two to another, so one goes out in each of the four
// directions at once through the tree of edges, one edge at a time, and the
// first to run out of edges answers.
#include "geometry/filled_outline.h"

#include <algorithm>
#include <array>
#include <boost/geometry/algorithms/comparable_distance.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <boost/geometry/strategies/strategies.hpp>
#include <cmath>
#include <iterator>
#include <limits>

#include "geometry/distance.h"

namespace coppervent {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

namespace {

using TCorner = bg::model::point<double, 2, bg::cs::cartesian>;
using TBox = bg::model::box<TCorner>;
using TEdgeBox = std::pair<TBox, uint32_t>;  // an edge's box and the number of its first point

// Below this many edges an index costs more than it spares.
constexpr size_t IndexedFrom = 32;
// Bands are kept while they hold at most this many edges in all, per edge, and
// none holds more than the square root of the edges (and a few).
constexpr size_t BandEntriesPerEdge = 4;
constexpr size_t BandFewEdges = 64;

// The square of the distance from p to the box: 0 inside it.
double SquaredDistance(const TDPoint& p, const TBox& box) {
  const double dx = std::max({box.min_corner().get<0>() - p.x, 0.0, p.x - box.max_corner().get<0>()});
  const double dy = std::max({box.min_corner().get<1>() - p.y, 0.0, p.y - box.max_corner().get<1>()});
  return dx * dx + dy * dy;
}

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
  bgi::rtree<TEdgeBox, bgi::rstar<16>> Tree;
};

TFilled::TFilled(std::vector<TDPoint> ring) : FRing(std::move(ring)) {
  FMin = FMax = FRing.front();
  for (const TDPoint& p : FRing) {
    FMin = {std::min(FMin.x, p.x), std::min(FMin.y, p.y)};
    FMax = {std::max(FMax.x, p.x), std::max(FMax.y, p.y)};
  }
  if (FRing.size() >= IndexedFrom) MakeBands();
}

// Counts first; the bands are filled only when they stay few and small.
void TFilled::MakeBands() {
  const size_t n = FRing.size();
  const size_t bands = std::clamp<size_t>(n / 4, 1, 1 << 16);
  FBandHeight = (FMax.y - FMin.y) / static_cast<double>(bands);
  // A flat outline, or one beyond the doubles' range: the tree answers.
  if (!(FBandHeight > 0) || !std::isfinite(FBandHeight)) return;
  std::vector<uint32_t> counts(bands + 1, 0);
  size_t entries = 0;
  for (size_t i = 0; i < n; ++i) {
    const TDPoint& a = FRing[i];
    const TDPoint& b = FRing[(i + 1) % n];
    const size_t first = BandOf(std::min(a.y, b.y)), last = BandOf(std::max(a.y, b.y));
    entries += last - first + 1;
    if (entries > BandEntriesPerEdge * n) return;
    for (size_t k = first; k <= last; ++k) ++counts[k + 1];
  }
  const size_t most = static_cast<size_t>(std::sqrt(static_cast<double>(n))) + BandFewEdges;
  if (*std::max_element(counts.begin(), counts.end()) > most) return;
  for (size_t k = 0; k < bands; ++k) counts[k + 1] += counts[k];
  FBandStart = counts;
  FBandEdges.resize(counts[bands]);
  for (size_t i = 0; i < n; ++i) {
    const TDPoint& a = FRing[i];
    const TDPoint& b = FRing[(i + 1) % n];
    for (size_t k = BandOf(std::min(a.y, b.y)); k <= BandOf(std::max(a.y, b.y)); ++k)
      FBandEdges[counts[k]++] = static_cast<uint32_t>(i);
  }
}

size_t TFilled::BandOf(double y) const {
  const size_t bands = std::clamp<size_t>(FRing.size() / 4, 1, 1 << 16);
  const double k = std::floor((y - FMin.y) / FBandHeight);
  if (!(k > 0)) return 0;  // NaN too
  return k >= static_cast<double>(bands - 1) ? bands - 1 : static_cast<size_t>(k);
}

const TFilled::TEdgeIndex& TFilled::Index() const {
  if (FIndex) return *FIndex;
  std::vector<TEdgeBox> edges;
  edges.reserve(FRing.size());
  for (size_t i = 0; i < FRing.size(); ++i) {
    const TDPoint& a = FRing[i];
    const TDPoint& b = FRing[(i + 1) % FRing.size()];
    edges.emplace_back(TBox(TCorner(std::min(a.x, b.x), std::min(a.y, b.y)), TCorner(std::max(a.x, b.x), std::max(a.y, b.y))),
                       static_cast<uint32_t>(i));
  }
  auto index = std::make_unique<TEdgeIndex>();
  index->Tree = decltype(index->Tree)(edges.begin(), edges.end());  // packed in one go
  FIndex = std::move(index);
  return *FIndex;
}

TFilled::TFilled(TFilled&&) noexcept = default;
TFilled& TFilled::operator=(TFilled&&) noexcept = default;
TFilled::~TFilled() = default;

bool TFilled::Inside(const TDPoint& p) const {
  if (p.x < FMin.x || p.x > FMax.x || p.y < FMin.y || p.y > FMax.y) return false;
  if (FRing.size() < IndexedFrom) {
    bool inside = false;
    for (size_t i = 0; i < FRing.size(); ++i)
      if (Crosses(p, FRing[i], FRing[(i + 1) % FRing.size()], 0)) inside = !inside;
    return inside;
  }
  return FBandStart.empty() ? InsideByRays(p) : InsideByBand(p);
}

bool TFilled::InsideByBand(const TDPoint& p) const {
  bool inside = false;
  const size_t band = BandOf(p.y);
  for (uint32_t e = FBandStart[band]; e < FBandStart[band + 1]; ++e) {
    const uint32_t i = FBandEdges[e];
    if (Crosses(p, FRing[i], FRing[(i + 1) % FRing.size()], 0)) inside = !inside;
  }
  return inside;
}

bool TFilled::InsideByRays(const TDPoint& p) const {
  const auto& tree = Index().Tree;
  const std::array<TBox, 4> rays{TBox(TCorner(p.x, p.y), TCorner(FMax.x, p.y)),
                                 TBox(TCorner(FMin.x, p.y), TCorner(p.x, p.y)),
                                 TBox(TCorner(p.x, p.y), TCorner(p.x, FMax.y)),
                                 TBox(TCorner(p.x, FMin.y), TCorner(p.x, p.y))};
  using TIterator = decltype(tree.qbegin(bgi::intersects(rays[0])));
  std::array<TIterator, 4> at;
  std::array<bool, 4> inside{};
  for (int d = 0; d < 4; ++d) at[d] = tree.qbegin(bgi::intersects(rays[d]));
  for (;;) {
    for (int d = 0; d < 4; ++d) {
      if (at[d] == tree.qend()) return inside[d];
      const uint32_t i = at[d]->second;
      if (Crosses(p, FRing[i], FRing[(i + 1) % FRing.size()], d)) inside[d] = !inside[d];
      ++at[d];
    }
  }
}

double TFilled::DistanceToOutline(const TDPoint& p) const {
  double least = std::numeric_limits<double>::infinity();
  auto measure = [&](const TDPoint& a, const TDPoint& b) { least = std::min(least, Norm(ClosestOnSegment(p, a, b) - p)); };
  if (FRing.size() < IndexedFrom) {
    for (size_t i = 0; i < FRing.size(); ++i) measure(FRing[i], FRing[(i + 1) % FRing.size()]);
    return least;
  }
  const auto& tree = Index().Tree;
  // The edges of the k nearest boxes; an edge is never nearer than its box,
  // so when the farthest of them is farther than the nearest edge found, no
  // other edge can be nearer. Otherwise four times as many.
  std::vector<TEdgeBox> near;
  for (size_t k = 8;; k *= 4) {
    near.clear();
    tree.query(bgi::nearest(TCorner(p.x, p.y), static_cast<unsigned>(k)), std::back_inserter(near));
    double farthest = 0;
    for (const TEdgeBox& edge : near) {
      measure(FRing[edge.second], FRing[(edge.second + 1) % FRing.size()]);
      farthest = std::max(farthest, SquaredDistance(p, edge.first));
    }
    if (near.size() < k || farthest > least * least) return least;
  }
}

bool TFilled::VisitEdgesInBox(const TDPoint& lo, const TDPoint& hi,
                              const std::function<bool(uint32_t)>& visit) const {
  if (hi.x < FMin.x || lo.x > FMax.x || hi.y < FMin.y || lo.y > FMax.y) return true;
  if (FRing.size() < IndexedFrom) {
    for (uint32_t i = 0; i < FRing.size(); ++i)
      if (!visit(i)) return false;
    return true;
  }
  const TBox box(TCorner(lo.x, lo.y), TCorner(hi.x, hi.y));
  const auto& tree = Index().Tree;
  for (auto it = tree.qbegin(bgi::intersects(box)); it != tree.qend(); ++it)
    if (!visit(it->second)) return false;
  return true;
}

}  // namespace coppervent
