// A save cut short anywhere, by a full disk, a failing call, an exception or
// the process being killed, never leaves the board truncated or missing: it is
// the whole old board or the whole new one.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/errors.h"
#include "file/save/safe_save.h"
#include "run/run_flow.h"
#include "recording_ui.h"
#include "snippets.h"
#include "temp_folder.h"
#include "choosing.h"

namespace coppervent {
namespace {

namespace fs = std::filesystem;

using testing::ReadBytes;
using testing::TRecordingUi;

// A board of many selected nets, large enough that a save spans many disk blocks.
std::string LargeBoard() {
  std::string nets;
  for (int n = 1; n <= 400; ++n) {
    const std::string points =
        testing::TracePoint(0, n) + testing::TracePoint(10, n) + testing::TracePoint(10, n + 0.5, 0.25, 1);
    nets += testing::Net("N" + std::to_string(n), testing::Trace(true, points), n) + "\n";
  }
  return testing::Board(nets, {.Declaration = R"(<?xml version="1.0" encoding="UTF-8"?>)",
                               .CopperLayers = {0, 1},
                               .Layout = testing::TBoardLayout::Lines});
}

class InterruptedSaveTest : public ::testing::Test {
protected:
  void SetUp() override {
    Board = Dir / "board.xml";
    Original = LargeBoard();
    testing::WriteBytes(Board, Original);
  }

  std::vector<std::string> Files() const { return Folder.Files(); }

  // Runs body in a child process and returns how it ended, as waitpid reports it.
  static int InChild(const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) ::_exit(body());  // _exit: no atexit handlers or leak checks of the copied parent
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
  }

  testing::TTempFolder Folder{"coppervent-interrupted"};
  const fs::path& Dir = Folder.Path();
  fs::path Board;
  std::string Original;
};

std::function<bool(TSaveStream&)> Writing(const std::string& text) {
  return [text](TSaveStream& out) { return out.Put(text.data(), text.size()); };
}

// The disk fills up after `room` bytes: those reach the temporary file for real,
// then the write fails as a full disk does.
TFileSystemOps DiskFullAfter(size_t room) {
  TFileSystemOps ops = TFileSystemOps::Default();
  ops.Write = [room](const void* data, size_t size, std::FILE* file) {
    const size_t written = std::fwrite(data, 1, std::min(room, size), file);
    std::fflush(file);
    if (written < size) errno = ENOSPC;
    return written;
  };
  return ops;
}

TEST_F(InterruptedSaveTest, ADiskFullAtAnyByteKeepsTheOriginal) {
  const std::string next = Original + "<!-- the new board is longer -->\n";
  std::vector<size_t> rooms = {0, 1, 4095, 4096, 4097, next.size() / 2, next.size() - 1};
  for (size_t room = 8192; room < next.size(); room += 8191) rooms.push_back(room);
  for (const size_t room : rooms) {
    SCOPED_TRACE(room);
    try {
      SaveAtomically(Board.string(), Writing(next), DiskFullAfter(room));
      ADD_FAILURE() << "a short write was taken for a save";
    } catch (const ESaveError& error) {
      EXPECT_NE(std::string(error.what()).find("No space left"), std::string::npos) << error.what();
    }
    EXPECT_EQ(ReadBytes(Board), Original);
    EXPECT_EQ(Files(), std::vector<std::string>{"board.xml"});
  }
}

// Whatever a failing call throws leaves the board and removes the temporary file.
TEST_F(InterruptedSaveTest, AnExceptionFromAnyStepKeepsTheOriginal) {
  const auto throwing = [](int step) {
    TFileSystemOps ops = TFileSystemOps::Default();
    const auto fail = [] { throw std::runtime_error("interrupted"); };
    if (step == 0) ops.Write = [fail](const void*, size_t, std::FILE*) -> size_t { fail(); return 0; };
    if (step == 1) ops.Flush = [fail](std::FILE*) -> int { fail(); return 0; };
    if (step == 2) ops.Rename = [fail](const char*, const char*) -> int { fail(); return 0; };
    return ops;
  };
  for (int step = 0; step < 3; ++step) {
    SCOPED_TRACE(step);
    EXPECT_THROW(SaveAtomically(Board.string(), Writing("new board"), throwing(step)), std::runtime_error);
    EXPECT_EQ(ReadBytes(Board), Original);
    EXPECT_EQ(Files(), std::vector<std::string>{"board.xml"});
  }
}

// The process dies in the middle of a step: nothing can clean up after that,
// but the board itself must still be whole, the old one or the new one.
TEST_F(InterruptedSaveTest, AKilledProcessLeavesAWholeBoard) {
  const std::string next = Original + "<!-- saved -->\n";
  const auto die = [] { ::raise(SIGKILL); };
  struct TCase {
    const char* step;
    bool newBoard;  // what the board must hold afterwards
  };
  const TCase cases[] = {{"in the write, half written", false},
                         {"after the write", false},
                         {"in the flush", false},
                         {"before the rename", false},
                         {"after the rename", true}};
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
    SCOPED_TRACE(cases[i].step);
    const int status = InChild([&] {
      TFileSystemOps ops = TFileSystemOps::Default();
      const TFileSystemOps real = TFileSystemOps::Default();
      ops.Write = [&](const void* data, size_t size, std::FILE* file) {
        const size_t written = real.Write(data, i == 0 ? size / 2 : size, file);
        std::fflush(file);
        if (i <= 1) die();
        return written;
      };
      ops.Flush = [&](std::FILE* file) {
        if (i == 2) {
          std::fflush(file);
          die();
        }
        return real.Flush(file);
      };
      ops.Rename = [&](const char* from, const char* to) {
        if (i == 3) die();
        const int result = real.Rename(from, to);
        if (i == 4) die();
        return result;
      };
      SaveAtomically(Board.string(), Writing(next), ops);
      return 0;
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child was not killed";
    EXPECT_EQ(ReadBytes(Board), cases[i].newBoard ? next : Original);
    // Clear what the dead process could not, for the next case.
    for (const auto& entry : fs::directory_iterator(Dir))
      if (entry.path() != Board) fs::remove(entry.path());
    std::ofstream(Board, std::ios::binary | std::ios::trunc) << Original;
  }
}

// Told to stop in the middle of a save, the process removes its temporary
// file on the way out; the board stays as it was.
TEST_F(InterruptedSaveTest, AStopSignalRemovesTheTemporaryFile) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    const int status = InChild([&] {
      SaveAtomically(Board.string(), [&](TSaveStream& out) {
        out.Put(Original.data(), Original.size());
        out.Finish();
        ::raise(signal);
        return true;
      });
      return 0;
    });
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "the signal still ends the process";
    EXPECT_EQ(ReadBytes(Board), Original);
    EXPECT_EQ(Files(), std::vector<std::string>{"board.xml"});
  }
}

// The real "OK" on a real board, with the operating system refusing to let the
// file grow past a limit: every limit below the saved size fails the run with a
// message, keeps the board and leaves no temporary file.
TEST_F(InterruptedSaveTest, RunOkOnAFileSizeLimitKeepsTheBoard) {
  // The size of a good save, measured on a copy.
  const fs::path copy = Dir / "copy.xml";
  testing::WriteBytes(copy, Original);
  {
    TProgramState state;
    TRecordingUi ui{true};
    ASSERT_TRUE(LoadBoard(state, copy.string(), ui));
    state.Choices.Swell = 0.05;
    ASSERT_EQ(RunMaskJob(testing::Choosing(state, riSelectedNets), ui).Outcome, TRunOutcome::Done);
  }
  const size_t savedSize = ReadBytes(copy).size();
  fs::remove(copy);
  ASSERT_GT(savedSize, Original.size());

  // Exit codes of the child: what went wrong, for the message below.
  enum { Ok = 0, NotLoaded = 10, NotFailed = 11, NoMessage = 12 };
  for (const size_t limit : {size_t{1}, size_t{4096}, Original.size(), savedSize / 2, savedSize - 1}) {
    SCOPED_TRACE(limit);
    const int status = InChild([&] {
      TProgramState state;
      TRecordingUi ui{true};
      if (!LoadBoard(state, Board.string(), ui)) return int{NotLoaded};
      state.Choices.Swell = 0.05;
      // Past the limit a write fails with EFBIG instead of stopping the process.
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit size{limit, limit};
      ::setrlimit(RLIMIT_FSIZE, &size);
      if (RunMaskJob(testing::Choosing(state, riSelectedNets), ui).Outcome != TRunOutcome::Failed) return int{NotFailed};
      if (ui.Messages.size() != 1 || ui.Messages[0].find("Cannot save") == std::string::npos) return int{NoMessage};
      return int{Ok};
    });
    ASSERT_TRUE(WIFEXITED(status)) << "the child died";
    EXPECT_EQ(WEXITSTATUS(status), Ok);
    EXPECT_EQ(ReadBytes(Board), Original);
    EXPECT_EQ(Files(), std::vector<std::string>{"board.xml"});
  }
}

}  // namespace
}  // namespace coppervent
