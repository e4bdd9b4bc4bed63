#pragma once
// The two ways through the outline offset. One body (OffsetBy in offset.cpp)
// runs both; each path brings the working ring and the steps that differ: the
// corner, the side test of a corner's probe, the loop removal and the clean-up
// of a shrunk ring. A path lives for one offset of one outline P, which it
// borrows, and works with the tolerances of P's board.
#include <vector>

#include "geometry/offset/offset.h"
#include "geometry/offset/offset_loop_index.h"
#include "geometry/offset/offset_scratch.h"
#include "geometry/offset/offset_side_index.h"

namespace coppervent::offset_detail {

// The plain scans, step by step: quadratic on purpose, the reference that the
// indexed path is held to bit for bit.
class TPlainPath {
public:
  TPlainPath(const TDPointList& P, const TTolerances& tol) : FP(P), FTol(tol) {}

  TRing& Ring() { return FRing; }
  TCorner Corner(int i, double d0, bool inward) const { return CornerPoint(FP, i, d0, inward, FTol); }
  bool Inside(const TDPoint& probe, int) const { return probe.IsInPoly(FP, true, FTol); }
  void RemoveLoops(TRing& R) const { offset_detail::RemoveLoops(R, FTol); }
  void CleanUp(TRing& R, double d0) const { CleanUpShrunkRing(R, FP, d0, FTol); }

private:
  const TDPointList& FP;
  TTolerances FTol;
  TRing FRing;
};

// The indexes: the edge lengths measured once for the corners and the
// clean-up, the side index, the indexed loop removal and the clean-up that
// resumes its scans. What it works in is the thread's, kept from outline to
// outline.
class TIndexedPath {
public:
  TIndexedPath(const TDPointList& P, const TTolerances& tol) : FP(P), FTol(tol) {
    MeasureEdges(P, FScratch->Lengths);
    FScratch->Side.Build(P, tol);
  }

  TRing& Ring() { return FScratch->R; }
  TCorner Corner(int i, double d0, bool inward) const {
    return MeasuredCornerPoint(FP, FScratch->Lengths, i, d0, inward, FTol);
  }
  bool Inside(const TDPoint& probe, int i) const { return FScratch->Side.IsInPoly(probe, i); }
  void RemoveLoops(TRing& R) const { RemoveLoopsIndexed(R, FTol); }
  void CleanUp(TRing& R, double d0) const { CleanUpShrunkRingIndexed(R, FP, d0, FScratch->Lengths, FTol); }

private:
  struct TBuffers {
    std::vector<double> Lengths;
    TRingSideIndex Side;
    TRing R;
    // The working ring grows with the outline, and the rest with it.
    size_t Held() const { return R.capacity(); }
  };

  const TDPointList& FP;
  TTolerances FTol;
  TThreadScratch<TBuffers> FScratch;
};

}  // namespace coppervent::offset_detail
