// coppervent-cli end to end: small boards copied to a fresh folder, the program
// run on them, and the saved document compared with the expected one (element
// and attribute structure, in order), and every byte of the board kept.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "snippets.h"

namespace {

namespace fs = std::filesystem;
using coppervent::testing::CopyFixture;
using coppervent::testing::ReadBytes;
using coppervent::testing::WriteBytes;
using TRun = coppervent::testing::TCliRun;

const fs::path Fixtures = fs::path(COPPERVENT_FIXTURES) / "cli";

// The document as compact text: whitespace between elements and comments dropped.
std::string Canonical(const fs::path& path) {
  pugi::xml_document document;
  const pugi::xml_parse_result result = document.load_file(path.c_str());
  if (!result) {
    ADD_FAILURE() << path << ": " << result.description();
    return {};
  }
  std::ostringstream out;
  document.save(out, "", pugi::format_raw | pugi::format_no_declaration);
  return out.str();
}

// after is before with one block of text inserted somewhere: every byte kept.
bool OneBlockAdded(const std::string& before, const std::string& after) {
  if (after.size() <= before.size()) return false;
  size_t prefix = 0;
  while (prefix < before.size() && before[prefix] == after[prefix]) ++prefix;
  size_t suffix = 0;
  while (suffix < before.size() - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
    ++suffix;
  return prefix + suffix == before.size();
}

class CliTest : public ::testing::Test {
protected:
  TRun Run(const std::vector<std::string>& args) const { return coppervent::testing::RunCli(args, Dir); }

  coppervent::testing::TTempFolder Folder{"coppervent-cli"};
  const fs::path& Dir = Folder.Path();
};

// Each region, each sign of the swell, the joins a-d, an arc between straight
// segments, an unselected segment inside a run, every shape kind, a board
// without Shapes, the doubling-back trace and a shape whose width is no number.
TEST_F(CliTest, SavesTheExpectedDocuments) {
  struct Case {
    const char* board;
    std::vector<std::string> options;
    const char* expected;
  } const cases[] = {
      {"regions.xml", {}, "regions.segments.expected.xml"},
      {"regions.xml", {"--region", "traces"}, "regions.traces.expected.xml"},
      {"regions.xml", {"-r", "2", "-s", "0,05"}, "regions.nets-wider.expected.xml"},
      {"regions.xml", {"-r", "nets", "--swell=-0.05"}, "regions.nets-narrower.expected.xml"},
      {"joins.xml", {"-r", "segments"}, "joins.expected.xml"},
      {"shapes.xml", {"-s", "0.1", "-y"}, "shapes.expected.xml"},
  };
  for (const Case& c : cases) {
    const fs::path board = CopyFixture(Fixtures / c.board, Dir);
    std::vector<std::string> args = c.options;
    args.push_back(board.string());
    const TRun run = Run(args);
    EXPECT_EQ(run.Code, 0) << c.expected << ": " << run.Err;
    EXPECT_EQ(Canonical(board), Canonical(Fixtures / c.expected)) << c.expected;
    EXPECT_TRUE(OneBlockAdded(ReadBytes(Fixtures / c.board), ReadBytes(board))) << c.expected;
    EXPECT_EQ(run.Out.find("Wrote "), 0u) << run.Out;
    fs::remove(board);
  }
}

TEST_F(CliTest, IncompatibleItemsAreListedAndNothingIsWritten) {
  struct Case {
    const char* board;
    std::vector<std::string> options;
    std::vector<std::string> listed;
  } const cases[] = {
      {"regions.xml", {"-r", "nets", "-s", "-0.1"}, {"Width (mm)  Mask (mm)", "A    #0     #0       0.2         0", "A    #1     #2"}},
      // Not a number as a line width: listed whatever the sign of the swell.
      {"shapes.xml", {"-s", "0.1"}, {"Shape #8 at (1, 12 mm)  Line  Top           GND"}},
      // A swell too large for a finite width: listed, never written as "INF".
      {"joins.xml", {"-s", "1e308", "-u", "inch"}, {"J    #0     #0", "-INF"}},
  };
  for (const Case& c : cases) {
    const fs::path board = CopyFixture(Fixtures / c.board, Dir);
    const std::string before = ReadBytes(board);
    std::vector<std::string> args = c.options;
    args.push_back(board.string());
    const TRun run = Run(args);
    EXPECT_EQ(run.Code, 3) << c.board;
    for (const std::string& row : c.listed) EXPECT_NE(run.Err.find(row), std::string::npos) << row << "\n" << run.Err;
    EXPECT_EQ(ReadBytes(board), before);
    EXPECT_EQ(run.Out, "");
    fs::remove(board);
  }
}

TEST_F(CliTest, AHugeSwellWithYesWritesNoInfinity) {
  const fs::path board = CopyFixture(Fixtures / "joins.xml", Dir);
  const std::string before = ReadBytes(board);
  const TRun run = Run({"-s", "1e308", "-u", "inch", "--yes", board.string()});
  EXPECT_EQ(run.Code, 0) << run.Err;
  // Every segment is left out: nothing to write, and the file is not touched.
  EXPECT_EQ(ReadBytes(board), before);
  EXPECT_EQ(run.Out.find("Nothing new to write to "), 0u) << run.Out;
}

TEST_F(CliTest, UnitsOutputDryRunQuietAndPreview) {
  const fs::path board = CopyFixture(Fixtures / "joins.xml", Dir);
  const std::string before = ReadBytes(board);
  const fs::path output = Dir / "out.xml";

  // Options after FILE; 2 mil is 0.0508 mm on each side.
  TRun run = Run({board.string(), "-o", output.string(), "-s", "2", "--units", "mil", "-q",
                  "--preview", (Dir / "board.svg").string()});
  EXPECT_EQ(run.Code, 0) << run.Err;
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(ReadBytes(board), before);
  EXPECT_NE(ReadBytes(output).find("LineWidth=\"0.3016\""), std::string::npos);
  const std::string svg = ReadBytes(Dir / "board.svg");
  EXPECT_EQ(svg.rfind("<svg", 0), 0u);
  EXPECT_NE(svg.find("Bottom mask opening"), std::string::npos);

  // This board is taller than wide: --preview-size is its height in the picture.
  const auto pictureHeight = [&](const std::string& size) {
    const TRun sized = Run({"-n", "--preview", (Dir / "sized.svg").string(), "--preview-size", size, board.string()});
    EXPECT_EQ(sized.Code, 0) << sized.Err;
    const std::string text = ReadBytes(Dir / "sized.svg");
    const size_t at = text.find("height=\"") + 8;
    return std::stod(text.substr(at, text.find('"', at) - at));
  };
  EXPECT_DOUBLE_EQ(pictureHeight("600") - pictureHeight("300"), 300);

  run = Run({"--dry-run", board.string()});
  EXPECT_EQ(run.Code, 0) << run.Err;
  EXPECT_EQ(run.Out, "Dry run: would write 5 openings for 11 segments and 0 shapes (Selected Segments, swell 0 mm) to " +
                         board.string() + "\n");
  EXPECT_EQ(ReadBytes(board), before);
}

TEST_F(CliTest, ReadingFaultsAndNothingSelectedExitTwo) {
  const fs::path unselected = Dir / "unselected.xml";
  WriteBytes(unselected, coppervent::testing::Board("", {.CopperLayers = {0}}));
  const fs::path broken = Dir / "broken.xml";
  std::ofstream(broken) << "<Source Units=\"mm\"><Board>";
  struct Case {
    std::string file;
    std::string message;
  } const cases[] = {
      {(Dir / "missing.xml").string(), "File \"" + (Dir / "missing.xml").string() + "\" not exists.\n"},
      {unselected.string(), "No selected nets traces and/or segments or shapes.\n"},
      {"", "No XML or VelmoraXML file fullpath.\n"},
      {broken.string(), "The file \""},
  };
  for (const Case& c : cases) {
    const TRun run = Run({c.file});
    EXPECT_EQ(run.Code, 2) << c.file;
    EXPECT_EQ(run.Err.rfind("coppervent-cli: " + c.message, 0), 0u) << run.Err;
  }
  EXPECT_EQ(ReadBytes(broken), "<Source Units=\"mm\"><Board>");
}

TEST_F(CliTest, BadCommandLinesExitOne) {
  const fs::path board = CopyFixture(Fixtures / "joins.xml", Dir);
  const std::vector<std::vector<std::string>> cases = {
      {},
      {board.string(), board.string()},
      {"-s", "abc", board.string()},
      {"-s", "", board.string()},
      {"-r", "everything", board.string()},
      {"-u", "furlong", board.string()},
      {"--frobnicate", board.string()},
      {board.string(), "-s"},
  };
  for (const auto& args : cases) {
    const TRun run = Run(args);
    EXPECT_EQ(run.Code, 1) << ::testing::PrintToString(args);
    EXPECT_NE(run.Err.find("--help"), std::string::npos) << run.Err;
  }
  const TRun help = Run({"--help"});
  EXPECT_EQ(help.Code, 0);
  EXPECT_NE(help.Out.find("Exit codes"), std::string::npos);
  EXPECT_NE(help.Out.find("Example"), std::string::npos);
  const TRun version = Run({"-V"});
  EXPECT_EQ(version.Code, 0);
  EXPECT_EQ(version.Out.rfind("coppervent-cli ", 0), 0u);
}

// Root writes through permission bits, so the file that cannot be saved is a
// pipe standing where the output should be.
TEST_F(CliTest, AFailedSaveExitsOneAndLeavesTheBoard) {
  const fs::path board = CopyFixture(Fixtures / "regions.xml", Dir);
  const std::string before = ReadBytes(board);
  const fs::path pipe = Dir / "pipe.xml";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const TRun run = Run({"-o", pipe.string(), board.string()});
  EXPECT_EQ(run.Code, 1);
  EXPECT_NE(run.Err.find("Cannot"), std::string::npos) << run.Err;
  EXPECT_EQ(ReadBytes(board), before);
}

// A dry run with the board named as the picture, or an output in a folder that
// is a file: refused before the board is even read.
TEST_F(CliTest, WrittenPathsAreRefusedBeforeAnyWork) {
  const fs::path board = CopyFixture(Fixtures / "regions.xml", Dir);
  const std::string before = ReadBytes(board);
  std::ofstream(Dir / "blocked") << "not a folder";
  const std::vector<std::vector<std::string>> cases = {
      {"-n", "--preview", board.string(), board.string()},
      {"-o", (Dir / "blocked" / "out.xml").string(), board.string()},
      {"-o", (Dir / "p.svg").string(), "--preview", (Dir / "p.svg").string(), board.string()},
  };
  for (const auto& args : cases) {
    const TRun run = Run(args);
    EXPECT_EQ(run.Code, 1) << ::testing::PrintToString(args);
    EXPECT_EQ(run.Err.rfind("coppervent-cli: --", 0), 0u) << run.Err;
    EXPECT_EQ(ReadBytes(board), before);
  }
  EXPECT_FALSE(fs::exists(Dir / "p.svg"));
  EXPECT_EQ(ReadBytes(Dir / "blocked"), "not a folder");
}

// Names from the file reach the terminal with their control characters shown,
// not obeyed: a net name in the list of items, a file name in a message.
TEST_F(CliTest, ControlCharactersFromTheFileAreEscapedOnTheTerminal) {
  const fs::path board = CopyFixture(Fixtures / "regions.xml", Dir, "<Name>A</Name>", "<Name>A\x1b[2J</Name>");
  TRun run = Run({"-r", "nets", "-s", "-0.1", board.string()});
  EXPECT_EQ(run.Code, 3);
  EXPECT_EQ(run.Err.find('\x1b'), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find("A\\x1b[2J  #0     #0"), std::string::npos) << run.Err;

  const std::string missing = (Dir / "no\rsuch\x1b.xml").string();
  run = Run({missing});
  EXPECT_EQ(run.Code, 2);
  EXPECT_EQ(run.Err, "coppervent-cli: File \"" + (Dir / "no\\rsuch\\x1b.xml").string() + "\" not exists.\n");
}

// The picture is saved first: were the board saved before a preview that then
// fails, running the command again would add every opening a second time.
TEST_F(CliTest, APreviewThatCannotBeSavedLeavesTheBoard) {
  const fs::path board = CopyFixture(Fixtures / "regions.xml", Dir);
  const std::string before = ReadBytes(board);
  // A named pipe passes the checks made before the run and fails only at the save.
  const fs::path pipe = Dir / "p.svg";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const TRun run = Run({"--preview", pipe.string(), "-r", "nets", board.string()});
  EXPECT_EQ(run.Code, 1);
  EXPECT_NE(run.Err.find("Cannot"), std::string::npos) << run.Err;
  EXPECT_EQ(ReadBytes(board), before);
}

TEST_F(CliTest, ASymlinkedBoardKeepsItsLink) {
  const fs::path board = CopyFixture(Fixtures / "regions.xml", Dir);
  const fs::path link = Dir / "link.xml";
  fs::create_symlink(board.filename(), link);
  const TRun run = Run({link.string()});
  EXPECT_EQ(run.Code, 0) << run.Err;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Canonical(board), Canonical(Fixtures / "regions.segments.expected.xml"));
}

}  // namespace
