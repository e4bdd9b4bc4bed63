#pragma once
// The inside test of the outline offset's probes, close to n log n on outlines
// of many thousand points. It gives exactly, bit for bit, what the plain path's
// probe.IsInPoly(P, true, tol) gives; the tests hold it to it.
#include <vector>

#include "geometry/offset_index_tools.h"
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
  // The edges of one node of a width class, by their least x: only the few
  // whose x range reaches near the probe are tested; the others lie wholly to
  // its left (they never count) or to its right (each counts its direction).
  struct TGroup {
    int First = 0;  // into FEdges
    int Last = 0;
    double Width = 0;     // the widest x range in the group
    bool Whole = false;   // edges that cannot be bounded: tested one by one
  };

  bool OnVertex(const TDPoint& probe) const;
  int Winding(const TDPoint& probe) const;
  int WindingOfGroup(const TGroup& group, const TDPoint& probe, double margin) const;

  void BuildGrid();

  // The steps of BuildTree, one function each.
  struct TTreeEdges;
  void BuildTree();
  void SortVerticesByX();
  bool BandVertices(TTreeEdges& edges);
  void OrderTreeEdges(TTreeEdges& edges) const;
  void FillTreeNodes(TTreeEdges& edges);
  void GroupTreeNodes(const TTreeEdges& edges);

  int GridBand(const TDPoint& probe, int near) const;
  bool GridOnVertex(const TDPoint& probe, int band) const;
  int GridWinding(const TDPoint& probe, int band) const;

  const TDPointList* FRing = nullptr;
  TTolerances FTol;
  // Below SmallSideRing points nothing is built: both tests scan the ring, as
  // they do for a ring with a coordinate that is not finite below GridSideRing.
  // Below GridSideRing every band of y lists the edges spanning it and the
  // vertices in it (cheap to build, but a band spanned by many edges is slow);
  // above, the tree.
  enum class TMode { Scan, Grid, Tree } FMode = TMode::Scan;
  std::vector<TKeyed> FByY;             // the vertices by y
  std::vector<TKeyed> FSortBuffer;
  std::vector<int> FSortRuns;
  std::vector<int> FBandOf;             // of every vertex: the index of its y in FBandEnds
  std::vector<int> FBucketFirst;        // into FBucketEdges, per band and one more
  std::vector<int> FBucketEdges;        // edges (by start vertex)
  std::vector<int> FBucketVertexFirst;  // into FBucketVertices, per distinct y and one more
  std::vector<int> FBucketVertices;     // vertices
  // The vertices that can equal a point (no NaN), by x, then y.
  std::vector<TDPoint> FByX;
  // The distinct y of the vertices, ascending: the ends of the elementary bands.
  std::vector<double> FBandEnds;
  // A segment tree over the bands; node k holds the groups
  // FGroups[FNodeFirst[k] .. FNodeFirst[k + 1]) of the edges (by start vertex)
  // spanning its bands.
  int FLeaves = 0;
  std::vector<int> FNodeFirst;
  std::vector<TGroup> FGroups;
  std::vector<int> FEdges;
  std::vector<double> FMinX;       // per entry of FEdges
  std::vector<int> FDirectionSum;  // of the edges before each entry: +1 up, -1 down
  // The largest finite coordinate of the ring.
  double FScale = 0;
};

}  // namespace coppervent::offset_detail
