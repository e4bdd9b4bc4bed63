#pragma once
// The inside test of the outline offset's probes, close to n log n on outlines
// of many thousand points. It gives exactly, bit for bit, what the plain path's
// probe.IsInPoly(P, true, tol) gives; the tests hold it to it.
#include <vector>

#include "geometry/offset/offset_index_tools.h"
#include "geometry/offset/offset_side_tree.h"
#include "geometry/point.h"

namespace coppervent::offset_detail {

// Below SmallSideRing points the side index scans the ring as IsInPoly does;
// below GridSideRing it lists the edges per band of y, without the tree.
inline constexpr int SmallSideRing = 24;
inline constexpr int GridSideRing = 1024;

// probe.IsInPoly(P, true, tol) for many probes against one ring P, which must
// stay unchanged (it is borrowed) while the index is in use. One index can be
// built again and again for other rings: it keeps its buffers.
class TRingSideIndex {
public:
  TRingSideIndex() = default;
  TRingSideIndex(const TDPointList& P, const TTolerances& tol) { Build(P, tol); }
  void Build(const TDPointList& P, const TTolerances& tol);
  // near: a vertex the probe lies close to, which only speeds the search up.
  bool IsInPoly(const TDPoint& probe, int near = -1) const;

private:
  void BuildGrid();
  int GridBand(const TDPoint& probe, int near) const;
  bool GridOnVertex(const TDPoint& probe, int band) const;
  int GridWinding(const TDPoint& probe, int band) const;

  const TDPointList* FRing = nullptr;
  TTolerances FTol;
  // Below SmallSideRing points nothing is built: both tests scan the ring, as
  // they do for a ring with a coordinate that is not finite below GridSideRing.
  // Below GridSideRing every band of y lists the edges spanning it and the
  // vertices in it (cheap to build, but a band spanned by many edges is slow);
  // above, the tree (offset_side_tree.h).
  enum class TMode { Scan, Grid, Tree } FMode = TMode::Scan;
  std::vector<TKeyed> FByY;             // the vertices by y
  std::vector<TKeyed> FSortBuffer;
  std::vector<int> FSortRuns;
  std::vector<int> FBandOf;             // of every vertex: the index of its y in FBandEnds
  std::vector<int> FBucketFirst;        // into FBucketEdges, per band and one more
  std::vector<int> FBucketEdges;        // edges (by start vertex)
  std::vector<int> FBucketVertexFirst;  // into FBucketVertices, per distinct y and one more
  std::vector<int> FBucketVertices;     // vertices
  // The distinct y of the vertices, ascending: the ends of the elementary bands.
  std::vector<double> FBandEnds;
  TRingSideTree FTree;
};

}  // namespace coppervent::offset_detail
