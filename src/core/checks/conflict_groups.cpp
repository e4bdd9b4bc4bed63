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

size_t TConflictGrouper::THash::operator()(const TKey& k) const {
  const std::hash<uintptr_t> h;
  return h(k.Net) * 31 + h(k.OtherNet) * 7 + static_cast<size_t>(k.Kind * 3 + k.Side);
}

TConflictGrouper::TConflictGrouper(TConflictPairs pairs)
    : FKeepPairs(pairs == TConflictPairs::Kept),
      FSpool(pairs == TConflictPairs::Spooled ? std::make_shared<TConflictSpool>() : nullptr) {}

TConflictGrouper::TKey TConflictGrouper::KeyOf(const TConflict& conflict) {
  uintptr_t net = NetKey(conflict.Item), other = NetKey(conflict.Other);
  // A web lies between two openings alike: A to B is B to A.
  if (conflict.Kind == TConflictKind::Web && other < net) std::swap(net, other);
  return TKey{static_cast<int>(conflict.Kind), static_cast<int>(conflict.Side), net, other};
}

void TConflictGrouper::Add(const TConflict& conflict) {
  const auto [at, added] = FIndex.try_emplace(KeyOf(conflict), FGroups.size());
  if (added) FGroups.push_back(TConflictGroup{conflict.Kind, conflict.Side, 0, conflict, {}});
  TConflictGroup& group = FGroups[at->second];
  ++group.Count;
  if (Worse(conflict, group.Worst)) group.Worst = conflict;
  if (FKeepPairs) group.Pairs.push_back(conflict);
  if (FSpool) FSpool->Add(conflict);
}

void TConflictGrouper::Absorb(TConflictGrouper&& other) {
  other.FIndex = {};
  for (; !other.FGroups.empty(); other.FGroups.pop_front()) {
    TConflictGroup& group = other.FGroups.front();
    const auto [at, added] = FIndex.try_emplace(KeyOf(group.Worst), FGroups.size());
    if (added) {
      FGroups.push_back(std::move(group));
      continue;
    }
    TConflictGroup& into = FGroups[at->second];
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

TConflictGroups TConflictGrouper::Finish() && {
  TConflictGroups result;
  result.PairsKept = FKeepPairs;
  FIndex = {};
  if (FSpool) {
    FSpool->Finish();
    FAbsorbedSpools.push_back(std::move(FSpool));
  }
  result.Spools = std::move(FAbsorbedSpools);
  for (TConflictGroup& group : FGroups) std::sort(group.Pairs.begin(), group.Pairs.end(), ByPosition);
  std::sort(FGroups.begin(), FGroups.end(), WorstFirst);
  result.Groups = std::move(FGroups);
  return result;
}

}  // namespace coppervent
