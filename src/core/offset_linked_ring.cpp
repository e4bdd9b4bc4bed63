/*
 * Three parallel segment trees, leaves starting at FSize, hold live flags, sums and boxes per
 * point id, beside previous and next links. Ids stay fixed when points die; Position and IdAt
 * convert between an id and its place among the live.
 */
#include "offset_linked_ring.h"

namespace coppervent::offset_detail {

TLinkedRing::TLinkedRing(TRing& R) : FR(R), FCount(static_cast<int>(R.size())) {
  FSize = PowerOfTwoAtLeast(FCount);
  for (int s = FSize; s > 1; s >>= 1) ++FDepth;
  FAlive.assign(static_cast<size_t>(2 * FSize), 0);
  FSum.assign(static_cast<size_t>(2 * FSize), 0.0);
  FBox.assign(static_cast<size_t>(2 * FSize), NoBox);
  FPrev.resize(static_cast<size_t>(FCount));
  FNext.resize(static_cast<size_t>(FCount));
  for (int id = 0; id < FCount; ++id) {
    At(FPrev, id) = id - 1;
    At(FNext, id) = id + 1 < FCount ? id + 1 : -1;
    At(FAlive, FSize + id) = 1;
    if (id > 0) SetEdgeLeaf(id);
  }
  for (int node = FSize - 1; node >= 1; --node) Pull(node);
}

// Clears this id's leaf alone; FPrev and FNext keep their old links.
void TLinkedRing::Kill(int id) {
  const size_t leaf = static_cast<size_t>(FSize + id);
  FAlive[leaf] = 0;
  FSum[leaf] = 0;
  FBox[leaf] = NoBox;
  PullUp(id);
}

int TLinkedRing::Position(int id) const {
  int count = 0;
  // A right child adds its left sibling's live count: with ids 0 to 3 and 1 dead, id 3 gives 1 + 1
  // = 2.
  for (int node = FSize + id; node > 1; node >>= 1)
    if (node & 1) count += At(FAlive, node - 1);
  return count;
}

// Needs 0 <= position < live count, or the descent ends on a leaf that isn't live.
int TLinkedRing::IdAt(int position) const {
  int node = 1;
  while (node < FSize) {
    const int left = At(FAlive, 2 * node);
    if (position < left) {
      node = 2 * node;
    } else {
      position -= left;
      node = 2 * node + 1;
    }
  }
  return node - FSize;
}

double TLinkedRing::Lengths(int first, int lastId) const {
  double sum = 0;
  if (first > lastId) return sum;
  int l = first + FSize;
  int r = lastId + FSize + 1;
  while (l < r) {
    if (l & 1) sum += At(FSum, l++);
    if (r & 1) sum += At(FSum, --r);
    l >>= 1;
    r >>= 1;
  }
  return sum;
}

}  // namespace coppervent::offset_detail
