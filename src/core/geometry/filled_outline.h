#pragma once
// A filled outline (a pour, a pad, a polygon's opening) that answers, for any
// point, whether it lies inside and how far it is from the outline. A pour has
// hundreds of thousands of edges and is asked once for every piece of copper
// that comes near it, so both answers go through an index of its edges: no
// question looks at more than the edges near its point. Not to be shared
// between threads: the tree of edges is built on the first question that needs it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "geometry/point.h"

namespace coppervent {

class TFilled {
public:
  // The ring must have a point; its points must be finite.
  explicit TFilled(std::vector<TDPoint> ring);
  TFilled(TFilled&&) noexcept;
  TFilled& operator=(TFilled&&) noexcept;
  ~TFilled();

  const std::vector<TDPoint>& Ring() const { return FRing; }
  const TDPoint& Min() const { return FMin; }
  const TDPoint& Max() const { return FMax; }

  // Even-odd rule; a point on the outline may fall either way, and its
  // distance to the outline is 0 anyhow.
  bool Inside(const TDPoint& p) const;
  // The least distance from p to an edge of the outline.
  double DistanceToOutline(const TDPoint& p) const;
  // Calls visit with each edge whose box meets the box lo..hi, until it
  // returns false; false then. Edge i runs from Ring()[i] to the next point,
  // the last one to the first.
  bool VisitEdgesInBox(const TDPoint& lo, const TDPoint& hi, const std::function<bool(uint32_t)>& visit) const;

private:
  struct TEdgeIndex;

  void MakeBands();
  size_t BandOf(double y) const;
  bool InsideByBand(const TDPoint& p) const;
  bool InsideByRays(const TDPoint& p) const;
  const TEdgeIndex& Index() const;

  std::vector<TDPoint> FRing;
  TDPoint FMin, FMax;
  // Horizontal bands, each with the edges that reach into it, where they stay
  // few: a ray along a band then crosses only the band's edges.
  double FBandHeight = 0;
  std::vector<uint32_t> FBandStart;  // edges of band k: FBandEdges[FBandStart[k] .. FBandStart[k + 1])
  std::vector<uint32_t> FBandEdges;
  mutable std::unique_ptr<const TEdgeIndex> FIndex;  // the tree of edges, once needed
};

}  // namespace coppervent
