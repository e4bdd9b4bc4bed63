// Reading nets: the faults of a net and of its points with their exact
// messages, and the traces and segments built from good points.
#include <gtest/gtest.h>

#include "base/texts.h"
#include "board_builder.h"
#include "run/run_flow.h"

namespace coppervent {
namespace {

using testing::Board;
using testing::LoadText;
using testing::Net;
using testing::PointWith;
using testing::Trace;
using testing::TracePoint;

// Loads small boards written as XML text and checks the nets that come out of them, or the exact
// messages when a net or point is bad. The board_builder helpers compose the text, LoadText or
// LoadBoard reads it, and the tests then look at the success flag, the recorded messages and the
// board state. The two fault tables feed one loop, where a case pairs its XML with the full list
// of messages expected. The later tests cover what is kept after a failure, large boards, and how
// points turn into segments, sides and selection flags.
struct TNetFault {
  const char* what;
  std::string nets;
  std::vector<std::string> messages;
};

// Faults of the net itself: it has no points to read.
std::vector<TNetFault> FaultsOfTheNet() {
  // With no usable name, the message tells the net by its position, counted from 1. The number is
  // not the Id attribute: the second case has no Id and is still "Net #1". That case also shows
  // that a text node does not count as a child.
  return {
      {"net without children", "<Net Id=\"1\"/>", {"Net #1: no child nodes."}},
      {"net with text only", "<Net>GND</Net>", {"Net #1: no child nodes."}},
      {"no Name", "<Net><Traces/></Net>", {"Net #1: no \"Name\" attribute."}},
      {"empty Name", "<Net><Name></Name><Traces/></Net>", {"Net #1: incorrect \"Name\" attribute value."}},
  };
}

// Faults of a trace's points, told by net name and point number.
std::vector<TNetFault> FaultsOfThePoints() {
  // Points are numbered from 0, unlike nets, so "point #1" is the second one. Most cases pair one
  // bad point with a good one, which pins the fault to a single number. X and Y are checked
  // independently, so a point bad in both gives two messages, X first. Lay runs from 0 to 3 on the
  // default board, which makes 4 the first value past the end. In the arc case, point #2 closes
  // the arc.
  return {
      {"P0 without Width",
       Net("N1", Trace(false, PointWith("X=\"0\" Y=\"0\" Lay=\"0\"") + TracePoint(1, 1))),
       {"Net N1: point #0: no \"Width\" attribute."}},
      {"empty Width",
       Net("N1", Trace(false, TracePoint(0, 1) + PointWith("X=\"1\" Y=\"0\" Width=\"\" Lay=\"0\""))),
       {"Net N1: point #1: incorrect \"Width\" attribute value."}},
      {"Width not a number",
       Net("N1", Trace(false, TracePoint(0, 1) + PointWith("X=\"1\" Y=\"0\" Width=\"0.2mm\" Lay=\"0\""))),
       {"Net N1: point #1: incorrect \"Width\" attribute value."}},
      {"no Lay",
       Net("N1", Trace(false, TracePoint(0, 1) + PointWith("X=\"1\" Y=\"0\" Width=\"0.2\""))),
       {"Net N1: point #1: no \"Lay\" attribute."}},
      {"Lay above the last copper layer",
       Net("N1", Trace(false, TracePoint(0, 1) + PointWith("X=\"1\" Y=\"0\" Width=\"0.2\" Lay=\"4\""))),
       {"Net N1: point #1: incorrect \"Lay\" attribute value."}},
      {"negative Lay",
       Net("N1", Trace(false, TracePoint(0, 1) + PointWith("X=\"1\" Y=\"0\" Width=\"0.2\" Lay=\"-1\""))),
       {"Net N1: point #1: incorrect \"Lay\" attribute value."}},
      {"empty Lay",
       Net("N1", Trace(false, TracePoint(0, 1) + PointWith("X=\"1\" Y=\"0\" Width=\"0.2\" Lay=\"\""))),
       {"Net N1: point #1: incorrect \"Lay\" attribute value."}},
      {"Lay not an integer",
       Net("N1", Trace(false, TracePoint(0, 1) + PointWith("X=\"1\" Y=\"0\" Width=\"0.2\" Lay=\"1.0\""))),
       {"Net N1: point #1: incorrect \"Lay\" attribute value."}},
      {"start point's Lay",
       Net("N1", Trace(false, PointWith("X=\"0\" Y=\"0\" Width=\"0.2\" Lay=\"x\"") + TracePoint(1, 1))),
       {"Net N1: point #0: incorrect \"Lay\" attribute value."}},
      {"no X",
       Net("N1", Trace(false, TracePoint(0, 1) + PointWith("Y=\"0\" Width=\"0.2\" Lay=\"0\""))),
       {"Net N1: point #1: no \"X\" attribute."}},
      {"empty Y",
       Net("N1", Trace(false, PointWith("X=\"0\" Y=\"\" Width=\"0.2\" Lay=\"0\"") + TracePoint(1, 1))),
       {"Net N1: point #0: incorrect \"Y\" attribute value."}},
      {"neither X nor Y",
       Net("N1", Trace(false, TracePoint(0, 1) + PointWith("Width=\"0.2\" Lay=\"0\""))),
       {"Net N1: point #1: no \"X\" attribute.", "Net N1: point #1: no \"Y\" attribute."}},
      {"bad X and missing Y",
       Net("N1", Trace(false, PointWith("X=\"a\" Width=\"0.2\" Lay=\"0\"") + TracePoint(1, 1))),
       {"Net N1: point #0: incorrect \"X\" attribute value.", "Net N1: point #0: no \"Y\" attribute."}},
      {"arc end point without Y",
       Net("N1", Trace(false, TracePoint(0, 1) + TracePoint(1, 1, "Arc=\"Y\"") +
                                  PointWith("X=\"2\" Width=\"0.2\" Lay=\"0\""))),
       {"Net N1: point #2: no \"Y\" attribute."}},
      {"net name is data",
       Net("100%s %d", Trace(false, TracePoint(0, 1) + PointWith("X=\"1\" Y=\"0\" Lay=\"0\""))),
       {"Net 100%s %d: point #1: no \"Width\" attribute."}},
  };
}

TEST(ReaderNets, FaultsStopTheLoadWithTheirMessages) {
  std::vector<TNetFault> cases = FaultsOfTheNet();
  // The returned vector lives until the loop ends, and the non-const reference lets its strings be
  // moved out instead of copied.
  for (TNetFault& c : FaultsOfThePoints()) cases.push_back(std::move(c));
  for (const TNetFault& c : cases) {
    // A load per case keeps the messages and nets of one fault out of the next.
    const auto load = LoadText(Board(c.nets));
    EXPECT_FALSE(load->Ok) << c.what;
    // Comparing the whole vector also fails on an additional message or a changed order, which
    // matters for the cases that expect two.
    EXPECT_EQ(load->Ui.Messages, c.messages) << c.what;
    EXPECT_EQ(load->State->Board.NetList.Count(), 0) << c.what;  // the net under construction is dropped
  }
}

// Three nets: a good one, one with an empty name and one with text only. The third is faulty too,
// so reading on after the second would add "Net #3: no child nodes." to the messages.
TEST(ReaderNets, SecondNetFailingKeepsTheFirstAndSkipsTheRest) {
  const auto load = LoadText(Board(Net("A", Trace(false, TracePoint(0, 1) + TracePoint(1, 1, "Selected=\"Y\""))) +
                                   "<Net><Name/></Net>" + "<Net>broken</Net>"));
  EXPECT_FALSE(load->Ok);
  EXPECT_EQ(load->Ui.Messages, std::vector<std::string>{"Net #2: incorrect \"Name\" attribute value."});
  // Stops the test here if the list is empty, because the next line dereferences its first net.
  ASSERT_EQ(load->State->Board.NetList.Count(), 1);
  EXPECT_EQ(load->State->Board.NetList.GetNet(0)->Name(), "A");
  EXPECT_TRUE(load->State->Board.ShapeList.Count() == 0);
}

// A large board reads its nets on two threads; what it gets is what a read
// from the start gets: the nets in file order, each id to its first net, the
// selection wherever it is, and of two faults the earlier one.
TEST(ReaderNets, ManyNetsReadAsFromTheStart) {
  constexpr int Count = 5000;
  // Builds a board of Count nets, where each index argument picks the net that gets a special
  // form. An index of -1 matches no net and so switches that form off.
  const auto board = [](int selected, int faultAt, int arcWithoutEndAt, int laterFaultAt = -1) {
    std::string nets;
    for (int i = 0; i < Count; ++i) {
      const std::string name = "N" + std::to_string(i);
      // A selected net carries the flag on its end point, which makes its one segment selected.
      std::string points = TracePoint(0, 1) + TracePoint(1, 1, i == selected ? "Selected=\"Y\"" : "");
      // The point marked as an arc needs another point after it to end on. With two points in all,
      // the arc stays open. This replaces the points built above, including a selection.
      if (i == arcWithoutEndAt) points = TracePoint(0, 1) + TracePoint(1, 1, "Arc=\"Y\"");
      // The condition groups as (faultAt or laterFaultAt), then the choice. Ids wrap at 4000, so
      // nets 4000 to 4999 repeat the ids 0 to 999: N4010 gets id 10, the same as N10.
      nets += i == faultAt || i == laterFaultAt ? "<Net><Name/></Net>" : Net(name, Trace(false, points), i % 4000);
    }
    return Board(nets);
  };

  // The selection sits in the last net, 4999, so HasSelection has to come through from the back
  // part of the file as well.
  const auto read = LoadText(board(Count - 1, -1, -1));
  ASSERT_TRUE(read->Ok);
  EXPECT_TRUE(read->State->Board.HasSelection);
  const TNetList& nets = read->State->Board.NetList;
  ASSERT_EQ(nets.Count(), Count);
  // Samples nets 0, 499, 998 and so on up to 4990, which covers both sides of the middle.
  for (int i = 0; i < Count; i += 499) EXPECT_EQ(nets.GetNet(i)->Name(), "N" + std::to_string(i));
  // Id 3999 is the highest one and belongs to a single net, since the repeated ids end at 999.
  EXPECT_EQ(nets.GetIdItem(3999)->Name(), "N3999");
  EXPECT_EQ(nets.GetIdItem(10)->Name(), "N10");  // not N4010, which has the same id
  EXPECT_EQ(nets.TotalSelectedSegments(), 1);

  // The indexes go straight to the board lambda. With 5000 nets, 10 lies in the first half and
  // 4000 in the second. Messages count from 1, so index 10 is reported as "Net #11" and index 4000
  // as "Net #4001".
  struct Case {
    const char* what;
    int faultAt, arcWithoutEndAt, laterFaultAt;
    std::string message;
  } const cases[] = {
      {"faults in both halves", 10, -1, 4000, "Net #11: incorrect \"Name\" attribute value."},
      {"a fault in the second half", 4000, -1, -1, "Net #4001: incorrect \"Name\" attribute value."},
      {"an arc without its end in the second half", -1, 4000, -1,
       texts::Format(texts::ArcWithoutEnd, {"N4000", "1", "2"})},
      {"a fault in the first half, an arc without its end in the second", 10, 4000, -1,
       "Net #11: incorrect \"Name\" attribute value."},
  };
  for (const Case& c : cases) {
    // Adds the case's name to every failure reported within this pass of the loop.
    SCOPED_TRACE(c.what);
    // The file object has to stay in scope until LoadBoard has read its path. State and ui are
    // also created anew per case, so no message carries over.
    testing::TTempFile file(board(0, c.faultAt, c.arcWithoutEndAt, c.laterFaultAt));
    TProgramState state;
    testing::TRecordingUi ui;
    EXPECT_FALSE(LoadBoard(state, file.Path(), ui));
    // Exactly one message is expected. When both halves have a fault, the later one must not be
    // reported, whichever is found first.
    EXPECT_EQ(ui.Messages, std::vector<std::string>{c.message});
  }
}

// The comment, the line break and the processing instruction take no number, so the empty net is
// #2. Net A has no traces and will not be kept, yet it still counts: the number is the place among
// the elements of the file, not in the net list.
TEST(ReaderNets, NetNumbersCountElementsOnly) {
  const auto load = LoadText(Board("<!-- first --><Net><Name>A</Name></Net>\n<?pi x?><Net/>"));
  EXPECT_EQ(load->Ui.Messages, std::vector<std::string>{"Net #2: no child nodes."});
}

// The end point differs from the start in width and selection, which shows that the segment takes
// these from its end.
TEST(ReaderNets, StraightSegmentTakesWidthLayerAndSelectionOfItsEnd) {
  const auto load =
      LoadText(Board(Net("GND", Trace(false, TracePoint(0, 0) + TracePoint(5, 1, 0.3, 0, "Selected=\"Y\"")))));
  ASSERT_TRUE(load->Ok);
  EXPECT_TRUE(load->State->Board.HasSelection);
  const TNet& net = *load->State->Board.NetList.GetNet(0);
  EXPECT_EQ(net.Id(), 1);
  ASSERT_EQ(net.Traces().size(), 1u);
  const TNetTrace& trace = *net.Traces()[0];
  // The trace has a flag of its own: a selected segment does not make its trace selected.
  EXPECT_FALSE(trace.Selected());
  ASSERT_EQ(trace.Segments().size(), 1u);
  const TLineSegment& s = *trace.Segments()[0];
  // Compares addresses: the segment must point back to the very trace that holds it.
  EXPECT_EQ(s.Trace(), &trace);
  EXPECT_EQ(s.Width(), 0.3);
  EXPECT_EQ(s.Side(), smlTop);
  EXPECT_TRUE(s.Selected());
  EXPECT_FALSE(s.Arc());
  ASSERT_EQ(s.Points().Count(), 2);
  EXPECT_EQ(s.Points()[1].x, 5);
  EXPECT_EQ(s.Points()[1].y, 1);
  EXPECT_EQ(net.SelectedSegmentsCount(), 1);
}

// An arc takes three points: its start, the point marked Arc, and its end. The end is checked in
// full only if another segment starts from it.
TEST(ReaderNets, ArcThenStraightAndTheArcsLastPointIsNotValidated) {
  {
    // P2 has no Width: as the end of an arc it is never validated.
    const auto load = LoadText(
        Board(Net("A", Trace(false, TracePoint(0, 1) + TracePoint(1, 1, "Arc=\"Y\"") + PointWith("X=\"2\" Y=\"0\"")))));
    ASSERT_TRUE(load->Ok) << ::testing::PrintToString(load->Ui.Messages);
    const auto& segments = load->State->Board.NetList.GetNet(0)->Traces()[0]->Segments();
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_TRUE(segments[0]->Arc());
    EXPECT_EQ(segments[0]->Points().Count(), 3);
  }
  {
    // With a point after it, P2 starts the next segment and must be valid.
    const auto load = LoadText(Board(Net("A", Trace(false, TracePoint(0, 1) + TracePoint(1, 1, "Arc=\"Y\"") +
                                                               PointWith("X=\"2\" Y=\"0\"") + TracePoint(3, 1)))));
    EXPECT_EQ(load->Ui.Messages, std::vector<std::string>{"Net A: point #2: no \"Width\" attribute."});
  }
  {
    // Four points make two segments: P0, P1, P2 form the arc, and P2, P3 the straight one. P2
    // belongs to both, so the second segment begins at x = 2. The selection on P1 goes to the arc
    // alone.
    const auto load =
        LoadText(Board(Net("A", Trace(false, TracePoint(0, 1) + TracePoint(1, 1, "Arc=\"Y\" Selected=\"Y\"") +
                                                 TracePoint(2, 1) + TracePoint(3, 1)))));
    ASSERT_TRUE(load->Ok);
    const auto& segments = load->State->Board.NetList.GetNet(0)->Traces()[0]->Segments();
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_TRUE(segments[0]->Arc() && segments[0]->Selected());
    EXPECT_FALSE(segments[1]->Arc() || segments[1]->Selected());
    EXPECT_EQ(segments[1]->Points()[0].x, 2);
    EXPECT_EQ(segments[1]->Points()[1].x, 3);
  }
}

TEST(ReaderNets, MaskSideFromLay) {
  // The points made here share one position and differ in Lay only. The segments between them have
  // no length, and the count of four below shows that they are kept all the same.
  const auto lay = [](const char* value) {
    return PointWith(std::string("X=\"1\" Y=\"1\" Width=\"0.2\" Lay=\"") + value + "\"");
  };
  const auto load =
      LoadText(Board(Net("A", Trace(false, TracePoint(0, 1) + lay("1") + lay("3") + lay(" +2") + lay("0")))));
  ASSERT_TRUE(load->Ok) << ::testing::PrintToString(load->Ui.Messages);
  const auto& segments = load->State->Board.NetList.GetNet(0)->Traces()[0]->Segments();
  ASSERT_EQ(segments.size(), 4u);
  EXPECT_EQ(segments[0]->Side(), smlNone);
  // Lay 3 is the last copper layer, hence the bottom; the layers between first and last have no
  // mask side.
  EXPECT_EQ(segments[1]->Side(), smlBottom);
  // " +2" is read as 2: a leading blank and a plus sign are accepted, while the fault table
  // rejects "1.0".
  EXPECT_EQ(segments[2]->Side(), smlNone);
  EXPECT_EQ(segments[3]->Side(), smlTop);

  // A single copper layer: Lay 0 is the top.
  const auto single =
      LoadText(Board(Net("A", Trace(false, TracePoint(0, 1) + TracePoint(1, 1))), {.CopperLayers = {0}}));
  ASSERT_TRUE(single->Ok);
  // Lay 0 is both the first and the last layer here, and the top takes precedence.
  EXPECT_EQ(single->State->Board.NetList.GetNet(0)->Traces()[0]->Segments()[0]->Side(), smlTop);
}

// Leaving something out is not a fault: the load succeeds although two nets have no traces, an Id
// is not a number and some traces have no points.
TEST(ReaderNets, LeftOutNetsTracesAndSelectionFlags) {
  const auto load =
      LoadText(Board("<Net Id=\"7\"><Name>NoTraces</Name></Net>"
                     "<Net Id=\"8\"><Name>EmptyTraces</Name><Traces/></Net>"
                     "<Net Id=\"x\"><Name>Single</Name><Traces>" +
                     Trace(true, TracePoint(0, 1)) + "<Trace><Points/></Trace><Trace/></Traces></Net>" +
                     Net("Lower", "<Trace Selected=\"y\"><Points>" + TracePoint(0, 1) +
                                      TracePoint(1, 1, "Selected=\"y\"") + "</Points></Trace>")));
  ASSERT_TRUE(load->Ok);
  const TNetList& nets = load->State->Board.NetList;
  ASSERT_EQ(nets.Count(), 2);
  const TNet& single = *nets.GetNet(0);
  EXPECT_EQ(single.Name(), "Single");
  // An Id that cannot be read becomes -1 and the net is kept.
  EXPECT_EQ(single.Id(), -1);
  ASSERT_EQ(single.Traces().size(), 1u);  // traces without points are left out
  // One point is enough to keep a trace but makes no segment. The trace's own flag still counts as
  // a selection, as the checks below show.
  EXPECT_TRUE(single.Traces()[0]->Segments().empty());
  EXPECT_EQ(single.SelectedTracesCount(), 1);
  EXPECT_TRUE(load->State->Board.HasSelection);
  const TNet& lower = *nets.GetNet(1);
  // Only a capital "Y" selects; the lower-case "y" on this trace and its point is ignored.
  EXPECT_EQ(lower.SelectedTracesCount(), 0);
  EXPECT_EQ(lower.SelectedSegmentsCount(), 0);
  // A net left out of the list cannot be found by its id either.
  EXPECT_EQ(nets.GetIdItem(7), nullptr);
}

}  // namespace
}  // namespace coppervent
