#include "geometry/polygon_opening.h"

#include <cmath>
#include <future>

#include "geometry/area.h"
#include "geometry/offset/offset.h"
#include "geometry/within_reach.h"

namespace coppervent {

namespace {

// How far the vertex offset may stray from the true one and still be written.
double MatchTolerance(double ASwell) { return 0.05 * std::abs(ASwell) + AreaTolerance; }

// The ring's own area, every part counted as often as the ring winds round it.
double OwnArea(const TDPointList& ring, const TTolerances& tol) {
  return ring.size() < 3 ? 0 : std::abs(ring.SignedArea(tol));
}

// Whether no point of the written ring lies farther from the ring's area than
// a mitre may reach: matching the true offset within its tolerance could
// still let a sharp corner of it stray a little past the limit.
bool WithinMitreReach(const TDPointList& written, const TDPointList& ring, double ASwell) {
  if (!(ASwell > 0)) return true;
  return OutlineWithinReach(TFilledArea({&written}), TFilledArea({&ring}), MitreLimit * ASwell + AreaTolerance,
                            TAreaSide::Inside);
}

// From this many points the true offset is worked out on a thread of its own
// while the vertex offset runs: on a large pour the two are the longest step
// of a run, and neither needs the other.
constexpr size_t ConcurrentFrom = 20000;

double Perimeter(const TDPointList& ring) {
  double length = 0;
  for (size_t i = 0; i < ring.size(); ++i) length += ring[i].Distance(ring[(i + 1) % ring.size()]);
  return length;
}

}  // namespace

std::vector<TDPointList> PolygonOpening(const TDPointList& ring, double ASwell, const TTolerances& tol) {
  std::future<std::optional<TArea>> trueOffset = std::async(
      ring.size() >= ConcurrentFrom ? std::launch::async : std::launch::deferred,
      [&ring, ASwell] { return TrueOffset(ring, ASwell); });
  TDPointList written(ring);
  OffsetPolygon(written, ASwell, tol);
  const std::optional<TArea> exact = trueOffset.get();
  // Coordinates beyond what the area arithmetic takes: the vertex offset alone.
  if (!exact) return {written};
  // Kept only when the ring overlaps itself nowhere, so that its own area is
  // the area it encloses: where the vertex offset has laid the ring over
  // itself (the two sides of a cut moved apart), a host that fills by the
  // even-odd rule would leave the overlap covered.
  const std::optional<TArea> writtenArea = AreaOfRing(written);
  if (writtenArea &&
      std::abs(OwnArea(written, tol) - AreaOf(*writtenArea, tol)) <= AreaTolerance * Perimeter(written) &&
      SameArea(*writtenArea, *exact, MatchTolerance(ASwell)) && WithinMitreReach(written, ring, ASwell))
    return {written};
  std::vector<TDPointList> rings;
  rings.reserve(exact->size());
  for (const TAreaPiece& piece : *exact) rings.push_back(FracturedRing(piece));
  return rings;
}

bool InwardOffsetLeavesArea(const TDPointList& ring, double ASwell) {
  const std::optional<TArea> shrunk = TrueOffset(ring, ASwell);
  return shrunk && !shrunk->empty();
}

}  // namespace coppervent
