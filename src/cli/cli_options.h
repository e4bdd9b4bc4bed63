#pragma once
// The command line of coppervent-cli: its options, their checks, and the exit
// codes the program promises to scripts.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "presentation/preview.h"
#include "run/run_flow.h"

namespace coppervent {

inline constexpr int ExitDone = 0;
inline constexpr int ExitUsage = 1;
inline constexpr int ExitSaveFailed = 1;
inline constexpr int ExitUnreadable = 2;
inline constexpr int ExitIncompatible = 3;
inline constexpr int ExitConflicts = 4;

// The minimum mask web when --min-web is not given: MinWebOf (run_flow.h).

struct TCliOptions {
  TRegion Region = riSelectedSegments;
  std::string SwellText = "0";
  int Units = -1;  // -1: the file's own
  bool Yes = false;
  bool Quiet = false;
  std::string Preview;  // empty: no picture
  int PreviewPixels = DefaultPreviewPixels;  // the longer side of the board in the picture
  TRunOptions Run;
  std::string File;
  std::optional<double> MinWeb;
  bool NoCheck = false;
  bool ReplaceEarlier = false;
  std::string ReportPath;
};

struct TCommandLine {
  TCliOptions Options;
  // Set when the program stops here: after --help or --version (0), or a bad
  // command line (1) whose message has gone to err.
  std::optional<int> ExitCode;
};

// args without the program's name. Help and version go to out, errors to err.
TCommandLine ParseCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The files the run will write, checked before any work: none may be the same
// file as FILE or as another of them (symlinks and hard links followed), and
// each must go into a folder that exists. Empty when they are good, otherwise
// the message that says which option is at fault.
std::string CheckWrittenPaths(const TCliOptions& options);

// The message of a bad command line, with the pointer to --help.
std::string UsageMessage(const std::string& message);

}  // namespace coppervent
