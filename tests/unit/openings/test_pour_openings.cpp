// The openings of copper pours that arrive fractured, on small pours and on a
// real board: holes and pieces kept, the pour's own copper opened, and the
// check before the save that refuses an opening that is not.
#include <gtest/gtest.h>

#include <filesystem>
#include <pugixml.hpp>
#include <string>

#include "board_builder.h"
#include "opening_reach.h"
#include "geometry/area.h"
#include "openings/coverage_check.h"
#include "run/run_flow.h"
#include "openings/opening_plan.h"

namespace coppervent {
namespace {

const std::filesystem::path Fixtures(COPPERVENT_FIXTURES);

// The area of all the pieces of an opening, read as the host reads them.
TArea AreaOfOpening(const TShapeList& opening) {
  TArea area;
  for (const auto& piece : opening) {
    const std::optional<TArea> read = AreaOfRing(piece->Points());
    if (read) area.insert(area.end(), read->begin(), read->end());
  }
  return area;
}

class PourOpenings : public ::testing::Test {
protected:
  void Load(const std::filesystem::path& board) {
    ASSERT_TRUE(LoadBoard(State, board.string(), Ui)) << ::testing::PrintToString(Ui.Messages);
  }
  TOpeningPlan Plan() const { return testing::PlanOf(State, riSelectedNets); }
  // The message of the check's refusal; empty when it lets the openings pass.
  std::string Refusal(const TOpeningPlan& plan) const {
    try {
      CheckOpeningsFitCopper(plan);
    } catch (const EInternalCheckFailed& error) {
      return error.what();
    }
    return {};
  }
  TProgramState State;
  testing::TRecordingUi Ui{true};
};

// A square with two holes, two squares joined by a narrow neck, a ring around
// a hole (Shapes #0, #1, #2 of GND).
TEST_F(PourOpenings, AnOpeningThatMissesItsCopperStopsTheRunNamingTheShape) {
  Load(Fixtures / "openings" / "fractured-pours.xml");
  for (const double swell : {0.5, 0.05, 0.0, -0.3}) {
    State.Choices.Swell = swell;
    EXPECT_EQ(Refusal(Plan()), "") << swell;
  }

  // Outward, the neck's opening swapped for a speck in the middle of the first
  // pour: nothing of the neck's copper is opened.
  State.Choices.Swell = 0.5;
  TOpeningPlan broken = Plan();
  broken.Shapes[1].Pieces = State.Board.ShapeList[0]->SplitToShapes(-4.5, State.Board.Tolerances);
  EXPECT_FALSE(OpeningFitsCopper(*State.Board.ShapeList[1], broken.Shapes[1].Pieces, 0.5));
  EXPECT_EQ(Refusal(broken),
            "Internal check failed for Shape #1 (net GND): its opening does not cover its copper; nothing was written.");

  // Inward, the first pour's outline shrunk as if it had no holes: it reaches
  // over them.
  State.Choices.Swell = -0.3;
  broken = Plan();
  broken.Shapes[0].Pieces = TShapeList();
  broken.Shapes[0].Pieces.Add(std::make_unique<TShapePolygon>("Top", -1, TDPointList{{0.3, 0.3}, {9.7, 0.3}, {9.7, 9.7}, {0.3, 9.7}}));
  EXPECT_EQ(Refusal(broken),
            "Internal check failed for Shape #0 (net GND): its opening reaches beyond its copper; nothing was written.");
}

// Outward, an opening may reach up to two swells beyond its copper (a mitred
// corner) and no farther: a spike out of the first pour's corner is refused.
TEST_F(PourOpenings, AnOpeningThatReachesTooFarStopsTheRun) {
  Load(Fixtures / "openings" / "fractured-pours.xml");
  State.Choices.Swell = 0.5;
  // The corner (10, 10) mitred to (10.5, 10.5), 1.41 swells out, drawn out to
  // 1.7 swells (kept) and to 2.83 (refused).
  const auto spiked = [&](double to) {
    TOpeningPlan plan = Plan();
    TDPointList points = plan.Shapes[0].Pieces[0]->Points();
    for (TDPoint& p : points)
      if (std::abs(p.x - 10.5) < 1e-5 && std::abs(p.y - 10.5) < 1e-5) p = {to, to};
    plan.Shapes[0].Pieces = TShapeList();
    plan.Shapes[0].Pieces.Add(std::make_unique<TShapePolygon>("Top", -1, points));
    return plan;
  };
  EXPECT_EQ(Refusal(spiked(10.6)), "");
  EXPECT_EQ(Refusal(spiked(11)), "Internal check failed for Shape #0 (net GND): its opening reaches more than twice "
                                 "the swell beyond its copper; nothing was written.");

  // The whole pour grown by three swells covers its copper, but reaches too far.
  TOpeningPlan grown = Plan();
  grown.Shapes[0].Pieces = State.Board.ShapeList[0]->SplitToShapes(1.5, State.Board.Tolerances);
  EXPECT_EQ(JudgeOpening(*State.Board.ShapeList[0], grown.Shapes[0].Pieces, 0.5), TOpeningFit::ReachesTooFar);
}

// A polygon whose outline crosses itself has no area to judge an opening
// against: at any swell it is left out, with its reason, and the rest is written.
TEST_F(PourOpenings, APolygonThatCrossesItselfIsLeftOutAndTheRestWritten) {
  testing::TTempFolder folder;
  const std::filesystem::path board = testing::CopyFixture(Fixtures / "openings" / "crossing-polygon.xml", folder.Path());
  Load(board);
  for (const double swell : {0.05, 0.0, -0.3}) {
    SCOPED_TRACE(swell);
    State.Choices.Swell = swell;
    Ui.Rows.clear();
    TRunOptions options;
    options.DryRun = true;
    const TRunResult result = RunMaskJob(testing::Choosing(State, riSelectedNets), Ui, options);
    ASSERT_EQ(result.Outcome, TRunOutcome::Done);
    ASSERT_EQ(Ui.Rows.size(), 1u);
    ASSERT_EQ(Ui.Rows[0].Shapes.size(), 1u);
    EXPECT_EQ(Ui.Rows[0].Shapes[0][1], "Polygon");
    ASSERT_EQ(result.LeftOut.size(), 1u);
    EXPECT_EQ(result.LeftOut[0].Item.Shape, 3);
    EXPECT_EQ(result.LeftOut[0].Reason, "outline crosses itself");
    EXPECT_EQ(result.ExcludedShapes, 1);
    EXPECT_EQ(result.ShapeElements(), swell < 0 ? 4 : 3);
  }
}

// Through the whole run: the neck too narrow for the swell costs the pour the
// neck only, and every hole stays open.
TEST_F(PourOpenings, ARunKeepsEveryHoleAndThePiecesLeftOfANarrowNeck) {
  testing::TTempFolder folder;
  const std::filesystem::path board = testing::CopyFixture(Fixtures / "openings" / "fractured-pours.xml", folder.Path());
  Load(board);
  State.Choices.Swell = -0.3;
  const TRunResult result = RunMaskJob(testing::Choosing(State, riSelectedNets), Ui);
  ASSERT_EQ(result.Outcome, TRunOutcome::Done);
  EXPECT_EQ(result.ExcludedShapes, 0);
  EXPECT_EQ(result.ShapeElements(), 4);  // the neck's two squares apart
  EXPECT_EQ(Ui.Messages, std::vector<std::string>{});

  // What the host will read: every new Polygon, its holes by its cuts.
  pugi::xml_document saved;
  ASSERT_TRUE(saved.load_file(board.c_str()));
  int polygons = 0, holes = 0;
  for (const pugi::xml_node shape : saved.child("Source").child("Board").child("Shapes").children("Shape")) {
    if (std::string(shape.attribute("Layer").value()) != "Top Mask") continue;
    TDPointList ring;
    for (const pugi::xml_node point : shape.child("Points").children("Point"))
      ring.Add({point.attribute("X").as_double(), point.attribute("Y").as_double()});
    const std::optional<TArea> area = AreaOfRing(ring);
    ASSERT_TRUE(area);
    ASSERT_EQ(area->size(), 1u);
    ++polygons;
    holes += HoleCount(*area);
  }
  EXPECT_EQ(polygons, 4);
  EXPECT_EQ(holes, 3);
}

// The real board's pours at +0.05 mm: no hole filled (every hole the true
// offset keeps is in the opening), all of each pour's copper opened, and no
// opening reaching more than two swells beyond it (the mitre limit; a spike
// from near-duplicate points once reached 11 swells).
TEST_F(PourOpenings, TheRealBoardsPoursKeepEveryHoleAndOpenAllTheirCopper) {
  Load(Fixtures / "boards" / "buspirate6-rev2b.xml");
  State.Choices.Swell = 0.05;
  const TOpeningPlan plan = Plan();
  const auto& openings = plan.Shapes;
  int polygons = 0, holes = 0;
  double worst = 0;
  size_t next = 0;
  for (const auto& shape : State.Board.ShapeList) {
    const TShapeList& opening = openings.at(next++).Pieces;
    if (shape->ShapeType() != stPolygon) continue;
    SCOPED_TRACE(polygons);
    ++polygons;
    const TArea open = AreaOfOpening(opening);
    EXPECT_EQ(HoleCount(open), HoleCount(*TrueOffset(shape->Points(), 0.05)));
    std::vector<const TDPointList*> pieces;
    for (const auto& piece : opening) pieces.push_back(&piece->Points());
    EXPECT_EQ(RingsWithin({&shape->Points()}, pieces, AreaTolerance), true);
    const double reach = testing::ReachInSwells(shape->Points(), pieces, 0.05);
    EXPECT_LE(reach, 2 + 1e-6);
    worst = std::max(worst, reach);
    holes += HoleCount(open);
  }
  EXPECT_EQ(polygons, 110);
  EXPECT_GT(holes, 100);  // the board's pours are full of clearance holes
  EXPECT_GT(worst, 1.9);  // the sharp corners are mitred out to the limit
  EXPECT_EQ(Refusal(plan), "");
}

}  // namespace
}  // namespace coppervent
