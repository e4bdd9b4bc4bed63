// "OK" with conflicting openings: the question comes after the warning and
// before anything is written; "No" writes nothing, "Yes" writes. And the
// preview marks every conflict and stays well-formed for any name.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "board_builder.h"
#include "presentation/preview.h"
#include "run/run_preview.h"
#include "run/run_flow.h"

namespace coppervent {
namespace {

using testing::Net;
using testing::ReadBytes;
using testing::StraightTrace;
using testing::Trace;
using testing::TracePoint;
using testing::TTempFile;

// Net A's trace along y = 0 and net B's along y = 0.5, both 0.2 wide and
// selected; A's third segment is only 0.05 wide.
const std::string Board =
    testing::Board(Net("A", Trace(true, TracePoint(0, 0) + TracePoint(10, 0) + TracePoint(20, 0, 0.05))) +
                   Net("B", StraightTrace(true, 0, 0.5, 10, 0.5), 2));

TEST(ExposureFlowTest, TheQuestionFollowsTheWarningAndNoWritesNothing) {
  struct Case {
    double swell;
    bool answer;
    std::vector<std::string> events;
    TRunOutcome outcome;
  } const cases[] = {
      // A web of 0.3 - 2 * 0.12 = 0.06 mm between the openings of A and B.
      {0.12, false, {"conflicts"}, TRunOutcome::Declined},
      {0.12, true, {"conflicts"}, TRunOutcome::Done},
      {0.05, false, {}, TRunOutcome::Done},
      // -0.03 leaves the 0.05 segment nothing: the warning first, then the web.
      {-0.03, true, {"warning"}, TRunOutcome::Done},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.swell);
    TTempFile file(Board);
    TProgramState state;
    testing::TRecordingUi ui(true, c.answer);
    ASSERT_TRUE(LoadBoard(state, file.Path(), ui));
    state.Choices.Swell = c.swell;
    const TRunResult result = RunMaskJob(testing::Choosing(state, riSelectedNets), ui);
    EXPECT_EQ(ui.Events, c.events);
    EXPECT_EQ(result.Outcome, c.outcome);
    EXPECT_EQ(ReadBytes(file.Path()) == Board, c.outcome == TRunOutcome::Declined);
    // The plan is made before the question; "No" drops it.
    EXPECT_EQ(result.SegmentElements() == 0, c.outcome == TRunOutcome::Declined);
    EXPECT_EQ(result.Plan == nullptr, c.outcome == TRunOutcome::Declined);
    if (!c.events.empty() && c.events.back() == "conflicts") {
      ASSERT_FALSE(ui.Conflicts.empty());
      const TConflictGroups& groups = ui.Conflicts.back();
      ASSERT_EQ(groups.Groups.size(), 1u);
      EXPECT_EQ(ConflictGroupRow(groups.Groups[0], ui.ConflictUnits.back(), ','),
                (TConflictRow{"web", "top", "A", "B", "1", "0,06", "X 0; Y 0,22", "Net A, trace #0, segment #0",
                              "Net B, trace #0, segment #0"}));
    }
  }
}

TEST(ExposureFlowTest, TheCheckCanBeTurnedOffAndTheWebSet) {
  auto make = [](double minWeb, bool check) {
    TRunOptions o;
    o.DryRun = true;
    o.CheckConflicts = check;
    return std::pair{o, minWeb};
  };
  for (const auto& [made, asked] : {std::pair{make(-1, false), false}, std::pair{make(0, true), false},
                                    std::pair{make(0.07, true), true}}) {
    const auto& [options, minWeb] = made;
    TTempFile file(Board);
    TProgramState state;
    testing::TRecordingUi ui(true, true);
    ASSERT_TRUE(LoadBoard(state, file.Path(), ui));
    state.Choices.Swell = 0.12;
    state.Choices.MinWeb = minWeb;
    const TRunResult result = RunMaskJob(testing::Choosing(state, riSelectedNets), ui, options);
    EXPECT_EQ(!ui.Events.empty(), asked) << minWeb;
    EXPECT_EQ(result.Conflicts.Count(), asked ? 1u : 0u);
  }
}

TEST(ExposureFlowTest, ThePreviewRingsEveryConflictAndHoldsAnyName) {
  // A net name that is not UTF-8, and a file name with a control character.
  std::string board = Board;
  board.replace(board.find("<Name>B<"), 8, "<Name>B\xff\xfe<");
  TTempFile file(board, "board\x01\xc3.xml");
  TProgramState state;
  testing::TRecordingUi ui(true, true);
  ASSERT_TRUE(LoadBoard(state, file.Path(), ui));
  state.Choices.Swell = 0.35;
  TRunOptions options;
  options.DryRun = true;
  const TRunResult result = RunMaskJob(testing::Choosing(state, riSelectedNets), ui, options);
  ASSERT_EQ(result.Outcome, TRunOutcome::Done);
  ASSERT_EQ(result.Conflicts.Count(), 4u);  // A and B expose each other; two webs, by A's two segments
  const std::string svg = PreviewSvg(state, result.Plan.get(), result.Conflicts.Pairs());
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_string(svg.c_str());
  ASSERT_TRUE(parsed) << parsed.description();
  EXPECT_EQ(svg.find('\x01'), std::string::npos);
  EXPECT_EQ(svg.find("\xff"), std::string::npos);
  int rings = 0;
  for (const pugi::xpath_node ring : document.select_nodes("//circle[title]")) {
    (void)ring;
    ++rings;
  }
  EXPECT_EQ(rings, 4);
  EXPECT_NE(svg.find("Conflicts (4)"), std::string::npos);
  EXPECT_EQ(PreviewSvg(state, nullptr).find("Conflicts"), std::string::npos) << "no conflicts, no legend entry";
}

}  // namespace
}  // namespace coppervent
