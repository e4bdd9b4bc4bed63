// The check of the openings against other nets on a given board, timed apart
// from reading and writing:
//
//   bench_exposure [--runs K] [--region 0|1|2] [--swell MM] [--min-web MM] BOARD.xml
//
// Prints the items and conflicts found and the best time of the check alone;
// the whole run with and without the check is bench_end_to_end with and
// without --no-check.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/allocator.h"
#include "mask/exposure.h"
#include "mask/run_flow.h"

using namespace coppervent;

namespace {

class TQuietUi final : public IUserInterface {
public:
  void ShowMessage(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
  bool AskToContinue(const TWarningRows&) override { return true; }
  bool AskToWriteConflicts(const TConflictGroups&, const TShownUnits&) override { return true; }
};

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 3;
  int region = riSelectedNets;
  double swell = 0.05, minWeb = DefaultMinWebMm;
  std::string board;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--runs" && i + 1 < argc) runs = std::atoi(argv[++i]);
    else if (arg == "--region" && i + 1 < argc) region = std::atoi(argv[++i]);
    else if (arg == "--swell" && i + 1 < argc) swell = std::atof(argv[++i]);
    else if (arg == "--min-web" && i + 1 < argc) minWeb = std::atof(argv[++i]);
    else board = arg;
  }
  if (board.empty()) {
    std::fprintf(stderr, "usage: bench_exposure [--runs K] [--region 0|1|2] [--swell MM] [--min-web MM] BOARD.xml\n");
    return 1;
  }
  PrepareAllocatorForLargeBoards();
  TQuietUi ui;
  TProgramState state;
  auto start = std::chrono::steady_clock::now();
  if (!LoadBoard(state, board, ui)) return 2;
  std::printf("read: %.2f s\n", Seconds(start));
  state.MaskSwell = ConvertUnits(uiMm, state.FileUnitsIndex, swell);
  start = std::chrono::steady_clock::now();
  const TShapeOpenings openings = SplitShapeOpenings(state);
  std::printf("shape openings: %.2f s\n", Seconds(start));
  double best = 1e300;
  size_t conflicts = 0;
  for (int r = 0; r < runs; ++r) {
    start = std::chrono::steady_clock::now();
    conflicts = FindConflicts(state, region, ConvertUnits(uiMm, state.FileUnitsIndex, minWeb), openings).size();
    best = std::min(best, Seconds(start));
  }
  std::printf("check: %.2f s best of %d, %zu conflicts\n", best, runs, conflicts);
  return 0;
}
