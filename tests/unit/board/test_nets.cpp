/*
 * Tests the ownership tree of nets, traces and segments: appending moves a child into its parent,
 * sets the child's link upward and adds its counts to the parent's. Counts are taken at the moment
 * of appending, so a tree has to be built from the leaves up. Lookups in the net list by index, id
 * and name are checked as well.
 */
#include <gtest/gtest.h>

#include "base/errors.h"
#include "base/units.h"
#include "board/nets.h"

using namespace coppervent;

namespace {

std::unique_ptr<TLineSegment> Segment(bool selected) {
  auto s = std::make_unique<TLineSegment>();
  s->SetSelected(selected);
  s->AppendPoint({0, 0});
  s->AppendPoint({1, 0});
  return s;
}

// Makes one segment per flag. The trace's own flag is set separately, so a selected trace can hold
// unselected segments and the other way round.
std::unique_ptr<TNetTrace> Trace(bool selected, std::initializer_list<bool> segments) {
  auto t = std::make_unique<TNetTrace>();
  t->SetSelected(selected);
  for (bool s : segments) t->AppendSegment(Segment(s));
  return t;
}

}  // namespace

TEST(Nets, NewSegmentDefaults) {
  TLineSegment s;
  EXPECT_EQ(s.Trace(), nullptr);
  EXPECT_EQ(s.Points().Count(), 0);
  EXPECT_EQ(s.Width(), 0);
  EXPECT_EQ(s.Side(), smlNone);
  EXPECT_FALSE(s.Arc());
  EXPECT_FALSE(s.Selected());
}

TEST(Nets, SegmentHoldsAtMostTheThreePointsOfAnArc) {
  TLineSegment arc;
  for (TDPoint p : {TDPoint{0, 0}, TDPoint{1, 1}, TDPoint{2, 0}}) arc.AppendPoint(p);
  EXPECT_PRED3(Coincide, arc.Points().back(), TDPoint(2, 0), TolerancesForUnits(luMm));
  // Three points fill the segment's fixed room: start, middle and end of an arc.
  EXPECT_THROW(arc.AppendPoint({3, 0}), EListIndexError);
  EXPECT_EQ(arc.Points().Count(), 3) << "the fourth point is refused, not written past the end";
}

TEST(Nets, CountersAccumulateWhenAppendedAndLinksPointUp) {
  auto net = std::make_unique<TNet>(7, "GND");
  net->AppendTrace(Trace(true, {false, false}));
  net->AppendTrace(Trace(false, {true, false, true}));  // selected segments in an unselected trace
  net->AppendTrace(Trace(true, {}));                    // counts as selected, adds no segment
  // Traces one and three are selected, giving 2. Segments add up to 2 + 3 + 0 = 5, of which only
  // the two in the middle trace are selected.
  EXPECT_EQ(net->SelectedTracesCount(), 2);
  EXPECT_EQ(net->SegmentsCount(), 5);
  EXPECT_EQ(net->SelectedSegmentsCount(), 2);
  for (const auto& trace : net->Traces()) {
    EXPECT_EQ(trace->Net(), net.get());
    for (const auto& segment : trace->Segments()) EXPECT_EQ(segment->Trace(), trace.get());
  }

  TNetList list;
  // Taken before the move, which leaves net empty; the list keeps the same object alive.
  TNet* gnd = net.get();
  list.AppendNet(std::move(net));
  auto other = std::make_unique<TNet>(7, "VCC");
  other->AppendTrace(Trace(false, {true}));
  list.AppendNet(std::move(other));
  // The first net brings 2 selected segments and the second 1; the second's trace is unselected,
  // so the trace total stays 2.
  EXPECT_EQ(list.TotalSelectedSegments(), 3);
  EXPECT_EQ(list.TotalSelectedTraces(), 2);

  EXPECT_EQ(list.GetNet(-1), nullptr);
  EXPECT_EQ(list.GetNet(2), nullptr);
  EXPECT_EQ(list.GetNet(0), gnd);
  EXPECT_EQ(list.GetIdItem(7), gnd);  // the first of two nets with one id
  EXPECT_EQ(list.GetIdItem(8), nullptr);
  EXPECT_EQ(list.GetNamedNet("gnd"), nullptr);
  EXPECT_EQ(list.GetNamedNet("VCC"), list.GetNet(1));
}

TEST(Nets, CountersAreNotRecomputedAfterAppending) {
  auto trace = Trace(false, {false});
  // Stays valid after the move because the net now owns the trace. The segment added through it
  // raises the trace's count but not the net's.
  TNetTrace* t = trace.get();
  TNet net(1, "N");
  net.AppendTrace(std::move(trace));
  t->AppendSegment(Segment(true));
  EXPECT_EQ(net.SegmentsCount(), 1);
  EXPECT_EQ(net.SelectedSegmentsCount(), 0);
  EXPECT_EQ(t->SelectedSegmentsCount(), 1);
}
