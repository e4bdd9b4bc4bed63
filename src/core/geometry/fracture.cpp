// A piece with holes as one ring, the way the host writes its fills: every hole
// joined to the outline by a cut of zero width, out and back along one line.
#include <algorithm>
#include <iterator>
#include <optional>

#include "geometry/area.h"

namespace coppervent {

namespace {

// Where a ray from p to the left first meets the ring: the index of the edge's
// start and the point met. The edges that cross p's height count with one end
// above it and the other not, so a ray through a vertex meets one edge there.
std::optional<std::pair<size_t, TDPoint>> FirstHitToTheLeft(const TDPointList& ring, const TDPoint& p) {
  std::optional<std::pair<size_t, TDPoint>> best;
  for (size_t i = 0; i < ring.size(); ++i) {
    const TDPoint& a = ring[i];
    const TDPoint& b = ring[(i + 1) % ring.size()];
    if ((a.y > p.y) == (b.y > p.y)) continue;
    // At an end on p's height, that end itself: worked out, the crossing can
    // round to just right of p, and a hole touching its outline there would
    // find nothing to cut to.
    const double x = b.y == p.y ? b.x : a.y == p.y ? a.x : a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
    if (x > p.x || (best && x <= best->second.x)) continue;
    best = std::make_pair(i, TDPoint(x, p.y));
  }
  return best;
}

std::optional<std::pair<size_t, TDPoint>> NearestVertex(const TDPointList& ring, const TDPoint& p) {
  if (ring.empty()) return std::nullopt;
  size_t best = 0;
  for (size_t i = 1; i < ring.size(); ++i)
    if (ring[i].Distance(p) < ring[best].Distance(p)) best = i;
  return std::make_pair(best, ring[best]);
}

// The hole's ring starting and ending at its leftmost vertex (the lowest of
// several), which nothing of the hole lies left of.
TDPointList FromLeftmost(const TDPointList& hole) {
  const auto leftmost = std::min_element(hole.begin(), hole.end(), [](const TDPoint& a, const TDPoint& b) {
    return a.x < b.x || (a.x == b.x && a.y < b.y);
  });
  TDPointList ring(leftmost, hole.end());
  ring.insert(ring.end(), hole.begin(), leftmost);
  ring.push_back(ring.front());
  return ring;
}

// Joins the hole to ring by a cut to the left from its leftmost vertex: ring
// then runs ..., a, hit, hole from its leftmost vertex round to it again, hit, b, ...
void JoinHole(TDPointList& ring, const TDPointList& hole) {
  if (hole.empty()) return;
  const TDPointList around = FromLeftmost(hole);
  std::optional<std::pair<size_t, TDPoint>> hit = FirstHitToTheLeft(ring, around.front());
  // Nothing to the left (a hole that is not inside its outline): cut to the
  // nearest vertex rather than lose the hole.
  if (!hit) hit = NearestVertex(ring, around.front());
  if (!hit) return;
  const auto [edge, at] = *hit;
  const size_t next = (edge + 1) % ring.size();
  TDPointList cut(around);
  size_t after = edge;
  // A hit on a vertex cuts to that vertex rather than to a second point on top of it.
  if (ring[edge].x == at.x && ring[edge].y == at.y) {
    cut.push_back(ring[edge]);
  } else if (ring[next].x == at.x && ring[next].y == at.y) {
    cut.push_back(ring[next]);
    after = next;
  } else {
    cut.insert(cut.begin(), at);
    cut.push_back(at);
  }
  ring.insert(ring.begin() + static_cast<std::ptrdiff_t>(after + 1), cut.begin(), cut.end());
}

}  // namespace

TDPointList FracturedRing(const TAreaPiece& piece) {
  TDPointList ring = piece.Outline;
  // From left to right: a cut to the left then meets the outline or a hole
  // joined before it, never a hole still to come.
  std::vector<const TDPointList*> holes;
  for (const TDPointList& hole : piece.Holes)
    if (!hole.empty()) holes.push_back(&hole);
  const auto leftmostX = [](const TDPointList* hole) {
    return std::min_element(hole->begin(), hole->end(), [](const TDPoint& a, const TDPoint& b) { return a.x < b.x; })->x;
  };
  std::stable_sort(holes.begin(), holes.end(),
                   [&](const TDPointList* a, const TDPointList* b) { return leftmostX(a) < leftmostX(b); });
  for (const TDPointList* hole : holes) JoinHole(ring, *hole);
  return ring;
}

}  // namespace coppervent
