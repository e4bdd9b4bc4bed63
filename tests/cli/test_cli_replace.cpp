// Runs at one swell after another: with --replace-earlier the openings of the
// earlier run go, so that changing the swell twice gives the first file back
// byte for byte; without it they stay and the run says so. A user's own mask
// shape and a shape's opening that lost a piece are never taken for a run's.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_runner.h"

namespace {

namespace fs = std::filesystem;
using coppervent::testing::CopyFixture;
using coppervent::testing::ReadBytes;
using coppervent::testing::WriteBytes;

const fs::path Fixtures = fs::path(COPPERVENT_FIXTURES);

class CliReplaceTest : public ::testing::Test {
protected:
  coppervent::testing::TCliRun Run(const fs::path& board, const std::string& region, const std::string& swell,
                                    std::vector<std::string> more = {}) const {
    std::vector<std::string> args = {"-y", "-r", region, "-s", swell, "-u", "mm", "--report",
                                     (Dir / "run.json").string()};
    args.insert(args.end(), more.begin(), more.end());
    args.push_back(board.string());
    return coppervent::testing::RunCli(args, Dir);
  }
  nlohmann::json Report() const { return nlohmann::json::parse(ReadBytes(Dir / "run.json")); }

  coppervent::testing::TTempFolder Folder{"coppervent-cli-replace"};
  const fs::path& Dir = Folder.Path();
};

size_t Occurrences(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

TEST_F(CliReplaceTest, ASwellChangedTwiceGivesTheFirstFileBack) {
  const fs::path boards[] = {fs::path(COPPERVENT_EXAMPLES) / "demo-board.xml",
                             Fixtures / "boards" / "buspirate6-rev2b.xml"};
  for (const fs::path& fixture : boards) {
    for (const std::string region : {"segments", "traces", "nets"}) {
      SCOPED_TRACE(fixture.filename().string() + " " + region);
      const fs::path board = CopyFixture(fixture, Dir);
      ASSERT_EQ(Run(board, region, "0.05").Code, 0);
      const std::string first = ReadBytes(board);
      const auto wider = Run(board, region, "0.1", {"--replace-earlier"});
      ASSERT_EQ(wider.Code, 0) << wider.Err;
      EXPECT_EQ(wider.Err.find("Found"), std::string::npos) << wider.Err;
      const nlohmann::json replaced = Report()["replaced"];
      ASSERT_EQ(replaced.size(), 1u);
      EXPECT_EQ(replaced[0]["swell"], 0.05);
      EXPECT_EQ(replaced[0]["count"], Report()["written"]["openings"]);
      EXPECT_EQ(replaced[0]["places"].size(), replaced[0]["count"].get<size_t>());
      // The same swell again: nothing to add, nothing to replace, the file untouched.
      const std::string second = ReadBytes(board);
      EXPECT_EQ(Run(board, region, "0.1", {"--replace-earlier"}).Code, 0);
      EXPECT_EQ(Report()["outcome"], "nothing new");
      EXPECT_EQ(ReadBytes(board), second);
      ASSERT_EQ(Run(board, region, "0.05", {"--replace-earlier"}).Code, 0);
      EXPECT_TRUE(ReadBytes(board) == first);
    }
  }
}

TEST_F(CliReplaceTest, WithoutTheOptionTheEarlierOpeningsStayAndTheRunSaysSo) {
  const fs::path board = CopyFixture(fs::path(COPPERVENT_EXAMPLES) / "demo-board.xml", Dir);
  ASSERT_EQ(Run(board, "nets", "0.05").Code, 0);
  const std::string first = ReadBytes(board);
  const auto run = Run(board, "nets", "0.1");
  EXPECT_EQ(run.Code, 0);
  EXPECT_EQ(run.Err,
            "coppervent-cli: Found 15 openings of an earlier run at 0.05 mm: adding beside them; give "
            "--replace-earlier to replace them.\n");
  EXPECT_EQ(Report()["replaced"], nlohmann::json::array());
  const std::string stacked = ReadBytes(board);
  EXPECT_EQ(stacked.compare(0, first.rfind("</Shapes>"), first, 0, first.rfind("</Shapes>")), 0);
  // Both earlier runs are found, each a set of its own; replacing removes both.
  ASSERT_EQ(Run(board, "nets", "0.2", {"--replace-earlier"}).Code, 0);
  EXPECT_EQ(Report()["replaced"].size(), 2u);
  ASSERT_EQ(Run(board, "nets", "0.05", {"--replace-earlier"}).Code, 0);
  EXPECT_TRUE(ReadBytes(board) == first);
}

// In a file in inch, swells given in mm and mil: the widths give each run's
// swell only to their 15 digits, and it is shown as it was given.
TEST_F(CliReplaceTest, SwellsGivenInAnotherUnitAreFoundAndShownAsGiven) {
  const fs::path board = CopyFixture(Fixtures / "cli" / "earlier.xml", Dir, "Units=\"mm\"", "Units=\"inch\"");
  ASSERT_EQ(Run(board, "nets", "0.05").Code, 0);
  const std::string first = ReadBytes(board);
  ASSERT_EQ(Run(board, "nets", "0.1", {"--replace-earlier"}).Code, 0);
  ASSERT_EQ(Run(board, "nets", "0.05", {"--replace-earlier"}).Code, 0);
  EXPECT_TRUE(ReadBytes(board) == first);

  std::vector<std::string> mil = {"-y", "-r", "nets", "-s", "2", "-u", "mil", board.string()};
  ASSERT_EQ(coppervent::testing::RunCli(mil, Dir).Code, 0);
  const auto run = Run(board, "nets", "0.1", {"--replace-earlier"});
  EXPECT_NE(run.Out.find("; replaced 10 openings of 2 earlier runs at 0.05 mm, 0.0508 mm"), std::string::npos)
      << run.Out;
  EXPECT_EQ(Report()["replaced"][1]["swell"], 0.002);  // in the file's unit
}

// earlier-pour.xml: two selected pours (one opened by the true offset) and a
// selected filled rectangle, no
// segment: filled openings alone, which no line width tells the swell of, and
// a mask polygon drawn by hand over the pour that no run writes. In a file in
// mm and in one in inch, swells typed in mm and mil.
TEST_F(CliReplaceTest, FilledOpeningsAloneAreFoundAndAUsersPolygonStays) {
  const std::string hand = "<Point X=\"6.4\" Y=\"9\"/>";
  struct Case {
    const char* units;
    std::vector<std::string> first, second;  // -s and -u of the two runs
  } const cases[] = {
      {"mm", {"0.05", "mm"}, {"0.1", "mm"}},
      {"inch", {"0.05", "mm"}, {"0.1", "mm"}},
      {"inch", {"2", "mil"}, {"0.1", "mm"}},
      {"mm", {"-3", "mil"}, {"0.07", "mm"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.units) + " " + c.first[0] + " " + c.first[1]);
    const fs::path board =
        CopyFixture(Fixtures / "cli" / "earlier-pour.xml", Dir, "Units=\"mm\"", "Units=\"" + std::string(c.units) + "\"");
    const auto run = [&](const std::vector<std::string>& swell) {
      std::vector<std::string> args = {"-y", "-r", "nets", "-s", swell[0], "-u", swell[1], "--replace-earlier",
                                       "--report", (Dir / "run.json").string(), board.string()};
      return coppervent::testing::RunCli(args, Dir);
    };
    ASSERT_EQ(run(c.first).Code, 0);
    const std::string first = ReadBytes(board);
    ASSERT_EQ(run(c.second).Code, 0);
    ASSERT_EQ(Report()["replaced"].size(), 1u);
    EXPECT_EQ(Report()["replaced"][0]["count"], 3);
    ASSERT_EQ(run(c.first).Code, 0);
    EXPECT_EQ(Report()["replaced"][0]["count"], 3);
    EXPECT_TRUE(ReadBytes(board) == first);
    EXPECT_EQ(Occurrences(first, hand), 1u);
  }
}

// The real board without its traces: its 110 pours alone.
TEST_F(CliReplaceTest, TheRealBoardsPoursAloneAreFound) {
  const fs::path board = CopyFixture(Fixtures / "boards" / "buspirate6-rev2b.xml", Dir);
  std::string bytes = ReadBytes(board);
  for (size_t at = bytes.find("<Traces>"); at != std::string::npos; at = bytes.find("<Traces>", at))
    bytes.replace(at, bytes.find("</Traces>", at) + 9 - at, "<Traces/>");
  WriteBytes(board, bytes);
  ASSERT_EQ(Run(board, "nets", "0.05").Code, 0);
  const std::string first = ReadBytes(board);
  ASSERT_EQ(Run(board, "nets", "0.1", {"--replace-earlier"}).Code, 0);
  EXPECT_EQ(Report()["replaced"][0]["count"], 110);
  ASSERT_EQ(Run(board, "nets", "0.05", {"--replace-earlier"}).Code, 0);
  EXPECT_TRUE(ReadBytes(board) == first);
}

// earlier.xml: a selected trace, a selected obround (four pieces), and a mask
// line drawn by hand that is what net B, which nothing opens, would get at 0.05 mm.
TEST_F(CliReplaceTest, AUsersShapeAndAShapesOpeningMissingAPieceStay) {
  const fs::path board = CopyFixture(Fixtures / "cli" / "earlier.xml", Dir);
  ASSERT_EQ(Run(board, "nets", "0.05").Code, 0);
  std::string bytes = ReadBytes(board);
  // The obround's opening loses its first arc.
  const size_t arc = bytes.find("      <Shape Type=\"Arc\" LineWidth=\"0.2\"");
  ASSERT_NE(arc, std::string::npos);
  bytes.erase(arc, bytes.find("</Shape>\n", arc) + 9 - arc);
  WriteBytes(board, bytes);

  ASSERT_EQ(Run(board, "nets", "0.1", {"--replace-earlier"}).Code, 0);
  const std::string after = ReadBytes(board);
  EXPECT_EQ(Report()["replaced"][0]["count"], 1);  // the trace's opening alone
  EXPECT_EQ(Occurrences(after, "Type=\"PolyLine\" LineWidth=\"0.3\""), 0u);
  EXPECT_EQ(Occurrences(after, "LineWidth=\"0.2\" Layer=\"Top Mask\""), 3u);
  EXPECT_NE(after.find("<Shape Type=\"Line\" LineWidth=\"0.3\" Layer=\"Top Mask\">\n"
                       "        <Points><Point X=\"0\" Y=\"3\"/><Point X=\"2\" Y=\"3\"/></Points>"),
            std::string::npos);
}

// Net C runs where net A runs, 0.1 mm wider: C's opening at 0.05 mm is A's at
// 0.1 mm. A run at 0.1 mm keeps it as A's, already open, and removes the rest.
TEST_F(CliReplaceTest, AnOpeningTheRunFindsOpenAlreadyIsNotRemoved) {
  const std::string netC = "<Net Id=\"3\"><Name>C</Name><Traces><Trace Selected=\"Y\"><Points>"
                           "<Point X=\"0\" Y=\"0\" Width=\"0.3\" Lay=\"0\"/><Point X=\"2\" Y=\"0\" Width=\"0.3\" Lay=\"0\"/>"
                           "<Point X=\"4\" Y=\"1\" Width=\"0.3\" Lay=\"0\"/></Points></Trace></Traces></Net>";
  const fs::path board = CopyFixture(Fixtures / "cli" / "earlier.xml", Dir, "</Nets>", netC + "</Nets>");
  ASSERT_EQ(Run(board, "nets", "0.05").Code, 0);
  ASSERT_EQ(Run(board, "nets", "0.1", {"--replace-earlier"}).Code, 0);
  EXPECT_EQ(Report()["already_open"], 1);
  EXPECT_EQ(Report()["replaced"][0]["count"], 5);  // A's at 0.05 mm and the obround's four pieces
  const std::string after = ReadBytes(board);
  EXPECT_EQ(Occurrences(after, "Type=\"PolyLine\" LineWidth=\"0.4\""), 1u);
  EXPECT_EQ(Occurrences(after, "Type=\"PolyLine\" LineWidth=\"0.5\""), 1u);
  EXPECT_EQ(Occurrences(after, "Type=\"PolyLine\" LineWidth=\"0.3\""), 0u);
}

// An earlier run's numbers as another writer of 15 digits may have rounded
// them still make it; a point a digit further off, or the pieces of one shape
// at two swells, do not. (A segment's element of any other width is what a
// run at some swell writes: it is one, whatever drew it.)
TEST_F(CliReplaceTest, OnlyWhatMatchesAtOneSwellAsTheFileWritesNumbersIsReplaced) {
  struct Case {
    const char* name;
    std::string from, to;
    int replaced;          // of the run at 0.05 mm: the trace's element and the obround's four pieces
    size_t earlierWidths;  // what is left of the earlier run's obround pieces, 0.2 wide
  } const cases[] = {
      {"the trace's width in its 15th digit", "Type=\"PolyLine\" LineWidth=\"0.3\"",
       "Type=\"PolyLine\" LineWidth=\"0.300000000000001\"", 5, 0},
      {"a point in its 15th digit", "<Item X=\"4\" Y=\"1\" />", "<Item X=\"4.00000000000001\" Y=\"1\" />", 5, 0},
      {"a point in its 14th digit", "<Item X=\"4\" Y=\"1\" />", "<Item X=\"4.0000000000001\" Y=\"1\" />", 4, 0},
      {"half the obround's pieces at 0.07 mm", "<Shape Type=\"Line\" LineWidth=\"0.2\"",
       "<Shape Type=\"Line\" LineWidth=\"0.24\"", 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path board = CopyFixture(Fixtures / "cli" / "earlier.xml", Dir);
    ASSERT_EQ(Run(board, "nets", "0.05").Code, 0);
    std::string bytes = ReadBytes(board);
    for (size_t at = bytes.find(c.from); at != std::string::npos; at = bytes.find(c.from, at + c.to.size()))
      bytes.replace(at, c.from.size(), c.to);
    WriteBytes(board, bytes);
    ASSERT_EQ(Run(board, "nets", "0.1", {"--replace-earlier"}).Code, 0);
    const nlohmann::json replaced = Report()["replaced"];
    int count = 0;
    for (const auto& run : replaced) count += run["count"].get<int>();
    EXPECT_EQ(count, c.replaced) << replaced;
    EXPECT_EQ(Occurrences(ReadBytes(board), "LineWidth=\"0.2\" Layer=\"Top Mask\""), c.earlierWidths);
  }
}

}  // namespace
