#pragma once
// The side index's tree for rings of GridSideRing points and more: a segment
// tree over the bands of y whose nodes hold the edges spanning their bands,
// so that a probe's test visits a few nodes and, in each, only the edges whose
// x range reaches near the probe.
#include <vector>

#include "geometry/offset/offset_index_tools.h"
#include "geometry/point.h"

namespace coppervent::offset_detail {

// probe.IsInPoly(P, true), bit for bit, for many probes against one ring P,
// which must stay unchanged (it is borrowed) while the tree is in use. Built
// again for other rings, it keeps its buffers.
class TRingSideTree {
public:
  void Build(const TDPointList& P, const TTolerances& tol);
  bool IsInPoly(const TDPoint& probe) const { return OnVertex(probe) || Winding(probe) != 0; }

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

  // The steps of Build, one function each.
  struct TTreeEdges;
  void SortVerticesByX();
  bool BandVertices(TTreeEdges& edges);
  void OrderTreeEdges(TTreeEdges& edges) const;
  void FillTreeNodes(TTreeEdges& edges);
  void GroupTreeNodes(const TTreeEdges& edges);

  const TDPointList* FRing = nullptr;
  TTolerances FTol;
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
