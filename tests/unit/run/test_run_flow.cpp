// The run flow on small board files: loading, and "OK" through its outcomes:
// declined, written, dry run, a failed save followed by a retry, a file changed
// since it was read, and a second run that finds its openings already there.
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <pugixml.hpp>

#include "base/texts.h"
#include "board_builder.h"
#include "run/run_flow.h"

namespace coppervent {
namespace {

using testing::Board;
using testing::Net;
using testing::ReadBytes;
using testing::StraightTrace;
using testing::Trace;
using testing::TracePoint;
using testing::TTempFile;

// One selected trace of two segments, 0.2 and 0.4 wide.
const std::string TwoSegments =
    Board(Net("N", Trace(true, TracePoint(0, 0) + TracePoint(1, 0) + TracePoint(2, 0, 0.4))));

int CountShapes(const std::string& path) {
  pugi::xml_document document;
  document.load_file(path.c_str());
  const auto shapes = document.child("Source").child("Board").child("Shapes").children("Shape");
  return static_cast<int>(std::distance(shapes.begin(), shapes.end()));
}

TEST(LoadBoardTest, ShowsEveryFaultAndDropsTheTree) {
  struct Case {
    std::string xml;
    bool ok;
    std::string message;  // the start of the one message shown
  } const cases[] = {
      {TwoSegments, true, ""},
      {Board(Net("N", Trace(false, TracePoint(0, 0, 1) + TracePoint(1, 0, 1)))), false,
       std::string(texts::NothingSelected)},
      {"<Source Units=\"mm\"><Board>", false, "The file"},  // not well-formed
      {Board(Net("N", Trace(true, TracePoint(0, 0, 1) + TracePoint(1, 0, 1, 0, "Arc=\"Y\"")))), false,
       ""},  // an arc without its last point: the list's own error
  };
  for (const Case& c : cases) {
    TTempFile file(c.xml);
    TProgramState state;
    testing::TRecordingUi ui(true);
    EXPECT_EQ(LoadBoard(state, file.Path(), ui), c.ok) << c.xml;
    if (c.ok) {
      EXPECT_FALSE(state.Document.XmlDocument.Active()) << "nothing of the tree is kept while the window waits";
    }
    ASSERT_EQ(ui.Messages.size(), c.ok ? 0u : 1u) << c.xml;
    if (!c.ok) {
      EXPECT_EQ(ui.Messages[0].rfind(c.message, 0), 0u) << ui.Messages[0];
    }
    EXPECT_EQ(ReadBytes(file.Path()), c.xml) << "reading never writes";
  }
}

TEST(RunMaskJobTest, DeclinedWritesNothing) {
  TTempFile file(TwoSegments);
  TProgramState state;
  testing::TRecordingUi ui(false);
  ASSERT_TRUE(LoadBoard(state, file.Path(), ui));
  state.Choices.Swell = -0.1;
  EXPECT_EQ(RunMaskJob(testing::Choosing(state, riSelectedTraces), ui).Outcome, TRunOutcome::Declined);
  EXPECT_EQ(ReadBytes(file.Path()), TwoSegments);
  ASSERT_EQ(ui.Rows.size(), 1u);
  EXPECT_EQ(ui.Rows[0].Segments.size(), 1u);
}

TEST(RunMaskJobTest, WritesWithoutTheListedItemsOrAsADryRun) {
  TTempFile file(TwoSegments);
  TProgramState state;
  testing::TRecordingUi ui(true);
  ASSERT_TRUE(LoadBoard(state, file.Path(), ui));

  state.Choices.Swell = 0.05;
  TRunResult result = RunMaskJob(testing::Choosing(state, riSelectedNets), ui, {.OutputPath = "", .DryRun = true});
  EXPECT_EQ(result.Outcome, TRunOutcome::Done);
  EXPECT_EQ(result.SegmentElements(), 2);  // different widths: not joined
  EXPECT_TRUE(ui.Rows.empty()) << "nothing to warn about";
  EXPECT_EQ(ReadBytes(file.Path()), TwoSegments);

  state.Choices.Swell = -0.1;
  result = RunMaskJob(testing::Choosing(state, riSelectedNets), ui);
  EXPECT_EQ(result.Outcome, TRunOutcome::Done);
  EXPECT_EQ(result.SegmentElements(), 1);
  EXPECT_EQ(result.ExcludedSegments, 1);
  EXPECT_EQ(CountShapes(file.Path()), 1);
  EXPECT_EQ(RunMaskJob(testing::Choosing(state, static_cast<TRegion>(3)), ui).Outcome, TRunOutcome::NoRegion);
}

// The window stays open after a failed save; a retry must write every item
// again rather than skip those the first attempt left out.
TEST(RunMaskJobTest, AFailedSaveChangesNothingAndARetryStartsAfresh) {
  TTempFile file(TwoSegments);
  const std::string blocked = std::filesystem::path(file.Path()).parent_path() / "blocked";
  std::ofstream(blocked) << "a file where a folder should be";
  TProgramState state;
  testing::TRecordingUi ui(true);
  ASSERT_TRUE(LoadBoard(state, file.Path(), ui));
  state.Choices.Swell = -0.1;
  EXPECT_EQ(RunMaskJob(testing::Choosing(state, riSelectedTraces), ui, {.OutputPath = blocked + "/out.xml", .DryRun = false}).Outcome, TRunOutcome::Failed);
  ASSERT_EQ(ui.Messages.size(), 1u);
  EXPECT_EQ(ReadBytes(file.Path()), TwoSegments);

  state.Choices.Swell = 0.05;
  const TRunResult retry = RunMaskJob(testing::Choosing(state, riSelectedTraces), ui);
  EXPECT_EQ(retry.Outcome, TRunOutcome::Done);
  EXPECT_EQ(retry.SegmentElements(), 2);
  EXPECT_EQ(CountShapes(file.Path()), 2);
}

// The window waits between reading and "OK"; meanwhile the host (or anyone)
// may save the board again. "OK" then writes nothing and the window stays.
TEST(RunMaskJobTest, AFileChangedSinceItWasReadIsRefusedAndLeftAsItIs) {
  TTempFile file(TwoSegments);
  TProgramState state;
  testing::TRecordingUi ui(true);
  ASSERT_TRUE(LoadBoard(state, file.Path(), ui));
  const std::string changed = TwoSegments + "<!-- saved again by the host -->\n";
  std::ofstream(file.Path(), std::ios::binary | std::ios::trunc) << changed;

  state.Choices.Swell = 0.05;
  EXPECT_EQ(RunMaskJob(testing::Choosing(state, riSelectedNets), ui).Outcome, TRunOutcome::Failed);
  ASSERT_EQ(ui.Messages.size(), 1u);
  EXPECT_EQ(ui.Messages[0], texts::BoardChangedOnDisk);
  EXPECT_EQ(ReadBytes(file.Path()), changed);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(std::filesystem::path(file.Path()).parent_path()),
                          std::filesystem::directory_iterator()),
            1) << "no temporary file left";
}

timespec ModifiedTime(const std::string& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mtim;
}

// Running twice with the same choices is harmless: the second run finds every
// opening already in the file and leaves it, and its time, as they are.
TEST(RunMaskJobTest, ASecondRunWithTheSameChoicesLeavesTheFileAsItIs) {
  struct Case {
    const char* board;
    TRegion region;
    double swell;
  } const cases[] = {
      {"regions.xml", riSelectedNets, 0.05},
      {"shapes.xml", riSelectedSegments, 0.1},  // shape openings, and a shape left out after the warning
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.board);
    testing::TTempFolder folder;
    const std::string path =
        testing::CopyFixture(std::filesystem::path(COPPERVENT_FIXTURES) / "cli" / c.board, folder.Path()).string();
    TRunResult first;
    {
      TProgramState state;
      testing::TRecordingUi ui(true);
      ASSERT_TRUE(LoadBoard(state, path, ui));
      state.Choices.Swell = c.swell;
      first = RunMaskJob(testing::Choosing(state, c.region), ui);
      ASSERT_TRUE(first.Saved);
      ASSERT_GT(first.Elements(), 0);
    }
    const std::string saved = ReadBytes(path);
    const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);

    TProgramState state;
    testing::TRecordingUi ui(true);
    ASSERT_TRUE(LoadBoard(state, path, ui));
    state.Choices.Swell = c.swell;
    const TRunResult second = RunMaskJob(testing::Choosing(state, c.region), ui);
    EXPECT_EQ(second.Outcome, TRunOutcome::Done);
    EXPECT_FALSE(second.Saved);
    EXPECT_EQ(second.Elements(), 0);
    EXPECT_EQ(second.AlreadyOpen(), first.Elements());
    EXPECT_EQ(ReadBytes(path), saved);
    EXPECT_EQ(ModifiedTime(path).tv_sec, 1000000000);

    // Other choices still add what is new.
    TProgramState wider;
    ASSERT_TRUE(LoadBoard(wider, path, ui));
    wider.Choices.Swell = c.swell * 2;
    const TRunResult third = RunMaskJob(testing::Choosing(wider, c.region), ui);
    EXPECT_TRUE(third.Saved);
    EXPECT_EQ(third.AlreadyOpen(), 0);
  }
}

// Processing instructions carry names too; only elements are Source, Board and
// Shapes, so what a run says it wrote is what the file then holds.
TEST(RunMaskJobTest, ProcessingInstructionsNamedLikeTheElementsAreNotThem) {
  const std::string net = Net("N", StraightTrace(true, 0, 0, 1, 0));
  std::string insideBoard = Board(net);
  insideBoard.replace(insideBoard.find("<Nets>"), 0, "<?Shapes note?>");
  std::string beforeRoot = Board(net, {.Shapes = "<Shape Type=\"Host\"/>"});
  beforeRoot.replace(beforeRoot.find("<Source"), 0, "<?Source note?>");
  for (const std::string& text : {insideBoard, beforeRoot}) {
    SCOPED_TRACE(text);
    TTempFile file(text);
    TProgramState state;
    testing::TRecordingUi ui(true);
    ASSERT_TRUE(LoadBoard(state, file.Path(), ui));
    const TRunResult result = RunMaskJob(testing::Choosing(state, riSelectedNets), ui);
    EXPECT_EQ(result.Outcome, TRunOutcome::Done) << (ui.Messages.empty() ? "" : ui.Messages[0]);
    EXPECT_EQ(result.SegmentElements(), 1);
    pugi::xml_document saved;
    ASSERT_TRUE(saved.load_file(file.Path().c_str(), pugi::parse_default | pugi::parse_pi));
    EXPECT_EQ(saved.select_nodes("/Source/Board/Shapes/Shape[@Layer='Top Mask']").size(), 1u);
  }
}

}  // namespace
}  // namespace coppervent
