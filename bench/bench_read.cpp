// Reading speed on a given board file (see generate_board):
//
//   bench_read [benchmark flags] BOARD.xml
//
// "Parse" is pugixml's share alone; "LoadExchangeFile" is the whole read into
// the board model, parse included.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "plugin.h"
#include "reader.h"

namespace {

std::string BoardPath;

class TSilentUi final : public coppervent::IUserInterface {
public:
  void ShowMessage(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
  bool AskToContinue(const coppervent::TWarningRows&) override { return false; }
};

void Parse(benchmark::State& state) {
  for (auto _ : state) {
    coppervent::TXmlDocument document;
    document.LoadFromFile(BoardPath);
    benchmark::DoNotOptimize(document.Active());
  }
}

void LoadExchangeFile(benchmark::State& state) {
  for (auto _ : state) {
    coppervent::TProgramState board;
    TSilentUi ui;
    if (!coppervent::LoadExchangeFile(board, BoardPath, ui)) state.SkipWithError("the board could not be read");
    state.counters["nets"] = board.NetList.Count();
    state.counters["shapes"] = board.ShapeList.Count();
  }
}

BENCHMARK(Parse)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(LoadExchangeFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_read [benchmark flags] BOARD.xml\n");
    return 1;
  }
  BoardPath = argv[1];
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
