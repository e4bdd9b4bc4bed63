// The run flow on small board files: loading, and "OK" through its outcomes:
// declined, written, dry run, and a failed save followed by a retry.
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>

#include "board_builder.h"
#include "plugin.h"
#include "texts.h"

namespace coppervent {
namespace {

using testing::ReadBytes;
using testing::TTempFile;

// One selected trace of two segments, 0.2 and 0.4 wide.
const std::string TwoSegments = testing::Board(
    "<Net><Name>N</Name><Traces><Trace Selected=\"Y\"><Points>"
    "<P X=\"0\" Y=\"0\" Width=\"0.2\" Lay=\"0\"/><P X=\"1\" Y=\"0\" Width=\"0.2\" Lay=\"0\"/>"
    "<P X=\"2\" Y=\"0\" Width=\"0.4\" Lay=\"0\"/></Points></Trace></Traces></Net>");

// Parses the file afresh from disk, so the count shows what was saved, not what the state holds.
// pugixml gives null nodes for missing children, so a file that cannot be parsed or has no Shapes
// counts as 0.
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
      {testing::Board("<Net><Name>N</Name><Traces><Trace><Points><P X=\"0\" Y=\"0\" Width=\"1\" Lay=\"0\"/>"
                      "<P X=\"1\" Y=\"0\" Width=\"1\" Lay=\"0\"/></Points></Trace></Traces></Net>"),
       false, std::string(texts::NothingSelected)},
      {"<Source Units=\"mm\"><Board>", false, "The file"},  // not well-formed
      {testing::Board("<Net><Name>N</Name><Traces><Trace Selected=\"Y\"><Points><P X=\"0\" Y=\"0\" Width=\"1\" "
                      "Lay=\"0\"/><P X=\"1\" Y=\"0\" Width=\"1\" Lay=\"0\" Arc=\"Y\"/></Points></Trace></Traces></Net>"),
       false, ""},  // an arc without its last point: the list's own error
  };
  // Each case gets its own file, state and UI, so the message count below belongs to one load
  // alone.
  for (const Case& c : cases) {
    TTempFile file(c.xml);
    TProgramState state;
    testing::TRecordingUi ui(true);
    EXPECT_EQ(LoadBoard(state, file.Path(), ui), c.ok) << c.xml;
    if (c.ok) {
      EXPECT_FALSE(state.XmlDocument.Active()) << "nothing of the tree is kept while the window waits";
    }
    // An ASSERT, because Messages[0] is read next and must exist. It also shows that a good load
    // stays silent.
    ASSERT_EQ(ui.Messages.size(), c.ok ? 0u : 1u) << c.xml;
    if (!c.ok) {
      // rfind from position 0 can match only at the start, so this is a prefix test and the rest
      // of the message is free to differ.
      EXPECT_EQ(ui.Messages[0].rfind(c.message, 0), 0u) << ui.Messages[0];
    }
    EXPECT_EQ(ReadBytes(file.Path()), c.xml) << "reading never writes";
  }
}

TEST(RunOkTest, DeclinedWritesNothingAndKeepsPredSize) {
  TTempFile file(TwoSegments);
  TProgramState state;
  testing::TRecordingUi ui(false);
  ASSERT_TRUE(LoadBoard(state, file.Path(), ui));
  // The swell counts on both sides: 0.2 - 2 * 0.1 = 0 leaves the first segment no opening, while
  // 0.4 - 2 * 0.1 = 0.2 keeps the second. Only the first is listed to the user.
  state.MaskSwell = -0.1;
  EXPECT_EQ(RunOk(state, riSelectedTraces, ui).Outcome, TOkOutcome::Declined);
  EXPECT_EQ(ReadBytes(file.Path()), TwoSegments);
  ASSERT_EQ(ui.Rows.size(), 1u);
  EXPECT_EQ(ui.Rows[0].Segments.size(), 1u);
  // A segment takes the width of the point it ends at, which makes these two 0.2 and 0.4 wide.
  const auto& segments = state.NetList.GetNet(0)->Traces()[0]->Segments();
  EXPECT_EQ(segments[0]->PredSize(), 0);
  EXPECT_DOUBLE_EQ(segments[1]->PredSize(), 0.2);
  // The computed sizes survive the refusal, but the marks for excluded segments must not, or the
  // next run would start with a segment already left out.
  EXPECT_TRUE(segments[0]->Correct());
  EXPECT_TRUE(state.IncorrectSegments.empty());
}

// Three runs share one state, so each also shows that the run before left it usable. The dry run
// comes first, while the file still holds its original bytes to compare with.
TEST(RunOkTest, WritesWithoutTheListedItemsOrAsADryRun) {
  TTempFile file(TwoSegments);
  TProgramState state;
  testing::TRecordingUi ui(true);
  ASSERT_TRUE(LoadBoard(state, file.Path(), ui));

  // Both openings grow, to 0.3 and 0.5, so no segment is listed.
  state.MaskSwell = 0.05;
  TOkResult result = RunOk(state, riSelectedNets, ui, {.OutputPath = "", .DryRun = true});
  // A dry run that gets to its end reports Written too; only the file's bytes tell it from a real
  // save.
  EXPECT_EQ(result.Outcome, TOkOutcome::Written);
  EXPECT_EQ(result.SegmentShapes, 2);  // different widths: not joined
  EXPECT_TRUE(ui.Rows.empty()) << "nothing to warn about";
  EXPECT_EQ(ReadBytes(file.Path()), TwoSegments);

  // Now the 0.2 segment shrinks to 0 and is excluded, and the 0.4 one remains as the single shape.
  state.MaskSwell = -0.1;
  result = RunOk(state, riSelectedNets, ui);
  EXPECT_EQ(result.Outcome, TOkOutcome::Written);
  EXPECT_EQ(result.SegmentShapes, 1);
  EXPECT_EQ(result.ExcludedSegments, 1);
  // Counting 1 in the file also shows that the two shapes of the dry run did not leak into this
  // save.
  EXPECT_EQ(CountShapes(file.Path()), 1);
  EXPECT_EQ(RunOk(state, 3, ui).Outcome, TOkOutcome::NoRegion);
}

// The window stays open after a failed save; a retry must write every item
// again rather than skip those the first attempt left out.
TEST(RunOkTest, AFailedSaveChangesNothingAndARetryStartsAfresh) {
  TTempFile file(TwoSegments);
  const std::string blocked = std::filesystem::path(file.Path()).parent_path() / "blocked";
  // The temporary stream closes at the end of the statement, so the file exists before the run. A
  // path below a regular file cannot be opened, whatever the user's rights.
  std::ofstream(blocked) << "a file where a folder should be";
  TProgramState state;
  testing::TRecordingUi ui(true);
  ASSERT_TRUE(LoadBoard(state, file.Path(), ui));
  // The user accepts, so the run has already set the 0.2 segment aside when the save fails.
  state.MaskSwell = -0.1;
  EXPECT_EQ(RunOk(state, riSelectedTraces, ui, {.OutputPath = blocked + "/out.xml", .DryRun = false}).Outcome, TOkOutcome::Failed);
  // Loading was silent, so this one message comes from the failed save.
  ASSERT_EQ(ui.Messages.size(), 1u);
  EXPECT_EQ(ReadBytes(file.Path()), TwoSegments);
  EXPECT_TRUE(state.NetList.GetNet(0)->Traces()[0]->Segments()[0]->Correct());
  EXPECT_TRUE(state.IncorrectSegments.empty());

  // Openings of 0.3 and 0.5 are both valid, so two shapes are due. A mark left on the first
  // segment by the failed run would give only one.
  state.MaskSwell = 0.05;
  const TOkResult retry = RunOk(state, riSelectedTraces, ui);
  EXPECT_EQ(retry.Outcome, TOkOutcome::Written);
  EXPECT_EQ(retry.SegmentShapes, 2);
  EXPECT_EQ(CountShapes(file.Path()), 2);
}

}  // namespace
}  // namespace coppervent
