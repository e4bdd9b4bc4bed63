// What the check of the openings against other nets costs a run:
//
//   bench_exposure [--runs K] BOARD.xml [CLI OPTION...]
//
// runs coppervent-cli on the board with the options (default "--region nets
// --swell 0.05 --yes --quiet", written to a temporary file) and again with
// --no-check, each in a child process, and prints the best wall time and the
// highest peak memory of each and their ratios. The boards of the goals:
//
//   generate_board --nets 1 --shapes 0 --comb 64000 --output comb.xml
//   generate_board --overlapping --nets 15000 --traces 1 --points 21 --shapes 0 --output overlapping.xml
//
//   bench_exposure --in-process [--runs K] [--swell MM] [--min-web MM] BOARD.xml
//
// times the check alone, after reading the board and making the openings.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/allocator.h"
#include "child_run.h"
#include "checks/exposure.h"
#include "run/run_flow.h"

using namespace coppervent;
using namespace coppervent::bench;

namespace {

class TQuietUi final : public IUserInterface {
public:
  void ShowMessage(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
  bool AskToContinue(const TWarningRows&) override { return true; }
  bool AskToWriteConflicts(const TConflictGroups&, const TShownUnits&, const TOpeningPlan&) override { return true; }
};

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

int InProcess(int runs, double swell, double minWeb, const std::string& board) {
  PrepareAllocatorForLargeBoards();
  TQuietUi ui;
  TProgramState state;
  auto start = std::chrono::steady_clock::now();
  if (!LoadBoard(state, board, ui)) return 2;
  std::printf("read: %.2f s\n", Seconds(start));
  state.Choices.Swell = ConvertUnits(luMm, state.Board.FileUnits, swell);
  start = std::chrono::steady_clock::now();
  state.Choices.Region = riSelectedNets;
  const TOpeningPlan plan = MakeOpeningPlan(state.Board, state.Document.MaskShapesInFile, state.Choices, {});
  std::printf("plan of the openings: %.2f s\n", Seconds(start));
  double best = 1e300;
  TConflictGroups found;
  for (int r = 0; r < runs; ++r) {
    start = std::chrono::steady_clock::now();
    found = FindConflictGroups(state.Board, plan, ConvertUnits(luMm, state.Board.FileUnits, minWeb),
                               TConflictPairs::GroupsOnly);
    best = std::min(best, Seconds(start));
  }
  std::printf("check: %.2f s best of %d, %zu conflicts in %zu groups\n", best, runs, found.Count(),
              found.Groups.size());
  return 0;
}

int AgainstNoCheck(int runs, const std::string& board, std::vector<std::string> options) {
  if (options.empty()) options = {"--region", "nets", "--swell", "0.05", "--yes", "--quiet"};
  const std::string out =
      (std::filesystem::temp_directory_path() / ("bench-exposure-" + std::to_string(getpid()) + ".xml")).string();
  std::vector<std::string> with = {COPPERVENT_CLI, board, "-o", out};
  with.insert(with.end(), options.begin(), options.end());
  std::vector<std::string> without = with;
  without.push_back("--no-check");
  const std::optional<TBestPair> best = BestOfAlternating(runs, without, "without the check", with, "with it");
  if (!best) return 1;
  const TRun& bestWithout = best->First;
  const TRun& bestWith = best->Second;
  std::filesystem::remove(out);
  std::printf("board             %s\nruns              %d (best time, highest peak)\n", board.c_str(), runs);
  std::printf("without the check %8.3f s  %8.1f MB peak\n", bestWithout.Seconds, bestWithout.PeakKb / 1024.0);
  std::printf("with the check    %8.3f s  %8.1f MB peak\n", bestWith.Seconds, bestWith.PeakKb / 1024.0);
  std::printf("ratio             %8.2fx    %8.2fx\n", bestWith.Seconds / bestWithout.Seconds,
              static_cast<double>(bestWith.PeakKb) / static_cast<double>(bestWithout.PeakKb));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 3;
  bool inProcess = false;
  double swell = 0.05, minWeb = DefaultMinWebMm;
  std::string board;
  std::vector<std::string> options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (!board.empty()) options.push_back(arg);
    else if (arg == "--in-process") inProcess = true;
    else if (arg == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
    else if (inProcess && arg == "--swell" && i + 1 < argc) swell = std::atof(argv[++i]);
    else if (inProcess && arg == "--min-web" && i + 1 < argc) minWeb = std::atof(argv[++i]);
    else board = arg;
  }
  if (board.empty()) {
    std::fprintf(stderr,
                 "usage: bench_exposure [--runs K] BOARD.xml [CLI OPTION...]\n"
                 "       bench_exposure --in-process [--runs K] [--swell MM] [--min-web MM] BOARD.xml\n");
    return 1;
  }
  return inProcess ? InProcess(runs, swell, minWeb, board) : AgainstNoCheck(runs, board, options);
}
