#pragma once
// Indexes that keep the outline offset close to n log n on outlines of many
// thousand points: the inside test of the probes and the crossing search of the
// loop removal. Each gives exactly, bit for bit, what the plain scan of
// offset.cpp gives; the tests hold them to it.
#include <vector>

#include "common.h"
#include "offset.h"

namespace coppervent::offset_detail {

// probe.IsInPoly(P, true) for many probes against one ring P, which must stay
// unchanged (it is borrowed) while the index is in use.
class TRingSideIndex {
public:
  explicit TRingSideIndex(const TDPointList& P);
  bool IsInPoly(const TDPoint& probe) const;

private:
  bool OnVertex(const TDPoint& probe) const;
  int Winding(const TDPoint& probe) const;

  const TDPointList& FRing;
  // The vertices that can equal a point (no NaN), by x, then y.
  std::vector<TDPoint> FByX;
  // The distinct y of the vertices, ascending: the ends of the elementary bands.
  std::vector<double> FBandEnds;
  // A segment tree over the bands; node k holds the edges (by start vertex)
  // FEdges[FNodeFirst[k] .. FNodeFirst[k + 1]) spanning its bands.
  int FLeaves = 0;
  std::vector<int> FNodeFirst;
  std::vector<int> FEdges;
};

// Whether the direction phi from cur points into the ring (same as PointsInside).
bool PointsInside(const TRingSideIndex& index, const TDPoint& cur, double phi);

// RemoveLoops with a spatial index over the edges and a linked ring instead of
// shifting the points: the same cuts, points and source indices.
void RemoveLoopsIndexed(TRing& R);

}  // namespace coppervent::offset_detail
