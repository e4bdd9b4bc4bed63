/*
 * Fills the leaves in ring order first, then the inner nodes from the bottom up, as each needs
 * both children done.
 */
#include "geometry/offset/offset_linked_ring.h"

namespace coppervent::offset_detail {

TLinkedRing::TLinkedRing(TRing& R, const TTolerances& tol) : FR(R), FTol(tol), FCount(static_cast<int>(R.size())) {
  FSize = PowerOfTwoAtLeast(FCount);
  for (int s = FSize; s > 1; s >>= 1) ++FDepth;
  // Five points give FSize 8: leaves 8 to 12 live, 13 to 15 stay empty.
  FAlive.assign(static_cast<size_t>(2 * FSize), 0);
  FSum.assign(static_cast<size_t>(2 * FSize), 0.0);
  FBox.assign(static_cast<size_t>(2 * FSize), NoBox);
  FPrev.resize(static_cast<size_t>(FCount));
  FNext.resize(static_cast<size_t>(FCount));
  for (int id = 0; id < FCount; ++id) {
    At(FPrev, id) = id - 1;
    At(FNext, id) = id + 1 < FCount ? id + 1 : -1;
    At(FAlive, FSize + id) = 1;
    // Id 0 ends no edge, so its leaf counts only as a living point.
    if (id > 0) SetEdgeLeaf(id);
  }
  for (int node = FSize - 1; node >= 1; --node) Pull(node);
}

}  // namespace coppervent::offset_detail
