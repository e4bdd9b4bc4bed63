// The check of the openings against other nets' copper and openings, on small
// boards: parallel traces at a gap, arcs, shapes, sides, inner layers and
// copper without a net.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "board_builder.h"
#include "checks/exposure.h"
#include "openings/swell_check.h"
#include "same_points.h"

namespace coppervent {
namespace {

using testing::Board;
using testing::BoxPoints;
using testing::CopperShape;
using testing::LoadText;
using testing::Net;
using testing::Point;
using testing::SamePoints;
using testing::Shape;
using testing::StraightTrace;
using testing::Trace;
using testing::TracePoint;

// Builds the short name used in the expected lists. Segments read as net/trace/segment, such as
// "A/0/2" for the third segment of net A's first trace, and shapes as net/shape and their index.
// Copper without a net puts "-" where the name would be, as in "-/shape0".
std::string ItemText(const TCopperItem& item) {
  const std::string net = item.Net ? item.Net->Name() : "-";
  if (item.IsShape()) return net + "/shape" + std::to_string(item.Shape);
  return net + "/" + std::to_string(item.Trace) + "/" + std::to_string(item.Segment);
}

// "exposes top A/0/0 B/0/0 -0.050" for each conflict, in the order found.
std::vector<std::string> Check(const std::string& xml, double swell, double minWeb = 0.1) {
  auto load = LoadText(xml);
  // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so cannot
  // be used in a function that returns one.
  EXPECT_TRUE(load->Ok) << (load->Ui.Messages.empty() ? "" : load->Ui.Messages[0]);
  // A reference into what load owns, so load has to stay alive until the conflicts have been
  // turned into text.
  TProgramState& state = *load->State;
  // The swell has to be set before PlanOf is called below, as the plan is made from this state.
  state.Choices.Swell = swell;
  std::vector<std::string> found;
  for (const TConflict& c : FindConflicts(state.Board, testing::PlanOf(state, riSelectedNets), minWeb)) {
    char gap[32];
    // Rounding a tiny negative gap gives -0.0, which would print as "-0.000"; adding 0.0 turns it
    // into plain zero. A touch that comes out as -0.0000001 therefore still reads "0.000".
    std::snprintf(gap, sizeof gap, "%.3f", std::round(c.Gap * 1000) / 1000 + 0.0);
    found.push_back(std::string(c.Kind == TConflictKind::Exposes ? "exposes " : "web ") +
                    (c.Side == smlTop ? "top " : "bottom ") + ItemText(c.Item) + " " + ItemText(c.Other) + " " + gap);
  }
  return found;
}

using TList = std::vector<std::string>;

// A's trace is selected in each case, so it has an opening; bothSelected decides whether the
// second trace has one too. Exposure is measured from an opening to the other copper, a web from
// opening to opening, so a web case needs both traces selected.
TEST(ExposureTest, ParallelTracesConflictByGapSwellAndNet) {
  // Copper 0.2 wide at y = 0 and y = g: the edges are g - 0.2 apart.
  auto pair = [](bool bothSelected, double g, const std::string& second = "B", int lay = 0) {
    const std::string a = Net("A", StraightTrace(true, 0, 0, 10, 0, lay));
    const std::string b = Net(second, StraightTrace(bothSelected, 0, g, 10, g, lay), 2);
    // For one net with two traces, both go into the same Net element; a second element named "A"
    // would be another net with its own number. In the other cases the second net gets the number
    // 2.
    return Board(second == "A"
                     ? Net("A", StraightTrace(true, 0, 0, 10, 0, lay) + StraightTrace(bothSelected, 0, g, 10, g, lay))
                     : a + b);
  };
  // At g = 0.5 the copper edges are 0.3 apart. An opening uses up the swell once against copper
  // and twice against another opening: swell 0.35 gives 0.3 - 0.35 = -0.05 and 0.3 - 0.7 = -0.4. A
  // gap of exactly 0 still counts as exposed. A web of 0.06 is under the minimum of 0.1, while
  // swell 0.05 leaves 0.2 and passes.
  struct Case {
    const char* what;
    std::string xml;
    double swell;
    TList expected;
  } const cases[] = {
      {"the opening reaches into the copper", pair(false, 0.5, "B"), 0.35, {"exposes top A/0/0 B/0/0 -0.050"}},
      {"the opening just touches the copper", pair(false, 0.5, "B"), 0.3, {"exposes top A/0/0 B/0/0 0.000"}},
      {"the opening stops short", pair(false, 0.5, "B"), 0.25, {}},
      {"the web between two openings is too thin", pair(true, 0.5, "B"), 0.12, {"web top A/0/0 B/0/0 0.060"}},
      {"the web is wide enough", pair(true, 0.5, "B"), 0.05, {}},
      {"both openings overlap and reach the other copper", pair(true, 0.5, "B"), 0.35,
       {"exposes top A/0/0 B/0/0 -0.050", "exposes top B/0/0 A/0/0 -0.050", "web top A/0/0 B/0/0 -0.400"}},
      {"one net never conflicts with itself", pair(true, 0.5, "A"), 0.35, {}},
      {"inner layers are never checked", pair(false, 0.5, "B", 1), 0.35, {}},
      {"the bottom is checked against the bottom", pair(false, 0.5, "B", 3), 0.35,
       {"exposes bottom A/0/0 B/0/0 -0.050"}},
  };
  for (const Case& c : cases) {
    TList found = Check(c.xml, c.swell);
    // The expected lists are in text order, with "exposes" before "web", so these cases do not
    // depend on the order in which conflicts are found.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, c.expected) << c.what;
  }
}

TEST(ExposureTest, ArcsShapesSidesAndCopperWithoutANet) {
  // An arc of radius 1 over the origin, 0.2 wide; net B's trace runs along y = 1.4.
  const std::string arc = Net("A", Trace(true, TracePoint(-1, 0) + TracePoint(0, 1, "Arc=\"Y\"") + TracePoint(1, 0)));
  // The arc's copper reaches up to 1.1 and this trace's lower edge is at 1.3, so they are 0.2
  // apart. A swell of 0.25 goes 0.05 into the trace; 0.15 stops 0.05 short of it.
  const std::string over = Net("B", StraightTrace(false, -3, 1.4, 3, 1.4), 2);
  // The lower edge is at 1.2, which is 0.2 above the top of the unit box used as a polygon, so a
  // swell of 0.2 just touches it.
  const std::string b = Net("B", StraightTrace(false, -3, 1.3, 3, 1.3), 2);
  // Selected, but about 50 away from the shapes near the origin, so it adds no conflict of its own
  // to the boards that use it.
  const std::string quiet = Net("Q", StraightTrace(true, 50, 50, 51, 50), 3);
  // Net A's trace at y = 5 inside the box (0, 0)-(10, 10); net B's trace far away.
  const std::string inside =
      Net("A", StraightTrace(true, 4, 5, 6, 5)) + Net("B", StraightTrace(false, 50, 50, 51, 50), 2);
  // The number before a shape's points is its net: 2 is net B, -1 is no net, and 7 matches no net
  // on these boards, so that polygon is reported with "-". The trace across the polygon cuts two
  // of its sides and must still give a single conflict. The FillRect starts at y = 0.3, 0.2 from
  // A's copper, so a swell of 0.25 gives -0.05. The same distances between two items without a net
  // give nothing.
  struct Case {
    const char* what;
    std::string xml;
    double swell;
    TList expected;
  } const cases[] = {
      {"an arc's opening reaches a trace above its top", Board(arc + over), 0.25, {"exposes top A/0/0 B/0/0 -0.050"}},
      {"an arc's opening stays clear of it", Board(arc + over), 0.15, {}},
      {"a polygon's opening touches another net's trace",
       Board(b, {.Shapes = CopperShape("Polygon", true, 0, 7, BoxPoints(0, 0, 1, 1))}), 0.2,
       {"exposes top -/shape0 B/0/0 0.000"}},
      {"a trace across a polygon's opening is one conflict",
       Board(Net("B", StraightTrace(false, -3, 0.5, 3, 0.5), 2),
             {.Shapes = CopperShape("Polygon", true, 0, 7, BoxPoints(0, 0, 1, 1))}),
       0.1, {"exposes top -/shape0 B/0/0 -0.100"}},
      // The opening's middle lies 4 inside the pour, and reaches 0.15 beyond it.
      {"a trace deep inside another net's pour is exposed",
       Board(inside, {.Shapes = CopperShape("Polygon", false, 0, 2, BoxPoints(0, 0, 10, 10))}), 0.05,
       {"exposes top A/0/0 B/shape0 -4.150"}},
      {"a trace under a shape on the other side",
       Board(inside, {.Shapes = CopperShape("Polygon", false, 3, 2, BoxPoints(0, 0, 10, 10))}), 0.05, {}},
      {"an unselected shape without a net is copper of its own",
       Board(Net("A", StraightTrace(true, 0, 0, 10, 0)) + quiet,
             {.Shapes = CopperShape("FillRect", false, 0, -1, Point(2, 0.3) + Point(3, 0.5))}),
       0.25, {"exposes top A/0/0 -/shape0 -0.050"}},
      {"two items without a net never conflict",
       Board(quiet, {.Shapes = CopperShape("Line", true, 0, -1, Point(0, 0) + Point(5, 0), "LineWidth=\"0.2\"") +
                               CopperShape("FillRect", false, 0, -1, Point(2, 0.3) + Point(3, 0.5))}),
       0.25, {}},
      {"a shape's stroked outline counts, not its inside",
       Board(inside,
             {.Shapes = CopperShape("Rectangle", false, 0, 2, Point(0, 0) + Point(10, 10), "LineWidth=\"0.2\"")}),
       0.05, {}},
  };
  for (const Case& c : cases) {
    TList found = Check(c.xml, c.swell);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, c.expected) << c.what;
  }
}

// "web top A B 3 0.060" for each group, worst first; copper without a net
// is named by its item.
std::vector<std::string> Groups(const std::string& xml, double swell, bool keepPairs = true) {
  auto load = LoadText(xml);
  EXPECT_TRUE(load->Ok) << (load->Ui.Messages.empty() ? "" : load->Ui.Messages[0]);
  TProgramState& state = *load->State;
  state.Choices.Swell = swell;
  // The smallest web is fixed at 0.1 here. GroupsOnly asks for the same groups without the list of
  // pairs behind them.
  const TConflictGroups groups = FindConflictGroups(state.Board, testing::PlanOf(state, riSelectedNets), 0.1,
                                                   keepPairs ? TConflictPairs::Kept : TConflictPairs::GroupsOnly);
  // A group stands for two nets, so the net's name is enough; without a net, the item's own text
  // keeps two such groups apart.
  auto net = [](const TCopperItem& item) { return item.Net ? item.Net->Name() : ItemText(item); };
  std::vector<std::string> found;
  // The rows keep the order of the groups and the tests do not sort them, so the expected lists
  // check "worst first" as well.
  for (const TConflictGroup& g : groups.Groups) {
    char gap[32];
    std::snprintf(gap, sizeof gap, "%.3f", std::round(g.Worst.Gap * 1000) / 1000 + 0.0);
    found.push_back(std::string(g.Kind == TConflictKind::Exposes ? "exposes " : "web ") +
                    (g.Side == smlTop ? "top " : "bottom ") + net(g.Worst.Item) + " " + net(g.Worst.Other) + " " +
                    std::to_string(g.Count) + " " + gap);
    // Without kept pairs the list is empty, yet Count must still give the full number, which the
    // row above already shows.
    EXPECT_EQ(g.Pairs.size(), keepPairs ? g.Count : 0u) << found.back();
  }
  return found;
}

TEST(ExposureTest, ConflictsAreGroupedByKindSideAndNetsWorstFirst) {
  // Gives the board a net number 2 for the shapes to refer to, while its own trace is unselected
  // and too far away to conflict.
  const std::string farB = Net("B", StraightTrace(false, 50, 50, 51, 50), 2);
  const std::string a = Net("A", StraightTrace(true, 0, 0, 10, 0));
  // In the overlap case the web at -0.300 comes before the exposures at -0.250, as the lower gap
  // is the worse. A exposing B and B exposing A are separate groups. The inner pad's left edge at
  // 0.9 lies 1 inside the opening's edge at -0.1, hence -1.000.
  struct Case {
    const char* what;
    std::string xml;
    double swell;
    TList expected;
  } const cases[] = {
      // Webs of 0.3 - 2 * 0.12 = 0.06 between B's one segment and each of A's three.
      {"two nets side by side",
       Board(Net("A", Trace(true, TracePoint(0, 0) + TracePoint(10, 0) + TracePoint(20, 0) + TracePoint(30, 0))) +
             Net("B", StraightTrace(true, 0, 0.5, 30, 0.5), 2)),
       0.12, {"web top A B 3 0.060"}},
      // Crossing traces: the copper 0.2 and the openings 0.3 wide reach as far
      // into one another; an overlap never reads as 0.
      {"an overlap", Board(a + Net("B", StraightTrace(true, 5, -5, 5, 5), 2)), 0.05,
       {"web top A B 1 -0.300", "exposes top A B 1 -0.250", "exposes top B A 1 -0.250"}},
      // Net B's pad lies wholly inside the opening of net A's pad, 1 from its edge.
      {"a pad inside an opening",
       Board(a + farB, {.Shapes = CopperShape("FillRect", true, 0, 1, Point(0, 2) + Point(2, 4)) +
                                  CopperShape("FillRect", false, 0, 2, Point(0.9, 2.9) + Point(1.1, 3.1))}),
       0.1, {"exposes top A B 1 -1.000"}},
      {"copper without a net: a group per item",
       Board(a + farB, {.Shapes = CopperShape("FillRect", false, 0, -1, Point(2, 0.3) + Point(3, 0.5)) +
                                  CopperShape("FillRect", false, 0, -1, Point(6, 0.3) + Point(7, 0.5))}),
       0.25, {"exposes top A -/shape0 1 -0.050", "exposes top A -/shape1 1 -0.050"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Groups(c.xml, c.swell), c.expected) << c.what;
    // The same rows are expected again, so neither the count nor the worst gap may depend on the
    // pairs being kept.
    EXPECT_EQ(Groups(c.xml, c.swell, false), c.expected) << c.what << ", without the pairs";
  }
}

TEST(ExposureTest, AWebOfZeroTurnsTheWebCheckOffAndConflictsAreSortedByPosition) {
  // Net A's long trace has net B's trace beside it at both ends.
  const std::string xml =
      Board(Net("A", StraightTrace(true, 0, 0, 10, 0)) +
            Net("B", StraightTrace(true, 8, 0.5, 10, 0.5) + StraightTrace(true, 0, 0.5, 2, 0.5), 2));
  // Both webs are 0.3 - 2 * 0.12 = 0.06 wide and would be reported at the usual minimum of 0.1; at
  // this swell no opening reaches the other copper, so nothing else is left to report.
  EXPECT_EQ(Check(xml, 0.12, 0), TList{});
  auto load = LoadText(xml);
  load->State->Choices.Swell = 0.12;
  const auto conflicts = FindConflicts(load->State->Board, testing::PlanOf(*load->State, riSelectedNets), 0.1);
  // ASSERT, because the lines below index both conflicts.
  ASSERT_EQ(conflicts.size(), 2u);
  EXPECT_EQ(conflicts[0].Other.Trace, 1) << "the conflict at x = 0 comes first";
  EXPECT_EQ(conflicts[1].Other.Trace, 0);
  // A's opening ends at 0.1 + 0.12 = 0.22 and B's begins at 0.5 - 0.1 - 0.12 = 0.28; the 0.06
  // between them is the web.
  EXPECT_NEAR(conflicts[0].At.y, 0.22, 1e-9) << "the nearest points lie on the two openings";
  EXPECT_NEAR(conflicts[0].OtherAt.y, 0.28, 1e-9);
}

TEST(ExposureTest, TheBoardCopperHoldsEverySignalShapeByItsPosition) {
  const std::string line = Point(0, 0) + Point(1, 0);
  // Four shapes follow the comment: unselected on top, on the silk layer, selected on the bottom,
  // and on an inner layer. The first and third are expected in the board's copper.
  const std::string shapes = "<!-- a comment is no shape -->" + CopperShape("Line", false, 0, -1, line) +
                             Shape("Type=\"Line\" Layer=\"Top Silk\"", line) +
                             CopperShape("Line", true, 3, -1, line) + CopperShape("Line", false, 1, -1, line);
  auto load = LoadText(Board(Net("A", StraightTrace(true, 0, 0, 1, 0)), {.Shapes = shapes}));
  ASSERT_TRUE(load->Ok);
  const TProgramState& state = *load->State;
  EXPECT_EQ(state.Board.ShapeList.Count(), 1) << "the selected shapes are read as before";
  ASSERT_EQ(state.Board.BoardCopper.Shapes.size(), 2u);
  // The index is the position among all Shape elements: the comment takes no number, but the
  // skipped silk shape does, so the bottom shape has index 2 rather than 1.
  EXPECT_EQ(state.Board.BoardCopper.Shapes[0].Index, 0);
  EXPECT_EQ(state.Board.BoardCopper.Shapes[0].Listed, nullptr);
  EXPECT_EQ(state.Board.BoardCopper.Shapes[1].Index, 2);
  // A selected shape points to its entry in ShapeList; the unselected one above has no entry and
  // holds null.
  EXPECT_EQ(state.Board.BoardCopper.Shapes[1].Listed, state.Board.ShapeList[0]);
  EXPECT_EQ(state.Board.BoardCopper.Shapes[1].Shape->Side(), smlBottom);
}

// The copper of a selected shape is a copy of it, equal to what reading its
// element again gives, for every kind of shape.
TEST(ExposureTest, TheCopperOfASelectedShapeIsItsElementReadAgain) {
  // The second corner lies lower than the first, so the points are not in rising order in y. The
  // same two points also make a polyline and a polygon with fewer points than usual.
  const std::string two = Point(1, 2) + Point(4, 0.5);
  const std::string three = Point(0, 0) + Point(1, 1) + Point(2, 0);
  const std::string shapes =
      CopperShape("Line", true, 0, 1, two, "LineWidth=\"0.3\"") + CopperShape("Arc", true, 3, 1, three) +
      CopperShape("Rectangle", true, 0, -1, two) + CopperShape("FillRect", true, 0, 1, two) +
      CopperShape("Obround", true, 3, 1, two) + CopperShape("FillObround", true, 0, 1, two) +
      CopperShape("Polyline", true, 0, 1, three) + CopperShape("Polyline", true, 0, 1, two) +
      CopperShape("Polygon", true, 3, 1, BoxPoints(0, 0, 2, 1)) + CopperShape("Polygon", true, 0, 1, two);
  auto load = LoadText(Board(Net("A", StraightTrace(true, 0, 0, 1, 0)), {.Shapes = shapes}));
  ASSERT_TRUE(load->Ok);
  const TProgramState& state = *load->State;
  ASSERT_EQ(state.Board.BoardCopper.Shapes.size(), 10u);
  // Wrapped in one element, as the shapes on their own would have no single root.
  const TXmlFragment document("<Shapes>" + shapes + "</Shapes>");
  ASSERT_TRUE(document.Parsed());
  int index = 0;
  // Elements and copper shapes are walked in step. This works because all ten shapes lie on outer
  // copper layers, so none is skipped and positions match.
  for (TXmlElement element = document.Top().FirstChild("Shapes").FirstChild(); element; element = element.Next()) {
    SCOPED_TRACE(index);
    // The index moves on here, after the trace above has recorded the current one, so a failure
    // below still names the right shape.
    const TCopperShape& copper = state.Board.BoardCopper.Shapes[static_cast<size_t>(index++)];
    const std::unique_ptr<TShapeBase> again = ReadSignalShape(state.Board, element);
    ASSERT_TRUE(again);
    ASSERT_NE(copper.Listed, nullptr);
    const TShapeBase& copy = *copper.Shape;
    // The copper must be an object of its own, not the listed shape itself.
    EXPECT_NE(&copy, copper.Listed);
    EXPECT_EQ(copy.ShapeType(), again->ShapeType());
    EXPECT_PRED3(SamePoints, copy.Points(), again->Points(), state.Board.Tolerances);
    EXPECT_EQ(copy.CopperLayer(), again->CopperLayer());
    EXPECT_EQ(copy.Side(), again->Side());
    EXPECT_EQ(copy.LineWidth(), again->LineWidth());
    EXPECT_EQ(copy.DefaultLineWidth(), again->DefaultLineWidth());
    EXPECT_EQ(copy.Net(), again->Net());
    // Compares the openings made from both shapes as well, so a difference that shows up when
    // splitting is caught even if the getters above agree.
    const TShapeList copyOpening = copy.SplitToShapes(0.1, state.Board.Tolerances);
    const TShapeList againOpening = again->SplitToShapes(0.1, state.Board.Tolerances);
    // A differing count has to end the test here, before the loop indexes both lists by the same
    // k.
    ASSERT_EQ(copyOpening.Count(), againOpening.Count());
    for (int k = 0; k < copyOpening.Count(); ++k)
      EXPECT_PRED3(SamePoints, copyOpening[k]->Points(), againOpening[k]->Points(), state.Board.Tolerances);
  }
}

}  // namespace
}  // namespace coppervent
