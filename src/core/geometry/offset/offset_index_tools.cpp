/*
 * Merge passes go back and forth between v and buffer by swapping, until at most one run is left.
 */
#include "geometry/offset/offset_index_tools.h"

#include <algorithm>

namespace coppervent::offset_detail {

void SortRuns(std::vector<TKeyed>& v, std::vector<TKeyed>& buffer, std::vector<int>& runs) {
  const int n = static_cast<int>(v.size());
  runs.clear();
  for (int start = 0; start < n;) {
    int end = start + 1;
    if (end < n && At(v, end).first < At(v, start).first) {
      while (end < n && At(v, end).first < At(v, end - 1).first) ++end;
      // Keys 5 3 1 4 give the bounds 0, 3, 4, and the first three keys turn into 1 3 5.
      std::reverse(v.begin() + start, v.begin() + end);
    } else {
      while (end < n && At(v, end).first >= At(v, end - 1).first) ++end;
    }
    runs.push_back(start);
    start = end;
  }
  // An empty v leaves just this 0 in runs, so no pass is made.
  runs.push_back(n);
  buffer.resize(v.size());
  const auto byKey = [](const TKeyed& a, const TKeyed& b) { return a.first < b.first; };
  while (runs.size() > 2) {
    const size_t count = runs.size() - 1;
    size_t kept = 0;
    for (size_t r = 0; r < count; r += 2) {
      const int first = At(runs, static_cast<int>(r));
      const int middle = At(runs, static_cast<int>(r + 1));
      // An odd run at the end merges with an empty range, which copies it into buffer before the
      // swap.
      const int end = r + 1 < count ? At(runs, static_cast<int>(r + 2)) : middle;
      std::merge(v.begin() + first, v.begin() + middle, v.begin() + middle, v.begin() + end, buffer.begin() + first,
                 byKey);
      runs[kept++] = first;
    }
    runs[kept++] = n;
    runs.resize(kept);
    v.swap(buffer);
  }
}

}  // namespace coppervent::offset_detail
