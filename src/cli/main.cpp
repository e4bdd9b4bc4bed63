// coppervent-cli: the window's job for scripts. Reads FILE, checks the chosen
// region against the swell, writes the mask openings and saves, exactly as "OK"
// in the window would; talks through stderr, stdout and the exit code.
#include <getopt.h>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "allocator.h"
#include "errors.h"
#include "plugin.h"
#include "preview.h"
#include "run_report.h"
#include "safe_save.h"
#include "texts.h"
#include "units.h"

using namespace coppervent;

namespace {

constexpr int ExitDone = 0;
constexpr int ExitUsage = 1;
constexpr int ExitSaveFailed = 1;
constexpr int ExitUnreadable = 2;
constexpr int ExitIncompatible = 3;
constexpr int ExitConflicts = 4;

const char* const Usage =
    "Usage: coppervent-cli [options] FILE\n"
    "Opens the solder mask over the selected copper of the board in FILE (a Velmora\n"
    "exchange file) and saves the mask shapes into it.\n"
    "\n"
    "Options:\n"
    "  -r, --region segments|traces|nets   what to open the mask for (default segments);\n"
    "                                      0, 1, 2 also accepted\n"
    "  -s, --swell VALUE                   mask swell (default 0), negative narrows the\n"
    "                                      opening; '.' or ',' as decimal separator\n"
    "  -u, --units inch|mil|mm             unit of VALUE (default: the file's own unit)\n"
    "  -y, --yes                           go on when some items cannot take the swell\n"
    "                                      (they are left out), and write openings that\n"
    "                                      conflict with other nets\n"
    "  -o, --output PATH                   write the result to PATH instead of replacing FILE\n"
    "  -n, --dry-run                       read and check only; write nothing\n"
    "      --preview PATH.svg              draw the copper and the openings as an SVG picture\n"
    "      --min-web VALUE                 narrowest mask web between openings of different\n"
    "                                      nets, in --units (default 0.1 mm); 0 turns the\n"
    "                                      web check off\n"
    "      --no-check                      do not check the openings against other nets\n"
    "      --report PATH.json              write a report of the run (written, left out,\n"
    "                                      conflicts; lengths in the file's unit)\n"
    "  -q, --quiet                         no summary on stdout\n"
    "  -h, --help                          show this help\n"
    "  -V, --version                       show the version\n"
    "\n"
    "Exit codes:\n"
    "  0  done (written, or dry run)\n"
    "  1  bad command line, or the result could not be saved (FILE untouched)\n"
    "  2  FILE could not be read, or nothing in it is selected\n"
    "  3  some items cannot take the swell and --yes was not given (listed on\n"
    "     stderr; nothing written)\n"
    "  4  some openings uncover another net's copper or leave too thin a mask web\n"
    "     and --yes was not given (listed on stderr; nothing written)\n"
    "\n"
    "Example:\n"
    "  coppervent-cli --region traces --swell 0.05 --units mm board.xml\n";

struct TOptions {
  int Region = riSelectedSegments;
  std::string SwellText = "0";
  int Units = -1;  // the file's own
  bool Yes = false;
  bool Quiet = false;
  std::string Preview;
  std::string MinWebText;  // empty: the default
  std::string Report;
  TOkOptions Ok;
  std::string File;
};

int UsageError(const std::string& message) {
  std::cerr << "coppervent-cli: " << message << "\nTry 'coppervent-cli --help' for more information.\n";
  return ExitUsage;
}

int RegionIndexOf(const std::string& text) {
  if (text == "segments" || text == "0") return riSelectedSegments;
  if (text == "traces" || text == "1") return riSelectedTraces;
  if (text == "nets" || text == "2") return riSelectedNets;
  return -1;
}

// Columns padded to their widest cell, the way the dialog's grid lines them up.
template <size_t N>
void PrintTable(std::ostream& out, const std::array<std::string_view, N>& header,
                const std::vector<std::array<std::string, N>>& rows) {
  std::array<size_t, N> widths{};
  for (size_t c = 0; c < N; ++c) widths[c] = header[c].size();
  for (const auto& row : rows)
    for (size_t c = 0; c < N; ++c) widths[c] = std::max(widths[c], row[c].size());
  const auto line = [&](auto cell) {
    std::string text = "  ";
    for (size_t c = 0; c < N; ++c) {
      const std::string value(cell(c));
      text += value + (c + 1 < N ? std::string(widths[c] - value.size() + 2, ' ') : "");
    }
    out << text << '\n';
  };
  line([&](size_t c) { return header[c]; });
  for (const auto& row : rows) line([&](size_t c) { return std::string_view(row[c]); });
}

class TConsoleUserInterface final : public IUserInterface {
public:
  explicit TConsoleUserInterface(bool yes) : FYes(yes) {}

  void ShowMessage(const std::string& text) override { std::cerr << text << '\n'; }

  bool AskToContinue(const TWarningRows& rows) override {
    std::string text(texts::WarningText);
    if (const size_t at = text.find("\r\n"); at != std::string::npos) text.replace(at, 2, "\n");
    std::cerr << text << '\n';
    if (!rows.Segments.empty()) {
      PrintTable<5>(std::cerr,
                    {texts::HeaderNet, texts::HeaderTrace, texts::HeaderSegment, texts::HeaderWidth, texts::HeaderMask},
                    rows.Segments);
    }
    if (!rows.Shapes.empty()) {
      PrintTable<3>(std::cerr, {texts::HeaderShape, texts::HeaderCopperLayer, texts::HeaderNet}, rows.Shapes);
    }
    std::cerr << (FYes ? "Going on without them (--yes).\n" : "Nothing was written; give --yes to go on without them.\n");
    return FYes;
  }

  bool AskToWriteConflicts(const TConflictRows& rows) override {
    // A dense board has millions of rows: one write, not one per cell (stderr is unbuffered).
    std::ostringstream text;
    text << texts::ConflictText << '\n';
    PrintTable<5>(text,
                  {texts::HeaderItem, texts::HeaderOtherItem, texts::HeaderKind, texts::HeaderGap,
                   texts::HeaderPosition},
                  rows);
    text << (FYes ? "Writing them anyway (--yes).\n" : "Nothing was written; give --yes to write them anyway.\n");
    std::cerr << text.str();
    return FYes;
  }

private:
  bool FYes;
};

// 0 when the options are good and the run should go on; otherwise the exit code.
int ParseOptions(int argc, char** argv, TOptions& options, bool& stop) {
  enum { optPreview = 256, optMinWeb, optNoCheck, optReport };
  static const option longOptions[] = {
      {"region", required_argument, nullptr, 'r'}, {"swell", required_argument, nullptr, 's'},
      {"units", required_argument, nullptr, 'u'},  {"yes", no_argument, nullptr, 'y'},
      {"output", required_argument, nullptr, 'o'}, {"dry-run", no_argument, nullptr, 'n'},
      {"preview", required_argument, nullptr, optPreview},
      {"min-web", required_argument, nullptr, optMinWeb}, {"no-check", no_argument, nullptr, optNoCheck},
      {"report", required_argument, nullptr, optReport},
      {"quiet", no_argument, nullptr, 'q'},        {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},      {nullptr, 0, nullptr, 0}};
  opterr = 0;  // our own messages
  stop = false;
  int c;
  // '-' in front of the option letters would treat FILE as an option argument; the
  // default permutes, so options may follow FILE.
  while ((c = getopt_long(argc, argv, ":r:s:u:yo:nqhV", longOptions, nullptr)) != -1) {
    switch (c) {
      case 'r':
        options.Region = RegionIndexOf(optarg);
        if (options.Region < 0) return UsageError("unknown region '" + std::string(optarg) + "'");
        break;
      case 's':
        options.SwellText = optarg;
        if (std::isnan(TextToFloat(options.SwellText)))
          return UsageError("the swell '" + options.SwellText + "' is not a number");
        break;
      case 'u':
        options.Units = UnitIndexOf(optarg);
        if (options.Units < 0) return UsageError("unknown unit '" + std::string(optarg) + "'");
        break;
      case 'y': options.Yes = true; break;
      case 'o': options.Ok.OutputPath = optarg; break;
      case 'n': options.Ok.DryRun = true; break;
      case optPreview: options.Preview = optarg; break;
      case optMinWeb: {
        options.MinWebText = optarg;
        const double value = TextToFloat(options.MinWebText);
        if (!std::isfinite(value) || value < 0)
          return UsageError("the minimum web '" + options.MinWebText + "' is not a number of 0 or more");
        break;
      }
      case optNoCheck: options.Ok.CheckConflicts = false; break;
      case optReport: options.Report = optarg; break;
      case 'q': options.Quiet = true; break;
      case 'h':
        std::cout << Usage;
        stop = true;
        return ExitDone;
      case 'V':
        std::cout << "coppervent-cli " << TVersionInfo::BuildVersion() << '\n';
        stop = true;
        return ExitDone;
      case ':': return UsageError("option '" + std::string(argv[optind - 1]) + "' needs a value");
      default: return UsageError("unknown option '" + std::string(argv[optind - 1]) + "'");
    }
  }
  if (optind + 1 != argc) return UsageError(optind == argc ? "no FILE given" : "exactly one FILE expected");
  options.File = argv[optind];
  return ExitDone;
}

std::string Plural(int n, const char* word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }

std::string Summary(const TOptions& options, const TProgramState& state, const TOkResult& result) {
  const int total = result.SegmentShapes + result.ShapeOpenings;
  std::string text = options.Ok.DryRun ? "Dry run: would write " : "Wrote ";
  text += Plural(total, "mask shape") + " (" + std::to_string(result.SegmentShapes) + " for segments, " +
          std::to_string(result.ShapeOpenings) + " for shapes) to " +
          (options.Ok.OutputPath.empty() ? state.SourceFileName : options.Ok.OutputPath);
  if (result.ExcludedSegments > 0) text += "; left out " + Plural(result.ExcludedSegments, "segment");
  if (result.ExcludedShapes > 0) {
    text += (result.ExcludedSegments > 0 ? " and " : "; left out ") + Plural(result.ExcludedShapes, "shape");
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  TOptions options;
  bool stop = false;
  if (const int code = ParseOptions(argc, argv, options, stop); code != ExitDone || stop) return code;
  PrepareAllocatorForLargeBoards();

  TConsoleUserInterface ui(options.Yes);
  TProgramState state;
  if (!LoadBoard(state, options.File, ui)) return ExitUnreadable;

  const int units = options.Units < 0 ? state.FileUnitsIndex : options.Units;
  state.SwellUnitsIndex = units;  // the warning shows widths in the swell's unit, as the window does
  state.MaskSwell = ConvertUnits(units, state.FileUnitsIndex, TextToFloat(options.SwellText));
  const double minWeb = options.MinWebText.empty()
                            ? ConvertUnits(uiMm, state.FileUnitsIndex, DefaultMinWebMm)
                            : ConvertUnits(units, state.FileUnitsIndex, TextToFloat(options.MinWebText));

  // With a preview, the picture is saved before the board: a preview that cannot
  // be saved must leave the board untouched, or a second run would add its
  // openings twice.
  TOkOptions okOptions = options.Ok;
  okOptions.MinWeb = minWeb;
  const bool savePreviewFirst = !options.Preview.empty() && !okOptions.DryRun;
  if (savePreviewFirst) okOptions.DryRun = true;
  const TOkResult result = RunOk(state, options.Region, ui, okOptions);
  // The report is written for a declined run too: it lists why nothing was written.
  if (!options.Report.empty() &&
      (result.Outcome == TOkOutcome::Declined || result.Outcome == TOkOutcome::Written)) {
    try {
      const std::string json = RunReportJson(state, options.Region, okOptions.CheckConflicts ? minWeb : -1, result);
      SaveAtomically(options.Report, [&](TSaveStream& out) { return out.Put(json.data(), json.size()); });
    } catch (const ECoppervent& error) {
      std::cerr << error.what() << '\n';
      return ExitSaveFailed;
    }
  }
  if (result.Outcome == TOkOutcome::Declined) return result.Conflicts.empty() ? ExitIncompatible : ExitConflicts;
  if (result.Outcome != TOkOutcome::Written) return ExitSaveFailed;

  try {
    if (!options.Preview.empty()) {
      const std::string svg = PreviewSvg(state, result.SegmentShapes + result.ShapeOpenings, result.Conflicts);
      SaveAtomically(options.Preview, [&](TSaveStream& out) { return out.Put(svg.data(), svg.size()); });
    }
    if (savePreviewFirst)
      state.XmlDocument.SaveToFile(options.Ok.OutputPath.empty() ? state.SourceFileName : options.Ok.OutputPath);
  } catch (const ECoppervent& error) {
    std::cerr << error.what() << '\n';
    return ExitSaveFailed;
  }
  if (!options.Quiet) std::cout << Summary(options, state, result) << '\n';
  return ExitDone;
}
