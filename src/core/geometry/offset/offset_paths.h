#pragma once
// The two ways through the outline offset. One body (OffsetBy in offset.cpp)
// runs both; each path brings the working ring and the steps that differ: the
// corner, the side test of a corner's probe, the loop removal and the clean-up
// of a shrunk ring. A path lives for one offset of one outline P, which it
// borrows.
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
  explicit TPlainPath(const TDPointList& P) : FP(P) {}

  TRing& Ring() { return FRing; }
  TCorner Corner(int i, double d0, bool inward) const { return CornerPoint(FP, i, d0, inward); }
  bool Inside(const TDPoint& probe, int) const { return probe.IsInPoly(FP, true); }
  static void RemoveLoops(TRing& R) { offset_detail::RemoveLoops(R); }
  void CleanUp(TRing& R, double d0) const { CleanUpShrunkRing(R, FP, d0); }

private:
  const TDPointList& FP;
  TRing FRing;
};

// The indexes: the edge lengths measured once for the corners and the
// clean-up, the side index, the indexed loop removal and the clean-up that
// resumes its scans. What it works in is the thread's, kept from outline to
// outline.
class TIndexedPath {
public:
  explicit TIndexedPath(const TDPointList& P) : FP(P) {
    MeasureEdges(P, FScratch->Lengths);
    FScratch->Side.Build(P);
  }

  TRing& Ring() { return FScratch->R; }
  TCorner Corner(int i, double d0, bool inward) const {
    return MeasuredCornerPoint(FP, FScratch->Lengths, i, d0, inward);
  }
  bool Inside(const TDPoint& probe, int i) const { return FScratch->Side.IsInPoly(probe, i); }
  static void RemoveLoops(TRing& R) { RemoveLoopsIndexed(R); }
  void CleanUp(TRing& R, double d0) const { CleanUpShrunkRingIndexed(R, FP, d0, FScratch->Lengths); }

private:
  struct TBuffers {
    std::vector<double> Lengths;
    TRingSideIndex Side;
    TRing R;
    // The working ring grows with the outline, and the rest with it.
    size_t Held() const { return R.capacity(); }
  };

  const TDPointList& FP;
  TThreadScratch<TBuffers> FScratch;
};

}  // namespace coppervent::offset_detail
