#include "geometry/area.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

#include "geometry/boundary_distance.h"
#include "geometry/true_offset/cut_removal.h"
#include "geometry/true_offset/raw_offset.h"

namespace coppervent {

namespace cl = ClipperLib;

namespace {

// The most edges of the rings that one line across them at a given height
// meets (byX: at a given x), counted by a sweep over the edges' spans.
size_t MostEdgesAcross(const std::vector<const TDPointList*>& rings, bool byX) {
  std::vector<std::pair<double, int>> events;
  for (const TDPointList* ring : rings)
    for (size_t i = 0; i < ring->size(); ++i) {
      const TDPoint& a = (*ring)[i];
      const TDPoint& b = (*ring)[(i + 1) % ring->size()];
      const double from = byX ? a.x : a.y, to = byX ? b.x : b.y;
      events.emplace_back(std::min(from, to), +1);
      events.emplace_back(std::max(from, to), -1);
    }
  // At one height the spans that end there are still met: starts first.
  std::sort(events.begin(), events.end(), [](const auto& u, const auto& v) {
    return u.first < v.first || (u.first == v.first && u.second > v.second);
  });
  size_t across = 0, most = 0;
  for (const auto& event : events) {
    across += event.second;
    most = std::max(most, across);
  }
  return most;
}

// Clipper sweeps a line up through the outline and keeps every edge the line
// meets in a list that it walks for each edge it adds: an outline that puts
// thousands of edges across one height (a comb with its teeth up or down)
// costs it time growing with the square of its size. Such outlines are given
// to it a quarter turn round, where its line meets few edges. Outlines that
// are not so lopsided are given as they are.
bool BetterTurned(const std::vector<const TDPointList*>& rings) {
  size_t edges = 0;
  for (const TDPointList* ring : rings) edges += ring->size();
  if (edges < 256) return false;
  const size_t acrossY = MostEdgesAcross(rings, false);
  if (acrossY < 256) return false;
  return MostEdgesAcross(rings, true) * 8 < acrossY;
}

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
    if (left > right) return TFrame({0, 0}, FineScale, false);
    const TDPoint middle((left + right) / 2, (bottom + top) / 2);
    const double size = std::max(right - left, top - bottom) / 2;
    const double extent = size + MitreLimit * std::abs(reach) + 1;
    if (!std::isfinite(extent)) return std::nullopt;
    const double scale = std::min(FineScale, MaxCoordinate / extent);
    // A reach so far beyond the outline's size that the outline would shrink
    // to a few steps: no answer rather than a wrong one.
    if (scale < FineScale && size * scale < MinSteps) return std::nullopt;
    return TFrame(middle, scale, BetterTurned(rings));
  }

  double Scale() const { return FScale; }

  cl::Path ToPath(const TDPointList& ring) const {
    cl::Path path;
    path.reserve(ring.size());
    for (const TDPoint& p : ring) {
      const cl::cInt x = std::llround((p.x - FMiddle.x) * FScale), y = std::llround((p.y - FMiddle.y) * FScale);
      // A quarter turn keeps every ring's sense of winding, and is exact on the grid.
      if (FTurned)
        path.emplace_back(y, -x);
      else
        path.emplace_back(x, y);
    }
    return path;
  }

  TDPointList ToRing(const cl::Path& path) const {
    TDPointList ring;
    ring.reserve(path.size());
    for (const cl::IntPoint& p : path) {
      const cl::cInt x = FTurned ? -p.Y : p.X, y = FTurned ? p.X : p.Y;
      ring.Add({static_cast<double>(x) / FScale + FMiddle.x, static_cast<double>(y) / FScale + FMiddle.y});
    }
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

  TFrame(TDPoint middle, double scale, bool turned) : FMiddle(middle), FScale(scale), FTurned(turned) {}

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
  bool FTurned;  // the rings go to Clipper a quarter turn round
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

// The area closed paths enclose together by the non-zero rule, as Clipper's
// paths. Clipper's own non-zero union gives the parts where they wind the
// other way (a figure eight, a loop turned over) with outlines and holes mixed
// up, so the paths are turned counter-clockwise as a whole and read by the
// positive rule, which is right whenever they never wind the other way: then
// their own area is exactly that of the result. Otherwise the parts where
// they do are read apart, turned round, and joined to the rest.
double AreaOfPaths(const cl::Paths& paths) {
  double area = 0;
  for (const cl::Path& path : paths) area += cl::Area(path);
  return area;
}

void NonZeroUnion(cl::Paths paths, cl::Paths& out) {
  if (AreaOfPaths(paths) < 0)
    for (cl::Path& path : paths) cl::ReversePath(path);
  cl::Clipper united;
  united.AddPaths(paths, cl::ptSubject, true);
  united.Execute(cl::ctUnion, out, cl::pftPositive, cl::pftPositive);
  cl::Paths positive = out;
  const double area = AreaOfPaths(positive), drawn = AreaOfPaths(paths);
  if (std::abs(area - drawn) <= 1e-9 * std::abs(area) + 1e6) return;  // rounding of crossings only
  for (cl::Path& path : paths) cl::ReversePath(path);
  cl::Paths negative;
  cl::Clipper clipper;
  clipper.AddPaths(paths, cl::ptSubject, true);
  clipper.Execute(cl::ctUnion, negative, cl::pftPositive, cl::pftPositive);
  positive.insert(positive.end(), negative.begin(), negative.end());
  cl::Clipper joined;
  joined.AddPaths(positive, cl::ptSubject, true);
  joined.Execute(cl::ctUnion, out, cl::pftNonZero, cl::pftNonZero);
}

void NonZeroUnion(const cl::Path& ring, cl::Paths& out) { NonZeroUnion(cl::Paths{ring}, out); }

}  // namespace

std::optional<TArea> AreaOfRing(const TDPointList& ring) {
  const std::optional<TFrame> frame = TFrame::Around({&ring}, 0);
  if (!frame) return std::nullopt;
  // First as paths, then their tree: Clipper's tree straight from a ring
  // whose holes are cut to its outline works out, for every cut it joins,
  // which outline each of the holes lies in again, and takes minutes on a
  // pour of thousands of holes; from the paths, which have no cuts left, it
  // takes a second union's time.
  cl::Paths clean;
  NonZeroUnion(WithoutCuts(frame->ToPath(ring)), clean);
  cl::Clipper clipper;
  clipper.AddPaths(clean, cl::ptSubject, true);
  cl::PolyTree tree;
  clipper.Execute(cl::ctUnion, tree, cl::pftNonZero, cl::pftNonZero);
  return frame->ToArea(tree);
}

namespace {

std::optional<TArea> OffsetArea(const TDPointList& ring, double ASwell, bool everyCorner) {
  const std::optional<TFrame> frame = TFrame::Around({&ring}, ASwell);
  if (!frame) return std::nullopt;
  // The non-zero rule reads a fractured ring as its outline and holes: the two
  // sides of a cut run opposite ways and cancel.
  // Below one step of the integer grid there is nothing to offset (and
  // ClipperOffset, copying its paths then, loses holes of a ring that crosses
  // itself).
  if (std::abs(ASwell * frame->Scale()) < 1) return AreaOfRing(ring);
  // A plain union: Clipper's SimplifyPolygon also splits every touching
  // vertex apart, which costs most of the time on a fill with many holes and
  // changes nothing of the offset.
  // The cuts taken out first (true_offset/cut_removal.h), but for the
  // reference, which takes the ring as it stands.
  cl::Paths clean;
  const cl::Path path = frame->ToPath(ring);
  NonZeroUnion(everyCorner ? cl::Paths{path} : WithoutCuts(path), clean);
  OrientLowestPath(clean);
  const double limit = ASwell < 0 ? InwardMitreLimit : MitreLimit;
  cl::PolyTree tree;
  if (everyCorner) {
    cl::ClipperOffset offset(limit);
    offset.AddPaths(clean, cl::jtMiter, cl::etClosedPolygon);
    offset.Execute(tree, ASwell * frame->Scale());
  } else {
    // ClipperOffset's own union, inward too: it reads the area inside a
    // frame round everything by the negative rule, which is the same.
    cl::Clipper clipper;
    clipper.AddPaths(RawOffset(clean, ASwell * frame->Scale(), limit), cl::ptSubject, true);
    clipper.Execute(cl::ctUnion, tree, cl::pftPositive, cl::pftPositive);
  }
  return frame->ToArea(tree);
}

}  // namespace

std::optional<TArea> TrueOffset(const TDPointList& ring, double ASwell) { return OffsetArea(ring, ASwell, false); }

std::optional<TArea> TrueOffsetOfEveryCorner(const TDPointList& ring, double ASwell) {
  return OffsetArea(ring, ASwell, true);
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
  // Each ring read by the non-zero rule on its own; together they wind one
  // way only, and Clipper reads them as they are.
  const auto toPaths = [&frame](const std::vector<const TDPointList*>& from) {
    cl::Paths paths;
    for (const TDPointList* ring : from) {
      cl::Paths area;
      NonZeroUnion(frame->ToPath(*ring), area);
      paths.insert(paths.end(), area.begin(), area.end());
    }
    return paths;
  };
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

double AreaOf(const TArea& area, const TTolerances& tol) {
  double sum = 0;
  for (const TAreaPiece& piece : area) {
    sum += std::abs(piece.Outline.SignedArea(tol));
    for (const TDPointList& hole : piece.Holes) sum -= std::abs(hole.SignedArea(tol));
  }
  return sum;
}

}  // namespace coppervent
