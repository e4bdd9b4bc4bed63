#include "geometry/true_offset/cut_removal.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace coppervent {

namespace cl = ClipperLib;

namespace {

struct TPointHash {
  size_t operator()(const cl::IntPoint& p) const {
    const uint64_t x = static_cast<uint64_t>(p.X) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(x ^ (static_cast<uint64_t>(p.Y) + 0x7F4A7C159E3779B9ull + (x << 6) + (x >> 2)));
  }
};

struct TEdgeHash {
  size_t operator()(const std::pair<cl::IntPoint, cl::IntPoint>& e) const {
    const TPointHash h;
    return h(e.first) * 31 + h(e.second);
  }
};

using TEdge = std::pair<cl::IntPoint, cl::IntPoint>;

// Which edges of the ring stay: each edge is cancelled against an earlier,
// not yet cancelled edge that runs exactly the other way.
std::vector<bool> KeptEdges(const cl::Path& ring, size_t& kept) {
  const size_t n = ring.size();
  std::vector<bool> keep(n, true);
  std::unordered_map<TEdge, std::vector<size_t>, TEdgeHash> open;
  kept = 0;
  for (size_t i = 0; i < n; ++i) {
    const cl::IntPoint &a = ring[i], &b = ring[(i + 1) % n];
    if (a == b) {
      keep[i] = false;
      continue;
    }
    const auto reverse = open.find({b, a});
    if (reverse != open.end() && !reverse->second.empty()) {
      keep[reverse->second.back()] = false;
      reverse->second.pop_back();
      keep[i] = false;
      --kept;
      continue;
    }
    open[{a, b}].push_back(i);
    ++kept;
  }
  return keep;
}

}  // namespace

cl::Paths WithoutCuts(const cl::Path& ring) {
  size_t kept = 0;
  const std::vector<bool> keep = KeptEdges(ring, kept);
  const size_t n = ring.size();
  if (kept == n) return {ring};
  // The edges left, by the point each starts from.
  std::unordered_map<cl::IntPoint, std::vector<size_t>, TPointHash> leaving;
  for (size_t i = 0; i < n; ++i)
    if (keep[i]) leaving[ring[i]].push_back(i);
  std::vector<bool> used(n, false);
  cl::Paths paths;
  for (size_t first = 0; first < n; ++first) {
    if (!keep[first] || used[first]) continue;
    cl::Path path;
    size_t edge = first;
    // Walks on until it comes back to where it began with nowhere further to
    // go; the ring's own next edge first, so that paths stay as drawn.
    for (;;) {
      used[edge] = true;
      path.push_back(ring[edge]);
      const cl::IntPoint& end = ring[(edge + 1) % n];
      const size_t next = (edge + 1) % n;
      if (keep[next] && !used[next]) {
        edge = next;
        continue;
      }
      std::vector<size_t>& out = leaving[end];
      while (!out.empty() && used[out.back()]) out.pop_back();
      if (out.empty()) break;
      edge = out.back();
    }
    if (path.size() >= 3) paths.push_back(std::move(path));
  }
  return paths;
}

}  // namespace coppervent
