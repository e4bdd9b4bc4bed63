// What the read and the run tell a front end about their progress, and a read
// stopped by the user.
#include <filesystem>

#include "base/progress.h"
#include "board_builder.h"
#include "run/run_flow.h"

namespace coppervent {
namespace {

using testing::Board;
using testing::Net;
using testing::StraightTrace;
using testing::TTempFile;

// The first test relies on there being exactly three nets here, each with one trace.
const std::string ThreeNets = Board(Net("A", StraightTrace(true, 0, 0, 1, 0), 1) +
                                    Net("B", StraightTrace(false, 0, 1, 1, 1), 2) +
                                    Net("C", StraightTrace(true, 0, 2, 1, 2), 3));

TEST(ReadProgressTest, TheReadCountsItsBytesAndNetsAndEndsIdle) {
  TTempFile file(ThreeNets);
  TProgramState state;
  testing::TRecordingUi ui;
  ASSERT_TRUE(LoadBoard(state, file.Path(), ui));
  // One snapshot is taken, so the checks below all look at the same moment. The counts outlive the
  // read: only the step goes back to idle.
  const TProgressSnapshot now = state.Progress.Now();
  EXPECT_EQ(now.Step, TProgressStep::Idle);
  EXPECT_EQ(now.Bytes, std::filesystem::file_size(file.Path()));
  EXPECT_TRUE(now.Parsed);
  EXPECT_EQ(now.Nets, 3u);
  EXPECT_EQ(now.NetsRead, 3u);
}

TEST(ReadProgressTest, ACancelledReadEndsWithoutAWordAndWithoutTheBoard) {
  TTempFile file(ThreeNets);
  TProgramState state;
  testing::TRecordingUi ui;
  // The request is made before the load starts, so no thread or timing is involved. The read has
  // to notice a request that is already standing; clearing it at the start would let the board
  // load.
  state.Progress.Cancel();
  EXPECT_FALSE(LoadBoard(state, file.Path(), ui));
  EXPECT_TRUE(ui.Messages.empty());
  EXPECT_EQ(state.Board.NetList.Count(), 0);
  EXPECT_EQ(state.Progress.Now().Step, TProgressStep::Idle);
}

TEST(ReadProgressTest, TheRunSaysItWritesWhileItSaves) {
  TTempFile file(ThreeNets);
  TProgramState state;
  testing::TRecordingUi ui;
  ASSERT_TRUE(LoadBoard(state, file.Path(), ui));
  TProgressStep whileSaving = TProgressStep::Idle;
  // The save callback runs inside the run, which is the only time the writing step can be seen. As
  // the variable starts at Idle, a callback that is never called fails the check too.
  const TRunResult result = RunMaskJob(testing::Choosing(state, riSelectedSegments), ui, {},
                                 [&](const TRunResult&) {
                                   whileSaving = state.Progress.Now().Step;
                                   return true;
                                 });
  EXPECT_EQ(result.Outcome, TRunOutcome::Done);
  EXPECT_EQ(whileSaving, TProgressStep::Writing);
  EXPECT_EQ(state.Progress.Now().Step, TProgressStep::Idle);
}

TEST(ReadProgressTest, TextOfEachStep) {
  struct Case {
    TProgressSnapshot now;
    std::string text;
  };
  // Megabytes are 1,000,000 bytes rounded up, so 1 byte gives 1 and 116,000,001 gives 117. Once
  // parsing is done, net counts replace them. Idle shows nothing, even with counts left over.
  const Case cases[] = {
      {{TProgressStep::Idle, 5'000'000, true, 1, 2}, ""},
      {{TProgressStep::Reading, 0, false, 0, 0}, "Parsing 0 MB"},
      {{TProgressStep::Reading, 1, false, 0, 0}, "Parsing 1 MB"},
      {{TProgressStep::Reading, 116'000'001, false, 0, 0}, "Parsing 117 MB"},
      {{TProgressStep::Reading, 116'000'000, true, 7500, 15000}, "7500 of 15000 nets"},
      {{TProgressStep::Checking, 0, false, 0, 0}, "Checking"},
      {{TProgressStep::Writing, 0, false, 0, 0}, "Writing"},
  };
  for (const Case& c : cases) EXPECT_EQ(ProgressText(c.now), c.text);
}

}  // namespace
}  // namespace coppervent
