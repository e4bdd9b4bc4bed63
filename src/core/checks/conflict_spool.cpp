/*
 * Sorts conflict pairs through a file, so that more of them than memory should hold can be listed
 * in order. Added pairs gather in memory and go out as sorted runs, laid end to end; finishing
 * writes what remains as a last run. Reading merges the runs of the given spools through a heap,
 * holding one block of each. It goes past the stream's buffer to the descriptor, so a spool must
 * be finished first.
 */
#include "checks/conflict_spool.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <queue>
#include <string>
#include <type_traits>

#include "base/errors.h"
#include "base/texts.h"

namespace coppervent {

// The pairs are read back by the process that wrote them, while the board they
// point into is still loaded: their bytes are all they need.
static_assert(std::is_trivially_copyable_v<TConflict>);

namespace {

[[noreturn]] void Fail(int error) {
  throw ECoppervent(texts::Format(texts::CannotSpoolConflicts, {std::strerror(error != 0 ? error : EIO)}));
}

}  // namespace

// One run of a spool, read a block at a time.
class TConflictSpool::TRunReader {
public:
  static constexpr size_t BlockPairs = 256;

  TRunReader(int fd, const TRun& run) : FFd(fd), FNext(run.First), FEnd(run.First + run.Count) { Refill(); }

  bool Done() const { return FAt == FBlock.size(); }
  const TConflict& Head() const { return FBlock[FAt]; }
  void Pop() {
    if (++FAt == FBlock.size()) Refill();
  }

private:
  // A run of 600 pairs comes in blocks of 256, 256 and 88, then an empty one, by which Done knows
  // the end. pread leaves the descriptor's own offset alone, so readers can share a file; it may
  // return less than asked, hence the loop.
  void Refill() {
    const size_t count = std::min(BlockPairs, FEnd - FNext);
    FBlock.resize(count);
    FAt = 0;
    size_t done = 0;
    const size_t bytes = count * sizeof(TConflict);
    char* to = reinterpret_cast<char*>(FBlock.data());
    while (done < bytes) {
      const ssize_t got = pread(FFd, to + done, bytes - done, static_cast<off_t>(FNext * sizeof(TConflict) + done));
      if (got <= 0) Fail(got < 0 ? errno : EIO);
      done += static_cast<size_t>(got);
    }
    FNext += count;
  }

  int FFd;
  size_t FNext, FEnd;
  std::vector<TConflict> FBlock;
  size_t FAt = 0;
};

TConflictSpool::TConflictSpool(size_t runPairs)
    : FRunPairs(std::max<size_t>(runPairs, 1)), FFile(std::tmpfile(), &std::fclose) {
  if (!FFile) Fail(errno);
}

void TConflictSpool::Add(const TConflict& conflict) {
  if (FHeld.empty()) FHeld.reserve(FRunPairs);
  FHeld.push_back(conflict);
  ++FCount;
  if (FHeld.size() == FRunPairs) WriteRun();
}

void TConflictSpool::Finish() {
  WriteRun();
  FHeld = {};
  if (std::fflush(FFile.get()) != 0) Fail(errno);
}

void TConflictSpool::WriteRun() {
  if (FHeld.empty()) return;
  std::sort(FHeld.begin(), FHeld.end(), ByPosition);
  // Counted in pairs, not bytes: after two runs of 16384 the third begins at 32768.
  const size_t first = FRuns.empty() ? 0 : FRuns.back().First + FRuns.back().Count;
  if (std::fwrite(FHeld.data(), sizeof(TConflict), FHeld.size(), FFile.get()) != FHeld.size()) Fail(errno);
  FRuns.push_back(TRun{first, FHeld.size()});
  FHeld.clear();
}

void TConflictSpool::ForEachByPosition(const std::vector<const TConflictSpool*>& spools,
                                       const std::function<void(const TConflict&)>& take) {
  std::vector<TRunReader> readers;
  for (const TConflictSpool* spool : spools)
    for (const TRun& run : spool->FRuns) readers.emplace_back(fileno(spool->FFile.get()), run);
  // The reader whose next pair comes first on top.
  const auto later = [&](size_t a, size_t b) { return ByPosition(readers[b].Head(), readers[a].Head()); };
  std::priority_queue<size_t, std::vector<size_t>, decltype(later)> next(later);
  for (size_t r = 0; r < readers.size(); ++r)
    if (!readers[r].Done()) next.push(r);
  while (!next.empty()) {
    // The heap orders readers by their heads, so a reader leaves it before its head changes. The
    // pair is handed over before Pop, which may refill the block it lies in.
    const size_t r = next.top();
    next.pop();
    take(readers[r].Head());
    readers[r].Pop();
    if (!readers[r].Done()) next.push(r);
  }
}

}  // namespace coppervent
