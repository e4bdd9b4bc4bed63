/*
 * Builds the tree of nets from the bottom up and finds nets in it. Each append of a segment, trace
 * or net passes ownership to the parent and adds the child's counts to the parent's totals; traces
 * and segments also get their upward link. Nothing recounts later, so a selection changed after
 * the append leaves the totals as they were.
 */
#include "board/nets.h"

#include "base/errors.h"
#include "base/texts.h"

namespace coppervent {

void TSegmentPoints::Add(const TDPoint& point) {
  if (FCount == Capacity) throw EListIndexError(std::string(texts::SegmentFull));
  FPoints[FCount++] = point;
}

void TNetTrace::AppendSegment(std::unique_ptr<TLineSegment> ASegment) {
  ASegment->SetTrace(this);
  const bool selected = ASegment->Selected();
  FSegments.push_back(std::move(ASegment));
  if (selected) ++FSelectedSegmentsCount;
}

void TNet::AppendTrace(std::unique_ptr<TNetTrace> ATrace) {
  ATrace->SetNet(this);
  TNetTrace& trace = *ATrace;
  FTraces.push_back(std::move(ATrace));
  if (trace.Selected()) ++FSelectedTracesCount;
  FSegmentsCount += static_cast<int>(trace.Segments().size());
  FSelectedSegmentsCount += trace.SelectedSegmentsCount();
}

void TNetList::AppendNet(std::unique_ptr<TNet> ANet) {
  FTotalSelectedSegments += ANet->SelectedSegmentsCount();
  FTotalSelectedTraces += ANet->SelectedTracesCount();
  // For a repeated id emplace keeps the first net. The pointer stays good when FItems grows, since
  // only the unique_ptrs move.
  FFirstById.emplace(ANet->Id(), ANet.get());
  FItems.push_back(std::move(ANet));
}

void TNetList::AppendNets(TNetList&& other) {
  for (std::unique_ptr<TNet>& net : other.FItems) AppendNet(std::move(net));
  // Drops the emptied pointers, the counts and the id map, which still points at nets now owned
  // here.
  other.Clear();
}

TNet* TNetList::GetNet(int Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return FItems[static_cast<size_t>(Index)].get();
}

TNet* TNetList::GetIdItem(int NId) const {
  const auto it = FFirstById.find(NId);
  return it == FFirstById.end() ? nullptr : it->second;
}

TNet* TNetList::GetNamedNet(const std::string& NetName) const {
  for (const auto& net : FItems)
    if (net->Name() == NetName) return net.get();
  return nullptr;
}

void TNetList::Clear() {
  FItems.clear();
  FFirstById.clear();
  FTotalSelectedSegments = 0;
  FTotalSelectedTraces = 0;
}

}  // namespace coppervent
