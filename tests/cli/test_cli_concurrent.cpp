// Two coppervent-cli runs started together on one board: each run either has
// its openings in the final file or fails saying so; none exits 0 with its
// openings lost to the other.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using coppervent::testing::ReadBytes;

// Starts the CLI on board with the given swell, stderr to errPath.
pid_t Start(const fs::path& board, const char* swell, const fs::path& errPath) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::freopen(errPath.c_str(), "w", stderr);
    std::freopen("/dev/null", "w", stdout);
    ::execl(COPPERVENT_CLI, COPPERVENT_CLI, "-r", "nets", "-s", swell, "--yes", board.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ConcurrentCliRuns, EachRunHasItsOpeningsInTheFileOrFails) {
  const coppervent::testing::TTempFolder folder("coppervent-concurrent");
  const fs::path& dir = folder.Path();
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    const fs::path board = coppervent::testing::CopyFixture(fs::path(COPPERVENT_FIXTURES) / "cli" / "regions.xml", dir);
    // 0.2 mm copper: the swells make openings 0.22 and 0.24 mm wide.
    const pid_t first = Start(board, "0.01", dir / "first.err");
    const pid_t second = Start(board, "0.02", dir / "second.err");
    const int codes[] = {Wait(first), Wait(second)};
    const std::string saved = ReadBytes(board);
    const char* widths[] = {"LineWidth=\"0.22\"", "LineWidth=\"0.24\""};
    const fs::path errors[] = {dir / "first.err", dir / "second.err"};
    for (int i = 0; i < 2; ++i) {
      if (codes[i] == 0) {
        EXPECT_NE(saved.find(widths[i]), std::string::npos) << "run " << i << " said it wrote";
      } else {
        EXPECT_EQ(codes[i], 1);
        const std::string err = ReadBytes(errors[i]);
        EXPECT_TRUE(err.find("changed on disk") != std::string::npos ||
                    err.find("replaced by another program") != std::string::npos)
            << err;
        EXPECT_EQ(saved.find(widths[i]), std::string::npos);
      }
    }
    EXPECT_TRUE(codes[0] == 0 || codes[1] == 0) << "the first to save succeeds";
    EXPECT_EQ(folder.Files().size(), 3u) << "the board and the two stderr files; no temporary file left";
  }
}

}  // namespace
