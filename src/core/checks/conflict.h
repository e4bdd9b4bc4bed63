#pragma once
// What the exposure check finds, as values the views render later: each pair
// of items in conflict, and the groups people read them in.
#include <boost/container/deque.hpp>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "board/copper.h"
#include "board/mask_side.h"
#include "geometry/point.h"

namespace coppervent {

enum class TConflictKind { Exposes, Web };

struct TConflict {
  TConflictKind Kind = TConflictKind::Exposes;
  TSolderMaskLayer Side = smlNone;
  TCopperItem Item;    // whose opening it is
  TCopperItem Other;   // the copper it uncovers, or the item of the other opening
  TDPoint At;          // the nearest point of the opening
  TDPoint OtherAt;     // the nearest point of the other item's copper or opening
  // File units. Negative for an overlap: as far as one reaches into the other.
  double Gap = 0;
};

// The conflicts of one kind, on one side, between the openings of one net and
// the copper or openings of another. Copper without a net is a net of its own:
// each such item has groups of its own.
struct TConflictGroup {
  TConflictKind Kind = TConflictKind::Exposes;
  TSolderMaskLayer Side = smlNone;
  size_t Count = 0;             // pairs of items
  TConflict Worst;              // the least gap; its items name the group's nets
  std::vector<TConflict> Pairs;  // by position; only when they were asked for
};

// Groups in blocks of a megabyte: a board where everything overlaps has
// hundreds of thousands, and an array of them would come fresh from the system
// each time it grew (the allocator serves huge blocks apart), twice as large
// as it holds.
using TMegabyteBlocks = boost::container::deque_options_t<boost::container::block_bytes<size_t{1} << 20>>;
// The groups in blocks of a megabyte. Moved into by swapping: Boost's deque,
// move-assigned, clears the deque it is assigned to, and an empty one by
// arithmetic on its null block pointer (undefined, though harmless in practice).
class TConflictGroupList : public boost::container::deque<TConflictGroup, void, TMegabyteBlocks> {
  using TBase = boost::container::deque<TConflictGroup, void, TMegabyteBlocks>;

public:
  using TBase::TBase;
  TConflictGroupList() = default;
  TConflictGroupList(const TConflictGroupList&) = default;
  TConflictGroupList(TConflictGroupList&&) noexcept = default;
  TConflictGroupList& operator=(const TConflictGroupList& other) {
    TConflictGroupList copy(other);
    swap(copy);
    return *this;
  }
  TConflictGroupList& operator=(TConflictGroupList&& other) noexcept {
    TConflictGroupList taken(std::move(other));
    swap(taken);
    return *this;
  }
};

class TConflictSpool;

// What becomes of the pairs beside their groups: nothing (the groups count them
// and keep their worst), kept in the groups (the window's dialog opens a group
// into its pairs), or spooled to a temporary file as they are found (a report
// lists every pair, and there may be millions).
enum class TConflictPairs { GroupsOnly, Kept, Spooled };

struct TConflictGroups {
  TConflictGroupList Groups;  // worst first
  bool PairsKept = false;
  std::vector<std::shared_ptr<const TConflictSpool>> Spools;  // the pairs, where they were spooled

  bool Empty() const { return Groups.empty(); }
  size_t Count() const;
  size_t CountOf(TConflictKind kind) const;
  // Every pair, by position, where they were kept or spooled; else each group's worst.
  void ForEachPair(const std::function<void(const TConflict&)>& take) const;
  std::vector<TConflict> Pairs() const;
  // Each group's worst, by position, as the preview rings them.
  std::vector<TConflict> Worst() const;
};

// The order conflicts are listed in: by position, then by the items.
bool ByPosition(const TConflict& a, const TConflict& b);

// Gathers the pairs of items in conflict into their groups as they are found.
// Memory grows with the groups, and with the pairs only where they are kept.
class TConflictGrouper {
public:
  explicit TConflictGrouper(TConflictPairs pairs);

  // One pair of items and kind, each given once.
  void Add(const TConflict& conflict);
  // Takes over the groups and the pairs of another grouper of the same pairs,
  // as its groups leave it: the checks of a board's sides and of stretches of
  // its openings, found on threads of their own.
  void Absorb(TConflictGrouper&& other);
  // The groups gathered, worst first.
  TConflictGroups Finish() &&;

private:
  struct TKey {
    int Kind, Side;
    uintptr_t Net, OtherNet;
    bool operator==(const TKey&) const = default;
  };
  static TKey KeyOf(const TConflict& conflict);
  static size_t HashOf(const TKey& key);
  uint32_t& SlotOf(const TKey& key);
  void Rehash();
  void SortWorstFirst();

  bool FKeepPairs;
  bool FSpoolPairs;
  std::shared_ptr<TConflictSpool> FSpool;  // where this grouper's own pairs are spooled, from the first
  std::vector<std::shared_ptr<const TConflictSpool>> FAbsorbedSpools;
  // The groups by their keys, open addressed: 1 + the group's place, or 0 for
  // none. Four bytes a slot, where a map's node takes fifty: a board where
  // everything overlaps has hundreds of thousands of groups.
  std::vector<uint32_t> FSlots;
  TConflictGroupList FGroups;
};

}  // namespace coppervent
