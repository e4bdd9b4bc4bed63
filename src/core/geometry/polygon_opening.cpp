#include "geometry/polygon_opening.h"

#include <cmath>

#include "geometry/area.h"
#include "geometry/offset.h"

namespace coppervent {

namespace {

// How far the vertex offset may stray from the true one and still be written.
double MatchTolerance(double ASwell) { return 0.05 * std::abs(ASwell) + AreaTolerance; }

}  // namespace

std::vector<TDPointList> PolygonOpening(const TDPointList& ring, double ASwell) {
  TDPointList written(ring);
  OffsetPolygon(written, ASwell);
  const std::optional<TArea> exact = TrueOffset(ring, ASwell);
  // Coordinates beyond what the area arithmetic takes: the vertex offset alone.
  if (!exact) return {written};
  // Kept only when it is right by either reading: where the vertex offset
  // has laid a ring over itself (the two sides of a cut moved apart), a host
  // that fills by the even-odd rule would leave the overlap covered.
  const std::optional<TArea> writtenArea = AreaOfRing(written);
  if (writtenArea && SameArea(*writtenArea, *exact, MatchTolerance(ASwell))) {
    const std::optional<TArea> evenOdd = AreaOfRing(written, true);
    if (evenOdd && SameArea(*evenOdd, *writtenArea, AreaTolerance)) return {written};
  }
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
