// The side index visits only edges that can count for a probe and counts them
// with the same expressions as the plain scan, so it never changes its answer.
#include "geometry/offset/offset_side_index.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace coppervent::offset_detail {

void TRingSideIndex::Build(const TDPointList& P, const TTolerances& tol) {
  FRing = &P;
  FTol = tol;
  FMode = TMode::Scan;
  const int n = P.Count();
  if (n < SmallSideRing) return;
  if (n < GridSideRing) {
    for (const TDPoint& v : P)
      if (!std::isfinite(v.x) || !std::isfinite(v.y)) return;
    BuildGrid();
    return;
  }
  FMode = TMode::Tree;
  FTree.Build(P, tol);
}

// The bands of the tree, flat: every edge is listed in each band between two
// neighbouring distinct y that it spans, every vertex under its y. The ring's
// coordinates are all finite.
void TRingSideIndex::BuildGrid() {
  const TDPointList& P = *FRing;
  const int n = P.Count();
  FMode = TMode::Grid;
  FByY.resize(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) At(FByY, k) = {At(P, k).y, k};
  SortRuns(FByY, FSortBuffer, FSortRuns);
  FBandEnds.clear();
  FBandOf.resize(static_cast<size_t>(n));
  for (const auto& [y, k] : FByY) {
    if (FBandEnds.empty() || FBandEnds.back() != y) FBandEnds.push_back(y);
    At(FBandOf, k) = static_cast<int>(FBandEnds.size()) - 1;
  }
  const int ends = static_cast<int>(FBandEnds.size());
  auto next = [n](int e) { return e + 1 < n ? e + 1 : 0; };
  // Counts at [band + 2], summed up to the starts at [band + 1], which the
  // filling moves on to the ends: then [band] .. [band + 1] is the band. An
  // edge can only count for a probe at y when low <= y < high; level edges
  // never count. The vertices go the same way, by their distinct y.
  FBucketFirst.assign(static_cast<size_t>(ends + 2), 0);
  FBucketVertexFirst.assign(static_cast<size_t>(ends + 2), 0);
  for (int e = 0; e < n; ++e) {
    const int a = At(FBandOf, e);
    const int b = At(FBandOf, next(e));
    for (int k = std::min(a, b); k < std::max(a, b); ++k) ++At(FBucketFirst, k + 2);
    ++At(FBucketVertexFirst, a + 2);
  }
  for (int k = 2; k < ends + 2; ++k) {
    At(FBucketFirst, k) += At(FBucketFirst, k - 1);
    At(FBucketVertexFirst, k) += At(FBucketVertexFirst, k - 1);
  }
  FBucketEdges.resize(static_cast<size_t>(FBucketFirst.back()));
  FBucketVertices.resize(static_cast<size_t>(n));
  for (int e = 0; e < n; ++e) {
    const int a = At(FBandOf, e);
    const int b = At(FBandOf, next(e));
    for (int k = std::min(a, b); k < std::max(a, b); ++k) At(FBucketEdges, At(FBucketFirst, k + 1)++) = e;
    At(FBucketVertices, At(FBucketVertexFirst, a + 1)++) = e;
  }
}

// The band FBandEnds[k] <= y < FBandEnds[k + 1] of a probe, -1 below all; a
// probe lies near its vertex, so the band is found by stepping from the
// vertex's y. A NaN stays at the vertex's band, where no edge counts for it.
int TRingSideIndex::GridBand(const TDPoint& probe, int near) const {
  const int ends = static_cast<int>(FBandEnds.size());
  int k = At(FBandOf, near);
  if (probe.y >= At(FBandEnds, k)) {
    while (k + 1 < ends && At(FBandEnds, k + 1) <= probe.y) ++k;
  } else {
    while (k >= 0 && At(FBandEnds, k) > probe.y) --k;
  }
  return k;
}

// Every vertex equal to the probe lies within Epsilon of its y, give or take
// the rounding of the difference; the margin takes in more than that.
bool TRingSideIndex::GridOnVertex(const TDPoint& probe, int band) const {
  if (std::isnan(probe.y)) return false;
  const double margin = 2 * FTol.Epsilon + 1e-12 * std::abs(probe.y);
  const int ends = static_cast<int>(FBandEnds.size());
  // The distinct y from first up to, not including, last lie within the margin.
  int first = band + 1;
  while (first > 0 && At(FBandEnds, first - 1) >= probe.y - margin) --first;
  int last = band + 1;
  while (last < ends && At(FBandEnds, last) <= probe.y + margin) ++last;
  for (int m = At(FBucketVertexFirst, first); m < At(FBucketVertexFirst, last); ++m) {
    const TDPoint& v = At(*FRing, At(FBucketVertices, m));
    if (std::abs(v.x - probe.x) <= FTol.Epsilon && std::abs(v.y - probe.y) <= FTol.Epsilon) return true;
  }
  return false;
}

// The band holds every edge that can count for the probe.
int TRingSideIndex::GridWinding(const TDPoint& probe, int band) const {
  if (band < 0 || band + 1 >= static_cast<int>(FBandEnds.size())) return 0;
  const TDPointList& P = *FRing;
  const int n = P.Count();
  int w = 0;
  for (int m = At(FBucketFirst, band); m < At(FBucketFirst, band + 1); ++m) {
    const int i = At(FBucketEdges, m);
    w += WindingStep(At(P, i), At(P, i + 1 < n ? i + 1 : 0), probe);
  }
  return w;
}

bool TRingSideIndex::IsInPoly(const TDPoint& probe, int near) const {
  const TDPointList& ring = *FRing;
  const int n = ring.Count();
  if (n < 3) return false;
  if (FMode == TMode::Grid) {
    // Any vertex will do as a start, only the steps grow with the distance.
    const int band = GridBand(probe, near >= 0 && near < n ? near : 0);
    return GridOnVertex(probe, band) || GridWinding(probe, band) != 0;
  }
  if (FMode == TMode::Scan) {
    // TDPoint::IsInPoly(FRing, true, FTol), its comparisons written out.
    for (const TDPoint& v : ring)
      if (std::abs(v.x - probe.x) <= FTol.Epsilon && std::abs(v.y - probe.y) <= FTol.Epsilon) return true;
    int w = 0;
    for (int i = 0; i < n; ++i) w += WindingStep(At(ring, i), At(ring, i + 1 < n ? i + 1 : 0), probe);
    return w != 0;
  }
  return FTree.IsInPoly(probe);
}

}  // namespace coppervent::offset_detail
