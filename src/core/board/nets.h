#pragma once
// The board's conductors: a list of nets, each of traces, each of segments.
// Owners hold their children by unique_ptr; the upward links Trace and Net borrow.
// Selection counters are summed when a piece is appended, so a trace must be
// complete before it joins its net, and a net before it joins the list.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "board/mask_side.h"
#include "geometry/point.h"

namespace coppervent {

class TNetTrace;
class TNet;

// The two ends of a straight segment or the three points of an arc, held in the
// segment itself: boards have millions of segments, and a list on the heap for
// each would cost an allocation and twice the memory.
class TSegmentPoints {
public:
  static constexpr int Capacity = 3;

  int Count() const { return FCount; }
  size_t size() const { return FCount; }
  bool empty() const { return FCount == 0; }
  const TDPoint* begin() const { return FPoints; }
  const TDPoint* end() const { return FPoints + FCount; }
  TDPoint* begin() { return FPoints; }
  TDPoint* end() { return FPoints + FCount; }
  const TDPoint& front() const { return FPoints[0]; }
  const TDPoint& back() const { return FPoints[FCount - 1]; }
  const TDPoint& operator[](int index) const { return FPoints[index]; }
  TDPoint& operator[](int index) { return FPoints[index]; }
  operator std::span<const TDPoint>() const { return {FPoints, FCount}; }

  // EListIndexError when the segment has all its points already.
  void Add(const TDPoint& point);

private:
  TDPoint FPoints[Capacity];
  uint8_t FCount = 0;
};

class TLineSegment {
public:
  TLineSegment() = default;
  TLineSegment(const TLineSegment&) = delete;
  TLineSegment& operator=(const TLineSegment&) = delete;
  ~TLineSegment() = default;

  TNetTrace* Trace() const { return FTrace; }  // borrowed
  void SetTrace(TNetTrace* trace) { FTrace = trace; }
  const TSegmentPoints& Points() const { return FPointList; }
  TSegmentPoints& Points() { return FPointList; }
  double Width() const { return FWidth; }
  void SetWidth(double value) { FWidth = value; }
  // The side of the board, and so the mask layer, the copper lies on.
  TSolderMaskLayer Side() const { return FSide; }
  void SetSide(TSolderMaskLayer value) { FSide = value; }
  bool Arc() const { return FArc; }
  void SetArc(bool value) { FArc = value; }
  bool Selected() const { return FSelected; }
  void SetSelected(bool value) { FSelected = value; }

  void AppendPoint(const TDPoint& APoint) { FPointList.Add(APoint); }

private:
  TNetTrace* FTrace = nullptr;
  // The flags and the layer go into the room after the point count, and take
  // no room of their own: a million segments are read into memory at once.
  [[no_unique_address]] TSegmentPoints FPointList;
  bool FArc = false;
  bool FSelected = false;
  TSolderMaskLayer FSide = smlNone;
  double FWidth = 0;
};

class TNetTrace {
public:
  TNetTrace() = default;
  TNetTrace(const TNetTrace&) = delete;
  TNetTrace& operator=(const TNetTrace&) = delete;
  virtual ~TNetTrace() = default;

  TNet* Net() const { return FNet; }  // borrowed
  void SetNet(TNet* net) { FNet = net; }
  const std::vector<std::unique_ptr<TLineSegment>>& Segments() const { return FSegments; }
  bool Selected() const { return FSelected; }
  void SetSelected(bool value) { FSelected = value; }
  int SelectedSegmentsCount() const { return FSelectedSegmentsCount; }

  // Takes ownership; counts the segment if it is selected.
  void AppendSegment(std::unique_ptr<TLineSegment> ASegment);
  void ReserveSegments(size_t count) { FSegments.reserve(count); }

private:
  TNet* FNet = nullptr;
  std::vector<std::unique_ptr<TLineSegment>> FSegments;
  bool FSelected = false;
  int FSelectedSegmentsCount = 0;
};

class TNet {
public:
  TNet(int NetId, std::string AName) : FId(NetId), FName(std::move(AName)) {}
  TNet(const TNet&) = delete;
  TNet& operator=(const TNet&) = delete;
  virtual ~TNet() = default;

  int Id() const { return FId; }
  const std::string& Name() const { return FName; }
  const std::vector<std::unique_ptr<TNetTrace>>& Traces() const { return FTraces; }
  int SelectedTracesCount() const { return FSelectedTracesCount; }
  int SegmentsCount() const { return FSegmentsCount; }
  int SelectedSegmentsCount() const { return FSelectedSegmentsCount; }

  void AppendTrace(std::unique_ptr<TNetTrace> ATrace);

private:
  int FId;
  std::string FName;
  std::vector<std::unique_ptr<TNetTrace>> FTraces;
  int FSelectedTracesCount = 0;
  int FSegmentsCount = 0;
  int FSelectedSegmentsCount = 0;
};

class TNetList {
public:
  TNetList() = default;
  TNetList(const TNetList&) = delete;
  TNetList& operator=(const TNetList&) = delete;
  virtual ~TNetList() = default;

  const std::vector<std::unique_ptr<TNet>>& Items() const { return FItems; }
  int Count() const { return static_cast<int>(FItems.size()); }
  int TotalSelectedSegments() const { return FTotalSelectedSegments; }
  int TotalSelectedTraces() const { return FTotalSelectedTraces; }

  void AppendNet(std::unique_ptr<TNet> ANet);
  // Moves other's nets to the end, in their order; other is left empty.
  void AppendNets(TNetList&& other);
  TNet* GetNet(int Index) const;           // none outside 0..Count-1
  TNet* GetIdItem(int NId) const;          // first net with that Id
  TNet* GetNamedNet(const std::string& NetName) const;  // exact, case-sensitive
  void Clear();

private:
  std::vector<std::unique_ptr<TNet>> FItems;
  std::unordered_map<int, TNet*> FFirstById;  // shapes look their net up by id, one per shape
  int FTotalSelectedSegments = 0;
  int FTotalSelectedTraces = 0;
};

}  // namespace coppervent
