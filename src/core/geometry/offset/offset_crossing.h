#pragma once
// The crossing search and the cuts of the indexed loop removal, on the linked
// ring: the same crossings, lengths and cuts as the plain RemoveLoops.
#include "geometry/offset/offset_linked_ring.h"
#include "geometry/point.h"

namespace coppervent::offset_detail {

struct TCrossing {
  int j = 0;    // position of the earlier edge's end; 0 for none
  int idJ = -1;
  TDPoint X;
};

// The crossing search for the current edge ending at idI (position i): for j
// from i - 2 down to 1, the first edge that meets it, by the ring's tolerances.
TCrossing FindCrossing(const TLinkedRing& ring, int i, int idI);

// Whether the plain loop removal keeps the rest of the ring (L2 > L1) at the
// crossing X of the edges ending at positions i and j (ids idI and idJ); last
// and idLast: the ring's last position and id.
bool KeepsTheRest(TLinkedRing& ring, const TDPoint& X, int i, int j, int last, int idJ, int idI, int idLast);

// X replaces the earlier edge's end; the loop between the two edges goes.
void CutKeepingTheRest(TLinkedRing& ring, const TCrossing& c, int idI);
// X replaces the current edge's end; all but the loop goes, and the loop's
// last id becomes the ring's last.
void CutKeepingTheLoop(TLinkedRing& ring, const TCrossing& c, int idI);

}  // namespace coppervent::offset_detail
