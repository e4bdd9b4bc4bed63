// Reading speed on a given board file (see generate_board):
//
//   bench_read [benchmark flags] BOARD.xml
//
// "Parse" is pugixml's share alone; "LoadExchangeFile" is the whole read into
// the board model, parse included. Its counter model_MB is the memory the board
// model holds once read: what the program holds through operator new (pugixml's
// parsed tree is not, it allocates on its own), as the allocator hands it out.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "exchange/reader.h"
#include "run/run_flow.h"

namespace {

std::atomic<long long> LiveNewBytes{0};

// Each block carries its size in front, kept at the alignment new promises.
constexpr size_t Header = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

void* CountedNew(size_t size) {
  void* block = std::malloc(size + Header);
  if (!block) throw std::bad_alloc();
  const size_t usable = malloc_usable_size(block) - Header;  // about what size alone would get
  *static_cast<size_t*>(block) = usable;
  LiveNewBytes += static_cast<long long>(usable);
  return static_cast<char*>(block) + Header;
}

void CountedDelete(void* data) noexcept {
  if (!data) return;
  void* block = static_cast<char*>(data) - Header;
  LiveNewBytes -= static_cast<long long>(*static_cast<size_t*>(block));
  std::free(block);
}

}  // namespace

void* operator new(size_t size) { return CountedNew(size); }
void* operator new[](size_t size) { return CountedNew(size); }
void operator delete(void* data) noexcept { CountedDelete(data); }
void operator delete[](void* data) noexcept { CountedDelete(data); }
void operator delete(void* data, size_t) noexcept { CountedDelete(data); }
void operator delete[](void* data, size_t) noexcept { CountedDelete(data); }

namespace {

std::string BoardPath;

class TSilentUi final : public coppervent::IUserInterface {
public:
  void ShowMessage(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
  bool AskToContinue(const coppervent::TWarningRows&) override { return false; }
  bool AskToWriteConflicts(const coppervent::TConflictGroups&, const coppervent::TShownUnits&,
                           const coppervent::TOpeningPlan&) override { return false; }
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
    const long long before = LiveNewBytes;
    coppervent::TProgramState board;
    TSilentUi ui;
    if (!coppervent::LoadExchangeFile(board.Board, board.Document, board.Progress, BoardPath, ui))
      state.SkipWithError("the board could not be read");
    state.counters["nets"] = board.Board.NetList.Count();
    state.counters["shapes"] = board.Board.ShapeList.Count();
    state.counters["model_MB"] = static_cast<double>(LiveNewBytes - before) / (1024 * 1024);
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
