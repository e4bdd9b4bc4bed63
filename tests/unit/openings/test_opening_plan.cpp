// The plan of a run: one element per straight run, arc and shape piece, each
// with the copper it opens, its side and its text; what the file holds already
// marked and left out of what the save adds.
#include <gtest/gtest.h>

#include <filesystem>

#include "board_builder.h"
#include "openings/opening_plan.h"
#include "run/run_flow.h"

namespace coppervent {
namespace {

using testing::AddNet;
using testing::Chain;
using testing::Item;
using testing::MaskShape;
using testing::Point;

TEST(OpeningPlan, OneElementPerRunArcAndPieceWithTheItemItOpens) {
  TProgramState state;
  state.Choices.Swell = 0.05;
  // A straight run of two segments, an arc, a lone segment on the bottom.
  TNet& net = AddNet(state.Board.NetList, "GND",
                     {{true,
                       {{{{0, 0}, {1, 0}}},
                        {{{1, 0}, {2, 0}}},
                        {{{2, 0}, {2.5, 0.5}, {3, 0}}, 0.2, smlTop, false, true},
                        {{{5, 5}, {6, 5}}, 0.2, smlBottom}}}});
  state.Board.ShapeList.Add(std::make_unique<TShapeFillRect>("Top", -1, TDPointList{{0, 0}, {2, 1}}));

  const TOpeningPlan plan = testing::PlanOf(state, riSelectedNets);
  ASSERT_EQ(plan.Openings.size(), 4u);
  const TPlannedOpening& run = plan.Openings[0];
  EXPECT_EQ(run.Item.Net, &net);
  EXPECT_EQ(run.Item.Segment, 0);
  EXPECT_EQ(run.JoinedBack, 1);
  EXPECT_EQ(run.SegmentCount(), 2);
  ASSERT_EQ(run.OpenedSegments().size(), 2u);
  EXPECT_EQ(run.OpenedSegments()[1].Segment, &testing::Segment(net, 0, 1));
  EXPECT_DOUBLE_EQ(run.OpenedSegments()[0].Width, 0.3);
  EXPECT_EQ(run.Text, MaskShape("PolyLine", "0.3", Point(0, 0) + Point(1, 0) + Item(2, 0)));
  EXPECT_TRUE(plan.Openings[1].IsArc());
  EXPECT_EQ(plan.Openings[2].Side, smlBottom);
  const TPlannedOpening& piece = plan.Openings[3];
  ASSERT_TRUE(piece.IsShape());
  EXPECT_EQ(piece.Shape, &plan.Shapes.at(0));
  EXPECT_EQ(piece.Shape->Copper, state.Board.ShapeList[0]);
  EXPECT_EQ(piece.Text, MaskShape("FillRect", "", Point(-0.05, 1.05) + Point(2.05, -0.05)));

  // The save adds every element, in the plan's order.
  ASSERT_EQ(plan.Added.Count(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(plan.Added[i], plan.Openings[i].Text);
  EXPECT_EQ(plan.SegmentElements(), 3);
  EXPECT_EQ(plan.ShapeElements(), 1);
  EXPECT_EQ(plan.SegmentsOpened(), 4);
  EXPECT_EQ(plan.ShapesOpened(), 1);

  // Items left out are simply not in the plan; the board is the same.
  const TOpeningPlan without =
      testing::PlanOf(state, riSelectedNets, {{&testing::Segment(net, 0, 1)}, {state.Board.ShapeList[0]}});
  EXPECT_EQ(without.SegmentElements(), 3);
  EXPECT_EQ(without.SegmentsOpened(), 3);
  EXPECT_EQ(without.Openings[0].Text, MaskShape("Line", "0.3", Point(0, 0) + Point(1, 0)));
  EXPECT_EQ(without.ShapeElements(), 0);
  EXPECT_EQ(testing::PlanOf(state, riSelectedNets).Added.Count(), 4u);
}

// A board saved with the openings of one swell: planned again at that swell,
// every element is in the file already and the save adds nothing; at another,
// none is.
TEST(OpeningPlan, ElementsTheFileHoldsAreMarkedAndNotAdded) {
  testing::TTempFolder folder;
  const std::filesystem::path board =
      testing::CopyFixture(std::filesystem::path(COPPERVENT_EXAMPLES) / "demo-board.xml", folder.Path());
  {
    TProgramState state;
    testing::TRecordingUi ui(true, true);
    ASSERT_TRUE(LoadBoard(state, board.string(), ui));
    state.Choices.Swell = 0.05;
    ASSERT_TRUE(RunMaskJob(testing::Choosing(state, riSelectedNets), ui).Saved);
  }
  TProgramState state;
  testing::TRecordingUi ui(true, true);
  ASSERT_TRUE(LoadBoard(state, board.string(), ui));
  state.Choices.Swell = 0.05;
  const TOpeningPlan again = testing::PlanOf(state, riSelectedNets);
  ASSERT_FALSE(again.Openings.empty());
  for (const TPlannedOpening& opening : again.Openings) EXPECT_TRUE(opening.InFile) << opening.Text;
  EXPECT_EQ(again.Added.Count(), 0u);
  EXPECT_EQ(again.InFileCount(), static_cast<int>(again.Openings.size()));
  EXPECT_EQ(again.SegmentsOpened() + again.ShapesOpened(), 0);

  state.Choices.Swell = 0.1;
  const TOpeningPlan wider = testing::PlanOf(state, riSelectedNets);
  EXPECT_EQ(wider.InFileCount(), 0);
  EXPECT_EQ(wider.Added.Count(), wider.Openings.size());
}

}  // namespace
}  // namespace coppervent
