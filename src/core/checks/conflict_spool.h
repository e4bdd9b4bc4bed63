#pragma once
// Every pair of items in conflict, for a report that lists them all. On a board
// where everything overlaps they run to millions, far more than the groups
// take: they go to an unnamed temporary file as they are found, in runs sorted
// by position, and come back merged, in that order.
#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "checks/conflict.h"

namespace coppervent {

class TConflictSpool {
public:
  // Pairs kept in memory before they are sorted and written as a run.
  static constexpr size_t DefaultRunPairs = size_t{1} << 14;

  // Raises ECoppervent when no temporary file can be made.
  explicit TConflictSpool(size_t runPairs = DefaultRunPairs);

  // From one thread at a time.
  void Add(const TConflict& conflict);
  // Writes what is still held; nothing is added afterwards.
  void Finish();
  size_t Count() const { return FCount; }

  // Every pair of every spool given (each finished), by position (ByPosition).
  // Raises ECoppervent when the file cannot be read back. Spools may be read
  // from several threads at once.
  static void ForEachByPosition(const std::vector<const TConflictSpool*>& spools,
                                const std::function<void(const TConflict&)>& take);

private:
  struct TRun {
    size_t First = 0;  // pairs before it in the file
    size_t Count = 0;
  };
  class TRunReader;

  void WriteRun();

  size_t FRunPairs;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> FFile;  // owned
  std::vector<TConflict> FHeld;
  std::vector<TRun> FRuns;
  size_t FCount = 0;
};

}  // namespace coppervent
