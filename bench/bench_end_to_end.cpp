// The whole run of coppervent-cli on a board against the floor of its job, each
// in a child process of its own, in the same run:
//
//   bench_end_to_end [--runs K] [--cli PATH] BOARD.xml [CLI OPTION...]
//
// The CLI options default to "--region nets --swell 0.05 --yes --quiet" (the
// check on); the CLI writes to a temporary file (-o), so the board stays as it
// is. The floor is what any program doing the job must do at least: parse the
// same input once with pugixml (the reader's parse options) and write the same
// result bytes durably: a temporary file, flushed to disk, renamed over the
// output. Prints the best wall time and the highest peak memory (ru_maxrss) of
// each, and their ratios.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "child_run.h"

using namespace coppervent::bench;

namespace {

// Writes the bytes of `result` to output through a temporary file beside it,
// flushed, then renamed. The bytes are mapped, not read: the floor pays for
// writing them, not for reading them.
bool WriteDurably(const char* result, const std::string& output) {
  const int in = open(result, O_RDONLY);
  struct stat info {};
  if (in < 0 || fstat(in, &info) != 0) return false;
  const size_t size = static_cast<size_t>(info.st_size);
  void* bytes = size ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, in, 0) : nullptr;
  if (size && bytes == MAP_FAILED) return false;
  const std::string temporary = output + ".floor-tmp";
  const int out = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  bool ok = out >= 0;
  for (size_t done = 0; ok && done < size;) {
    const ssize_t n = write(out, static_cast<const char*>(bytes) + done, size - done);
    ok = n > 0;
    done += ok ? static_cast<size_t>(n) : 0;
  }
  ok = ok && fsync(out) == 0;
  if (out >= 0) ok = close(out) == 0 && ok;
  ok = ok && rename(temporary.c_str(), output.c_str()) == 0;
  if (size) munmap(bytes, size);
  close(in);
  return ok;
}

// The floor's child: parse the input once, write the CLI's result durably.
int Floor(const char* input, const char* result, const char* output) {
  pugi::xml_document document;
  const unsigned options =
      pugi::parse_default | pugi::parse_declaration | pugi::parse_doctype | pugi::parse_comments | pugi::parse_pi;
  if (!document.load_file(input, options)) return 2;
  return WriteDurably(result, output) ? 0 : 1;
}

double Megabytes(double bytes) { return bytes / (1024 * 1024); }

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--floor") return Floor(argv[2], argv[3], argv[4]);

  int runs = 3;
  std::string cli = COPPERVENT_CLI;
  std::string board;
  std::vector<std::string> cliOptions;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (board.empty() && arg == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (board.empty() && arg == "--cli" && i + 1 < argc) {
      cli = argv[++i];
    } else if (board.empty()) {
      board = arg;
    } else {
      cliOptions.push_back(arg);
    }
  }
  if (board.empty()) {
    std::fprintf(stderr, "usage: bench_end_to_end [--runs K] [--cli PATH] BOARD.xml [CLI OPTION...]\n");
    return 1;
  }
  if (cliOptions.empty()) cliOptions = {"--region", "nets", "--swell", "0.05", "--yes", "--quiet"};

  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  const std::string pid = std::to_string(getpid());
  const std::string floorOut = (folder / ("bench-floor-" + pid + ".xml")).string();
  const std::string cliOut = (folder / ("bench-cli-" + pid + ".xml")).string();
  const std::string self = std::filesystem::canonical("/proc/self/exe").string();

  std::vector<std::string> cliCommand = {cli, board, "-o", cliOut};
  cliCommand.insert(cliCommand.end(), cliOptions.begin(), cliOptions.end());
  // The floor writes what the CLI wrote: the CLI runs first.
  const std::vector<std::string> floorCommand = {self, "--floor", board, cliOut, floorOut};

  const std::optional<TBestPair> best = BestOfAlternating(runs, cliCommand, "coppervent-cli", floorCommand, "floor");
  if (!best) return 1;
  const TRun& bestCli = best->First;
  const TRun& bestFloor = best->Second;

  const double inSize = static_cast<double>(std::filesystem::file_size(board));
  const double outSize = static_cast<double>(std::filesystem::file_size(cliOut));
  std::printf("board             %s, %.1f MB (written: %.1f MB)\n", board.c_str(), Megabytes(inSize),
              Megabytes(outSize));
  std::printf("runs              %d (best time, highest peak)\n", runs);
  std::printf("floor             %8.3f s  %8.1f MB peak (pugixml parse, durable write)\n", bestFloor.Seconds,
              bestFloor.PeakKb / 1024.0);
  std::printf("coppervent-cli    %8.3f s  %8.1f MB peak\n", bestCli.Seconds, bestCli.PeakKb / 1024.0);
  std::printf("ratio             %8.2fx    %8.2fx\n", bestCli.Seconds / bestFloor.Seconds,
              static_cast<double>(bestCli.PeakKb) / static_cast<double>(bestFloor.PeakKb));
  std::filesystem::remove(floorOut);
  std::filesystem::remove(cliOut);
  return 0;
}
