// What coppervent-cli promises scripts: the output file always holds the result,
// a stop at a question still draws the picture and writes the whole report,
// inner-layer copper gets no opening, the summary names the choices, quiet
// means no rows, and every report holds to the schema installed with it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "json_schema_subset.h"

namespace {

namespace fs = std::filesystem;
using coppervent::testing::CopyFixture;
using coppervent::testing::ReadBytes;
using coppervent::testing::TSchemaSubset;
using TRun = coppervent::testing::TCliRun;
using nlohmann::json;

// Each fixture test runs the command-line program on copied boards in its own temporary folder,
// then judges it from outside by exit code, printed text, the bytes of the files and the JSON
// report. Runs that ask for a report write it to one path, which the fixture parses again at each
// call, so a check sees the latest run. A single schema object, loaded on first use, serves the
// tests that validate reports. The last test starts no program: it damages a valid report in one
// place at a time to show that the schema checker notices.
const fs::path Fixtures = fs::path(COPPERVENT_FIXTURES);
const fs::path Demo = fs::path(COPPERVENT_EXAMPLES) / "demo-board.xml";

// The static local parses the schema file at the first call, inside a running test, so a malformed
// schema fails there and not while the test binary is starting.
const TSchemaSubset& ReportSchema() {
  static const TSchemaSubset schema(json::parse(ReadBytes(COPPERVENT_REPORT_SCHEMA)));
  return schema;
}

class CliContractTest : public ::testing::Test {
protected:
  TRun Run(const std::vector<std::string>& args) const { return coppervent::testing::RunCli(args, Dir); }
  // Needs an earlier run that was given --report with ReportPath(); text that is not JSON makes
  // the parse throw, which fails the test.
  json Report() const { return json::parse(ReadBytes(Dir / "r.json")); }
  std::string ReportPath() const { return (Dir / "r.json").string(); }

  // Members are initialised in the order they are declared, so Folder must stay above Dir, which
  // takes its path from it.
  coppervent::testing::TTempFolder Folder{"coppervent-cli-contract"};
  const fs::path& Dir = Folder.Path();
};

TEST_F(CliContractTest, TheOutputAlwaysHoldsTheResultAndTheInputIsKept) {
  const fs::path board = CopyFixture(Fixtures / "cli" / "regions.xml", Dir);
  const std::string before = ReadBytes(board);
  const fs::path first = Dir / "first.xml", second = Dir / "second.xml", none = Dir / "none.xml";

  // The swell has a decimal comma here and a point in the next run. That run finds every opening
  // present, so both spellings must give the same swell.
  TRun run = Run({"-r", "nets", "-s", "0,05", "-o", first.string(), board.string()});
  ASSERT_EQ(run.Code, 0) << run.Err;
  // Without a real change here, the byte-for-byte comparison of the second output would prove
  // little.
  EXPECT_NE(ReadBytes(first), before);

  // Every opening is there already: the second output is a byte-for-byte copy.
  run = Run({"-r", "nets", "-s", "0.05", "-o", second.string(), first.string()});
  EXPECT_EQ(run.Code, 0) << run.Err;
  EXPECT_EQ(ReadBytes(second), ReadBytes(first));
  // Searching backwards from position 0 can match only at the start, so this is a "starts with"
  // check that leaves the end of the line free.
  EXPECT_EQ(run.Out.rfind("Nothing new to write (Selected Nets, swell 0.05 mm): copied " + first.string() +
                              " unchanged to " + second.string() + "; 4 openings already open",
                          0),
            0u)
      << run.Out;

  // Every item left out: nothing new either, and the copy is still made.
  run = Run({"-r", "nets", "-s", "-0.1", "-y", "-o", none.string(), board.string()});
  EXPECT_EQ(run.Code, 0) << run.Err;
  EXPECT_EQ(ReadBytes(none), before);
  EXPECT_EQ(ReadBytes(board), before);
}

// The demo board holds one selected segment on an inner layer (net GND,
// trace #1, segment #0) and items a swell of -0.2 mm is too much for.
TEST_F(CliContractTest, InnerLayerSegmentsAreLeftOutApartAndNeverAsked) {
  const fs::path board = CopyFixture(Demo, Dir);
  TRun run = Run({"-r", "nets", "-s", "0.05", "--report", ReportPath(), board.string()});
  // No -y was given, so exit 0 also shows that an inner-layer segment alone does not stop the run.
  ASSERT_EQ(run.Code, 0) << run.Err;
  // Without -o the board itself is rewritten, so the result is read from the input path.
  EXPECT_EQ(ReadBytes(board).find("Layer=\"-1\""), std::string::npos);
  // The 14 items give 15 openings: the two counts are separate and need not agree.
  EXPECT_EQ(run.Out, "Wrote 15 openings for 6 segments and 8 shapes (Selected Nets, swell 0.05 mm) to " +
                         board.string() + "; 1 segment on inner copper layers left out (no solder mask)\n");
  const json report = Report();
  EXPECT_EQ(report["left_out"], json::parse(R"([{"item": {"net": "GND", "trace": 1, "segment": 0},
                                                  "reason": "inner copper layer: no solder mask"}])"));
  // The segment is listed in left_out, yet "segments" stays 0: inner-layer segments have a counter
  // of their own.
  EXPECT_EQ(report["left_out_counts"], json::parse(R"({"segments": 0, "shapes": 0, "inner_layer_segments": 1})"));
  EXPECT_EQ(report["written"], json::parse(R"({"openings": 15, "segments": 6, "shapes": 8})"));
  for (const json& opening : report["openings"]) EXPECT_NE(opening["layer"], "-1") << opening;

  // The warning lists the items too narrow, not the inner-layer one.
  run = Run({"-r", "nets", "-s", "-0.2", CopyFixture(Demo, Dir, "", "").string()});
  EXPECT_EQ(run.Code, 3);
  // This row pins the column spacing. If the layout changed, the search for segment #0 below would
  // find nothing and pass for the wrong reason, but this line would fail first.
  EXPECT_NE(run.Err.find("  GND  #1     #1"), std::string::npos) << run.Err;
  EXPECT_EQ(run.Err.find("  GND  #1     #0"), std::string::npos) << run.Err;
}

// The bow tie (Shape #3) after three pours: asked about at a positive swell
// too, left out with its reason, and the pours written.
TEST_F(CliContractTest, APolygonThatCrossesItselfIsLeftOutAtAnySwell) {
  const fs::path board = CopyFixture(Fixtures / "openings" / "crossing-polygon.xml", Dir);
  TRun run = Run({"-r", "nets", "-s", "0.05", board.string()});
  EXPECT_EQ(run.Code, 3) << run.Err;
  EXPECT_NE(run.Err.find("  Polygon  Top           GND"), std::string::npos) << run.Err;
  // The same copy serves again, because the stop before it wrote nothing to the board.
  run = Run({"-r", "nets", "-s", "0.05", "-y", "--report", ReportPath(), board.string()});
  ASSERT_EQ(run.Code, 0) << run.Err;
  const json report = Report();
  EXPECT_EQ(report["left_out"], json::parse(R"([{"item": {"net": "GND", "shape": 3},
                                                  "reason": "outline crosses itself"}])"));
  EXPECT_EQ(report["written"]["shapes"], 3);
  // Comparing with an empty list, not just testing for emptiness, makes a failure print the schema
  // errors themselves.
  EXPECT_EQ(ReportSchema().Errors(report), std::vector<std::string>{}) << report.dump(1);
}

// exit 3 on the demo board, exit 4 on two nets too close for the swell.
TEST_F(CliContractTest, AStopDrawsThePreviewAndWritesTheWholeReport) {
  // leftOut counts entries of the report's list, inner-layer ones included: on the demo board at
  // -0.2 mm, 2 segments and 5 shapes that cannot take the swell plus 1 inner-layer segment make 8.
  struct Case {
    fs::path board;
    std::vector<std::string> options;
    int code;
    const char* outcome;
    size_t leftOut, conflicts;
  } const cases[] = {
      {Demo, {"-r", "nets", "-s", "-0.2"}, 3, "stopped: left out", 8, 0},
      {Fixtures / "exposure" / "conflicts.xml", {"-r", "nets", "-s", "0.12"}, 4, "stopped: conflicts", 0, 1},
  };
  for (const Case& c : cases) {
    const fs::path board = CopyFixture(c.board, Dir);
    const std::string before = ReadBytes(board);
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"--preview", (Dir / "p.svg").string(), "--report", ReportPath(), board.string()});
    const TRun run = Run(args);
    EXPECT_EQ(run.Code, c.code) << run.Err;
    EXPECT_EQ(ReadBytes(board), before);
    EXPECT_NE(ReadBytes(Dir / "p.svg").find("mask opening"), std::string::npos) << "the openings that would be written";
    const json report = Report();
    EXPECT_EQ(report["outcome"], c.outcome);
    EXPECT_EQ(report["exit_code"], c.code);
    EXPECT_EQ(report["left_out"].size(), c.leftOut) << report["left_out"];
    EXPECT_EQ(report["conflicts"].size(), c.conflicts);
    // Though nothing was written, the report still lists the planned openings.
    EXPECT_GT(report["openings"].size(), 0u);
    // Otherwise the next case could pass on this picture. A stale report needs no such care, since
    // the outcome and exit code differ between the cases.
    fs::remove(Dir / "p.svg");
  }
}

TEST_F(CliContractTest, QuietPrintsNoRowsAndAtAStopOnlyTheTotals) {
  const fs::path board = CopyFixture(Demo, Dir);
  TRun run = Run({"-q", "-r", "nets", "-s", "-0.2", board.string()});
  EXPECT_EQ(run.Code, 3);
  EXPECT_EQ(run.Out, "");
  // The total is 2 segments, without the inner-layer one, which is no reason to stop.
  EXPECT_EQ(run.Err,
            "coppervent-cli: 2 segments and 5 shapes cannot take the swell. "
            "Nothing was written; give --yes to go on without them.\n");
  run = Run({"-q", "-y", "-r", "nets", "-s", "-0.2", board.string()});
  EXPECT_EQ(run.Code, 0) << run.Err;
  EXPECT_EQ(run.Out + run.Err, "");
}

TEST_F(CliContractTest, EveryReportHoldsToTheSchema) {
  const fs::path board = CopyFixture(Demo, Dir);
  const fs::path conflicts = CopyFixture(Fixtures / "exposure" / "conflicts.xml", Dir);
  const fs::path pipe = Dir / "pipe.xml";
  // The pipe stands in for an output path that is not a regular file, to bring about the error
  // run. mkfifo ties this test to POSIX systems.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string out = (Dir / "out.xml").string();
  // Order matters: the second run reads what the first wrote, and the exit 4 run must come before
  // the one with -y, which writes into the same conflicts board.
  const std::vector<std::vector<std::string>> runs = {
      {"-r", "nets", "-s", "0.05", "-o", out, board.string()},                     // written
      {"-r", "nets", "-s", "0.05", "-o", (Dir / "again.xml").string(), out},       // nothing new
      {"-n", "-r", "traces", "--no-check", board.string()},                        // dry run
      {"-r", "nets", "-s", "-0.2", board.string()},                                // exit 3
      {"-r", "nets", "-s", "0.12", conflicts.string()},                            // exit 4
      {"-r", "nets", "-s", "0.12", "-y", conflicts.string()},                      // written with conflicts
      {"-o", pipe.string(), board.string()},                                       // error
  };
  for (const auto& args : runs) {
    std::vector<std::string> withReport = {"--report", ReportPath()};
    withReport.insert(withReport.end(), args.begin(), args.end());
    const TRun run = Run(withReport);
    const json report = Report();
    // The expected code is not spelled out per run; the report only has to agree with the process.
    EXPECT_EQ(report["exit_code"], run.Code) << ::testing::PrintToString(args);
    EXPECT_EQ(ReportSchema().Errors(report), std::vector<std::string>{}) << report.dump(1);
    // Removed so that a run which writes no report cannot pass on the one before it.
    fs::remove(ReportPath());
  }
}

// The checker is only worth its verdicts if it finds faults.
TEST(ReportSchemaCheck, RefusesWhatTheSchemaForbids) {
  const json good = json::parse(R"({"file": "b.xml", "units": "mm", "region": "nets", "swell": 0.05,
    "min_web": null, "dry_run": false, "outcome": "written", "exit_code": 0,
    "written": {"openings": 1, "segments": 2, "shapes": 0},
    "openings": [{"item": {"net": "A", "trace": 0, "segment": 0}, "layer": "Top Mask", "segments": [0, 1]}],
    "already_open": 0, "replaced": [{"swell": 0.1, "count": 1, "places": [4]}], "left_out": [], "left_out_counts": {"segments": 0, "shapes": 0, "inner_layer_segments": 0},
    "conflicts": [], "groups": []})");
  // If the untouched report had errors, every damaged copy below would be refused whatever its
  // fault.
  ASSERT_EQ(ReportSchema().Errors(good), std::vector<std::string>{});
  struct Case {
    const char* pointer;
    json value;  // null: the member is removed
  } const cases[] = {
      {"/outcome", "done"},
      {"/exit_code", 2},
      {"/dry_run", nullptr},
      {"/openings/0/layer", "-1"},
      {"/openings/0/item/shape", 3},  // a segment and a shape at once
      {"/written/openings", -1},
      {"/left_out", json::parse(R"([{"item": {"net": "A", "shape": 1}, "reason": "because"}])")},
      {"/groups", json::parse(R"([{"kind": "web", "side": "top", "net": "A", "other_net": null, "count": 0}])")},
      {"/replaced/0/places/0", -1},
      {"/replaced/0/swell", nullptr},
      {"/extra", 1},
  };
  for (const Case& c : cases) {
    // A fresh copy per case keeps the faults apart.
    json bad = good;
    const json::json_pointer at(c.pointer);
    if (c.value.is_null()) {
      // For "/replaced/0/swell" the parent is "/replaced/0" and the key "swell". Erasing by key
      // needs an object there, so a case cannot remove an array element this way.
      bad[at.parent_pointer()].erase(at.back());
    } else {
      // Assigning through a pointer creates a member that does not exist yet, which is how
      // "/extra" and the second item kind get in.
      bad[at] = c.value;
    }
    EXPECT_FALSE(ReportSchema().Errors(bad).empty()) << c.pointer;
  }
  // A schema keyword the checker does not know must throw; passed over silently, it would let
  // reports through unchecked.
  EXPECT_THROW(TSchemaSubset(json::parse(R"({"type": "object", "patternProperties": {}})")).Errors(json::object()),
               std::runtime_error);
}

}  // namespace
