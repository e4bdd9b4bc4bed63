// Pairs spooled in sorted runs come back merged by position; groupers of
// stretches joined into one give the groups a single grouper gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/nets.h"
#include "checks/conflict.h"
#include "checks/conflict_spool.h"

namespace coppervent {
namespace {

// Pairs of four nets, at positions that repeat in x (so that the later keys
// decide), of both kinds; each pair's segment number names it.
std::vector<TConflict> SomePairs(const std::vector<const TNet*>& nets, int count) {
  std::vector<TConflict> pairs;
  for (int i = 0; i < count; ++i) {
    TConflict c;
    c.Kind = i % 5 == 0 ? TConflictKind::Web : TConflictKind::Exposes;
    c.Side = i % 7 == 0 ? smlBottom : smlTop;
    c.Item = {nets[static_cast<size_t>(i % 4)], 0, i, -1};
    c.Other = {nets[static_cast<size_t>((i / 4) % 3 + 1 + i % 4) % 4], 1, i, -1};
    c.At = {static_cast<double>((i * 37) % 11), static_cast<double>((i * 53) % 7)};
    c.OtherAt = {c.At.x + 0.5, c.At.y};
    c.Gap = -0.01 * ((i * 17) % 13);
    pairs.push_back(c);
  }
  return pairs;
}

std::vector<int> Names(const std::vector<TConflict>& pairs) {
  std::vector<int> names;
  for (const TConflict& c : pairs) names.push_back(c.Item.Segment);
  return names;
}

TEST(ConflictSpoolTest, PairsComeBackByPositionAcrossRunsAndSpools) {
  const TNet a(1, "A"), b(2, "B"), c(3, "C"), d(4, "D");
  std::vector<TConflict> pairs = SomePairs({&a, &b, &c, &d}, 500);
  // Runs of 3 and of 7 pairs, and a spool with nothing in it.
  TConflictSpool first(3), second(7), empty(3);
  for (size_t i = 0; i < pairs.size(); ++i) (i % 3 == 0 ? second : first).Add(pairs[i]);
  first.Finish();
  second.Finish();
  empty.Finish();
  EXPECT_EQ(first.Count() + second.Count(), pairs.size());
  std::vector<TConflict> back;
  TConflictSpool::ForEachByPosition({&first, &empty, &second}, [&](const TConflict& p) { back.push_back(p); });
  std::sort(pairs.begin(), pairs.end(), ByPosition);
  EXPECT_EQ(Names(back), Names(pairs));
}

TEST(ConflictSpoolTest, GroupersOfStretchesJoinedAreTheGrouperOfAll) {
  const TNet a(1, "A"), b(2, "B"), c(3, "C"), d(4, "D");
  const std::vector<TConflict> pairs = SomePairs({&a, &b, &c, &d}, 400);
  for (const TConflictPairs kept : {TConflictPairs::Kept, TConflictPairs::Spooled}) {
    TConflictGrouper one(kept);
    for (const TConflict& p : pairs) one.Add(p);
    const TConflictGroups whole = std::move(one).Finish();

    // Three stretches, each its own grouper, joined into a fourth that also
    // finds pairs of its own before and after.
    TConflictGrouper joined(kept);
    std::vector<TConflictGrouper> stretches(3, TConflictGrouper(kept));
    for (size_t i = 0; i < pairs.size(); ++i) {
      if (i < 20 || i >= 380) continue;
      stretches[i % 3].Add(pairs[i]);
    }
    for (size_t i = 0; i < 20; ++i) joined.Add(pairs[i]);
    for (TConflictGrouper& stretch : stretches) joined.Absorb(std::move(stretch));
    for (size_t i = 380; i < pairs.size(); ++i) joined.Add(pairs[i]);
    const TConflictGroups parts = std::move(joined).Finish();

    ASSERT_EQ(parts.Groups.size(), whole.Groups.size());
    EXPECT_LT(whole.Groups.size(), pairs.size() / 4) << "many pairs in each group";
    for (size_t g = 0; g < whole.Groups.size(); ++g) {
      SCOPED_TRACE(g);
      EXPECT_EQ(parts.Groups[g].Count, whole.Groups[g].Count);
      EXPECT_EQ(parts.Groups[g].Worst.Item.Segment, whole.Groups[g].Worst.Item.Segment);
      EXPECT_EQ(Names(parts.Groups[g].Pairs), Names(whole.Groups[g].Pairs));
    }
    EXPECT_EQ(parts.Count(), pairs.size());
    EXPECT_EQ(Names(parts.Pairs()), Names(whole.Pairs()));
  }
}

}  // namespace
}  // namespace coppervent
