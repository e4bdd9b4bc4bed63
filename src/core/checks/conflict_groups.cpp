// Groups, worst first, and the order of the pairs within them. Every order here
// is total, so that the same board gives the same lists however the two sides'
// checks and their indexes happened to find the pairs.
#include "checks/conflict.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <string_view>
#include <tuple>

#include "board/nets.h"
#include "checks/conflict_spool.h"

namespace coppervent {

namespace {

// The net of an item in a group's key: copper without a net is a net of its
// own, told apart by its shape's position (an odd number, as no pointer is).
uintptr_t NetKey(const TCopperItem& item) {
  if (item.Net) return reinterpret_cast<uintptr_t>(item.Net);
  return (static_cast<uintptr_t>(item.Shape) << 1) | 1;
}

// The lesser gap, or of two alike the first by position.
bool Worse(const TConflict& a, const TConflict& b) {
  if (a.Gap != b.Gap) return a.Gap < b.Gap;
  return ByPosition(a, b);
}

bool WorstFirst(const TConflictGroup& a, const TConflictGroup& b) { return Worse(a.Worst, b.Worst); }

}  // namespace

size_t TConflictGroups::Count() const {
  size_t count = 0;
  for (const TConflictGroup& group : Groups) count += group.Count;
  return count;
}

size_t TConflictGroups::CountOf(TConflictKind kind) const {
  size_t count = 0;
  for (const TConflictGroup& group : Groups)
    if (group.Kind == kind) count += group.Count;
  return count;
}

void TConflictGroups::ForEachPair(const std::function<void(const TConflict&)>& take) const {
  if (!Spools.empty()) {
    std::vector<const TConflictSpool*> spools;
    for (const auto& spool : Spools) spools.push_back(spool.get());
    TConflictSpool::ForEachByPosition(spools, take);
    return;
  }
  std::vector<TConflict> pairs;
  for (const TConflictGroup& group : Groups) {
    if (PairsKept)
      pairs.insert(pairs.end(), group.Pairs.begin(), group.Pairs.end());
    else
      pairs.push_back(group.Worst);
  }
  std::sort(pairs.begin(), pairs.end(), ByPosition);
  for (const TConflict& pair : pairs) take(pair);
}

std::vector<TConflict> TConflictGroups::Pairs() const {
  std::vector<TConflict> pairs;
  ForEachPair([&](const TConflict& pair) { pairs.push_back(pair); });
  return pairs;
}

std::vector<TConflict> TConflictGroups::Worst() const {
  std::vector<TConflict> worst;
  worst.reserve(Groups.size());
  for (const TConflictGroup& group : Groups) worst.push_back(group.Worst);
  std::sort(worst.begin(), worst.end(), ByPosition);
  return worst;
}

bool ByPosition(const TConflict& a, const TConflict& b) {
  // Most pairs differ in x already: decided without making the keys. The
  // same answer as the keys' order, which begins with it.
  if (a.At.x < b.At.x) return true;
  if (b.At.x < a.At.x) return false;
  auto key = [](const TConflict& c) {
    return std::make_tuple(c.At.x, c.At.y, c.OtherAt.x, c.OtherAt.y, static_cast<int>(c.Kind),
                           static_cast<int>(c.Side), c.Item.Shape, c.Item.Trace, c.Item.Segment, c.Other.Shape,
                           c.Other.Trace, c.Other.Segment);
  };
  if (key(a) != key(b)) return key(a) < key(b);
  // Two nets uncovering each other at one point, by the same trace and
  // segment numbers: the nets' names decide, not the order found.
  auto name = [](const TNet* net) { return net ? std::string_view(net->Name()) : std::string_view(); };
  return std::make_pair(name(a.Item.Net), name(a.Other.Net)) < std::make_pair(name(b.Item.Net), name(b.Other.Net));
}

// The nets' keys are pointers, their low bits alike: mixed, as splitmix64 does.
size_t TConflictGrouper::HashOf(const TKey& key) {
  uint64_t x = key.Net * 0x9E3779B97F4A7C15ull ^ (key.OtherNet + static_cast<uint64_t>(key.Kind * 3 + key.Side));
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return static_cast<size_t>(x ^ (x >> 31));
}

// The key's slot: 1 + the place of its group, or 0 where its group is to go.
uint32_t& TConflictGrouper::SlotOf(const TKey& key) {
  if (FGroups.size() * 2 >= FSlots.size()) Rehash();
  const size_t mask = FSlots.size() - 1;
  for (size_t s = HashOf(key) & mask;; s = (s + 1) & mask)
    if (FSlots[s] == 0 || KeyOf(FGroups[FSlots[s] - 1].Worst) == key) return FSlots[s];
}

void TConflictGrouper::Rehash() {
  std::vector<uint32_t> slots(std::max<size_t>(64, FSlots.size() * 2));
  while (slots.size() <= FGroups.size() * 2) slots.resize(slots.size() * 2);
  const size_t mask = slots.size() - 1;
  for (size_t g = 0; g < FGroups.size(); ++g) {
    size_t s = HashOf(KeyOf(FGroups[g].Worst)) & mask;
    while (slots[s] != 0) s = (s + 1) & mask;
    slots[s] = static_cast<uint32_t>(g + 1);
  }
  FSlots = std::move(slots);
}

TConflictGrouper::TConflictGrouper(TConflictPairs pairs)
    : FKeepPairs(pairs == TConflictPairs::Kept), FSpoolPairs(pairs == TConflictPairs::Spooled) {}

TConflictGrouper::TKey TConflictGrouper::KeyOf(const TConflict& conflict) {
  uintptr_t net = NetKey(conflict.Item), other = NetKey(conflict.Other);
  // A web lies between two openings alike: A to B is B to A.
  if (conflict.Kind == TConflictKind::Web && other < net) std::swap(net, other);
  return TKey{static_cast<int>(conflict.Kind), static_cast<int>(conflict.Side), net, other};
}

void TConflictGrouper::Add(const TConflict& conflict) {
  uint32_t& slot = SlotOf(KeyOf(conflict));
  if (slot == 0) {
    FGroups.push_back(TConflictGroup{conflict.Kind, conflict.Side, 0, conflict, {}});
    slot = static_cast<uint32_t>(FGroups.size());
  }
  TConflictGroup& group = FGroups[slot - 1];
  ++group.Count;
  if (Worse(conflict, group.Worst)) group.Worst = conflict;
  if (FKeepPairs) group.Pairs.push_back(conflict);
  if (FSpoolPairs) {
    if (!FSpool) FSpool = std::make_shared<TConflictSpool>();
    FSpool->Add(conflict);
  }
}

void TConflictGrouper::Absorb(TConflictGrouper&& other) {
  other.FSlots = {};
  for (; !other.FGroups.empty(); other.FGroups.pop_front()) {
    TConflictGroup& group = other.FGroups.front();
    uint32_t& slot = SlotOf(KeyOf(group.Worst));
    if (slot == 0) {
      FGroups.push_back(std::move(group));
      slot = static_cast<uint32_t>(FGroups.size());
      continue;
    }
    TConflictGroup& into = FGroups[slot - 1];
    into.Count += group.Count;
    if (Worse(group.Worst, into.Worst)) into.Worst = group.Worst;
    into.Pairs.insert(into.Pairs.end(), group.Pairs.begin(), group.Pairs.end());
  }
  if (other.FSpool) {
    other.FSpool->Finish();
    FAbsorbedSpools.push_back(std::move(other.FSpool));
  }
  std::move(other.FAbsorbedSpools.begin(), other.FAbsorbedSpools.end(), std::back_inserter(FAbsorbedSpools));
}

// Worst first. The groups are moved in place along the cycles of their new
// order: no second list of them.
void TConflictGrouper::SortWorstFirst() {
  std::vector<uint32_t> order(FGroups.size());  // order[i]: the group that goes to place i
  for (size_t g = 0; g < order.size(); ++g) order[g] = static_cast<uint32_t>(g);
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return WorstFirst(FGroups[a], FGroups[b]); });
  std::vector<bool> placed(FGroups.size());
  for (size_t start = 0; start < FGroups.size(); ++start) {
    if (placed[start]) continue;
    TConflictGroup first = std::move(FGroups[start]);
    size_t at = start;
    for (; order[at] != start; at = order[at]) {
      FGroups[at] = std::move(FGroups[order[at]]);
      placed[at] = true;
    }
    FGroups[at] = std::move(first);
    placed[at] = true;
  }
}

TConflictGroups TConflictGrouper::Finish() && {
  TConflictGroups result;
  result.PairsKept = FKeepPairs;
  FSlots = {};
  if (FSpool) {
    FSpool->Finish();
    FAbsorbedSpools.push_back(std::move(FSpool));
  }
  result.Spools = std::move(FAbsorbedSpools);
  for (TConflictGroup& group : FGroups) std::sort(group.Pairs.begin(), group.Pairs.end(), ByPosition);
  SortWorstFirst();
  result.Groups = std::move(FGroups);
  return result;
}

}  // namespace coppervent
