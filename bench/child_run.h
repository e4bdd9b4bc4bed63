#pragma once
// A benchmark's child process: run a command, wait, keep its wall time, peak
// memory (ru_maxrss) and exit code.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace coppervent::bench {

struct TRun {
  double Seconds = 0;
  long PeakKb = 0;
  int ExitCode = -1;
};

inline TRun RunChild(const std::vector<std::string>& command, const std::vector<std::string>& extraEnvironment = {}) {
  // A file written by the run before may still be going to disk: without
  // this, a run would pay for the writing back of the one before it.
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

// The best time and the highest peak of several runs.
inline void KeepBest(TRun& best, const TRun& run) {
  best.Seconds = std::min(best.Seconds, run.Seconds);
  best.PeakKb = std::max(best.PeakKb, run.PeakKb);
}

// Runs first and second in turn, runs times, so that neither always finds the
// file in a warmer cache: the best of each, or nothing when a run failed (said
// on stderr, naming each command by its label).
struct TBestPair {
  TRun First, Second;
};
inline std::optional<TBestPair> BestOfAlternating(int runs, const std::vector<std::string>& first,
                                                  const char* firstLabel, const std::vector<std::string>& second,
                                                  const char* secondLabel) {
  TBestPair best;
  best.First.Seconds = best.Second.Seconds = 1e300;
  for (int r = 0; r < runs; ++r) {
    const TRun a = RunChild(first);
    const TRun b = RunChild(second);
    if (a.ExitCode != 0 || b.ExitCode != 0) {
      std::fprintf(stderr, "a run failed: %s exit %d, %s exit %d\n", firstLabel, a.ExitCode, secondLabel, b.ExitCode);
      return std::nullopt;
    }
    KeepBest(best.First, a);
    KeepBest(best.Second, b);
  }
  return best;
}

}  // namespace coppervent::bench
