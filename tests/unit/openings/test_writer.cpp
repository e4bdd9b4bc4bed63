// The mask writers on hand-built boards: one segment's element, the joining of
// straight runs, and the shapes' openings.
#include <cmath>
#include <limits>
#include <numbers>

#include "board_builder.h"
#include "openings/opening_plan.h"
#include "same_points.h"

namespace coppervent {
namespace {

// What a run of the region writes when nothing is left out.
TOpeningPlan Plan(const TProgramState& state, TRegion region, const TItemsLeftOut& leftOut = {}) {
  return testing::PlanOf(state, region, leftOut);
}

using testing::AddNet;
using testing::Chain;
using testing::Item;
using testing::MaskShape;
using testing::Point;
using testing::PointWith;
using testing::SamePoints;
using testing::TSeg;

TEST(SamePointTest, ToleranceAndRelativeRule) {
  struct Case {
    double a, b, tolerance;
    bool same;
  } const cases[] = {
      {1, 1 + 0.9e-8, 1e-8, true},
      {1, 1 + 2e-8, 1e-8, false},
      {0.2, 0.2 + 1e-13, 0, true},    // relative rule: joined widths
      {0.2, 0.2001, 0, false},
      {0, 0.9e-12, 0, true},          // the absolute floor near zero
      {1e6, 1e6 + 5e-7, 0, true},     // relative: 1e-12 of a million
      {1e6, 1e6 + 2e-6, 0, false},
      {std::nan(""), std::nan(""), 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameValue(c.a, c.b, c.tolerance), c.same) << c.a << " " << c.b << " " << c.tolerance;
  }
  EXPECT_TRUE(SamePoint({1, 1}, {1 + 0.9e-8, 1}, 1e-8));
  EXPECT_FALSE(SamePoint({1, 1}, {1, 1 + 2e-8}, 1e-8));
}

// One segment's element: its width swelled on both sides (narrowed by a
// negative swell), the mask side of its copper, an arc's points as Items; an
// inner layer has no mask, and its segment no element.
// GCC 12 at -O3 takes the destruction of the table's vectors for a read of
// uninitialised memory; the table is plain aggregate initialisation.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
TEST(RegionWriterTest, WidthLayerAndArcPoints) {
  struct Case {
    double swell;
    TSeg segment;
    std::string expected;
  } const cases[] = {
      {0.05, {{{0, 0}, {1, 0}}}, MaskShape("Line", "0.3", Point(0, 0) + Point(1, 0))},
      {-0.05, {{{0, 0}, {1, 1}, {2, 0}}, 0.2, smlBottom, false, true},
       MaskShape("Arc", "0.1", Item(0, 0) + Item(1, 1) + Item(2, 0), "Bottom Mask")},
      {0, {{{0, 0}, {1, 0}}, 0.2, smlNone}, ""},
  };
  for (const Case& c : cases) {
    TProgramState state;
    state.Choices.Swell = c.swell;
    AddNet(state.Board.NetList, "N", {{true, {c.segment}}});
    const TOpeningPlan plan = Plan(state, riSelectedTraces);
    EXPECT_EQ(plan.SegmentElements(), c.expected.empty() ? 0 : 1);
    EXPECT_EQ(testing::WrittenShapes(plan), c.expected);
  }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

struct JoinCase {
  const char* name;
  std::vector<TSeg> segments;
  std::string expected;
};

class JoinTest : public ::testing::TestWithParam<JoinCase> {};

TEST_P(JoinTest, WritesSelectedNets) {
  TProgramState state;
  AddNet(state.Board.NetList, "N", {{true, GetParam().segments}});
  const TOpeningPlan plan = Plan(state, riSelectedNets);
  const int written = plan.SegmentElements();
  EXPECT_EQ(testing::WrittenShapes(plan), GetParam().expected);
  int shapes = 0;
  for (size_t at = 0; (at = GetParam().expected.find("<Shape ", at)) != std::string::npos; ++at) ++shapes;
  EXPECT_EQ(written, shapes);
}

const TDPoint P0{0, 0}, P1{1, 0}, P2{1, 1}, P3{2, 1}, P4{2, 2};

INSTANTIATE_TEST_SUITE_P(
    Joining, JoinTest,
    ::testing::Values(
        // a, then a run too long for one shape: two PolyLines.
        JoinCase{"a", Chain({P0, P1, P2, P3, P4}),
                 MaskShape("PolyLine", "0.2", Point(0, 0) + Point(1, 0) + Item(1, 1)) +
                     MaskShape("PolyLine", "0.2", Point(1, 1) + Point(2, 1) + Item(2, 2))},
        // b: the second segment is stored reversed.
        JoinCase{"b", {{{P0, P1}}, {{P2, P1}}},
                 MaskShape("PolyLine", "0.2", Point(0, 0) + Point(1, 0) + Item(1, 1))},
        // c: both start at the reference's first point.
        JoinCase{"c", {{{P0, P1}}, {{P0, P2}}},
                 MaskShape("PolyLine", "0.2", Item(1, 1) + Point(0, 0) + Point(1, 0))},
        // d: the closed triangle.
        JoinCase{"d", Chain({P0, P1, P2, P0}),
                 MaskShape("PolyLine", "0.2", Item(1, 1) + Point(0, 0) + Point(1, 0) + Item(1, 1))},
        // End points 0.9e-8 apart still join; 2e-8 apart they do not.
        JoinCase{"near", {{{P0, P1}}, {{{1 + 0.9e-8, 0}, P2}}, {{{2e-8, 0}, {-1, 0}}}},
                 MaskShape("PolyLine", "0.2", Point(0, 0) + Point(1, 0) + Item(1, 1)) +
                     MaskShape("Line", "0.2", PointWith("X=\"2E-8\" Y=\"0\"") + Point(-1, 0))},
        // Widths within 1e-12 relative join; 0.2001 does not; another layer does not.
        JoinCase{"widths",
                 {{{P0, P1}, 0.2}, {{P1, P2}, 0.2 + 1e-13}, {{P0, {-1, 0}}, 0.2001}, {{{-1, 0}, {-2, 0}}, 0.2001, smlBottom}},
                 MaskShape("PolyLine", "0.2", Point(0, 0) + Point(1, 0) + Item(1, 1)) +
                     MaskShape("Line", "0.2001", Point(0, 0) + Point(-1, 0)) +
                     MaskShape("Line", "0.2001", Point(-1, 0) + Point(-2, 0), "Bottom Mask")},
        // An arc between straight segments stands alone and ends the run.
        JoinCase{"arc",
                 {{{P0, P1}}, {{P1, {1.5, 0.5}, P2}, 0.2, smlTop, false, true}, {{P2, P3}}},
                 MaskShape("Line", "0.2", Point(0, 0) + Point(1, 0)) +
                     MaskShape("Arc", "0.2", Item(1, 0) + Item(1.5, 0.5) + Item(1, 1)) +
                     MaskShape("Line", "0.2", Point(1, 1) + Point(2, 1))},
        // A trace that doubles back: each end of a run grows once, so the run
        // P0-P1-P2 is not carried on from P2 along copper that starts at P1.
        JoinCase{"doubling back", Chain({P0, P1, P2, P1, {3, 0}}),
                 MaskShape("PolyLine", "0.2", Point(0, 0) + Point(1, 0) + Item(1, 1)) +
                     MaskShape("PolyLine", "0.2", Point(1, 1) + Point(1, 0) + Item(3, 0))}),
    [](const ::testing::TestParamInfo<JoinCase>& info) {
      std::string name = info.param.name;
      for (char& c : name)
        if (c == ' ') c = '_';
      return name;
    });

TEST(RegionWriterTest, SkippedSegmentsKeepTheRunOpen) {
  TProgramState state;
  // Selected, unselected, selected: the third is tested against the first.
  TNet& net = AddNet(state.Board.NetList, "N",
                     {{false, {{{P0, P1}, 0.2, smlTop, true}, {{P1, P2}}, {{P2, P0}, 0.2, smlTop, true}}},
                      {false, {{{P0, P1}, 0.2, smlTop, true}, {{P1, P2}}, {{P2, P3}, 0.2, smlTop, true}}}});
  const TOpeningPlan plan = Plan(state, riSelectedSegments);
  EXPECT_EQ(plan.SegmentElements(), 3);
  EXPECT_EQ(testing::WrittenShapes(plan),
            MaskShape("PolyLine", "0.2", Item(1, 1) + Point(0, 0) + Point(1, 0)) +
                MaskShape("Line", "0.2", Point(0, 0) + Point(1, 0)) +
                MaskShape("Line", "0.2", Point(1, 1) + Point(2, 1)));

  // Excluded after the warning, or not writable as finite numbers: skipped too.
  testing::Segment(net, 1, 0).Points()[0].x = std::numeric_limits<double>::infinity();
  const TOpeningPlan without = Plan(state, riSelectedSegments, {{&testing::Segment(net, 0, 0)}, {}});
  EXPECT_EQ(without.SegmentElements(), 2);
  EXPECT_EQ(testing::WrittenShapes(without), MaskShape("Line", "0.2", Point(1, 1) + Point(0, 0)) +
                                               MaskShape("Line", "0.2", Point(1, 1) + Point(2, 1)));
}

TEST(RegionWriterTest, RunsNeverJoinAcrossTraces) {
  TProgramState state;
  AddNet(state.Board.NetList, "N", {{true, Chain({P0, P1})}, {true, Chain({P1, P2})}});
  EXPECT_EQ(Plan(state, riSelectedTraces).SegmentElements(), 2);
}

TEST(WriteShapeOpeningsTest, FilledAndOutlinedShapesInListOrder) {
  TProgramState state;
  state.Choices.Swell = 0.5;
  state.Board.ShapeList.Add(std::make_unique<TShapeFillRect>("Top", -1, TDPointList{{0, 0}, {2, 1}}));
  TShapeBase* rectangle =
      state.Board.ShapeList.Add(std::make_unique<TShapeRectangle>("Bottom", 0.12, TDPointList{{4, 3}, {0, 0}}));
  rectangle->SetLineWidth(0.25);
  TShapeBase* disabled = state.Board.ShapeList.Add(std::make_unique<TShapeLine>("Top", 0.12, TDPointList{{0, 0}, {1, 0}}));
  disabled->SetLineWidth(0.1);
  TShapeBase* unwritable = state.Board.ShapeList.Add(std::make_unique<TShapeLine>("Top", 0.12, TDPointList{{0, 0}, {1, 0}}));
  unwritable->SetLineWidth(std::nan(""));

  // Left out after the warning: no opening.
  const TOpeningPlan plan = Plan(state, riSelectedNets, {{}, {disabled}});
  EXPECT_EQ(plan.ShapeElements(), 2);
  EXPECT_EQ(testing::WrittenShapes(plan),
            MaskShape("FillRect", "", Point(-0.5, 1.5) + Point(2.5, -0.5)) +
                MaskShape("Polyline", "1.25", Point(0, 3) + Point(4, 3) + Point(4, 0) + Point(0, 0) + Point(0, 3),
                          "Bottom Mask"));
}

// Sides that differ by no more than the board's Epsilon make an obround a
// circle: 1e-5 is within it in mils, not in millimetres.
TEST(WriteShapeOpeningsTest, OpeningsTakeTheBoardsTolerances) {
  TProgramState state;
  state.Board.ShapeList.Add(std::make_unique<TShapeObround>("Top", 0.12, TDPointList{{0, 0}, {4, 4 + 1e-5}}))
      ->SetLineWidth(0.2);
  EXPECT_EQ(Plan(state, riSelectedNets).Shapes.at(0).Pieces.Count(), 4);
  state.Board.Tolerances = TolerancesForUnits(luMil);
  EXPECT_EQ(Plan(state, riSelectedNets).Shapes.at(0).Pieces.Count(), 1);
}

// The openings are worked out on several threads, largest shapes first; they
// still come in list order, each as the shape alone gives it.
TEST(WriteShapeOpeningsTest, SplitOnSeveralThreadsKeepsListOrder) {
  TProgramState state;
  state.Choices.Swell = -0.01;
  for (int i = 0; i < 60; ++i) {
    // Star-shaped polygons of 3 to 1500 points, the large ones late in the list.
    const int count = 3 + (i * 37) % 60 * 25;
    TDPointList points;
    for (int k = 0; k < count; ++k) {
      const double angle = 2 * std::numbers::pi * k / count;
      const double radius = k % 2 ? 1.0 : 0.6;
      points.Add(TDPoint(10 * i + radius * std::cos(angle), radius * std::sin(angle)));
    }
    state.Board.ShapeList.Add(std::make_unique<TShapePolygon>("Top", -1, points));
  }
  const TOpeningPlan plan = Plan(state, riSelectedNets, {{}, {state.Board.ShapeList[7]}});
  const auto& openings = plan.Shapes;
  ASSERT_EQ(openings.size(), 59u);
  size_t k = 0;
  for (const auto& shape : state.Board.ShapeList) {
    if (shape.get() == state.Board.ShapeList[7]) continue;
    SCOPED_TRACE(k);
    EXPECT_EQ(openings[k].Copper, shape.get());
    const TShapeList alone = shape->SplitToShapes(state.Choices.Swell, state.Board.Tolerances);
    ASSERT_EQ(openings[k].Pieces.Count(), alone.Count());
    for (int piece = 0; piece < alone.Count(); ++piece)
      EXPECT_PRED3(SamePoints, openings[k].Pieces[piece]->Points(), alone[piece]->Points(), state.Board.Tolerances);
    ++k;
  }
}

}  // namespace
}  // namespace coppervent
