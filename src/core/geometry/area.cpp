#include "geometry/area.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>

#include "geometry/boundary_distance.h"

namespace coppervent {

namespace cl = ClipperLib;

namespace {

// Clipper works on 64-bit integers. The coordinates are taken relative to the
// middle of what is worked on and scaled so that a ten-millionth of a file unit
// is one step, which keeps them in the range where Clipper needs no 128-bit
// products for boards of ordinary size; outlines far larger get coarser steps
// rather than coordinates beyond what Clipper takes.
class TFrame {
public:
  static std::optional<TFrame> Around(const std::vector<const TDPointList*>& rings, double reach) {
    double left = INFINITY, right = -INFINITY, bottom = INFINITY, top = -INFINITY;
    for (const TDPointList* ring : rings)
      for (const TDPoint& p : *ring) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
        left = std::min(left, p.x), right = std::max(right, p.x);
        bottom = std::min(bottom, p.y), top = std::max(top, p.y);
      }
    if (!std::isfinite(reach)) return std::nullopt;
    if (left > right) return TFrame({0, 0}, FineScale);
    const TDPoint middle((left + right) / 2, (bottom + top) / 2);
    const double size = std::max(right - left, top - bottom) / 2;
    const double extent = size + MitreLimit * std::abs(reach) + 1;
    if (!std::isfinite(extent)) return std::nullopt;
    const double scale = std::min(FineScale, MaxCoordinate / extent);
    // A reach so far beyond the outline's size that the outline would shrink
    // to a few steps: no answer rather than a wrong one.
    if (scale < FineScale && size * scale < MinSteps) return std::nullopt;
    return TFrame(middle, scale);
  }

  double Scale() const { return FScale; }

  cl::Path ToPath(const TDPointList& ring) const {
    cl::Path path;
    path.reserve(ring.size());
    for (const TDPoint& p : ring)
      path.emplace_back(std::llround((p.x - FMiddle.x) * FScale), std::llround((p.y - FMiddle.y) * FScale));
    return path;
  }

  TDPointList ToRing(const cl::Path& path) const {
    TDPointList ring;
    ring.reserve(path.size());
    for (const cl::IntPoint& p : path)
      ring.Add({static_cast<double>(p.X) / FScale + FMiddle.x, static_cast<double>(p.Y) / FScale + FMiddle.y});
    return ring;
  }

  TArea ToArea(const cl::PolyTree& tree) const {
    TArea area;
    for (const cl::PolyNode* outer : tree.Childs) AddPieces(area, *outer);
    return area;
  }

private:
  static constexpr double FineScale = 1e7;
  // Well inside Clipper's 62-bit range, with room for its own arithmetic.
  static constexpr double MaxCoordinate = 1e15;
  static constexpr double MinSteps = 1e6;

  TFrame(TDPoint middle, double scale) : FMiddle(middle), FScale(scale) {}

  // An outline, its holes, and the pieces that lie inside those holes.
  void AddPieces(TArea& area, const cl::PolyNode& outer) const {
    TAreaPiece piece{ToRing(outer.Contour), {}};
    for (const cl::PolyNode* hole : outer.Childs) piece.Holes.push_back(ToRing(hole->Contour));
    area.push_back(std::move(piece));
    for (const cl::PolyNode* hole : outer.Childs)
      for (const cl::PolyNode* island : hole->Childs) AddPieces(area, *island);
  }

  TDPoint FMiddle;
  double FScale;
};

std::vector<const TDPointList*> RingsOf(const TArea& area) {
  std::vector<const TDPointList*> rings;
  for (const TAreaPiece& piece : area) {
    rings.push_back(&piece.Outline);
    for (const TDPointList& hole : piece.Holes) rings.push_back(&hole);
  }
  return rings;
}

// ClipperOffset takes the orientation of the path with the lowest point (the
// greatest y, then the least x) for that of every outline, and turns every
// path round when it is clockwise. That point lies on an outline, so its path
// should run counter-clockwise; a sliver that Clipper's own union gives there
// the other way round (it does, now and then, on coordinates beyond 2^30) would
// turn the whole area inside out. That path alone is turned round instead.
void OrientLowestPath(cl::Paths& paths) {
  cl::Path* lowestPath = nullptr;
  const cl::IntPoint* lowest = nullptr;
  for (cl::Path& path : paths)
    for (const cl::IntPoint& p : path)
      if (!lowest || p.Y > lowest->Y || (p.Y == lowest->Y && p.X < lowest->X)) lowest = &p, lowestPath = &path;
  if (lowestPath && !cl::Orientation(*lowestPath)) cl::ReversePath(*lowestPath);
}

// Grown or shrunk by a tolerance: corners squared off at twice the distance,
// so that a sharp corner widens the band by no more than that.
cl::Paths Offset(cl::Paths paths, double delta) {
  OrientLowestPath(paths);
  cl::ClipperOffset offset(2.0);
  offset.AddPaths(paths, cl::jtMiter, cl::etClosedPolygon);
  cl::Paths result;
  offset.Execute(result, delta);
  return result;
}

// Whether nothing of inner lies outside outer but slivers thinner than the
// tolerance: what is left shrinks away by half of it. (A sliver has no copper
// to speak of, however long; a zero-width outline cut at a point that rounds
// off its line leaves such a sliver.)
bool Covered(const cl::Paths& inner, const cl::Paths& outer, double tolerance, double scale) {
  cl::Clipper clipper;
  clipper.AddPaths(inner, cl::ptSubject, true);
  clipper.AddPaths(outer, cl::ptClip, true);
  cl::Paths rest;
  clipper.Execute(cl::ctDifference, rest, cl::pftNonZero, cl::pftNonZero);
  return rest.empty() || Offset(rest, -tolerance * scale / 2).empty();
}

}  // namespace

std::optional<TArea> AreaOfRing(const TDPointList& ring) {
  const std::optional<TFrame> frame = TFrame::Around({&ring}, 0);
  if (!frame) return std::nullopt;
  cl::Clipper clipper;
  clipper.AddPath(frame->ToPath(ring), cl::ptSubject, true);
  cl::PolyTree tree;
  clipper.Execute(cl::ctUnion, tree, cl::pftNonZero, cl::pftNonZero);
  return frame->ToArea(tree);
}

std::optional<TArea> TrueOffset(const TDPointList& ring, double ASwell) {
  const std::optional<TFrame> frame = TFrame::Around({&ring}, ASwell);
  if (!frame) return std::nullopt;
  // The non-zero rule reads a fractured ring as its outline and holes: the two
  // sides of a cut run opposite ways and cancel.
  if (ASwell == 0) return AreaOfRing(ring);
  // A plain union: Clipper's SimplifyPolygon also splits every touching
  // vertex apart, which costs most of the time on a fill with many holes and
  // changes nothing of the offset.
  cl::Paths clean;
  cl::Clipper clipper;
  clipper.AddPath(frame->ToPath(ring), cl::ptSubject, true);
  clipper.Execute(cl::ctUnion, clean, cl::pftNonZero, cl::pftNonZero);
  OrientLowestPath(clean);
  cl::ClipperOffset offset(ASwell < 0 ? InwardMitreLimit : MitreLimit);
  offset.AddPaths(clean, cl::jtMiter, cl::etClosedPolygon);
  cl::PolyTree tree;
  offset.Execute(tree, ASwell * frame->Scale());
  return frame->ToArea(tree);
}

int HoleCount(const TArea& area) {
  int holes = 0;
  for (const TAreaPiece& piece : area) holes += static_cast<int>(piece.Holes.size());
  return holes;
}

std::optional<bool> RingsWithin(const std::vector<const TDPointList*>& inner, const std::vector<const TDPointList*>& outer,
                                double tolerance) {
  std::vector<const TDPointList*> rings(inner);
  rings.insert(rings.end(), outer.begin(), outer.end());
  const std::optional<TFrame> frame = TFrame::Around(rings, tolerance);
  if (!frame) return std::nullopt;
  const auto toPaths = [&frame](const std::vector<const TDPointList*>& from) {
    cl::Paths paths;
    for (const TDPointList* ring : from) paths.push_back(frame->ToPath(*ring));
    return paths;
  };
  // The outer rings made into outlines and holes before they grow; the inner
  // ones are read by the same rule as they are cut.
  cl::Paths clean;
  cl::Clipper clipper;
  clipper.AddPaths(toPaths(outer), cl::ptSubject, true);
  clipper.Execute(cl::ctUnion, clean, cl::pftNonZero, cl::pftNonZero);
  return Covered(toPaths(inner), Offset(clean, tolerance * frame->Scale()), tolerance, frame->Scale());
}

bool SameArea(const TArea& a, const TArea& b, double tolerance) {
  if (a.size() != b.size() || HoleCount(a) != HoleCount(b)) return false;
  const std::vector<const TDPointList*> ringsOfA = RingsOf(a), ringsOfB = RingsOf(b);
  return RingsStayWithin(ringsOfA, ringsOfB, tolerance) && RingsStayWithin(ringsOfB, ringsOfA, tolerance);
}

double AreaOf(const TArea& area) {
  double sum = 0;
  for (const TAreaPiece& piece : area) {
    sum += std::abs(piece.Outline.SignedArea());
    for (const TDPointList& hole : piece.Holes) sum -= std::abs(hole.SignedArea());
  }
  return sum;
}

}  // namespace coppervent
