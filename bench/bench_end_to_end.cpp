// The whole run of coppervent-cli on a board against a bare pugixml load and
// save of the same file, each in a child process of its own, in the same run:
//
//   bench_end_to_end [--runs K] [--cli PATH] BOARD.xml [CLI OPTION...]
//
// The CLI options default to "--region nets --swell 0.05 --yes --quiet"; the
// CLI writes to a temporary file (-o), so the board stays as it is. Prints the
// best wall time and the peak memory (ru_maxrss) of each, and their ratios. The
// CLI parses the file once and splices the new elements into the bytes it read,
// so it serialises only what it adds, where the bare run serialises everything.
//
// When the CLI is built with mimalloc on huge pages, the bare load and save also
// runs a second time under that allocator (preloaded), so the ratio can be read
// both against plain pugixml and against pugixml given the same allocator.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <pugixml.hpp>
#include <string>
#include <vector>

namespace {

struct TRun {
  double Seconds = 0;
  long PeakKb = 0;
  int ExitCode = -1;
};

TRun RunChild(const std::vector<std::string>& command, const std::vector<std::string>& extraEnvironment = {}) {
  // The bare save leaves its file to the kernel to write back, the CLI flushes
  // its own to disk: without this, a run would pay for the writing back of the
  // run before it.
  ::sync();
  std::vector<char*> argv;
  for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("fork");
    std::exit(1);
  }
  if (pid == 0) {
    for (const std::string& setting : extraEnvironment) putenv(const_cast<char*>(setting.c_str()));
    execv(argv[0], argv.data());
    std::perror(argv[0]);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) < 0) {
    std::perror("wait4");
    std::exit(1);
  }
  TRun run;
  run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.PeakKb = usage.ru_maxrss;
  run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

// The child of the bare run: what any program that reads and writes the file
// with pugixml must do at least, with the parse options the board reader uses.
int BareLoadSave(const char* input, const char* output) {
  pugi::xml_document document;
  const unsigned options =
      pugi::parse_default | pugi::parse_declaration | pugi::parse_doctype | pugi::parse_comments | pugi::parse_pi;
  if (!document.load_file(input, options)) return 2;
  return document.save_file(output, "  ", pugi::format_indent | pugi::format_no_declaration) ? 0 : 1;
}

double Megabytes(double bytes) { return bytes / (1024 * 1024); }

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--bare-load-save") return BareLoadSave(argv[2], argv[3]);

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
  const std::string bareOut = (folder / ("bench-bare-" + pid + ".xml")).string();
  const std::string cliOut = (folder / ("bench-cli-" + pid + ".xml")).string();
  const std::string self = std::filesystem::canonical("/proc/self/exe").string();

  std::vector<std::string> cliCommand = {cli, board, "-o", cliOut};
  cliCommand.insert(cliCommand.end(), cliOptions.begin(), cliOptions.end());

  const std::vector<std::string> bareCommand = {self, "--bare-load-save", board, bareOut};
#ifdef COPPERVENT_ALLOCATOR_PRELOAD
  const std::vector<std::string> sameAllocator = {"LD_PRELOAD=" COPPERVENT_ALLOCATOR_PRELOAD, "MIMALLOC_LARGE_OS_PAGES=1"};
#endif
  auto keepBest = [](TRun& best, const TRun& run) {
    best.Seconds = std::min(best.Seconds, run.Seconds);
    best.PeakKb = std::max(best.PeakKb, run.PeakKb);
  };
  TRun bestBare;
  TRun bestBareSame;
  TRun bestCli;
  bestBare.Seconds = bestBareSame.Seconds = bestCli.Seconds = 1e300;
  for (int r = 0; r < runs; ++r) {
    // Alternate, so that none always finds the file in a warmer cache.
    const TRun bare = RunChild(bareCommand);
    const TRun run = RunChild(cliCommand);
    if (bare.ExitCode != 0 || run.ExitCode != 0) {
      std::fprintf(stderr, "a run failed: bare load+save exit %d, coppervent-cli exit %d\n", bare.ExitCode,
                   run.ExitCode);
      return 1;
    }
    keepBest(bestBare, bare);
    keepBest(bestCli, run);
#ifdef COPPERVENT_ALLOCATOR_PRELOAD
    const TRun bareSame = RunChild(bareCommand, sameAllocator);
    if (bareSame.ExitCode != 0) {
      std::fprintf(stderr, "a run failed: bare load+save under mimalloc exit %d\n", bareSame.ExitCode);
      return 1;
    }
    keepBest(bestBareSame, bareSame);
#endif
  }

  const double inSize = static_cast<double>(std::filesystem::file_size(board));
  const double outSize = static_cast<double>(std::filesystem::file_size(cliOut));
  std::printf("board            %s, %.1f MB (written: %.1f MB)\n", board.c_str(), Megabytes(inSize), Megabytes(outSize));
  std::printf("runs             %d (best time, highest peak)\n", runs);
  std::printf("pugixml load+save %8.3f s  %8.1f MB peak\n", bestBare.Seconds, bestBare.PeakKb / 1024.0);
  std::printf("coppervent-cli    %8.3f s  %8.1f MB peak\n", bestCli.Seconds, bestCli.PeakKb / 1024.0);
  std::printf("ratio             %8.2fx    %8.2fx\n", bestCli.Seconds / bestBare.Seconds,
              static_cast<double>(bestCli.PeakKb) / static_cast<double>(bestBare.PeakKb));
#ifdef COPPERVENT_ALLOCATOR_PRELOAD
  std::printf("pugixml load+save, same allocator as the CLI (mimalloc, huge pages)\n");
  std::printf("                  %8.3f s  %8.1f MB peak\n", bestBareSame.Seconds, bestBareSame.PeakKb / 1024.0);
  std::printf("ratio             %8.2fx    %8.2fx\n", bestCli.Seconds / bestBareSame.Seconds,
              static_cast<double>(bestCli.PeakKb) / static_cast<double>(bestBareSame.PeakKb));
#endif
  std::filesystem::remove(bareOut);
  std::filesystem::remove(cliOut);
  return 0;
}
