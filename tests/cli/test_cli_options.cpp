// The command line of coppervent-cli, parsed and checked in the process: which
// options give which choices, which are refused with which message, and which
// files the run may not write.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "cli_options.h"
#include "temp_folder.h"
#include "terminal_text.h"

namespace {

using namespace coppervent;
namespace fs = std::filesystem;

// Calls the parser and the path check directly, without starting the program, and compares the
// collected options, the exit code and the exact messages. Parse() hands ParseCommandLine two
// string streams in place of the terminal and returns the parsed line with both texts in this
// struct. WrittenPathsTest needs real files, because whether two paths name the same file depends
// on links and folders on disk. The last test covers the escaping that keeps control characters in
// names and arguments from reaching the terminal.
struct TParsed {
  TCommandLine Line;
  std::string Out;
  std::string Err;
};

TParsed Parse(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  // The streams are filled during this call, so their texts are copied out afterwards.
  TParsed parsed{ParseCommandLine(args, out, err), {}, {}};
  parsed.Out = out.str();
  parsed.Err = err.str();
  return parsed;
}

TEST(CliOptions, ShortLongAndEqualsFormsGiveTheSameChoices) {
  // A region, swell or unit that is not given shows as segments, "0" and -1. The units are
  // numbered inch 0, mil 1 and mm 2. The swell is kept as typed, so "0,05" stays text with its
  // comma at this stage. Short flags may be bundled, as in "-qny", and a short option may have its
  // value attached, as in "-r2".
  struct Case {
    std::vector<std::string> args;
    int region;
    std::string swell;
    int units;
    bool yes, dryRun, quiet;
    std::string output, preview, file;
  } const cases[] = {
      {{"b.xml"}, riSelectedSegments, "0", -1, false, false, false, "", "", "b.xml"},
      {{"-r", "nets", "-s", "0,05", "-u", "mil", "-y", "-n", "-q", "-o", "o.xml", "--preview", "p.svg", "b.xml"},
       riSelectedNets, "0,05", 1, true, true, true, "o.xml", "p.svg", "b.xml"},
      {{"--region=traces", "--swell=-0.1", "--units=inch", "--yes", "--dry-run", "--quiet", "--output=o.xml",
        "--preview=p.svg", "b.xml"},
       riSelectedTraces, "-0.1", 0, true, true, true, "o.xml", "p.svg", "b.xml"},
      // Options after FILE; a negative number is the swell's value, not an option.
      {{"b.xml", "--region", "1", "-s", "-2", "--units", "mm"}, riSelectedTraces, "-2", 2, false, false, false, "", "",
       "b.xml"},
      {{"-r2", "-qny", "b.xml"}, riSelectedNets, "0", -1, true, true, true, "", "", "b.xml"},
      // Names in any case; a flag may repeat.
      {{"-r", "Nets", "-u", "MM", "-y", "-y", "b.xml"}, riSelectedNets, "0", 2, true, false, false, "", "", "b.xml"},
      // After "--" a FILE may start with '-'.
      {{"-r", "0", "--", "-b.xml"}, riSelectedSegments, "0", -1, false, false, false, "", "", "-b.xml"},
  };
  for (const Case& c : cases) {
    const TParsed parsed = Parse(c.args);
    const std::string context = ::testing::PrintToString(c.args) + "\n" + parsed.Err;
    // ExitCode tests false when the run may go on. Asserted, since the options of a refused line
    // would say nothing.
    ASSERT_FALSE(parsed.Line.ExitCode) << context;
    const TCliOptions& o = parsed.Line.Options;
    EXPECT_EQ(o.Region, c.region) << context;
    EXPECT_EQ(o.SwellText, c.swell) << context;
    EXPECT_EQ(o.Units, c.units) << context;
    EXPECT_EQ(o.Yes, c.yes) << context;
    EXPECT_EQ(o.Run.DryRun, c.dryRun) << context;
    EXPECT_EQ(o.Quiet, c.quiet) << context;
    EXPECT_EQ(o.Run.OutputPath, c.output) << context;
    EXPECT_EQ(o.Preview, c.preview) << context;
    EXPECT_EQ(o.File, c.file) << context;
  }
}

TEST(CliOptions, ThePictureSizeIsCollected) {
  EXPECT_EQ(Parse({"--preview", "p.svg", "b.xml"}).Line.Options.PreviewPixels, DefaultPreviewPixels);
  // 20000 is the largest size accepted; the lower end, 100, is approached from below by the 99 in
  // the refused lines.
  EXPECT_EQ(Parse({"--preview", "p.svg", "--preview-size", "20000", "b.xml"}).Line.Options.PreviewPixels, 20000);
}

TEST(CliOptions, TheExposureCheckOptionsAreCollected) {
  TParsed parsed = Parse({"b.xml"});
  // No minimum is stored when none is given, which leaves the choice of a default to the code that
  // uses the options.
  EXPECT_FALSE(parsed.Line.Options.MinWeb);
  EXPECT_FALSE(parsed.Line.Options.NoCheck);
  EXPECT_EQ(parsed.Line.Options.ReportPath, "");

  parsed = Parse({"--min-web", "0,05", "--report=r.json", "b.xml"});
  ASSERT_FALSE(parsed.Line.ExitCode) << parsed.Err;
  // Unlike the swell, the minimum web is already a number here, read with a decimal comma as well
  // as a point.
  EXPECT_EQ(parsed.Line.Options.MinWeb, 0.05);
  EXPECT_EQ(parsed.Line.Options.ReportPath, "r.json");
  EXPECT_TRUE(Parse({"--no-check", "b.xml"}).Line.Options.NoCheck);

  parsed = Parse({"--min-web=0", "b.xml"});
  // Zero is a valid minimum; the refused lines start below it, at -0.1.
  EXPECT_EQ(parsed.Line.Options.MinWeb, 0.0);
}

TEST(CliOptions, BadCommandLinesExitOneNamingTheArgumentAtFault) {
  // Messages use the long name even when the short one was typed: "-s" without a value is reported
  // as '--swell'. In a bundle only the letter at fault is named, so "-qb" gives '-b', but an
  // argument whose first letter is unknown is quoted whole, as '-b.xml' is. Options with a value
  // may not repeat, even with the same value, while flags may. An empty value is refused both as a
  // separate argument and after '='.
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } const cases[] = {
      {{}, "no FILE given"},
      {{"-q", "-n", "-b.xml"}, "unknown option '-b.xml'"},
      {{"-qb", "b.xml"}, "unknown option '-b'"},
      {{"--frobnicate", "b.xml"}, "unknown option '--frobnicate'"},
      {{"--yes=1", "b.xml"}, "option '--yes' takes no value"},
      {{"--dry-run=no", "b.xml"}, "option '--dry-run' takes no value"},
      {{"b.xml", "c.xml"}, "exactly one FILE expected, not also 'c.xml'"},
      {{"b.xml", "-s"}, "option '--swell' needs a value"},
      {{"-o", "", "b.xml"}, "option '--output' needs a value that is not empty"},
      {{"--preview", "", "b.xml"}, "option '--preview' needs a value that is not empty"},
      {{"--report", "", "b.xml"}, "option '--report' needs a value that is not empty"},
      {{"--preview=", "-n", "b.xml"}, "option '--preview' needs a value that is not empty"},
      {{"b.xml", "--output="}, "option '--output' needs a value that is not empty"},
      {{"-s", "", "b.xml"}, "option '--swell' needs a value that is not empty"},
      {{"-s", "abc", "b.xml"}, "the swell 'abc' is not a number"},
      {{"-r", "everything", "b.xml"}, "unknown region 'everything'; valid: segments, traces, nets (or 0, 1, 2)"},
      {{"-r", "3", "b.xml"}, "unknown region '3'; valid: segments, traces, nets (or 0, 1, 2)"},
      {{"-u", "furlong", "b.xml"}, "unknown unit 'furlong'; valid: inch, mil, mm"},
      {{"-s", "1", "--swell=2", "b.xml"}, "option '--swell' given more than once"},
      {{"-o", "a.xml", "b.xml", "--output", "a.xml"}, "option '--output' given more than once"},
      {{"--no-check", "--min-web", "0.1", "b.xml"},
       "--min-web and --no-check cannot go together: --no-check skips the web check"},
      {{"--min-web", "-0.1", "b.xml"}, "the minimum web '-0.1' is not a number of 0 or more"},
      {{"--min-web", "wide", "b.xml"}, "the minimum web 'wide' is not a number of 0 or more"},
      {{"--preview-size", "600", "b.xml"}, "option '--preview-size' needs --preview"},
      {{"--preview=p.svg", "--preview-size", "99", "b.xml"},
       "the preview size '99' is not a whole number of pixels from 100 to 20000"},
      {{"--preview=p.svg", "--preview-size=600,5", "b.xml"},
       "the preview size '600,5' is not a whole number of pixels from 100 to 20000"},
      // A control character typed into an argument is shown, not obeyed.
      {{"-r", "\x1b[2J", "b.xml"}, "unknown region '\\x1b[2J'; valid: segments, traces, nets (or 0, 1, 2)"},
  };
  for (const Case& c : cases) {
    const TParsed parsed = Parse(c.args);
    EXPECT_EQ(parsed.Line.ExitCode, ExitUsage) << ::testing::PrintToString(c.args);
    // The whole text is compared, so a changed word in a message or in the closing hint has to be
    // changed here too. It also proves that only one fault is reported for each line.
    EXPECT_EQ(parsed.Err, "coppervent-cli: " + c.message + "\nTry 'coppervent-cli --help' for more information.\n")
        << ::testing::PrintToString(c.args);
    EXPECT_EQ(parsed.Out, "");
  }
}

TEST(CliOptions, HelpAndVersionGoToStdoutAndExitZero) {
  TParsed parsed = Parse({"--help"});
  EXPECT_EQ(parsed.Line.ExitCode, ExitDone);
  EXPECT_EQ(parsed.Err, "");
  // Each piece is looked for on its own, so the order and the descriptions may change freely. The
  // leading spaces tie an entry to its place in the option list or, for "  4  ", in the table of
  // exit codes.
  for (const char* expected :
       {"Usage: coppervent-cli [OPTIONS] FILE", "  -r, --region segments|traces|nets", "  -s, --swell VALUE",
        "  -u, --units inch|mil|mm", "  -y, --yes", "  -o, --output PATH", "  -n, --dry-run",
        "      --preview PATH.svg", "      --preview-size PIXELS", "      --report PATH.json", "      --min-web VALUE", "      --no-check",
        "  -q, --quiet", "  -h, --help", "  -V, --version", "Exit codes:", "  4  ", "Example:"})
    EXPECT_NE(parsed.Out.find(expected), std::string::npos) << expected << "\n" << parsed.Out;

  // Help wins over a bad option after it, as a user asking for it expects.
  EXPECT_EQ(Parse({"-h", "--frobnicate"}).Line.ExitCode, ExitDone);

  parsed = Parse({"-V"});
  EXPECT_EQ(parsed.Line.ExitCode, ExitDone);
  // Only the program name is fixed; the version after it may change without touching this test.
  EXPECT_EQ(parsed.Out.rfind("coppervent-cli ", 0), 0u) << parsed.Out;
}

// Sets up a small folder in which one file has several names: board.xml, a symbolic link to it and
// a hard link to it. Next to them are a real folder, "sub", and a plain file, "blocked", that
// stands where a path expects a folder. Check() turns names relative to this folder into full
// paths, with board.xml as FILE, and returns the fault found, or an empty string when the paths
// are accepted.
class WrittenPathsTest : public ::testing::Test {
protected:
  void SetUp() override {
    fs::create_directories(Dir / "sub");
    Dir.Write("<Source/>", "board.xml");
    Dir.Write("not a folder", "blocked");
    // The target is relative and is resolved from the folder that holds the link, so it names the
    // board.xml beside it.
    fs::create_symlink("board.xml", Dir / "link.xml");
    // A hard link needs an existing file, so board.xml must be written before this.
    fs::create_hard_link(Dir / "board.xml", Dir / "hard.xml");
  }

  std::string Check(const std::string& output, const std::string& preview, const std::string& report = {},
                    bool dryRun = false) {
    TCliOptions options;
    options.File = (Dir / "board.xml").string();
    // An empty name means the option was not given and has to stay empty: joined to Dir, it would
    // become the path of the folder itself. The same goes for the preview and the report below.
    options.Run.OutputPath = output.empty() ? output : (Dir / output).string();
    options.Run.DryRun = dryRun;
    options.Preview = preview.empty() ? preview : (Dir / preview).string();
    options.ReportPath = report.empty() ? report : (Dir / report).string();
    return CheckWrittenPaths(options);
  }

  coppervent::testing::TTempFolder Dir{"coppervent-paths"};
};

TEST_F(WrittenPathsTest, FilesThatWouldLandOnEachOtherAreRefused) {
  // Comparing the texts of the paths would miss most of these. The links show that FILE has to be
  // recognised by what a path leads to. out.xml does not exist yet, so "sub/../out.xml" can be
  // matched with it only by working out the path. A dry run does not make it acceptable for the
  // preview to land on FILE.
  struct Case {
    std::string output, preview, report;
    bool dryRun;
    std::string fault;  // the start of the message; empty: accepted
  } const cases[] = {
      {"", "", "", false, ""},
      {"out.xml", "p.svg", "r.json", false, ""},
      {"", "board.xml", "", true, "--preview '"},
      {"", "link.xml", "", false, "--preview '"},
      {"", "hard.xml", "", false, "--preview '"},
      {"sub/../board.xml", "", "", false, "--output '"},
      {"", "", "link.xml", false, "--report '"},
      {"out.xml", "sub/../out.xml", "", false, "--output and --preview name the same file"},
      {"", "p.svg", "./p.svg", false, "--preview and --report name the same file"},
  };
  for (const Case& c : cases) {
    const std::string fault = Check(c.output, c.preview, c.report, c.dryRun);
    if (c.fault.empty()) {
      EXPECT_EQ(fault, "") << c.output << " " << c.preview << " " << c.report;
    } else {
      // The start of the message shows which option is blamed, and the next check shows the
      // reason: FILE itself, or two outputs on one file.
      EXPECT_EQ(fault.rfind(c.fault, 0), 0u) << fault;
      EXPECT_TRUE(fault.ends_with("is FILE itself") || fault.find("same file") != std::string::npos) << fault;
    }
  }
}

TEST_F(WrittenPathsTest, AFolderThatCannotTakeTheFileIsRefusedBeforeTheRun) {
  // The folder at fault is named apart from the file, so a mistyped folder can be seen at once.
  EXPECT_EQ(Check("missing/out.xml", ""), "--output '" + (Dir / "missing/out.xml").string() + "': there is no folder '" +
                                              (Dir / "missing").string() + "'");
  EXPECT_EQ(Check("", "blocked/p.svg"),
            "--preview '" + (Dir / "blocked/p.svg").string() + "': '" + (Dir / "blocked").string() + "' is not a folder");
  EXPECT_EQ(Check("sub", ""), "--output '" + (Dir / "sub").string() + "' is a folder, not a file");
  // The file need not exist, only its folder.
  EXPECT_EQ(Check("", "", "sub/r.json"), "");
}

TEST(TerminalText, ControlCharactersAreShownAsEscapes) {
  // Carriage return, line feed and tab get their short escapes, other control characters \x and
  // two hex digits for each byte. Printable UTF-8 passes unchanged, and so do a single backslash
  // and a sequence cut short, so the result cannot be turned back into the original without doubt.
  // The explicit length 5 keeps the text after the NUL, where a plain literal would end. The "2J"
  // is a separate literal because a hex escape takes in every hex digit that follows, and would
  // swallow the 2.
  struct Case {
    std::string text, shown;
  } const cases[] = {
      {"GND", "GND"},
      {"Net \"ä€\" \\ 1", "Net \"ä€\" \\ 1"},
      {"a\x1b[31mb", "a\\x1b[31mb"},
      {"line\r\nnext\tcell", "line\\r\\nnext\\tcell"},
      {std::string("nul\0!", 5), "nul\\x00!"},
      {"del\x7f", "del\\x7f"},
      {"c1 \xc2\x9b" "2J", "c1 \\xc2\\x9b2J"},  // U+009B, CSI
      {"\xc2\xa0nbsp", "\xc2\xa0nbsp"},           // U+00A0 is printable
      {"cut \xc2", "cut \xc2"},
  };
  for (const Case& c : cases) EXPECT_EQ(TerminalText(c.text), c.shown) << c.text;
}

}  // namespace
