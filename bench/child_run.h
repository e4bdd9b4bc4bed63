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

}  // namespace coppervent::bench
