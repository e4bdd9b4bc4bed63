// The report written a batch at a time, its conflicts read back from where the
// check spooled them, is the report made with the pairs in memory, byte for
// byte, and what one dump of the whole report as JSON writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "choosing.h"
#include "snippets.h"
#include "recording_ui.h"
#include "run/run_report.h"
#include "temp_folder.h"

namespace coppervent {
namespace {

namespace fs = std::filesystem;

std::string ReportOf(const std::string& path, double swell, TConflictPairs pairs) {
  TProgramState state;
  testing::TRecordingUi ui(true, true);
  EXPECT_TRUE(LoadBoard(state, path, ui));
  state.Choices.Swell = swell;
  TRunOptions options;
  options.DryRun = true;
  options.ConflictPairs = pairs;
  const TRunResult result = RunMaskJob(testing::Choosing(state, riSelectedNets), ui, options);
  EXPECT_EQ(result.Outcome, TRunOutcome::Done);
  return RunReportJson(state, options, result, {TReportOutcome::Written, 0});
}

TEST(RunReportTest, TheSpooledReportIsTheReportMadeInMemory) {
  struct Case {
    const char* board;
    double swell;
  } const cases[] = {{"conflicts.xml", 0.35}, {"conflicts.xml", 0.12}, {"groups.xml", 0.35}, {"groups.xml", 0.12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.board) + " " + std::to_string(c.swell));
    // One copy for both runs: the report names the file. A dry run writes nothing.
    testing::TTempFolder folder("coppervent-report");
    const fs::path file = testing::CopyFixture(fs::path(COPPERVENT_FIXTURES) / "exposure" / c.board, folder.Path());
    const std::string inMemory = ReportOf(file.string(), c.swell, TConflictPairs::Kept);
    const std::string spooled = ReportOf(file.string(), c.swell, TConflictPairs::Spooled);
    EXPECT_EQ(spooled, inMemory);
    const nlohmann::json json = nlohmann::json::parse(spooled);
    EXPECT_FALSE(json["conflicts"].empty());
    EXPECT_FALSE(json["openings"].empty());
    EXPECT_EQ(json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n", spooled);
  }
}

TEST(RunReportTest, ThousandsOfConflictsAreListedAsInMemory) {
  // Two nets of 300 short segments each, 0.05 apart: each segment overlaps a
  // few of the other net's, thousands of pairs, listed in several batches.
  std::string a, b;
  for (int i = 0; i <= 300; ++i) {
    a += testing::TracePoint(i * 0.01, 0);
    b += testing::TracePoint(i * 0.01 + 0.003, 0.05);
  }
  const testing::TTempFile file(
      testing::Board(testing::Net("A", testing::Trace(true, a)) + testing::Net("B", testing::Trace(true, b), 2)));
  const std::string inMemory = ReportOf(file.Path(), 0.01, TConflictPairs::Kept);
  const std::string spooled = ReportOf(file.Path(), 0.01, TConflictPairs::Spooled);
  EXPECT_EQ(spooled, inMemory);
  const nlohmann::json json = nlohmann::json::parse(spooled);
  EXPECT_GT(json["conflicts"].size(), 5000u);
  EXPECT_EQ(json["groups"].size(), 3u) << "A exposes B, B exposes A, and the web";
}

}  // namespace
}  // namespace coppervent
