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
#include <sstream>
#include <string>
#include <vector>

#include "cli_runner.h"

namespace {

namespace fs = std::filesystem;
using coppervent::testing::ReadBytes;
using TRun = coppervent::testing::TCliRun;

const fs::path Board = fs::path(COPPERVENT_FIXTURES) / "exposure" / "conflicts.xml";

class CliConflictsTest : public ::testing::Test {
protected:
  void SetUp() override { File = coppervent::testing::CopyFixture(Board, Dir); }

  // Runs the CLI on the copied board with the given options before it.
  TRun Run(std::vector<std::string> args) const {
    args.push_back(File.string());
    return coppervent::testing::RunCli(args, Dir);
  }

  coppervent::testing::TTempFolder Folder{"coppervent-cli-conflicts"};
  const fs::path& Dir = Folder.Path();
  fs::path File;
};

TEST_F(CliConflictsTest, ConflictsStopTheRunWithExitFourUnlessYesIsGiven) {
  const std::string original = ReadBytes(File);
  // Openings 0.24 wide each side of 0.3 of bare board: a web of 0.06 mm.
  const TRun refused = Run({"--region", "nets", "--swell", "0.12"});
  EXPECT_EQ(refused.Code, 4) << refused.Err;
  EXPECT_EQ(ReadBytes(File), original) << "nothing is written";
  EXPECT_NE(refused.Err.find("Net A, trace #0, segment #0"), std::string::npos) << refused.Err;
  EXPECT_NE(refused.Err.find("web"), std::string::npos) << refused.Err;
  EXPECT_NE(refused.Err.find("0.06"), std::string::npos) << "the gap in the swell's unit: " << refused.Err;
  EXPECT_NE(refused.Err.find("--yes"), std::string::npos);

  const TRun written = Run({"--region", "nets", "--swell", "0.12", "--yes"});
  EXPECT_EQ(written.Code, 0) << written.Err;
  EXPECT_NE(ReadBytes(File), original);
  EXPECT_NE(written.Err.find("Net A, trace #0, segment #0"), std::string::npos) << "still listed: " << written.Err;
}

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
    if (std::find(c.args.begin(), c.args.end(), "--swell") == c.args.end()) args.insert(args.end(), {"--swell", "0.12"});
    args.insert(args.end(), c.args.begin(), c.args.end());
    const TRun run = Run(args);
    EXPECT_EQ(run.Code, c.code) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "") << "\n" << run.Err;
  }
}

TEST_F(CliConflictsTest, TheReportHoldsTheRunAndEveryConflict) {
  const fs::path report = Dir / "report.json";
  const TRun run = Run({"--region", "nets", "--swell", "0.35", "--yes", "--report", report.string()});
  ASSERT_EQ(run.Code, 0) << run.Err;
  const nlohmann::json json = nlohmann::json::parse(ReadBytes(report));
  EXPECT_EQ(json["file"], File.string());
  EXPECT_EQ(json["units"], "mm");
  EXPECT_EQ(json["region"], "nets");
  EXPECT_DOUBLE_EQ(json["swell"].get<double>(), 0.35);
  EXPECT_DOUBLE_EQ(json["min_web"].get<double>(), 0.1);
  EXPECT_EQ(json["written"], (nlohmann::json{{"openings", 2}, {"segments", 2}, {"shapes", 0}}));
  EXPECT_EQ(json["left_out"], nlohmann::json::array());

  const nlohmann::json a = {{"net", "A"}, {"trace", 0}, {"segment", 0}};
  const nlohmann::json b = {{"net", "B"}, {"trace", 0}, {"segment", 0}};
  const nlohmann::json box = {{"net", nullptr}, {"shape", 1}};
  struct Expected {
    const char* kind;
    nlohmann::json item, other;
    double gap;
  } const expected[] = {
      {"exposes", a, b, -0.05}, {"exposes", b, a, -0.05}, {"web", a, b, -0.4}, {"exposes", a, box, -0.15}};
  const nlohmann::json& conflicts = json["conflicts"];
  ASSERT_EQ(conflicts.size(), std::size(expected)) << conflicts.dump(1);
  for (const Expected& e : expected) {
    bool found = false;
    for (const nlohmann::json& c : conflicts) {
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
}

TEST_F(CliConflictsTest, ARefusedRunStillWritesItsReport) {
  const fs::path report = Dir / "report.json";
  const TRun run = Run({"--region", "nets", "--swell", "0.12", "--report", report.string()});
  ASSERT_EQ(run.Code, 4) << run.Err;
  const nlohmann::json json = nlohmann::json::parse(ReadBytes(report));
  // What the run would have written, had it gone on: nothing was.
  EXPECT_EQ(json["outcome"], "stopped: conflicts");
  EXPECT_EQ(json["exit_code"], 4);
  EXPECT_EQ(json["written"], (nlohmann::json{{"openings", 2}, {"segments", 2}, {"shapes", 0}}));
  EXPECT_EQ(json["conflicts"].size(), 1u);
}

}  // namespace
