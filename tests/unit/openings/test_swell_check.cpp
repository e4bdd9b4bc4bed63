// Which segments each region visits, the checks against the swell (too narrow,
// or not writable as finite numbers) and the rows the warning shows.
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <pugixml.hpp>

#include "base/number_text.h"
#include "board_builder.h"
#include "run/run_flow.h"
#include "openings/swell_check.h"

namespace coppervent {
namespace {

using testing::AddNet;
using testing::Segment;
using testing::TSeg;

const TSeg Sel{{{0, 0}, {1, 0}}, 0.2, smlTop, true};
const TSeg Unsel{{{0, 0}, {1, 0}}, 0.2, smlTop, false};

// Net A: a selected trace (one segment selected), a trace with a selected
// segment, a plain trace. Net B: only a selected segment. Net C: nothing.
struct TRegionBoard {
  TProgramState state;
  std::map<const TLineSegment*, std::string> names;
  TRegionBoard() {
    TNet& a = AddNet(state.Board.NetList, "A", {{true, {Unsel, Sel}}, {false, {Sel}}, {false, {Unsel}}});
    TNet& b = AddNet(state.Board.NetList, "B", {{false, {Sel}}});
    TNet& c = AddNet(state.Board.NetList, "C", {{false, {Unsel}}});
    names = {{&Segment(a, 0, 0), "a00"}, {&Segment(a, 0, 1), "a01"}, {&Segment(a, 1, 0), "a10"},
             {&Segment(a, 2, 0), "a20"}, {&Segment(b, 0, 0), "b00"}, {&Segment(c, 0, 0), "c00"}};
  }
  std::vector<const TLineSegment*> listed;
  std::string Listed() const {
    std::string text;
    for (const TLineSegment* s : listed) text += names.at(s) + " ";
    return text;
  }
};

TEST(CheckSegmentsTest, EachRegionVisitsItsSegmentsInOrder) {
  struct Case {
    TRegion region;
    const char* listed;
  } const cases[] = {
      {riSelectedSegments, "a01 a10 b00 "},
      {riSelectedTraces, "a00 a01 "},  // the unselected segment of a selected trace too
      {riSelectedNets, "a00 a01 a10 a20 "},  // B has no selected trace
      {static_cast<TRegion>(3), ""},
  };
  for (const Case& c : cases) {
    TRegionBoard board;
    board.state.Choices.Swell = -0.1;  // every width of 0.2 shrinks to exactly 0
    board.listed = CheckSegments(board.state.Board, {c.region, board.state.Choices.Swell});
    EXPECT_EQ(board.Listed(), c.listed) << "region " << c.region;
  }
}

TEST(CheckSegmentsTest, OnlyANegativeSwellNarrows) {
  for (double swell : {0.0, -0.0, 0.3}) {
    TRegionBoard board;
    board.state.Choices.Swell = swell;
    board.listed = CheckSegments(board.state.Board, {riSelectedNets, board.state.Choices.Swell});
    EXPECT_EQ(board.Listed(), "") << swell;
  }
  TProgramState state;
  TNet& net = AddNet(state.Board.NetList, "N", {{true, {{{{0, 0}, {1, 0}}, 0.2000001}, {{{1, 0}, {2, 0}}, 0.2}}}});
  state.Choices.Swell = -0.1;
  const std::vector<const TLineSegment*> listed = CheckSegments(state.Board, {riSelectedTraces, state.Choices.Swell});
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0], &Segment(net, 0, 1));
}

// Numbers that would reach the file as "INF" or "NAN" are listed whatever the
// swell's sign, once each.
TEST(CheckSegmentsTest, ListsSegmentsWhoseNumbersAreNotFinite) {
  const double huge = 1e308;
  struct Case {
    double swell;
    size_t listed;
  } const cases[] = {
      {huge / 2, 1},  // only the huge width overflows
      {-huge, 2},     // too narrow as well: listed once each
  };
  for (const Case& c : cases) {
    TProgramState state;
    TNet& net = AddNet(state.Board.NetList, "N", {{true, {{{{0, 0}, {1, 0}}, huge}, {{{1, 0}, {2, 0}}, 0.2}}}});
    state.Choices.Swell = c.swell;
    const std::vector<const TLineSegment*> listed = CheckSegments(state.Board, {riSelectedTraces, state.Choices.Swell});
    ASSERT_EQ(listed.size(), c.listed) << c.swell;
    EXPECT_EQ(listed[0], &Segment(net, 0, 0));
  }
  TProgramState state;
  TNet& net = AddNet(state.Board.NetList, "N", {{true, {{{{0, 0}, {std::nan(""), 0}}}, Unsel}}});
  const std::vector<const TLineSegment*> listed = CheckSegments(state.Board, {riSelectedTraces, state.Choices.Swell});
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0], &Segment(net, 0, 0));
}

TEST(CheckShapesTest, TooNarrowOrNotFiniteInListOrderOnce) {
  TProgramState state;
  auto line = [&](double width) {
    TShapeBase* shape = state.Board.ShapeList.Add(std::make_unique<TShapeLine>("Top", 0.12, TDPointList{{0, 0}, {1, 0}}));
    shape->SetLineWidth(width);
    return shape;
  };
  TShapeBase* narrow = line(0.2);
  line(0.3);
  TShapeBase* notANumber = line(std::nan(""));
  state.Board.ShapeList.Add(std::make_unique<TShapeFillRect>("Bottom", -1, TDPointList{{0, 0}, {2, 1}}));

  for (double swell : {0.0, 0.05}) {
    state.Choices.Swell = swell;
    EXPECT_EQ(CheckShapes(state.Board, state.Choices.Swell), std::vector<const TShapeBase*>{notANumber}) << swell;
  }
  state.Choices.Swell = -0.1;
  EXPECT_EQ(CheckShapes(state.Board, state.Choices.Swell), (std::vector<const TShapeBase*>{narrow, notANumber}));

  // A swell within Epsilon passes the shape's own test, yet would leave a
  // hair-thin line no width at all.
  TShapeBase* hair = line(1e-7);
  state.Choices.Swell = -4e-7;
  EXPECT_EQ(CheckShapes(state.Board, state.Choices.Swell), (std::vector<const TShapeBase*>{notANumber, hair}));
}

// The crossing of two edges multiplies three coordinates: past about 1e100 it
// is no number, and such an opening must be found unwritable, not written
// without its polygon.
TEST(CheckShapesTest, PolygonOffsetBeyondTheCrossingsRangeIsUnwritable) {
  const TShapePolygon U("Top", -1, {{0, 0}, {10, 0}, {10, 10}, {7, 10}, {7, 3}, {3, 3}, {3, 10}, {0, 10}});
  EXPECT_FALSE(ShapeOpeningFinite(U, 1e110, TolerancesForUnits(luMm)));
  EXPECT_TRUE(ShapeOpeningFinite(U, 1e80, TolerancesForUnits(luMm)));
}

// Copper whose width is not positive, or an outlined shape whose width is unknown,
// would be opened with a line width of zero or less whatever the swell: listed,
// and no opening is written for it.
TEST(CheckOpeningsTest, CopperWithoutAPositiveWidthIsListedAndNeverWritten) {
  struct Case {
    const char* fixture;
    double swell;
    int excludedSegments, excludedShapes, written;
  } const cases[] = {
      {"trace-width-negative.xml", 0.05, 2, 0, 1},
      {"trace-width-negative.xml", 0, 2, 0, 1},
      {"trace-width-negative.xml", -0.01, 2, 0, 1},
      {"line-without-width.xml", 0.1, 0, 2, 1},
      {"line-without-width.xml", -0.01, 0, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fixture) + " at swell " + std::to_string(c.swell));
    testing::TTempFolder folder;
    const std::string path =
        testing::CopyFixture(std::filesystem::path(COPPERVENT_FIXTURES) / "openings" / c.fixture, folder.Path())
            .string();
    TProgramState state;
    testing::TRecordingUi ui(true);
    ASSERT_TRUE(LoadBoard(state, path, ui));
    state.Choices.Swell = c.swell;
    const TRunResult result = RunMaskJob(testing::Choosing(state, riSelectedNets), ui);
    ASSERT_EQ(result.Outcome, TRunOutcome::Done);
    EXPECT_EQ(result.ExcludedSegments, c.excludedSegments);
    EXPECT_EQ(result.ExcludedShapes, c.excludedShapes);
    EXPECT_EQ(result.Elements(), c.written);
    EXPECT_EQ(ui.Messages, std::vector<std::string>{});
    EXPECT_EQ(ui.Questions(), 1);  // the listed items are shown first

    pugi::xml_document saved;
    ASSERT_TRUE(saved.load_file(path.c_str()));
    int written = 0;
    for (const pugi::xml_node shape : saved.child("Source").child("Board").child("Shapes").children("Shape")) {
      if (shape.attribute("Selected")) continue;  // the host's own
      ++written;
      if (const pugi::xml_attribute width = shape.attribute("LineWidth")) {
        EXPECT_GT(TextToFloat(width.value()), 0) << shape.attribute("Type").value() << " " << width.value();
      }
    }
    EXPECT_EQ(written, c.written);
  }
}

TEST(FillWarningGridsTest, RowsInTheSwellUnit) {
  TProgramState state;
  AddNet(state.Board.NetList, "GND", {{false, {Unsel}}, {true, {Unsel, {{{1, 0}, {2, 0}}, 0.2}}}});
  state.Choices.Swell = -0.1;
  TShapeBase* shape = state.Board.ShapeList.Add(std::make_unique<TShapeLine>("Bottom", 0.12, TDPointList{{0, 0}, {1, 0}}));
  shape->SetNet(state.Board.NetList.GetNet(0));
  // The shape is the fourth child of Shapes.
  state.Board.BoardCopper.Shapes.push_back(TCopperShape{3, nullptr, shape});
  const TItemsLeftOut leftOut{CheckSegments(state.Board, {riSelectedTraces, state.Choices.Swell}),
                              CheckShapes(state.Board, state.Choices.Swell)};

  TWarningRows rows =
      FillWarningGrids(leftOut, state.Choices.Swell, {state.Board.FileUnits, luMm, &state.Board.BoardCopper}, ',');
  EXPECT_EQ(rows.SegmentHeadings,
            (std::array<std::string, 5>{"Net", "Trace", "Segment", "Width (mm)", "Mask (mm)"}));
  ASSERT_EQ(rows.Segments.size(), 2u);
  EXPECT_EQ(rows.Segments[0], (std::array<std::string, 5>{"GND", "#1", "#0", "0,2", "0"}));
  EXPECT_EQ(rows.Segments[1][2], "#1");
  EXPECT_EQ(rows.ShapeHeadings, (std::array<std::string, 4>{"Shape", "Type", "Copper Layer", "Net"}));
  ASSERT_EQ(rows.Shapes.size(), 1u);
  EXPECT_EQ(rows.Shapes[0], (std::array<std::string, 4>{"Shape #3 at (0,5; 0 mm)", "Line", "Bottom", "GND"}));

  rows = FillWarningGrids(leftOut, state.Choices.Swell, {state.Board.FileUnits, luMil, &state.Board.BoardCopper}, '.');
  EXPECT_EQ(rows.SegmentHeadings[3], "Width (mil)");
  EXPECT_EQ(rows.Segments[0][3], "7.8740157480315");
  EXPECT_EQ(rows.Shapes[0][0], "Shape #3 at (19.685, 0 mil)");
}

}  // namespace
}  // namespace coppervent
