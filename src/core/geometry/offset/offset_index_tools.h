#pragma once
// What the indexes of the outline offset share: element access by the int
// indices they use throughout, the size of a complete tree, the bit equality of
// points, and a sort for keys taken along a ring.
#include <cstring>
#include <utility>
#include <vector>

#include "geometry/point.h"

namespace coppervent::offset_detail {

// A key and what it belongs to.
using TKeyed = std::pair<double, int>;

// Element i of a vector, for the int indices used throughout.
template <class TVector>
decltype(auto) At(TVector& v, int i) {
  return v[static_cast<size_t>(i)];
}

inline int PowerOfTwoAtLeast(int n) {
  int size = 1;
  while (size < n) size *= 2;
  return size;
}

inline bool SameBits(const TDPoint& a, const TDPoint& b) { return std::memcmp(&a, &b, sizeof(TDPoint)) == 0; }

// Sorts v by key, for keys that rise and fall along a ring in a few long runs:
// the runs are found, the falling ones turned round, and neighbouring runs
// merged until one is left, so a convex ring takes a pass or two and no ring
// more than n log n. Equal keys come in no particular order. buffer and runs
// are scratch.
void SortRuns(std::vector<TKeyed>& v, std::vector<TKeyed>& buffer, std::vector<int>& runs);

}  // namespace coppervent::offset_detail
