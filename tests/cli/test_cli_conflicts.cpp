// coppervent-cli and openings that conflict with other nets: exit code 4, --yes,
// --min-web, --no-check and the JSON report.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "snippets.h"

namespace {

namespace fs = std::filesystem;
using coppervent::testing::ReadBytes;
using TRun = coppervent::testing::TCliRun;

// Only ever the source of copies: the runs are given the copy in File, so the fixture itself stays
// as it is.
const fs::path Board = fs::path(COPPERVENT_FIXTURES) / "exposure" / "conflicts.xml";

// GoogleTest builds a new object of this class for each test, so each one starts with its own
// folder and a fresh copy of the board. A test may therefore overwrite File without changing what
// the next one reads.
class CliConflictsTest : public ::testing::Test {
protected:
  void SetUp() override { File = coppervent::testing::CopyFixture(Board, Dir); }

  // Runs the CLI on the copied board with the given options before it.
  TRun Run(std::vector<std::string> args) const {
    // args is taken by value, so adding the board here leaves the caller's list alone.
    args.push_back(File.string());
    return coppervent::testing::RunCli(args, Dir);
  }

  coppervent::testing::TTempFolder Folder{"coppervent-cli-conflicts"};
  // Bound to the path that Folder holds, so Folder must stay declared above it: members are
  // initialised in the order of their declaration.
  const fs::path& Dir = Folder.Path();
  fs::path File;
};

TEST_F(CliConflictsTest, ConflictsStopTheRunWithExitFourUnlessYesIsGiven) {
  const std::string original = ReadBytes(File);
  // Openings 0.24 wide each side of 0.3 of bare board: a web of 0.06 mm.
  const TRun refused = Run({"--region", "nets", "--swell", "0.12"});
  EXPECT_EQ(refused.Code, 4) << refused.Err;
  EXPECT_EQ(ReadBytes(File), original) << "nothing is written";
  // The swell of 0.12 eats into the 0.3 mm gap from both sides: 0.3 - 2 * 0.12 = 0.06.
  EXPECT_NE(refused.Err.find("Gap (mm)"), std::string::npos) << refused.Err;
  // The line breaks at both ends pin the pattern to one whole row, while " +" lets the column
  // widths change without failing the test.
  EXPECT_TRUE(std::regex_search(refused.Err, std::regex("\n  web +top +A +B +1 +0\\.06 +X 0, Y 0\\.22 +Net A, trace #0, "
                                                         "segment #0 +Net B, trace #0, segment #0\n")))
      << "one line for the group, '.' as the decimal separator: " << refused.Err;
  EXPECT_NE(refused.Err.find("\ncoppervent-cli: 1 conflict in 1 group: 0 exposes, 1 web\n"), std::string::npos) << refused.Err;
  EXPECT_NE(refused.Err.find("--yes"), std::string::npos);

  const TRun written = Run({"--region", "nets", "--swell", "0.12", "--yes"});
  EXPECT_EQ(written.Code, 0) << written.Err;
  EXPECT_NE(ReadBytes(File), original);
  // --yes lifts the stop, not the listing: the user still sees what was accepted.
  EXPECT_NE(written.Err.find("Net A, trace #0, segment #0"), std::string::npos) << "still listed: " << written.Err;
}

// Net A's trace of 1,200 segments along y = 0; net B's along y = 0.5 beside all
// of it, and 60 more nets' short traces at y = -0.5: 61 groups of webs.
std::string CrowdedBoard() {
  using namespace coppervent::testing;
  std::string a;
  // 1,201 points, from x = 0 to x = 1200 inclusive, make the 1,200 segments.
  for (int x = 0; x <= 1200; ++x) a += TracePoint(x, 0);
  std::string nets = Net("A", Trace(true, a)) + Net("B", StraightTrace(true, 0, 0.5, 1200, 0.5), 2);
  // Each short trace is 2 long and starts halfway along a segment of A: the first runs from 10.5
  // to 12.5, beside the segments 10-11, 11-12 and 12-13. Starts are 15 apart, so these traces stay
  // clear of each other, and the last ends at 897.5, still beside A.
  for (int n = 0; n < 60; ++n)
    nets += Net("N" + std::to_string(n), StraightTrace(true, 10.5 + 15 * n, -0.5, 12.5 + 15 * n, -0.5), 3 + n);
  return coppervent::testing::Board(nets);
}

TEST_F(CliConflictsTest, TheTerminalShowsFiftyGroupsWorstFirstAndTheTotals) {
  // Replaces the copied fixture. The unnamed stream closes at the end of this statement, so the
  // file is complete before the run reads it.
  std::ofstream(File, std::ios::binary) << CrowdedBoard();
  const TRun run = Run({"--region", "nets", "--swell", "0.12", "--dry-run"});
  ASSERT_EQ(run.Code, 4) << run.Err;
  std::istringstream lines(run.Err);
  std::vector<std::string> rows;
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("  web ", 0) == 0) rows.push_back(line);
  // 50 rows shown and 11 counted in the closing line make up the 61 groups.
  EXPECT_EQ(rows.size(), 50u);
  EXPECT_NE(run.Err.find("\xe2\x80\xa6 and 11 more groups (every pair: --report FILE)\n"), std::string::npos) << run.Err;
  // B's webs with A's 1,200 segments, and each short trace's with three of them.
  EXPECT_NE(run.Err.find("\ncoppervent-cli: 1380 conflicts in 61 groups: 0 exposes, 1380 web\n"), std::string::npos) << run.Err;

  // Quiet: at the question stop the totals alone; going on, nothing.
  const TRun quiet = Run({"--region", "nets", "--swell", "0.12", "--dry-run", "--quiet"});
  EXPECT_EQ(quiet.Code, 4);
  // Compared whole rather than searched, so a row or heading that slips into quiet output fails
  // here.
  EXPECT_EQ(quiet.Err, "coppervent-cli: 1380 conflicts in 61 groups: 0 exposes, 1380 web\n");
  const TRun quietYes = Run({"--region", "nets", "--swell", "0.12", "--dry-run", "--quiet", "--yes"});
  EXPECT_EQ(quietYes.Code, 0);
  EXPECT_EQ(quietYes.Err, "");
}

// The web left at this swell is 0.06 mm, so the limits lie on either side of it: 0.05 lets it pass
// and 0.07 reports it. A negative limit is refused as a bad command line, with exit code 1.
TEST_F(CliConflictsTest, MinWebAndNoCheckDecideWhatConflicts) {
  struct Case {
    std::vector<std::string> args;
    int code;
  } const cases[] = {
      {{"--min-web", "0.05"}, 0},
      {{"--min-web", "0.07"}, 4},
      {{"--min-web", "0"}, 0},
      {{"--no-check"}, 0},
      // 0.12 mm and a web of 2 mil (0.0508 mm) or 3 mil (0.0762 mm).
      {{"--units", "mil", "--swell", "4.7244094", "--min-web", "2"}, 0},
      {{"--units", "mil", "--swell", "4.7244094", "--min-web", "3"}, 4},
      {{"--min-web", "-1"}, 1},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"--region", "nets", "--dry-run"};
    // The default swell is in millimetres, so it is added only where a case brings none; the mil
    // cases give the same 0.12 mm as 4.7244094 * 0.0254.
    if (std::find(c.args.begin(), c.args.end(), "--swell") == c.args.end()) args.insert(args.end(), {"--swell", "0.12"});
    args.insert(args.end(), c.args.begin(), c.args.end());
    const TRun run = Run(args);
    EXPECT_EQ(run.Code, c.code) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "") << "\n" << run.Err;
  }
}

TEST_F(CliConflictsTest, TheReportHoldsTheRunAndEveryConflict) {
  const fs::path report = Dir / "report.json";
  // A swell of 0.35 is wider than the 0.3 gap, so each net's opening reaches 0.05 over the other's
  // copper, and the two openings overlap by 2 * 0.35 - 0.3 = 0.4. Gaps below zero are such
  // overlaps.
  const TRun run = Run({"--region", "nets", "--swell", "0.35", "--yes", "--report", report.string()});
  ASSERT_EQ(run.Code, 0) << run.Err;
  const nlohmann::json json = nlohmann::json::parse(ReadBytes(report));
  EXPECT_EQ(json["file"], File.string());
  EXPECT_EQ(json["units"], "mm");
  EXPECT_EQ(json["region"], "nets");
  EXPECT_DOUBLE_EQ(json["swell"].get<double>(), 0.35);
  // No --min-web was given, so this is the default limit.
  EXPECT_DOUBLE_EQ(json["min_web"].get<double>(), 0.1);
  EXPECT_EQ(json["written"], (nlohmann::json{{"openings", 2}, {"segments", 2}, {"shapes", 0}}));
  EXPECT_EQ(json["left_out"], nlohmann::json::array());

  const nlohmann::json a = {{"net", "A"}, {"trace", 0}, {"segment", 0}};
  const nlohmann::json b = {{"net", "B"}, {"trace", 0}, {"segment", 0}};
  // Copper without a net is reported with a null net, and a shape by its index alone, with no
  // trace or segment.
  const nlohmann::json box = {{"net", nullptr}, {"shape", 1}};
  struct Expected {
    const char* kind;
    nlohmann::json item, other;
    double gap;
  } const expected[] = {
      {"exposes", a, b, -0.05}, {"exposes", b, a, -0.05}, {"web", a, b, -0.4}, {"exposes", a, box, -0.15}};
  const nlohmann::json& conflicts = json["conflicts"];
  // The four expected entries all differ, so this count together with finding each of them below
  // rules out any extra conflict. It also stops the test before back() is called on an empty list.
  ASSERT_EQ(conflicts.size(), std::size(expected)) << conflicts.dump(1);
  for (const Expected& e : expected) {
    bool found = false;
    for (const nlohmann::json& c : conflicts) {
      // Direction matters for "exposes": A over B and B over A are two entries, while their web is
      // listed once.
      if (c["kind"] != e.kind || c["item"] != e.item || c["other"] != e.other) continue;
      found = true;
      EXPECT_EQ(c["side"], "top");
      EXPECT_NEAR(c["gap"].get<double>(), e.gap, 1e-9) << c.dump();
      EXPECT_EQ(c["at"].size(), 2u);
      EXPECT_EQ(c["other_at"].size(), 2u);
    }
    EXPECT_TRUE(found) << e.kind << " " << e.item.dump() << " " << e.other.dump() << "\n" << conflicts.dump(1);
  }
  // Sorted by position: the conflict with the box, at x = 20 and beyond, comes last.
  EXPECT_EQ(conflicts.back()["other"], box);

  // A group each here, worst first, each with its worst conflict as listed above.
  const nlohmann::json& groups = json["groups"];
  ASSERT_EQ(groups.size(), 4u) << groups.dump(1);
  // Worst means the smallest gap: the web at -0.4, then the box at -0.15. The two groups at -0.05
  // tie, so their order is not tested.
  EXPECT_EQ(groups[0]["kind"], "web");
  EXPECT_EQ(groups[0]["side"], "top");
  EXPECT_EQ(groups[0]["net"], "A");
  EXPECT_EQ(groups[0]["other_net"], "B");
  EXPECT_EQ(groups[0]["count"], 1);
  EXPECT_EQ(groups[1]["other_net"], nullptr) << "copper without a net";
  EXPECT_EQ(groups[1]["worst"]["other"], box);
  for (const nlohmann::json& group : groups) {
    bool listed = false;
    // Compares whole objects, so "worst" must repeat the conflict's entry in full, positions
    // included.
    for (const nlohmann::json& c : conflicts) listed = listed || c == group["worst"];
    EXPECT_TRUE(listed) << group.dump();
  }
}

TEST_F(CliConflictsTest, ARefusedRunStillWritesItsReport) {
  const fs::path report = Dir / "report.json";
  const TRun run = Run({"--region", "nets", "--swell", "0.12", "--report", report.string()});
  ASSERT_EQ(run.Code, 4) << run.Err;
  const nlohmann::json json = nlohmann::json::parse(ReadBytes(report));
  // What the run would have written, had it gone on: nothing was.
  EXPECT_EQ(json["outcome"], "stopped: conflicts");
  // The same code the process returned, so a reader of the report alone can tell that the run was
  // stopped.
  EXPECT_EQ(json["exit_code"], 4);
  EXPECT_EQ(json["written"], (nlohmann::json{{"openings", 2}, {"segments", 2}, {"shapes", 0}}));
  EXPECT_EQ(json["conflicts"].size(), 1u);
}

}  // namespace
